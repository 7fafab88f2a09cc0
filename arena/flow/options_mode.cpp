// The options mode, the SPECIAL CONFIG screen and the menu graphics.
#include "arena/flow/options_mode.h"

#include <cstring>

#include "arena/data/decomp.h"
#include "arena/data/files.h"
#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "arena/display/palette.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/options.h"
#include "arena/flow/overlays.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/title.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"
#include "content/arena/menu_art.h"
#include "platform/win/runtime.h"

namespace arena {

// Runs the options menu as a set of sub-modes dispatched by Opt_Run. Opt_Enter loads VS_CG.BIN and
// copies plane memory aside, a setup step draws a screen, and its loop then handles the pad each
// pass until it asks for another setup or Opt_Leave. Edits go straight into the option block,
// whose byte numbers double as the numbers of the value rows. The file's length in this variable
// bounds the drawing helpers, so with nothing loaded they draw nothing. Input is read from pad 0,
// and Opt_Run swaps the pads when player 2 drives.
uint32_t g_VsCgBytes = 0;

// One row per bank of 256 colours: Opt_LoadTextColoursFrom puts row b at entries 512 + 256 * b
// onwards.
const uint16_t OptScreenTextColours[6][9] = {
    {0xA, 0xA, 0xB, 0xB, 0xB, 0xB, 0xB, 0xB, 0xB},        {0xA, 0xA, 0xD, 0xD, 0xD, 0xD, 0xD, 0xD, 0xD},
    {0xA, 0xA, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12}, {0xA, 0xA, 0x12, 0x12, 0x1A, 0xB, 0x1A, 0x1B, 0x1B},
    {0xA, 0xA, 0x12, 0x12, 0x12, 0x12, 0x12, 0x1A, 0x1A}, {0xA, 0xA, 0x12, 0x12, 0x1C, 0x1C, 0x20, 0x20, 0x20},
};
const uint16_t OptRecordsTextColours[6][9] = {
    {0xA, 0xA, 0xB, 0xB, 0xB, 0xB, 0xB, 0xB, 0xB},       {0xA, 0xA, 0xD, 0xD, 0xD, 0xD, 0xD, 0xD, 0xD},
    {0xA, 0xA, 0xD, 0xD, 0xC, 0xC, 0xF, 0xF, 0xE},       {0xA, 0xA, 0x12, 0x12, 0x12, 0x12, 0x12, 0x1A, 0x1A},
    {0xA, 0xA, 0x10, 0xE, 0xE, 0xE, 0xE, 0xE, 0x11},     {0xA, 0xA, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x10},
};
const uint16_t OptScreenColours[32] = {0x000a, 0x000a, 0x000b, 0x0015, 0x0011, 0x0012, 0x000d, 0x001d,
                                       0x000a, 0x000f, 0x000f, 0x000c, 0x0017, 0x0016, 0x000b, 0x001a,
                                       0x000a, 0x000b, 0x000b, 0x000b, 0x000b, 0x7fff, 0x000b, 0x000b,
                                       0x000b, 0x000b, 0x000b, 0x000b, 0x000a, 0x000a, 0x000a, 0x000a};


// The menu palette: entry i shows PC palette index i (the menu pictures are
// drawn in the PC palette's own colours).
const uint16_t OptMenuPalette[256] = {
#define R16(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10, b + 11, b + 12, b + 13, b + 14, b + 15
    R16(0),   R16(16),  R16(32),  R16(48),  R16(64),  R16(80),  R16(96),  R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R16
};

// Number of choices per row, so the highest value is one less. Rows 8 to 11 are actions without a
// value, and row 12 is player 2's life. Rows 5 to 7 must match the lengths of the name lists
// below.
const uint8_t OptRowValueCounts[13] = {5, 5, 5, 4, 2, 61, 42, 20, 0, 0, 0, 0, 5};
const uint32_t OptRowCells[13] = {0x54C, 0x74C, 0x94C, 0xB4C, 0xD4C, 0x104C, 0x124C, 0x144C, 0, 0, 0, 0, 0x580};
// Offsets into VS_CG.BIN by option row and value. Row 12 shares the life pictures of row 0.
const uint32_t OptValuePictures[5][5] = {
    {0x2F0, 0x314, 0x338, 0x35C, 0x380}, {0x3A4, 0x3C8, 0x3EC, 0x410, 0x434}, {0x458, 0x47C, 0x4A0, 0x4C4, 0x4E8},
    {0x50C, 0x530, 0x554, 0x578, 0},     {0x59C, 0x5C0, 0, 0, 0},
};

// The position in this list is also the effect number played, so the order matters.
const char* const OptEffectNames[61] = {
    "JUMP SMALL",   "JUMP",         "BAKU-TEN",     "LAND ON 1",     "LAND ON 2",      "NAGE",
    "DOWN",         "GUARD",        "KANTAN",       "KANSEI",        "COIN",           "START BUTTON",
    "INAZUMA",      "LIGHTNING",    "METAL PUNCH",  "METAL KICK",    "KARABURI KICK",  "KARABURI PUNCH",
    "KICK HIT 1",   "KICK HIT 2",   "KICK HIT 3",   "PUNCH HIT 1",   "PUNCH HIT 2",    "PUNCH HIT 3",
    "SONIC 1L",     "SONIC 1R",     "SONIC 2",      "METAL DOWN",    "WOOD DOWN",      "SAFE",
    "METAL FOOT 1", "METAL FOOT 2", "WOOD  FOOT 1", "WOOD  FOOT 2",  "DAMAGE 1",       "DAMAGE 2",
    "DAMAGE 3",     "DAMAGE 4",     "DAMAGE 5",     "DAMAGE 6",      "DAMAGE 7",       "DAMAGE 8",
    "SLIDE",        "GUN",          "TIGER",        "THUNDER",       "KARABURI",       "SINKYAKU",
    "FLOOR HIT",    "GAME-OVER",    "K.O.",         "SUDDEN-DEATH",  "SET",            "TIME-OVER",
    "DRAW",         "RING-OUT",     "CONGRATULATIONS", "EXCELLENT",  "READY",          "FIGHT",
    "GO"};
// Runs parallel to OptVoiceSets: entry 13, the first HOLGAR voice, is set 2, voice 0.
const char* const OptVoiceNames[42] = {
    "RENKO oraora", "RENKO orya",   "RENKO hu",     "RENKO ha",      "RENKO oryaaaa", "RENKO 10nen..",
    "SIRO touryaa", "SIRO fum",     "SIRO ha",      "SIRO amai",     "SIRO shugyoga..", "SIRO namu",
    "SIRO toryaaa", "HOLGAR ho",    "HOLGAR ha",    "HOLGAR hoe",    "HOLGAR I win",  "HOLGAR hooooh",
    "TAVO fu",      "TAVO fuu",     "TAVO auuuuuuu", "TAVO fuun",    "TAVO woo",      "DORIN fu",
    "DORIN woo",    "DORIN year",   "DORIN iiiya",  "LINNE iya",     "LINNE ha",      "LINNE hiya",
    "LINNE fiyaa",  "LINNE iyahhou", "OSK ha",      "OSK ha ha ha ha", "OSK ai",      "OSK hi",
    "OSK hiya",     "VUN ei",       "VUN ou",       "VUN fu fu ha ha", "VUN hi",      "VUN ha"};
const uint8_t OptVoiceSets[42][2] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 0},
    {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {5, 0},
    {5, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}};
// Entry v plays CD track v + 2, so the first name belongs to track 2.
const char* const OptMusicNames[20] = {"LOGO",           "WIN",           "LOSE",          "CONTINUE",
                                       "SELECTOR",       "THEME of DORIN", "THEME of HOLGAR", "THEME of LINNE",
                                       "THEME of SIRO",  "THEME of VUN",  "THEME of TAVO", "THEME of OSK",
                                       "THEME of RENKO", "THEME of ZEKRA", "NAME ENTRY",   "???",
                                       "????",           "?????",         "ADVERTISE",     "ENDING"};

namespace {

constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000, kStart = 0x0800, kButtonA = 0x0400,
                   kButtonB = 0x0100, kButtonC = 0x0200;
constexpr uint32_t kMenuMap = 0x10000;
constexpr uint32_t kLayoutBase = 0x28C2, kValueBase = 0x2A84, kSpecialValueBase = 0x29F0;
constexpr uint32_t kSpecialRowCells[3] = {0x50C, 0x70C, 0x90C};
// Choices for start stage and stage size; the third row only leaves the screen.
constexpr uint8_t kSpecialCounts[3] = {9, 5, 0};
constexpr uint8_t kUnlockSpecial = kUnlockSpecialCount;
constexpr uint8_t kUnlockBoss = kUnlockBossCount;

bool pressed(uint16_t mask) { return Screens_Pressed(0, mask); }
bool confirm() { return pressed(kButtonA | kButtonC); }
uint8_t& option(int i) { return OptionBlockBytes()[i]; }
uint32_t vsAddress(uint32_t offset) { return Addr(WorkRamLow + kVsCgAddress + offset); }

// Stored times four; Opt_Run divides by four again, so always set the sub-mode through here.
void setSubMode(int n) { g_OptionsSubMode = static_cast<uint8_t>(4 * n); }

void print(const char* text, uint32_t cellOffset, uint32_t attribute) {
  Cpu.r[4] = Addr(text);
  Cpu.r[5] = cellOffset;
  Cpu.r[6] = attribute;
  Cell_PrintString();
}
uint32_t at(int line, int column) { return static_cast<uint32_t>((line * 64 + column) * 4); }

void selectMenuMap() {
  Cpu.r[4] = Addr(PlaneMemory + kMenuMap);
  Cpu.r[5] = 0;
  Cell_SetMap();
}

void rowLabelColours(int first, int last, int highlighted) {
  for (int e = first; e <= last; ++e) SetColourEntry(e, 11);
  // Set after the loop, which has just painted this entry like the others.
  SetColourEntry(highlighted, 13);
}

// The colour entry of an option-screen row's label: 17 + row, but the SPECIAL
// row's own entry, since 28 is player 1's life colour, which every frame sets.
int labelEntry(int row) { return row == 11 ? content::arena::kVsCgSpecialLabelEntry : 17 + row; }

// The option screen's labels after a cursor move: all in 11, the cursor row's
// in 13; the SPECIAL label only while its row can be reached (else it keeps the
// screen list's colour).
void optionLabelColours(int row) {
  for (int e = 16; e <= 27; ++e) SetColourEntry(e, 11);
  if (g_OptRowCount > 11) SetColourEntry(content::arena::kVsCgSpecialLabelEntry, 11);
  SetColourEntry(labelEntry(row), 13);
}

void drawValuePicture(int row, int value) {
  if (row == 12) {
    Opt_CopyVsBlock(OptValuePictures[0][value], OptRowCells[12], 0, kValueBase);
  } else if (row >= 0 && row <= 4) {
    Opt_CopyVsBlock(OptValuePictures[row][value], OptRowCells[row], 0, kValueBase);
  }
}

void printTestName(int row) {
  static const char kBlank[] = "               ";
  // The blanks wipe the previous name first, or the tail of a longer one would stay behind a
  // shorter one.
  print(kBlank, OptRowCells[row], 0x500000);
  const int v = option(row);
  // The remainder keeps the index inside its list. These three option bytes have no row in the
  // rule lists, so Opt_ApplyTables does not check them.
  const char* name = row == 5 ? OptEffectNames[v % 61] : row == 6 ? OptVoiceNames[v % 42] : OptMusicNames[v % 20];
  print(name, OptRowCells[row], 0x500000);
}

void rowHandler(int row) {
  const int v = option(row < 12 ? row : 0);
  switch (row) {
    case 5:
      printTestName(5);
      if (confirm()) Screens_PlayEffect(v);
      break;
    case 6: {
      printTestName(6);
      const int set = OptVoiceSets[v % 42][0];
      // The handler runs every pass while the cursor rests here, so the voice set is selected only
      // when it differs from the one in use.
      if (set != g_OptVoiceSet) {
        Cpu.r[4] = static_cast<uint32_t>(set);
        Cpu.r[5] = static_cast<uint32_t>(set & 1);
        Sreq_SelectVoiceSet();
        g_OptVoiceSet = static_cast<uint8_t>(set);
      }
      // A press that also changes the value or stops the music plays no voice.
      if (confirm() && !pressed(kLeft | kRight | kButtonB)) {
        // The set's parity goes to Sreq_SelectVoiceSet and to Sreq_PlayerVoice alike; the two must
        // agree.
        Cpu.r[5] = static_cast<uint32_t>(set & 1);
        Cpu.r[6] = OptVoiceSets[v % 42][1];
        Sreq_PlayerVoice();
      }
      break;
    }
    case 7:
      printTestName(7);
      if (confirm()) {
        Glue_EmptyHookA();
        Glue_EmptyHookB();
        Glue_CdPlay(v + 2, v + 2, 15);
      }
      break;
    case 8:
      if (confirm()) {
        Screens_PlayEffect(10);
        setSubMode(3);
        g_DisplayRequest.bits |= 0x101;
      }
      break;
    case 9:
      if (confirm()) {
        Screens_PlayEffect(10);
        setSubMode(7);
        g_DisplayRequest.bits |= 0x101;
      }
      break;
    case 10:
      if (confirm()) Opt_Leave();
      break;
    case 11:
      if (confirm()) {
        Screens_PlayEffect(10);
        setSubMode(9);
        g_DisplayRequest.bits |= 0x101;
      }
      break;
    default: break;
  }
}

void copySaved(bool save) {
  // 0x8C20 words of plane memory + 0x40000 kept at + 0x28000, 0x4000 words of
  // + 0x18000 at + 0x20000.
  if (save) {
    // 0x8C20 words are 0x11840 bytes, so this copy ends at 0x3983F, short of its source at
    // 0x40000, and starts right behind the second copy, which ends at 0x27FFF.
    std::memmove(PlaneMemory + 0x28000, PlaneMemory + 0x40000, 0x8C20 * 2);
    std::memmove(PlaneMemory + 0x20000, PlaneMemory + 0x18000, 0x4000 * 2);
  } else {
    std::memmove(PlaneMemory + 0x40000, PlaneMemory + 0x28000, 0x8C20 * 2);
    std::memmove(PlaneMemory + 0x18000, PlaneMemory + 0x20000, 0x4000 * 2);
  }
}

}  // namespace

// --- Services --------------------------------------------------------------------------------------------


void Opt_CheckStandard() {
  // Any CPU level except 0 counts as standard. The continue, auto-continue and debug options are
  // not looked at.
  const bool standard = option(kOptLifeP1) == 2 && option(kOptLifeP2) == 2 && option(kOptRoundsToWin) == 1 &&
                        option(kOptRoundTime) == 2 && option(kOptCpuLevel) > 0 && option(kOptStartStage) == 0 &&
                        option(kOptStageSize) == 3;
  g_OptionsNonStandard = standard ? 0 : 1;
}

void Opt_LoadTextColoursFrom(const uint16_t lists[6][9]) {
  for (int bank = 0; bank < 6; ++bank) {
    for (int i = 0; i < 9; ++i) SetColourEntry(512 + 256 * bank + i, lists[bank][i]);
  }
}

void Opt_LoadTextColours() {
  uint16_t lists[6][9];
  for (int bank = 0; bank < 6; ++bank) {
    // r4 points to six 32-bit addresses, one per bank, each leading to nine 16-bit colours. They
    // are gathered into one array so that both entry points share the same loader.
    const uint8_t* list = Ptr(Rd32(Ptr(Cpu.r[4] + 4u * static_cast<uint32_t>(bank))));
    for (int i = 0; i < 9; ++i) lists[bank][i] = Rd16(list + 2 * i);
  }
  Opt_LoadTextColoursFrom(lists);
}

void Opt_LoadMenuGraphics() {
  static const char kName[] = "VS_CG.BIN";
  Cpu.r[4] = Addr(kName);
  File_FindName();
  const int32_t id = static_cast<int32_t>(Cpu.r[0]);
  if (id < 0) Ld_AbortFileError();
  // Loaded with its room as the limit: a longer file is refused (and ends the
  // game with the file-access error) instead of running over the work memory.
  Cpu.r[0] = 0;
  Cpu.r[4] = static_cast<uint32_t>(id);
  Cpu.r[6] = Addr(WorkRamLow + kVsCgAddress);
  Cpu.r[7] = kVsCgRoom;
  File_LoadWhole();
  const int32_t got = static_cast<int32_t>(Cpu.r[0]);
  if (got < 0) Ld_AbortFileError();
  // The real length, not the room, is kept, so the block checks refuse offsets past what was read.
  g_VsCgBytes = static_cast<uint32_t>(got);
  copySaved(true);
}

void Opt_Unpack(uint32_t offset, uint8_t* out) {
  // Needs at least two bytes at the offset; otherwise the output is left untouched, which
  // Opt_CopyPackedBlock allows for.
  if (offset + 2 > g_VsCgBytes) return;
  Cpu.r[4] = vsAddress(offset);
  Cpu.r[5] = Addr(out);
  Dec_Lzss();
}

void Opt_CopyVsBlock(uint32_t offset, uint32_t cellOffset, uint32_t attribute, uint32_t base) {
  if (offset + 4 > g_VsCgBytes) return;
  const uint8_t* block = WorkRamLow + kVsCgAddress + offset;
  // A block starts with width and height as 16-bit words in console order, followed by two bytes
  // per cell. A block of 16 cells takes 4 + 32 = 0x24 bytes, the spacing of the value pictures.
  const int32_t width = ConRdS16(block), height = ConRdS16(block + 2);
  // A block is at most the menu map (64 x 64 cells), as the packed blocks are: a
  // larger one would be drawn past the map.
  if (width < 0 || height < 0 || width > 64 || height > 64) return;
  // The limit of 64 on each side comes first, so the product is at most 4096 and cannot overflow.
  const uint32_t cells = static_cast<uint32_t>(width * height);
  if (offset + 4 + 2 * cells > g_VsCgBytes) return;  // a block that runs past the file is not drawn
  Cpu.r[4] = Addr(block);
  Cpu.r[5] = cellOffset;
  Cpu.r[6] = attribute;
  Cpu.r[7] = base;
  Cell_CopyBlock();
}

void Opt_CopyPackedBlock(uint32_t offset, uint32_t cellOffset, uint32_t attribute, uint32_t base) {
  if (offset + 2 > g_VsCgBytes) return;
  uint8_t* scratch = WorkRamLow + kMenuScratch;
  // Clears the size words, so when Opt_Unpack refuses the offset the block reads as 0 x 0 instead
  // of taking the size of the last one unpacked.
  std::memset(scratch, 0, 4);
  Opt_Unpack(offset, scratch);
  // The unpacked bytes are in console order, high byte first, which is also why the big-endian
  // copy is used below.
  const uint32_t w = static_cast<uint32_t>(scratch[0] << 8 | scratch[1]);
  const uint32_t h = static_cast<uint32_t>(scratch[2] << 8 | scratch[3]);
  if (w > 64 || h > 64) return;
  Cpu.r[4] = Addr(scratch);
  Cpu.r[5] = cellOffset;
  Cpu.r[6] = attribute;
  Cpu.r[7] = base;
  Cell_CopyBlockBE();
}

void Opt_SwapPads() {
  // Both the held and the newly pressed words change places, so a second call undoes the first.
  std::swap(PadState[0].current, PadState[1].current);
  std::swap(PadState[0].pressed, PadState[1].pressed);
}

// --- The mode ----------------------------------------------------------------------------------------------

void Opt_Enter() {
  Ld_CloseSet();
  Screens_PlayEffect(11);
  Opt_LoadMenuGraphics();
  MAIN_MODE = mainmode::kOptions;
  setSubMode(1);
}

void Opt_Run() {
  // Taken once, so the swap at the end always matches the one at the start even if a handler
  // changes the driver flag.
  const bool swapped = g_OptionsDriverFlag != 0;
  if (swapped) Opt_SwapPads();
  // The handlers pass arguments through Cpu, so the registers are put back for the caller
  // afterwards.
  const CpuRegs saved = Cpu;
  switch (g_OptionsSubMode / 4) {
    case 0: Opt_Enter(); break;
    case 1: Opt_ScreenSetup(); break;
    case 2: Opt_ScreenLoop(); break;
    case 3: Opt_RecordsSetup(); break;
    case 4: Opt_RecordsLoop(); break;
    case 5: Opt_RecordsDetailSetup(); break;
    case 6: Opt_RecordsDetailLoop(); break;
    case 9: Opt_SpecialSetup(); break;
    case 10: Opt_SpecialLoop(); break;
    case 11: Opt_RecordsClearConfirm(); break;
    default: setSubMode(1); break;  // the pad-mode screens are not reachable
  }
  Cpu = saved;
  if (swapped) Opt_SwapPads();
}

void Opt_ScreenSetup() {
  g_RecordsScreenOn = 0;
  for (int i = 0; i < 256; ++i) SetColourEntry(256 + i, OptMenuPalette[i]);
  for (uint32_t i = 0; i < 0x4000; ++i) Wr32(PlaneMemory + 0x18000 + 4 * i, 16);
  // Eleven rows to begin with; row 11, SPECIAL, is added further down once it is unlocked.
  g_OptRowCount = 11;
  selectMenuMap();
  Cpu.r[4] = 0;
  Cpu.r[5] = 0;
  Sreq_SelectVoiceSet();
  g_OptVoiceSet = 0;
  Opt_Unpack(0x22C4, PlaneMemory + 0x51840);
  Opt_Unpack(0x2D07, PlaneMemory + 0x55080);
  Opt_CopyPackedBlock(0x0000, 0, 0, kLayoutBase);
  Cpu.r[4] = 11;
  Cpu.r[5] = 0x170A;
  Cpu.r[6] = 2;
  Cpu.r[7] = 0x80;
  Cell_FillBlock();
  for (int row = 0; row <= 4; ++row) drawValuePicture(row, option(row));
  drawValuePicture(12, option(kOptLifeP2));
  Opt_LoadTextColoursFrom(OptScreenTextColours);
  for (int i = 0; i < 32; ++i) SetColourEntry(i, 11);
  // This also writes the label colours, so the cursor's highlight has to follow it.
  for (int i = 0; i < 32; ++i) SetColourEntry(i, OptScreenColours[i]);
  SetColourEntry(labelEntry(g_OptCursor), 13);
  // All three test names are drawn here, because afterwards only the row under the cursor is
  // printed again.
  printTestName(5);
  printTestName(6);
  printTestName(7);
  // The title's hidden count unlocks SPECIAL CONFIG or the boss.
  if (g_TitlePressCount == kUnlockSpecial) {
    SaveSpecialUnlocked() = 1;
    Screens_PlayEffect(50);
    Bup_Save();
  } else if (g_TitlePressCount == kUnlockBoss) {
    SaveBossUnlocked() = 1;
    g_CharacterCount = 9;
    Screens_PlayEffect(55);
    Bup_Save();
  }
  // This setup runs again on return from the other screens; with the count cleared, the unlock
  // does not repeat.
  g_TitlePressCount = 0;
  if (SaveSpecialUnlocked()) g_OptRowCount = 12;
  // The cursor is kept between visits, so one that no longer fits the row count goes back to the
  // top.
  if (g_OptCursor >= g_OptRowCount) g_OptCursor = 0;
  if (g_OptRowCount > 11 && g_OptCursor != 11) SetColourEntry(content::arena::kVsCgSpecialLabelEntry, 11);
  setSubMode(2);
  g_DisplayRequest.bits |= 0x40000000;
}

void Opt_AdjustLife(int player, int index) {
  // Player 1's life colour is entry 28 and player 2's is 29; 13 marks the one that can be changed.
  SetColourEntry(27 + player, 13);
  int v = option(index);
  const int before = v;
  // Reads pad 0, so the caller must have brought this player's pad there. Life runs from 0 to 4
  // and stops at both ends without wrapping.
  if (pressed(kRight) && v + 1 < 5) v += 1;
  if (pressed(kLeft) && v > 0) v -= 1;
  // Without a change nothing is redrawn and no effect plays.
  if (v == before) return;
  option(index) = static_cast<uint8_t>(v);
  drawValuePicture(index == 0 ? 0 : 12, v);
  Screens_PlayEffect(76);
}

void Opt_ScreenLoop() {
  if (pressed(kStart)) {
    Opt_Leave();
    return;
  }
  if (Screens_Pressed(0, kButtonB) || Screens_Pressed(1, kButtonB)) Glue_CdStop();
  const int driver = g_OptionsDriverFlag != 0 ? 2 : 1;
  // Players are numbered 1 and 2, so 3 minus one gives the other.
  const int other = 3 - driver;
  // The driver's life starts each pass unmarked; Opt_AdjustLife marks it again when the cursor is
  // on row 0.
  SetColourEntry(27 + driver, 11);
  SetColourEntry(27 + other, 13);
  int row = g_OptCursor;
  bool moved = false;
  if (pressed(kUp) && row > 0) {
    row -= 1;
    // The cursor steps over row 9 in both directions: up from 10 lands on 8, and down from 8 lands
    // on 10.
    if (row == 9) row = 8;
    moved = true;
  } else if (pressed(kDown) && row + 1 < g_OptRowCount) {
    row += 1;
    if (row == 9) row = 10;
    // Checked again because the step over row 9 may have passed the last row; if so the cursor
    // stays where it was.
    moved = row < g_OptRowCount;
    if (!moved) row = g_OptCursor;
  }
  // A pass that moves the cursor changes no value, so one press cannot do both.
  if (moved) {
    optionLabelColours(row);
    Screens_PlayEffect(77);
  } else {
    // Life values: the other player at any time, the driver on row 0 only. The
    // driver's pad is in slot 1; the other player's is brought there for his turn.
    Opt_SwapPads();
    Opt_AdjustLife(other, other == 1 ? kOptLifeP1 : kOptLifeP2);
    Opt_SwapPads();
    // Row 0 stands for the life of whoever drives, so for player 2 it edits kOptLifeP2 and not
    // byte 0.
    if (row == 0) {
      Opt_AdjustLife(driver, driver == 1 ? kOptLifeP1 : kOptLifeP2);
    } else if (row <= 7) {
      // For rows 1 to 7 the row number is also the byte number in the option block.
      int v = option(row);
      const int before = v;
      if (pressed(kRight) && v + 1 < OptRowValueCounts[row]) v += 1;
      if (pressed(kLeft) && v > 0) v -= 1;
      if (v != before) {
        Screens_PlayEffect(76);
        option(row) = static_cast<uint8_t>(v);
        // Rows 5 to 7 show names instead of pictures; rowHandler prints those just below.
        if (row <= 4) drawValuePicture(row, v);
      }
    }
  }
  g_OptCursor = static_cast<uint8_t>(row);
  // Runs with the new row, so a name row is refreshed in the same pass in which the cursor reaches
  // it.
  rowHandler(row);
}

void Opt_Leave() {
  Glue_CdStop();
  g_DisplayRequest.bits |= 0x101;
  // Puts the colours from plane memory + 0x68000 back over entries 256 to 511, which
  // Opt_ScreenSetup had filled with the menu palette.
  for (int i = 0; i < 256; ++i) SetColourEntry(256 + i, ConRd16(PlaneMemory + 0x68000 + 2 * i));
  copySaved(false);
  Screens_PlayEffect(7);
  // Sub-mode 0 makes the next run of the mode begin with Opt_Enter, which loads the menu graphics
  // again.
  setSubMode(0);
  MAIN_MODE = mainmode::kGameStart;
  PaletteMode = kPaletteNormal;
}

void Opt_SpecialSetup() {
  Opt_Unpack(0x34EF, PlaneMemory + 0x51840);
  Opt_Unpack(0x3BA3, PlaneMemory + 0x53E00);
  Opt_CopyPackedBlock(0x05E4, 0, 0, kLayoutBase);
  rowLabelColours(16, 25, 17 + g_OptSpecialCursor);
  for (int row = 0; row < 2; ++row) {
    // Stage pictures are 0x1C apart and size pictures 0x14. Nine stage pictures from 0x858 end at
    // 0x954, where the size pictures begin.
    const uint32_t picture = row == 0 ? 0x858 + 0x1C * option(kOptStartStage) : 0x954 + 0x14 * option(kOptStageSize);
    Opt_CopyVsBlock(picture, kSpecialRowCells[row] + 0x40, 0, kSpecialValueBase);
  }
  static const char kSpaces[] = "                                       ";
  for (int line = 11; line <= 23; ++line) print(kSpaces, at(line, 0), 0);
  setSubMode(10);
  g_DisplayRequest.bits |= 0x40000000;
}

void Opt_SpecialLoop() {
  // Leaving discards nothing, as every change is already in the option block. Sub-mode 1 redraws
  // the option screen from it.
  if (pressed(kStart | kButtonB)) {
    Screens_PlayEffect(7);
    setSubMode(1);
    g_DisplayRequest.bits |= 0x101;
    return;
  }
  int row = g_OptSpecialCursor;
  if ((pressed(kUp) && row > 0) || (pressed(kDown) && row < 2)) {
    row += pressed(kUp) ? -1 : 1;
    rowLabelColours(16, 25, 17 + row);
    Screens_PlayEffect(77);
  } else if (row < 2) {
    // Works because start stage and stage size are neighbours in the block, at bytes 16 and 17.
    const int index = kOptStartStage + row;
    int v = option(index);
    const int before = v;
    if (pressed(kRight) && v + 1 < kSpecialCounts[row]) v += 1;
    if (pressed(kLeft) && v > 0) v -= 1;
    if (v != before) {
      Screens_PlayEffect(77);
      option(index) = static_cast<uint8_t>(v);
      // The same offsets as in Opt_SpecialSetup; the two places must change together.
      const uint32_t picture = row == 0 ? 0x858 + 0x1C * static_cast<uint32_t>(v) : 0x954 + 0x14 * static_cast<uint32_t>(v);
      Opt_CopyVsBlock(picture, kSpecialRowCells[row] + 0x40, 0, kSpecialValueBase);
    }
  }
  g_OptSpecialCursor = static_cast<uint8_t>(row);
  // Row 2 holds no value, and A or C there leaves the same way as Start or B.
  if (row == 2 && confirm()) {
    Screens_PlayEffect(7);
    setSubMode(1);
    g_DisplayRequest.bits |= 0x101;
  }
}

}  // namespace arena
