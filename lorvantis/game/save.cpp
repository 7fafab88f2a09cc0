/*
 * Turns the live settings, ranking and statistics into a byte image and back, and moves that image
 * to and from the save file. Writing goes from the globals through a Values snapshot and the
 * Writer; reading goes through the Reader straight into the globals, and the defaults take that
 * same way as an image built in memory. g_GameBuild picks the layout, so it must not change
 * between building an image and applying it. A loaded file is checked for size and sum, then
 * applied, then clamped. Netplay parks the live image in g_KeptSave, plays on defaults and applies
 * the parked image afterwards.
 */
#include "lorvantis/game/save.h"

#include <cstring>

#include "content/lorvantis/game_tables.h"
#include "lorvantis/front/fio.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/sound.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace lorv {

// The same four values stand in defaultValues(); change both together, or the options before and
// after the first load of defaults will differ.
OptionBytes g_Options = {4, 5, 0, 1};
RankingEntry g_Ranking[kRankingEntries];
Bookkeeping g_Bookkeeping = {};
NvSaveExtras g_NvSaveExtras;
int32_t g_SaveWriteFailed = 0;
uint8_t g_KeptSave[kSaveMaxBytes];

const GunBlock kDefaultGunBlock = {2, 5, 9, 0, 0x0400, 0x0200, 0x0100, 33, 7};

// The record as the NV1 build starts it: player 1 mouse, player 2 keyboard; both pads
// shoot A, reload C, speed up B; mouse and gamepad shoot with the first button and
// reload with the second; the keys A D W S V G H Space and Left Right Up Down Num0 Num2
// Num3 Return (twice: the keys and their defaults); the gamepad thresholds -32768.
const NvSaveExtras kDefaultNvSaveExtras = [] {
  NvSaveExtras e{};
  // Offsets in the 88-byte record: two words at 0 and 4, ten masks at 8-47, the keys at 48-63 and
  // again at 64-79, four 16-bit thresholds at 80-87.
  auto put32 = [&](int at, uint32_t v) { std::memcpy(e.padSetup + at, &v, 4); };
  put32(0, 16);
  put32(4, 1);
  const uint32_t masks[10] = {0x400, 0x200, 0x100, 0x400, 0x200, 0x100, 0x400, 0x100, 0x400, 0x100};
  for (int i = 0; i < 10; ++i) put32(8 + 4 * i, masks[i]);
  const uint8_t keys[16] = {65, 68, 87, 83, 86, 71, 72, 32, 37, 39, 38, 40, 96, 98, 99, 13};
  std::memcpy(e.padSetup + 48, keys, 16);
  std::memcpy(e.padSetup + 64, keys, 16);
  const int16_t threshold = -32768;
  for (int i = 0; i < 4; ++i) std::memcpy(e.padSetup + 80 + 2 * i, &threshold, 2);
  e.spriteDetail = 0;
  e.backgroundDetail = 0;
  e.movieSize = 8;
  return e;
}();

const char* const kSaveFileName = ".\\Lorv.dat";
const char* const kSaveBackupName = ".\\Lorv.bak";
// The temporary file is in the same folder as the save file, so putting it in place is a rename
// and not a copy between drives.
const char* const kSaveTempName = ".\\Lorv.tmp";

namespace {

// A file this large is no save file of either form; reading it stops here.
constexpr uint32_t kReadLimit = 0x10000;
constexpr uint8_t kDefaultFlags[7] = {0, 1, 0, 0, 1, 0, 1};


// Appends values low byte first with no padding, whatever the layout of the structs in memory:
// 0x0400 goes out as 00 04. It does not check for the end of the buffer, so the caller provides
// room for the whole image.
class Writer {
 public:
  explicit Writer(uint8_t* out) : p_(out) {}
  void u8(uint8_t v) { *p_++ = v; }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void bytes(const void* b, uint32_t n) {
    std::memcpy(p_, b, n);
    p_ += n;
  }

 private:
  uint8_t* p_;
};

// The counterpart of Writer. It has no end check either, so the size of an image has to be
// verified before it is read.
class Reader {
 public:
  explicit Reader(const uint8_t* in) : p_(in) {}
  uint8_t u8() { return *p_++; }
  uint16_t u16() {
    // The low byte is fetched in a statement of its own because C++ does not fix the order of two
    // calls within one expression; u32 does the same with its halves.
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  uint32_t u32() {
    const uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  void bytes(void* b, uint32_t n) {
    std::memcpy(b, p_, n);
    p_ += n;
  }
  void skip(uint32_t n) { p_ += n; }

 private:
  const uint8_t* p_;
};

// The live values that both forms hold, in their order: options, gun blocks (with the
// padding byte in `patrol`'s form only), ranking, flags.
void writeCommon(Writer& w, const OptionBytes& o, const GunBlock (&guns)[2], const RankingEntry (&ranking)[10],
                 const SaveFlags& flags, bool padded) {
  w.u8(o.difficulty);
  // A negative count survives the trip as a byte: -1 is stored as 255, and the cast to int8_t in
  // readCommon makes it -1 again.
  w.u8(static_cast<uint8_t>(o.continues));
  w.u8(o.sight);
  w.u8(o.audio);
  for (const GunBlock& g : guns) {
    w.u8(g.deviceKind);
    w.u8(g.life);
    w.u8(g.looseness);
    // With the padding byte a gun block takes 14 bytes, without it 13.
    if (padded) w.u8(g.padding);
    w.u16(g.shootMask);
    w.u16(g.reloadMask);
    w.u16(g.speedUpMask);
    w.u16(static_cast<uint16_t>(g.adjustX));
    w.u16(static_cast<uint16_t>(g.adjustY));
  }
  for (const RankingEntry& r : ranking) {
    w.u32(r.score);
    w.bytes(r.letters, 3);
    w.u8(r.spare);
  }
  w.bytes(&flags, sizeof flags);
}

// Must read in exactly the order writeCommon writes, because the image holds no tags or lengths:
// one field out of step shifts everything after it. The values go into the globals unchecked;
// Sav_CheckLive does the limiting.
void readCommon(Reader& r, bool padded) {
  g_Options.difficulty = r.u8();
  g_Options.continues = static_cast<int8_t>(r.u8());
  g_Options.sight = r.u8();
  g_Options.audio = r.u8();
  for (GunBlock& g : g_GunBlocks) {
    g.deviceKind = r.u8();
    g.life = r.u8();
    g.looseness = r.u8();
    // The packed form has no padding byte, so the field is set to 0 and does not keep an old
    // value.
    g.padding = padded ? r.u8() : 0;
    g.shootMask = r.u16();
    g.reloadMask = r.u16();
    g.speedUpMask = r.u16();
    g.adjustX = static_cast<int16_t>(r.u16());
    g.adjustY = static_cast<int16_t>(r.u16());
  }
  for (RankingEntry& e : g_Ranking) {
    e.score = r.u32();
    r.bytes(e.letters, 3);
    e.spare = r.u8();
  }
  r.bytes(&g_SaveFlags, sizeof g_SaveFlags);
}

// Five 32-bit and four 16-bit values, 28 bytes in both forms; readBookkeeping follows the same
// order.
void writeBookkeeping(Writer& w, const Bookkeeping& b) {
  w.u32(b.games);
  w.u32(b.totalFrames);
  w.u32(b.kept);
  w.u32(b.longestFrames);
  w.u32(b.shortestFrames);
  w.u16(b.player1Games);
  w.u16(b.player2Games);
  w.u16(b.highestPoint);
  w.u16(b.lowestPoint);
}

void readBookkeeping(Reader& r) {
  Bookkeeping& b = g_Bookkeeping;
  b.games = r.u32();
  b.totalFrames = r.u32();
  b.kept = r.u32();
  b.longestFrames = r.u32();
  b.shortestFrames = r.u32();
  b.player1Games = r.u16();
  b.player2Games = r.u16();
  b.highestPoint = r.u16();
  b.lowestPoint = r.u16();
}

void writeDevices(Writer& w, const DeviceSettings& d) {
  // The bytes written below add up to the same number: 12 words (48), 32 key bytes, 4 thresholds
  // (16) and 2 words (8) make 104. A field added to the struct stops the build here, as a reminder
  // to extend both this function and readDevices.
  static_assert(sizeof(DeviceSettings) == 104);
  const uint32_t* words[] = {&d.player1Device, &d.player2Device, &d.pad1Trigger,  &d.pad1Reload,
                             &d.pad1SpeedUp,   &d.pad2Trigger,   &d.pad2Reload,   &d.pad2SpeedUp,
                             &d.mouseTrigger,  &d.mouseReload,   &d.gamepadTrigger, &d.gamepadSecond};
  for (const uint32_t* v : words) w.u32(*v);
  w.bytes(d.player1Keys, 8);
  w.bytes(d.player2Keys, 8);
  w.bytes(d.defaultKeys, 16);
  for (uint32_t t : d.gamepadThresholds) w.u32(t);
  w.u32(d.mouseSpeed);
  w.u32(d.sightTrail);
}

void readDevices(Reader& r) {
  DeviceSettings& d = g_DeviceSettings;
  // The order of this list is the order in the file and has to match the list in writeDevices.
  uint32_t* words[] = {&d.player1Device, &d.player2Device, &d.pad1Trigger,  &d.pad1Reload,
                       &d.pad1SpeedUp,   &d.pad2Trigger,   &d.pad2Reload,   &d.pad2SpeedUp,
                       &d.mouseTrigger,  &d.mouseReload,   &d.gamepadTrigger, &d.gamepadSecond};
  for (uint32_t* v : words) *v = r.u32();
  r.bytes(d.player1Keys, 8);
  r.bytes(d.player2Keys, 8);
  r.bytes(d.defaultKeys, 16);
  for (uint32_t& t : d.gamepadThresholds) t = r.u32();
  d.mouseSpeed = r.u32();
  d.sightTrail = r.u32();
}

// The image of a set of values in the build's form, with its checksum.
struct Values {
  OptionBytes options;
  GunBlock guns[2];
  RankingEntry ranking[10];
  SaveFlags flags;
  Bookkeeping bookkeeping;
  DeviceSettings devices;
  int32_t display[5];  // render hi-res, detailed background, colour depth, frame catch-up, screen hi-res
  NvSaveExtras nv;
};

// Lays out the whole image. For `patrol` that is sum 4, options 4, guns 28, ranking 80, flags 7,
// spare 1, statistics 28, devices 104, display 20, together 276. For `patrolnv` it is 4 + 4 + 26 +
// 80 + 7 + 28 + 88 + 12 = 249.
uint32_t imageOf(const Values& v, uint8_t* out, bool withSum) {
  Writer w(out);
  // Holds the place of the checksum, which can be computed only once the rest is written.
  w.u32(0);
  if (g_GameBuild == kBuildPatrolNv) {
    writeCommon(w, v.options, v.guns, v.ranking, v.flags, false);
    writeBookkeeping(w, v.bookkeeping);
    w.bytes(v.nv.padSetup, sizeof v.nv.padSetup);
    w.u32(v.nv.spriteDetail);
    w.u32(v.nv.backgroundDetail);
    w.u32(v.nv.movieSize);
  } else {
    writeCommon(w, v.options, v.guns, v.ranking, v.flags, true);
    w.u8(0);  // the spare byte
    writeBookkeeping(w, v.bookkeeping);
    writeDevices(w, v.devices);
    for (int32_t d : v.display) w.u32(static_cast<uint32_t>(d));
  }
  // The size comes from the constants and not from the writer's position, so a change to the
  // layout needs a matching change to kSaveBytes or kNvSaveBytes.
  const uint32_t n = Sav_ImageBytes();
  if (withSum) {
    // The sum starts after its own four bytes; a second Writer then goes back to the start of the
    // image to fill them in.
    const uint32_t sum = Sav_ByteSum(out + 4, n - 4);
    Writer(out).u32(sum);
  }
  return n;
}

// A snapshot of both builds' values; imageOf picks those that belong to the form in force.
Values liveValues() {
  Values v{};
  v.options = g_Options;
  v.guns[0] = g_GunBlocks[0];
  v.guns[1] = g_GunBlocks[1];
  std::memcpy(v.ranking, g_Ranking, sizeof v.ranking);
  v.flags = g_SaveFlags;
  v.bookkeeping = g_Bookkeeping;
  v.devices = g_DeviceSettings;
  v.display[0] = g_RenderHiRes;
  v.display[1] = g_DetailedBackground;
  v.display[2] = g_ColorDepth;
  v.display[3] = g_FrameCatchUp;
  v.display[4] = g_ScreenHiRes;
  v.nv = g_NvSaveExtras;
  return v;
}

Values defaultValues() {
  Values v{};
  v.options = OptionBytes{4, 5, 0, 1};
  v.guns[0] = v.guns[1] = kDefaultGunBlock;
  for (int i = 0; i < kRankingEntries; ++i) {
    // Ten falling scores: 100000 for the first entry, 90000 for the second, down to 10000 for the
    // last.
    v.ranking[i].score = static_cast<uint32_t>(100000 - 10000 * i);
    std::memcpy(v.ranking[i].letters, content::lorvantis::g_DefaultRankingNames[i], 3);
    v.ranking[i].spare = 0;
  }
  std::memcpy(&v.flags, kDefaultFlags, sizeof v.flags);
  if (g_IniJapanese) v.flags.language = 0;
  v.devices = kDefaultDeviceSettings;
  v.display[0] = 1;
  v.display[1] = 1;
  v.display[2] = 8;
  v.display[3] = 1;
  v.display[4] = 1;
  v.nv = kDefaultNvSaveExtras;
  return v;
}

// Takes the defaults through an image, so they reach exactly the globals a file of this build
// would set. Under `patrolnv` the device and display globals therefore keep their values. The
// image has checksum 0 and goes directly to Sav_Apply, without Sav_ImageValid.
void applyDefaults() {
  uint8_t image[kSaveMaxBytes];
  Sav_DefaultImage(image);
  Sav_Apply(image);
}

// A file that is not taken is kept beside, so that the next write does not lose it.
void keepRejected(const uint8_t* bytes, uint32_t count) {
  if (Fio_WriteWhole(kSaveBackupName, bytes, count) != 0) plat::logf("save", "backup failed name=%s", kSaveBackupName);
}

}  // namespace

uint32_t Sav_ImageBytes() { return g_GameBuild == kBuildPatrolNv ? kNvSaveBytes : kSaveBytes; }

// A plain sum of the bytes. Even 272 bytes of 255 give only 69360, so it cannot overflow for an
// image.
uint32_t Sav_ByteSum(const uint8_t* bytes, uint32_t count) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += bytes[i];
  return sum;
}

uint32_t Sav_BuildImage(uint8_t* out) { return imageOf(liveValues(), out, true); }
uint32_t Sav_DefaultImage(uint8_t* out) { return imageOf(defaultValues(), out, false); }

bool Sav_ImageValid(const uint8_t* image, uint32_t bytes) {
  // The size is tested first, so that the sum below never reads past a short image and a file of
  // the other build's form is turned away.
  if (bytes != Sav_ImageBytes()) return false;
  return Reader(image).u32() == Sav_ByteSum(image + 4, bytes - 4);
}

// Expects an image of the right size and skips its checksum. Values are taken as they are, so an
// image that came from a file needs Sav_CheckLive afterwards.
void Sav_Apply(const uint8_t* image) {
  Reader r(image + 4);
  if (g_GameBuild == kBuildPatrolNv) {
    readCommon(r, false);
    readBookkeeping(r);
    r.bytes(g_NvSaveExtras.padSetup, sizeof g_NvSaveExtras.padSetup);
    g_NvSaveExtras.spriteDetail = r.u32();
    g_NvSaveExtras.backgroundDetail = r.u32();
    g_NvSaveExtras.movieSize = r.u32();
    return;
  }
  readCommon(r, true);
  r.skip(1);  // the spare byte is not a live value
  readBookkeeping(r);
  readDevices(r);
  g_RenderHiRes = static_cast<int32_t>(r.u32());
  g_DetailedBackground = static_cast<int32_t>(r.u32());
  g_ColorDepth = static_cast<int32_t>(r.u32());
  g_FrameCatchUp = static_cast<int32_t>(r.u32());
  g_ScreenHiRes = static_cast<int32_t>(r.u32());
}

void Sav_CheckLive() {
  // A checksum is easy to make: the values that index the game's tables are kept in
  // their ranges whatever the file held.
  if (g_Options.difficulty > 8) g_Options.difficulty = 8;
  if (g_Options.continues > 9) g_Options.continues = 9;
  // Every negative count becomes -1, so -5 and -1 both mean free play.
  if (g_Options.continues < -1) g_Options.continues = -1;
  g_Options.sight = g_Options.sight ? 1 : 0;
  g_Options.audio = g_Options.audio ? 1 : 0;
  for (RankingEntry& e : g_Ranking) {
    for (uint8_t& l : e.letters) {
      if (l > 29) l = 29;
    }
  }
  // A byte of 128 or more counts as negative and gives 0, while 3 to 127 give 2 in the next line:
  // 200 becomes 0, 100 becomes 2.
  if (static_cast<int8_t>(g_SaveFlags.rankingLevel) < 0) g_SaveFlags.rankingLevel = 0;
  if (g_SaveFlags.rankingLevel > 2) g_SaveFlags.rankingLevel = 2;
  g_SaveFlags.language = g_SaveFlags.language ? 1 : 0;
  g_SaveFlags.mirror = g_SaveFlags.mirror ? 1 : 0;
  g_SaveFlags.gunSelect = g_SaveFlags.gunSelect ? 1 : 0;
  if (g_GameBuild == kBuildPatrolNv) {
    if (g_NvSaveExtras.movieSize != 7) g_NvSaveExtras.movieSize = 8;
    // The `patrolnv` form does not hold the display globals below, so a load has not changed them.
    return;
  }
  g_RenderHiRes = g_RenderHiRes ? 1 : 0;
  g_DetailedBackground = g_DetailedBackground ? 1 : 0;
  if (g_ColorDepth != 16) g_ColorDepth = 8;
  g_FrameCatchUp = g_FrameCatchUp ? 1 : 0;
  g_ScreenHiRes = g_ScreenHiRes ? 1 : 0;
}

// Ends with usable live settings on every path and returns 0 on each, so the result does not tell
// whether a file was taken.
int32_t Sav_Read() {
  static uint8_t file[kReadLimit];
  uint32_t count = 0;
  if (Fio_ReadWhole(kSaveFileName, file, sizeof file, &count) != 0) {
    // No file (or one too large to be a save file): the defaults. A large file is
    // left where it is and kept once a new one is written.
    if (plat::crt::fileSize(kSaveFileName) > 0) {
      plat::logf("save", "rejected name=%s reason=size", kSaveFileName);
      // There is no complete copy in memory here, so the file itself is renamed, where
      // keepRejected writes out the bytes it was given.
      plat::crt::rename(kSaveFileName, kSaveBackupName);
    }
    applyDefaults();
    return 0;
  }
  if (!Sav_ImageValid(file, count)) {
    plat::logf("save", "rejected name=%s bytes=%u", kSaveFileName, count);
    // The backup is written before anything else, as the rejected file keeps its name only until
    // the next successful save replaces it.
    keepRejected(file, count);
    applyDefaults();
    return 0;
  }
  Sav_Apply(file);
  Sav_CheckLive();
  return 0;
}

void Sav_LoadAtBoot() {
  Sav_Read();
  const int32_t mode = Stub_GetSystemSoundMode();
  // The system's sound mode wins over the saved byte, and the wave output is then requested from
  // the corrected value. The guns come last because Sav_Apply only fills their blocks and does not
  // pass them on to the devices.
  if (g_Options.audio != mode) g_Options.audio = static_cast<uint8_t>(mode);
  Wave_Request(g_Options.audio == 0 ? kSoundOutputStereo : kSoundOutputMono);
  Opm_ApplyGunSettings(&g_GunContexts[0]);
  Opm_ApplyGunSettings(&g_GunContexts[1]);
}

// Does not look at g_NetplayActive; that test is in Sav_Write. A direct call during netplay would
// store the temporary defaults over the player's own settings.
int32_t Sav_WriteFile() {
  uint8_t image[kSaveMaxBytes];
  const uint32_t n = Sav_BuildImage(image);
  // The new file is written beside the old one and put in its place only when it was
  // written whole, so that a failed write leaves the old file as it was.
  if (Fio_WriteWhole(kSaveTempName, image, n) != 0) {
    plat::win::DeleteFileA(kSaveTempName);
    plat::logf("save", "write failed name=%s", kSaveFileName);
    return 1;
  }
  if (plat::crt::rename(kSaveTempName, kSaveFileName) != 0) {
    plat::win::DeleteFileA(kSaveTempName);
    plat::logf("save", "write failed name=%s", kSaveFileName);
    return 1;
  }
  return 0;
}

void Sav_Write() {
  // Leaves g_SaveWriteFailed with the result of the last real attempt.
  if (g_NetplayActive) return;
  g_SaveWriteFailed = Sav_WriteFile();
}

// The image must be built before the defaults overwrite the live values. Four display settings are
// put back so that the screen does not change; g_FrameCatchUp is not among them and takes its
// default in the `patrol` form. Ranking and statistics also start from defaults until
// Sav_RestoreAfterNetplay.
void Sav_KeepForNetplay() {
  Sav_BuildImage(g_KeptSave);
  const int32_t render = g_RenderHiRes, detail = g_DetailedBackground, depth = g_ColorDepth, screen = g_ScreenHiRes;
  applyDefaults();
  g_RenderHiRes = render;
  g_DetailedBackground = detail;
  g_ColorDepth = depth;
  g_ScreenHiRes = screen;
  g_Options.continues = -1;
}

void Sav_RestoreAfterNetplay() {
  // Read before the kept image is applied: the display service at the end receives the values in
  // force during netplay, while the globals already hold the restored ones. Sav_KeepForNetplay
  // must have run before, as it fills g_KeptSave.
  const int32_t screen = g_ScreenHiRes, render = g_RenderHiRes, depth = g_ColorDepth;
  if (Sav_ImageValid(g_KeptSave, Sav_ImageBytes())) {
    Sav_Apply(g_KeptSave);
  } else {
    // A damaged kept image gives the defaults, but the display stays as it is.
    const int32_t detail = g_DetailedBackground;
    applyDefaults();
    g_ScreenHiRes = screen;
    g_RenderHiRes = render;
    g_ColorDepth = depth;
    g_DetailedBackground = detail;
  }
  // The service is optional; a build that sets no function here skips the call.
  if (g_BuildServices.applyDisplayMode) g_BuildServices.applyDisplayMode(screen, render, depth);
}

// Resets the ranking and the statistics along with the options. During netplay the live values are
// reset but the file is left alone, because Sav_Write returns early.
void Sav_InitializeData() {
  applyDefaults();
  Sav_Write();
}

void Sav_UpdateBookkeeping() {
  Bookkeeping& b = g_Bookkeeping;
  const uint32_t t = g_PlayFrames;
  b.totalFrames += t;
  // 0 means no game yet, so the first game sets it whatever its length. Games of 3000 and then
  // 2400 frames give shortest 3000, then 2400, while longest stays 3000 and the total reaches
  // 5400.
  if (b.shortestFrames == 0 || b.shortestFrames > t) b.shortestFrames = t;
  if (b.longestFrames < t) b.longestFrames = t;
  Sav_Write();
}

// Changes the live count only; it reaches the file with the next Sav_Write, as do the counts per
// player below.
void Sav_CountGame() { ++g_Bookkeeping.games; }

void Sav_CountPlayerGame(uint8_t number) {
  // Every number other than 2 is counted for player 1. Both counters are 16 bits wide and go from
  // 65535 back to 0.
  if (number == 2) {
    ++g_Bookkeeping.player2Games;
  } else {
    ++g_Bookkeeping.player1Games;
  }
}

}  // namespace lorv
