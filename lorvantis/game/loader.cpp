/*
 * Brings the game's data files from disk into fixed buffers and turns the file offsets inside them
 * into addresses. A load list names routines that Ldr_StepList runs one per game step; many of
 * them pick their file by g_DataSet and read it through Ldr_ReadDataFile. g_Reader.lastBytes tells
 * how much the latest such read brought, so it has to be taken before the next one. Model sets and
 * scenery are checked before they are relocated, and what fails the check is emptied or kept out
 * of reach. Later steps in a list rely on buffers filled by earlier ones, so the order of the
 * entries matters.
 */
#include "lorvantis/game/loader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/fio.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/cutscene.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/title.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/training.h"
#include "platform/mm/mm.h"
#include "platform/win/kernel.h"

namespace lorv {

static_assert(sizeof(void*) == 4, "the relocated files hold addresses in 32-bit words");

// A kind of 0 means that no list is running.
LoadListState g_LoadList = {0, nullptr, nullptr};
ReaderState g_Reader = {};

CameraKeyframe g_KeyframeBuffer[kKeyframeBufferBytes / sizeof(CameraKeyframe)];
uint8_t g_SceneryBuffer[kSceneryBufferBytes];
uint8_t g_MotionCommon[kMotionBufferBytes];
uint8_t g_MotionSet[kMotionBufferBytes];
uint8_t g_OthersBuffer[kOthersBufferBytes];
uint8_t g_Other2Buffer[kOthersBufferBytes];
uint8_t g_TextureTableFile[kTableFileBytes];
uint8_t g_PaletteTableFile[kTableFileBytes];
uint8_t g_TextureIndexFile[kTableFileBytes];
uint32_t g_TextureIndexBytes = 0;
uint8_t g_TextureSt3bFile[kTableFileBytes];
uint8_t g_EndingTextureFile[kTableFileBytes];
uint8_t g_CommonTextures[kCommonTextureBytes];
uint8_t g_TextureArea[kTextureAreaBytes];
uint8_t g_OptionFile[kOptionFileBytes];
uint8_t g_FixDataBuffer[328960];
alignas(4) uint8_t g_ScreenPictureFile[kScreenPictureFileBytes];

// The second pointer marks the place in the same area where Ldr_TextureSet puts the boss set's
// texels, behind those of the third stage.
uint8_t* g_TextureBuffers[2] = {g_TextureArea, g_TextureArea + kSecondTextureOffset};

// One array holds the headers of all model sets, each in its own room. Scenery files store byte
// offsets from its start, so moving a room breaks the references in those files.
ModelHeader g_ModelArea[kModelCount];
bool g_SceneryLoaded = false;

namespace {

using namespace plat::win;

constexpr uint32_t kUnitSize = 2048;
constexpr uint32_t kUnitCount = 512;
constexpr uint32_t kRequestRead = 0;
constexpr uint32_t kRequestEnd = 2;
constexpr uint32_t kPathChars = 260;

// Model files: the common set reads at most 0x20000 bytes a file, a data set 0x40000,
// the third stage's second set and the endings 0x10000.
constexpr uint32_t kCommonModelFileBytes = 0x20000;
constexpr uint32_t kSetModelFileBytes = 0x40000;
constexpr uint32_t kSmallModelFileBytes = 0x10000;

struct ModelFiles {
  uint8_t attr[kSetModelFileBytes], poin[kSetModelFileBytes], poly[kSetModelFileBytes];
};
struct SmallModelFiles {
  uint8_t attr[kSmallModelFileBytes], poin[kSmallModelFileBytes], poly[kSmallModelFileBytes];
};
struct CommonModelFiles {
  uint8_t attr[kCommonModelFileBytes], poin[kCommonModelFileBytes], poly[kCommonModelFileBytes];
};
// Relocated headers point straight into these buffers, so their contents must stay for as long as
// the models are in use. The alignment matters because the offsets are checked for alignment, not
// the finished addresses.
alignas(4) CommonModelFiles g_CommonModels;
alignas(4) ModelFiles g_SetModels;
alignas(4) SmallModelFiles g_EndingModels;
alignas(4) SmallModelFiles g_St3bModels;

// Set by Ldr_RelocateScenery and used as the bound in Ldr_SceneryHeader.
uint32_t g_SceneryHeaderCount = 0;

struct FixedBuffer {
  const void* start;
  uint32_t bytes;
};
// The destinations that the reader accepts. A new buffer has to be added here, or Ldr_BufferRoom
// answers 0 and reads into it bring nothing. The model buffers are not listed, since they are
// filled by other calls that take their own size limits.
const FixedBuffer kBuffers[] = {
    {g_ScreenDataBuffer, sizeof g_ScreenDataBuffer},
    {g_PictureFileBuffers[0], kPictureFileBytes},
    {g_PictureFileBuffers[1], kPictureFileBytes},
    {g_KeyframeBuffer, sizeof g_KeyframeBuffer},
    {g_SceneryBuffer, sizeof g_SceneryBuffer},
    {g_MotionCommon, sizeof g_MotionCommon},
    {g_MotionSet, sizeof g_MotionSet},
    {g_OthersBuffer, sizeof g_OthersBuffer},
    {g_Other2Buffer, sizeof g_Other2Buffer},
    {g_TextureTableFile, sizeof g_TextureTableFile},
    {g_PaletteTableFile, sizeof g_PaletteTableFile},
    {g_TextureIndexFile, sizeof g_TextureIndexFile},
    {g_TextureSt3bFile, sizeof g_TextureSt3bFile},
    {g_EndingTextureFile, sizeof g_EndingTextureFile},
    {g_CommonTextures, sizeof g_CommonTextures},
    {g_TextureArea, sizeof g_TextureArea},
    {g_StageScrollArea, sizeof g_StageScrollArea},
    {g_SkyArea, sizeof g_SkyArea},
    {g_OptionFile, sizeof g_OptionFile},
    {g_FixDataBuffer, sizeof g_FixDataBuffer},
    {g_ScreenPictureFile, sizeof g_ScreenPictureFile},
};

// patrolnv's reader: OpenFile, with the system's prompt for a missing file, and _lread
// of at most 512 units of 2,324 bytes, never past the end of the buffer.
constexpr uint32_t kNvReadBytes = 512 * 2324;
void readWholeNv(const char* path, void* destination) {
  OFSTRUCT info{};
  const HFILE h = OpenFile(path, &info, OF_READ | OF_PROMPT);
  // The handle is closed again within this function, so none is kept for the status poll.
  g_Reader.lastHandle = nullptr;
  if (h != HFILE_ERROR) {
    const uint32_t room = Ldr_BufferRoom(destination);
    // At most 1,189,888 bytes are read, or less when the buffer ends sooner. An unlisted
    // destination has no room and skips the read.
    const UINT read = room ? _lread(h, destination, room < kNvReadBytes ? room : kNvReadBytes) : 0;
    _lclose(h);
    // _lread reports failure as HFILE_ERROR, which as an unsigned count would look like a huge
    // file, so it is turned into 0.
    g_Reader.lastBytes = read == static_cast<UINT>(HFILE_ERROR) ? 0 : read;
    if (g_BuildServices.restartFrameDeadline) g_BuildServices.restartFrameDeadline();
  }
  // Set even when the file did not open. The caller learns of the failure from lastBytes, which
  // readWhole cleared beforehand.
  g_Reader.readIssued = 1;
}

// Reads `path` whole into `destination` the way the console reader did; g_Reader
// records how many bytes arrived.
void readWhole(const char* path, void* destination) {
  g_Reader.request[0] = {kRequestRead, destination, kUnitSize, kUnitCount};
  g_Reader.request[1] = {kRequestEnd, nullptr, 0, 0};
  // Cleared before the open, so a missing file reports 0 bytes and not the count of the file
  // before it.
  g_Reader.lastBytes = 0;
  if (g_GameBuild == kBuildPatrolNv) {
    readWholeNv(path, destination);
    return;
  }
  void* handle = Ldr_OpenFile(path);
  // Ldr_ReadRequestList closes this handle, so the stored copy is no longer valid for file calls
  // afterwards. Ldr_ReadStatus takes it but does not look at it.
  g_Reader.lastHandle = handle;
  if (handle) {
    Net_NotifyFileLoad();
    Ldr_ReadRequestList(handle, g_Reader.request);
  }
  g_Reader.readIssued = 1;
}

// ".\" + the name.
bool dataPath(const char* name, char (&path)[kPathChars]) { return Ldr_FormatString(path, sizeof path, "%s%s", ".\\", name) >= 0; }

void readDataWait(const char* name, void* destination) {
  Ldr_ReadDataFile(name, destination);
  Ldr_WaitRead();
}

// A texel file: from the game CD's "\native\lorv\" folder when the install leaves the
// large files there, else from the data folder. True when bytes arrived.
bool readTexels(const char* name, uint8_t* destination) {
  // Returns without reading, as does a failed CD path below. lastBytes then still belongs to an
  // earlier file, so the answer must not be taken from it.
  if (!name[0]) return false;
  if (g_InstallFromCd) {
    char path[kPathChars];
    if (!g_BuildServices.makeCdPath || g_BuildServices.makeCdPath(name, path, 0, sizeof path) != 0) return false;
    Ldr_ReadFileAt(path, destination);
  } else {
    Ldr_ReadDataFile(name, destination);
  }
  return g_Reader.lastBytes > 0;
}

int32_t setIndex() { return g_DataSet; }

// A model set: the directory into its room of the model area, then ATTR, POIN and POLY.
// A directory that cannot be read leaves the set as it was. Once it is read, the set is
// taken only when the other three files arrive and every model lies inside them;
// otherwise its room is emptied, so that no header points at data it was not made for.
void loadModelSet(const char* prefix, uint32_t roomOffset, uint32_t roomBytes, uint8_t* attr, uint8_t* poin,
                  uint8_t* poly, uint32_t fileBytes) {
  // The offset is in bytes, hence the cast before the addition.
  auto* room = reinterpret_cast<uint8_t*>(g_ModelArea) + roomOffset;
  char name[64], path[kPathChars];
  // Builds the path of one file of the set, such as ".\STG1PD.BIN" for prefix STG1. name and path
  // are shared, so each path has to be used before the next call replaces it.
  auto file = [&](const char* kind) {
    return Ldr_FormatString(name, sizeof name, "%s%s", prefix, kind) >= 0 && dataPath(name, path);
  };
  uint32_t pdBytes = 0;
  if (!file("PD.BIN") || Fio_ReadWhole(path, room, roomBytes, &pdBytes) != 0) return;
  // Rounds down to whole headers. With headers of 16 bytes, a directory of 40 bytes counts as 32,
  // and the clearing below also wipes the 8 bytes of the broken one along with headers left from
  // the previous set.
  const uint32_t used = pdBytes / sizeof(ModelHeader) * sizeof(ModelHeader);
  std::memset(room + used, 0, roomBytes - used);
  uint32_t attrBytes = 0, poinBytes = 0, polyBytes = 0;
  // After the first failure the remaining files are not read, because each later step tests ok
  // first.
  bool ok = file("ATTR.BIN") && Fio_ReadWhole(path, attr, fileBytes, &attrBytes) == 0;
  ok = ok && file("POIN.BIN") && Fio_ReadWhole(path, poin, fileBytes, &poinBytes) == 0;
  ok = ok && file("POLY.BIN") && Fio_ReadWhole(path, poly, fileBytes, &polyBytes) == 0;
  ModelSetFiles set{room, used, poin, poinBytes, poly, polyBytes, attr, attrBytes};
  // A nonzero result from the relocation refuses the whole set. The zeroed headers then make
  // Ldr_Model return null for every number in this room.
  if (!ok || P3d_RelocateModelSet(set) != 0) std::memset(room, 0, roomBytes);
}

// Copying through memcpy reads the word without breaking the aliasing rules for a byte buffer.
uint32_t get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
// The narrowing loses nothing because the static_assert above fixes pointers at 32 bits.
uint32_t addressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

// --- Reader -------------------------------------------------------------------------------------

void Ldr_Init() {
  Ldr_InitFileSystem();
  g_Reader = ReaderState{};
  // The null buffer makes Ldr_ReadRequestList skip this entry until readWhole fills in a
  // destination.
  g_Reader.request[0] = {kRequestRead, nullptr, kUnitSize, kUnitCount};
  g_Reader.request[1] = {kRequestEnd, nullptr, 0, 0};
  g_LoadList = LoadListState{0, nullptr, nullptr};
  g_DataSet = 0;
  Music_Open();
}

int32_t Ldr_InitFileSystem() { return 0; }

void* Ldr_OpenFile(const char* path) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Failure becomes null, so callers can test the handle as a plain pointer.
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// Gives the bytes from an address to the end of the buffer that holds it. The address may lie
// inside the buffer: for g_TextureArea + kSecondTextureOffset the answer is the area's size less
// that offset. An address in none of the buffers gives 0.
uint32_t Ldr_BufferRoom(const void* address) {
  const auto a = reinterpret_cast<uintptr_t>(address);
  for (const FixedBuffer& b : kBuffers) {
    const auto s = reinterpret_cast<uintptr_t>(b.start);
    if (a >= s && a < s + b.bytes) return static_cast<uint32_t>(s + b.bytes - a);
  }
  return 0;
}

// Takes over the handle and closes it before returning, whether or not the read worked. Entries
// are handled up to kRequestEnd, so a list without that mark would run on past its end. With
// several read entries, lastBytes keeps the count of the last one.
int32_t Ldr_ReadRequestList(void* handle, ReadRequestEntry* request) {
  int32_t result = 0;
  for (ReadRequestEntry* e = request; e->kind != kRequestEnd; ++e) {
    if (!e->buffer || !e->unitCount) continue;
    DWORD size = GetFileSize(handle, nullptr);
    // The file is read whole, but never past the end of the buffer it goes into; a
    // destination that is not one of the loaders' buffers takes nothing.
    const uint32_t room = Ldr_BufferRoom(e->buffer);
    // INVALID_FILE_SIZE is the largest 32-bit value and would otherwise be cut down to the full
    // room and read as if it were a real size.
    if (size == INVALID_FILE_SIZE) size = 0;
    if (size > room) size = room;
    DWORD read = 0;
    // An empty file or a destination without room skips ReadFile and is no error: the result stays
    // 0 and lastBytes becomes 0.
    if (size && !ReadFile(handle, e->buffer, size, &read, nullptr)) result = -1;
    g_Reader.lastBytes = read;
  }
  CloseHandle(handle);
  if (g_BuildServices.restartFrameDeadline) g_BuildServices.restartFrameDeadline();
  return result;
}

// ReadFile and _lread return only when they are done, so a read is already finished whenever its
// status is asked for.
int32_t Ldr_ReadStatus(void*, int32_t* out) {
  if (out) *out = static_cast<int32_t>(kReadFinished);
  return static_cast<int32_t>(kReadFinished);
}

int32_t Ldr_PollRead() {
  g_Reader.lastStatus = Ldr_ReadStatus(g_Reader.lastHandle, nullptr);
  return g_Reader.lastStatus;
}

void Ldr_WaitRead() {
  // With no read issued there is nothing to wait for. Otherwise the loop below ends at its first
  // poll, since the status is always finished.
  if (!g_Reader.readIssued) return;
  while (Ldr_PollRead() != static_cast<int32_t>(kReadFinished)) {
  }
}

void Ldr_ReadDataFile(const char* fileName, void* destination) {
  char path[kPathChars];
  // A name too long for the path is recorded like a missing file: no bytes, but a read issued.
  // Callers need just the one check on lastBytes.
  if (!dataPath(fileName, path)) {
    g_Reader.lastBytes = 0;
    g_Reader.readIssued = 1;
    return;
  }
  readWhole(path, destination);
}

void Ldr_ReadFileAt(const char* fullPath, void* destination) { readWhole(fullPath, destination); }

// A small printf that handles d, i, x, X, e, f, s and %%. It returns the length without the
// terminator, or -1 when the text does not fit; out is then an empty string, never a shortened
// one. A capacity of 0 also gives -1 and leaves out untouched.
int32_t Ldr_FormatString(char* out, size_t capacity, const char* format, ...) {
  if (!capacity) return -1;
  size_t length = 0;
  bool fits = true;
  auto append = [&](const char* text, size_t n) {
    // The comparison keeps one byte for the terminator: a capacity of 4 takes "abc" but refuses
    // "abcd".
    if (length + n >= capacity) {
      fits = false;
      return;
    }
    std::memcpy(out + length, text, n);
    length += n;
  };
  va_list args;
  va_start(args, format);
  for (const char* f = format; *f && fits; ++f) {
    if (*f != '%') {
      append(f, 1);
      continue;
    }
    // The flag and width characters up to the conversion letter.
    char conversion[16] = "%";
    // Counts the characters collected so far, the percent sign included. The limit in the loop
    // leaves two places of the sixteen, one for the conversion letter and one for the terminator.
    size_t c = 1;
    ++f;
    while (*f && std::strchr("-+ #0123456789.l", *f) && c + 2 < sizeof conversion) conversion[c++] = *f++;
    // A format that ends inside a conversion stops here, and the text built so far is kept.
    if (!*f) break;
    conversion[c++] = *f;
    conversion[c] = 0;
    char text[64];
    int n = 0;
    switch (*f) {
      case 'd':
      case 'i':
      case 'x':
      // The argument is taken as 32 bits. An l in the format does no harm, as long also has 32
      // bits on Windows.
      case 'X': n = std::snprintf(text, sizeof text, conversion, va_arg(args, int32_t)); break;
      case 'e':
      case 'f': n = std::snprintf(text, sizeof text, conversion, va_arg(args, double)); break;
      case 's': {
        const char* s = va_arg(args, const char*);
        // A null string adds nothing. The text is copied directly, so a width or precision given
        // for s has no effect: "%5s" acts like "%s".
        append(s ? s : "", s ? std::strlen(s) : 0);
        continue;
      }
      case '%': append("%", 1); continue;
      default: continue;
    }
    // A number may take up to 63 characters. Printing 1e100 with "%f" needs 108, so the whole call
    // fails instead of giving a cut number.
    if (n < 0 || static_cast<size_t>(n) >= sizeof text) {
      fits = false;
      break;
    }
    append(text, static_cast<size_t>(n));
  }
  va_end(args);
  if (!fits) {
    out[0] = 0;
    return -1;
  }
  out[length] = 0;
  return static_cast<int32_t>(length);
}

// --- Load lists -----------------------------------------------------------------------------------

namespace {
// The scroll plane's set-up as a list entry (its result is not used).
void setupScrollPlane() { Bgp_SetupStageScroll(); }
}  // namespace

// Only prepares the first entry; its routine runs at the next Ldr_StepList. Starting a list
// replaces the one in progress, and a null list leaves nothing running.
void Ldr_StartList(const LoadListEntry* list) {
  g_LoadList.next = list;
  Ldr_NextListEntry();
}

void Ldr_NextListEntry() {
  LoadListState& l = g_LoadList;
  // next is not moved past the kLoadEnd entry, so further calls keep finding the end and leave the
  // state idle.
  if (l.next && l.next->kind != kLoadEnd) {
    l.kind = l.next->kind;
    l.pending = l.next->routine;
    ++l.next;
    return;
  }
  l.kind = 0;
  l.pending = nullptr;
}

void Ldr_StepList() {
  LoadListState& l = g_LoadList;
  if (l.kind == 0) return;
  if (LoadRoutine routine = l.pending) {
    // Cleared before the call, so the routine runs once even if its entry has to wait over several
    // steps.
    l.pending = nullptr;
    routine();
  }
  // The read has finished by the time it is polled, so a waiting entry also ends in the step that
  // ran it. The boot list with its eleven entries is therefore done after eleven steps.
  if (l.kind == kLoadWait) {
    if (Ldr_PollRead() == static_cast<int32_t>(kReadFinished)) Ldr_NextListEntry();
  } else if (l.kind == kLoadGoOn) {
    Ldr_NextListEntry();
  }
}

bool Ldr_ListRunning() { return g_LoadList.kind != 0; }

void Ldr_Nothing() {}

// The lists. Each entry takes one game step, the empty ones too.
const LoadListEntry kLoadListBoot[] = {
    {kLoadWait, Ldr_Others},        {kLoadWait, Ldr_Nothing},       {kLoadWait, Ldr_MotionCommon},
    {kLoadWait, Ldr_Nothing},       {kLoadWait, Ldr_TextureTable},  {kLoadWait, Ldr_PaletteTable},
    {kLoadGoOn, Bgp_LoadCommonColorTables}, {kLoadWait, Ldr_ModelSetCommon}, {kLoadWait, Ldr_TextureCommon},
    {kLoadWait, Ldr_Nothing},       {kLoadGoOn, Ldr_Nothing},       {kLoadEnd, nullptr},
};
// A step that uses data comes after the one that loads it: Rail_CopyStagePath after the camera
// file, setupScrollPlane after the scroll cells, the colour tables after both table files.
// Gm_StageSetup comes last, when all the stage's data has been read. The third stage's extra steps
// do nothing for other sets.
const LoadListEntry kLoadListStage[] = {
    {kLoadWait, Ldr_SoundBank},
    {kLoadWait, Ldr_MotionSet},
    {kLoadWait, Ldr_Nothing},
    {kLoadWait, Ldr_Others},
    {kLoadWait, Ldr_CameraData},
    {kLoadGoOn, Rail_CopyStagePath},
    {kLoadWait, Ldr_ScrollSet},
    {kLoadGoOn, setupScrollPlane},
    {kLoadWait, Ldr_SkySet},
    {kLoadGoOn, Bgp_StoreSkyPalette},
    {kLoadWait, Ldr_TextureTable},
    {kLoadWait, Ldr_PaletteTable},
    {kLoadGoOn, Bgp_LoadStageColorTables},
    {kLoadWait, Ldr_ModelSet},
    {kLoadWait, Ldr_ModelSetSt3b},
    {kLoadWait, Ldr_TextureSet},
    {kLoadWait, Ldr_TextureSt3b},
    {kLoadWait, Ldr_PictureSetStage},
    {kLoadWait, Ldr_SceneryTables},
    {kLoadGoOn, Gm_StageSetup},
    {kLoadEnd, nullptr},
};
// Ldr_SelectCells stands before the two picture steps because it brings in the cells and pictures
// for this screen.
const LoadListEntry kLoadListSelect[] = {
    {kLoadWait, Ldr_TextureSet},       {kLoadWait, Ldr_TextureTable},
    {kLoadWait, Ldr_PaletteTable},     {kLoadGoOn, Bgp_LoadStageColorTables},
    {kLoadWait, Ldr_SelectCells},      {kLoadGoOn, Bgp_ShowSelectPicture},
    {kLoadGoOn, Bgp_ShowSireiPicture}, {kLoadWait, Ldr_ModelSet},
    {kLoadGoOn, Ssel_Setup},           {kLoadEnd, nullptr},
};
// Scenery may come before the models here, as relocating it needs only the address of g_ModelArea
// and not its contents.
const LoadListEntry kLoadListOpening[] = {
    {kLoadWait, Ldr_TextureSet},     {kLoadWait, Ldr_TextureTable},    {kLoadWait, Ldr_PaletteTable},
    {kLoadGoOn, Bgp_LoadStageColorTables}, {kLoadWait, Ldr_SceneryTables}, {kLoadWait, Ldr_ModelSet},
    {kLoadGoOn, Cut_OpeningDisplaySetup}, {kLoadEnd, nullptr},
};
// Ldr_TitleCells and Ldr_CameraData fill the same g_ScreenDataBuffer. The title steps have to stay
// ahead of the camera read, and Rail_CopyStagePath behind it.
const LoadListEntry kLoadListAttract[] = {
    {kLoadWait, Ldr_SoundBank},
    {kLoadWait, Ldr_Nothing},
    {kLoadWait, Ldr_Others},
    {kLoadWait, Ldr_TitleCells},
    {kLoadGoOn, Bgp_ShowTitlePicture},
    {kLoadGoOn, Bgp_SetupTitlePlane},
    {kLoadWait, Ldr_ScrollSet},
    {kLoadGoOn, setupScrollPlane},
    {kLoadWait, Ldr_SkySet},
    {kLoadGoOn, Bgp_StoreSkyPalette},
    {kLoadWait, Ldr_MotionSet},
    {kLoadWait, Ldr_CameraData},
    {kLoadGoOn, Rail_CopyStagePath},
    {kLoadWait, Ldr_TextureSet},
    {kLoadWait, Ldr_TextureTable},
    {kLoadWait, Ldr_PaletteTable},
    {kLoadGoOn, Bgp_LoadStageColorTables},
    {kLoadWait, Ldr_PictureSetAttract},
    {kLoadWait, Ldr_SceneryTables},
    {kLoadWait, Ldr_ModelSet},
    {kLoadGoOn, Att_DemoSetup},
    {kLoadEnd, nullptr},
};
// The three endings share one texture index and one model prefix; Ldr_EndingTexture and
// Ldr_EndingModels then add what belongs to the single ending.
const LoadListEntry kLoadListEnding[] = {
    {kLoadWait, Ldr_ScrollSet},
    {kLoadGoOn, setupScrollPlane},
    {kLoadWait, Ldr_SkySet},
    {kLoadGoOn, Bgp_StoreSkyPalette},
    {kLoadWait, Ldr_MotionSet},
    {kLoadWait, Ldr_TextureSet},
    {kLoadWait, Ldr_EndingTexture},
    {kLoadWait, Ldr_TextureTable},
    {kLoadWait, Ldr_PaletteTable},
    {kLoadGoOn, Bgp_LoadStageColorTables},
    {kLoadWait, Ldr_Nothing},
    {kLoadWait, Ldr_SceneryTables},
    {kLoadWait, Ldr_ModelSet},
    {kLoadWait, Ldr_EndingModels},
    {kLoadGoOn, Cut_EndingDisplaySetup},
    {kLoadEnd, nullptr},
};
const LoadListEntry kLoadListTraining[] = {
    {kLoadWait, Ldr_SoundBank},      {kLoadWait, Ldr_PictureSetTraining},         {kLoadWait, Ldr_Others},
    {kLoadWait, Ldr_ScrollSet},      {kLoadGoOn, setupScrollPlane}, {kLoadWait, Ldr_TextureTable},
    {kLoadWait, Ldr_PaletteTable},   {kLoadGoOn, Bgp_LoadStageColorTables}, {kLoadWait, Ldr_ModelSet},
    {kLoadWait, Ldr_TextureSet},     {kLoadWait, Ldr_Other2},          {kLoadGoOn, Trn_DisplaySetup},
    {kLoadEnd, nullptr},
};

// --- File names -------------------------------------------------------------------------------------

const char* Ldr_TextureIndexName(int32_t set) {
  // Indexed by data set. Sets 8 to 10, the endings, share one file. Row 11 is the variant that
  // Ldr_TextureSet chooses in place of set 4. A set outside 0 to 12 gives an empty name, which the
  // callers take as nothing to load.
  static const char* const k[13] = {"TEXSTG1.BIN", "TEXSTG2.BIN", "TEXSTG3.BIN", "TEXSEL.BIN",  "TEXADV2.BIN",
                                    "TEXADV1.BIN", "TEXSKAR.BIN", "TEXORG.BIN",  "TEXENDC.BIN", "TEXENDC.BIN",
                                    "TEXENDC.BIN", "TEXADVE.BIN", "TEXNAME.BIN"};
  return set >= 0 && set <= 12 ? k[set] : "";
}

const char* Ldr_ModelPrefix(int32_t set) {
  // The prefix goes in front of PD.BIN, ATTR.BIN, POIN.BIN and POLY.BIN. Row 11 is empty because
  // that number is used just for textures; g_DataSet itself stays at 4 then.
  static const char* const k[13] = {"STG1", "STG2", "STG3", "SEL_", "ADV2", "ADV1", "SKAR",
                                    "ORG_", "ENDC", "ENDC", "ENDC", "",     "NAME"};
  return set >= 0 && set <= 12 ? k[set] : "";
}

const char* Ldr_SceneryFileName(int32_t set) {
  // Sets 3, 6 and 7 have no scenery file, so the tables loaded before them stay in place.
  static const char* const k[11] = {"SCNTBL1.BIN", "SCNTBL2.BIN", "SCNTBL3.BIN", "",            "SCNADV2.BIN", "SCNADV1.BIN",
                                    "",            "",            "SCNEND1.BIN", "SCNEND2.BIN", "SCNEND3.BIN"};
  return set >= 0 && set <= 10 ? k[set] : "";
}

const char* Ldr_MotionFileName(int32_t set) {
  if (set >= 0 && set <= 2) {
    static const char* const k[3] = {"MOTSTG1.BIN", "MOTSTG2.BIN", "MOTSTG3.BIN"};
    return k[set];
  }
  // Set 4 and the three endings share one motion file. The remaining sets get an empty name, and
  // Ldr_MotionSet then keeps the motions already in g_MotionSet.
  if (set == 4 || (set >= 8 && set <= 10)) return "MOTADV.BIN";
  return "";
}

// --- Loaders -------------------------------------------------------------------------------------------

void Ldr_Others() { Ldr_ReadDataFile("OTHERS.BIN", g_OthersBuffer); }
void Ldr_Other2() { Ldr_ReadDataFile("OTHER2.BIN", g_Other2Buffer); }
void Ldr_MotionCommon() { Ldr_ReadDataFile("MOTCMN.BIN", g_MotionCommon); }

void Ldr_MotionSet() {
  const char* name = Ldr_MotionFileName(setIndex());
  if (name[0]) Ldr_ReadDataFile(name, g_MotionSet);
}

void Ldr_TextureTable() { Ldr_ReadDataFile("TEXTBL.BIN", g_TextureTableFile); }
void Ldr_PaletteTable() { Ldr_ReadDataFile("PALTBL.BIN", g_PaletteTableFile); }
void Ldr_TextureCommon() { Ldr_ReadDataFile("TEXCMN.BIN", g_CommonTextures); }

void Ldr_TextureSet() {
  int32_t set = setIndex();
  // Only the local copy changes. g_TextureSetIndex records 11, while loaders that ask setIndex()
  // still see 4.
  if (set == 4 && g_SaveFlags.language == 1) set = 11;
  g_TextureSetIndex = set;
  const char* index = Ldr_TextureIndexName(set);
  if (g_GameBuild == kBuildPatrolNv) {
    // patrolnv reads the set's index file alone, into the texture area: its 8-bit
    // texels follow its entries there.
    if (!index[0]) return;
    Ldr_ReadDataFile(index, g_TextureArea);
    Ldr_ApplyTextureBlock(g_TextureArea, g_Reader.lastBytes);
    return;
  }
  // Stays 0 for a set without an index file, so no table rows are applied even if texels arrive.
  uint32_t indexBytes = 0;
  if (index[0]) {
    Ldr_ReadDataFile(index, g_TextureIndexFile);
    // Taken now, because the texel reads below overwrite lastBytes.
    indexBytes = g_Reader.lastBytes;
  }
  const int32_t depth = g_ColorDepth;
  bool read = false;
  if (set == 6) {
    // The boss set's textures follow the third stage's in the texture area.
    read = readTexels(Fio_TexelFileName(2, depth), g_TextureArea);
    // The call stands before "|| read" so that it runs even when the first file arrived. Either
    // file is enough for the result to be true.
    read = readTexels(Fio_TexelFileName(6, depth), g_TextureArea + kSecondTextureOffset) || read;
  } else {
    read = readTexels(Fio_TexelFileName(set, depth), g_TextureArea);
  }
  // Texels already converted are not converted again when nothing new arrived.
  if (depth == 16 && read && g_BuildServices.convertTextures16) g_BuildServices.convertTextures16();
  // A depth change applies the rows again (Ldr_ReapplyTextureIndex), only those that were
  // applied here.
  g_TextureIndexBytes = read ? indexBytes : 0;
  // Without new texels the rows are left alone, since the area still holds the texels of an
  // earlier set.
  if (read) Ldr_ApplyTextureIndex(indexBytes, depth);
}

namespace {

// Puts a 16-bit word together from its bytes, low byte first, so the position needs no alignment:
// the bytes 34 12 in hex give 0x1234.
uint32_t indexWord(const uint8_t* b, uint32_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); }
uint32_t indexCount(const uint8_t* b) { return indexWord(b, 0) | (indexWord(b, 2) << 16); }

// The rows that the entries of `index` (`bytes` of it) name, their texels counted from
// `texels`, of which `texelCount` are there.
void applyTextureEntries(const uint8_t* index, uint32_t bytes, const uint8_t* texels, uint64_t texelCount,
                         uint32_t texelBytes) {
  // The block starts with a 32-bit entry count, and anything shorter holds no entries.
  if (bytes < 4) return;
  const uint8_t* b = index;
  auto u16 = [&](uint32_t at) { return indexWord(b, at); };
  auto u32 = [&](uint32_t at) { return u16(at) | (u16(at + 2) << 16); };
  const uint32_t count = u32(0);
  const uint64_t areaTexels = texelCount;
  // Stops at the count or at the last complete entry, whichever comes first, so a count larger
  // than the file does no harm.
  for (uint32_t i = 0; i < count && 4 + (i + 1) * kTextureIndexEntryBytes <= bytes; ++i) {
    const uint32_t at = 4 + i * kTextureIndexEntryBytes;
    // An entry holds the table row at byte 0, the width at 2, the height at 4, the flags at 6 and
    // a 32-bit texel offset at 8. When two entries name the same row, the later one wins.
    const uint32_t number = u16(at);
    const auto width = static_cast<int16_t>(u16(at + 2)), height = static_cast<int16_t>(u16(at + 4));
    const uint32_t flags = u16(at + 6), offset = u32(at + 8);
    // A row outside the table, or texels outside the texture area, are not taken.
    if (number >= static_cast<uint32_t>(kTextureEntries) || width <= 0 || height <= 0) continue;
    // Computed in 64 bits, because a large offset plus the texture's size could wrap in 32 bits
    // and pass the test.
    if (uint64_t(offset) + uint64_t(width) * uint64_t(height) > areaTexels) continue;
    // Offsets count texels, not bytes: 1000 means byte 1000 with one byte per texel and byte 2000
    // with two. The table keeps a pointer into the texel data, so rows become stale in content
    // when the area is loaded again.
    g_TextureTable[number] = TextureEntry{width, height, texels + uint64_t(offset) * texelBytes, flags & 3, 0};
  }
}

}  // namespace

void Ldr_ApplyTextureIndex(uint32_t bytes, int32_t depth, uint32_t texelBase) {
  if (bytes > sizeof g_TextureIndexFile) bytes = sizeof g_TextureIndexFile;
  const uint32_t texelBytes = depth == 16 ? 2 : 1;
  // Without this test the subtraction below would wrap to a huge texel count. A base exactly at
  // the end gives a count of 0, and every entry is then refused.
  if (texelBase > sizeof g_TextureArea) return;
  applyTextureEntries(g_TextureIndexFile, bytes, g_TextureArea + texelBase,
                      (sizeof g_TextureArea - texelBase) / texelBytes, texelBytes);
}

void Ldr_ReapplyTextureIndex() {
  // That build reads its index into the texture area and leaves g_TextureIndexFile alone, so there
  // are no rows to apply again from here.
  if (g_GameBuild == kBuildPatrolNv) return;
  Ldr_ApplyTextureIndex(g_TextureIndexBytes, g_ColorDepth);
}

void Ldr_ApplyTextureBlock(const uint8_t* block, uint32_t bytes) {
  if (bytes < 4) return;
  const uint64_t texels = 4 + uint64_t(indexCount(block)) * kTextureIndexEntryBytes;
  // The texels begin right behind the number of entries that the count claims. A block that ends
  // before or exactly there has no texels and is refused whole, which also keeps the narrowing
  // below from losing bits.
  if (texels >= bytes) return;
  applyTextureEntries(block, static_cast<uint32_t>(texels), block + texels, bytes - texels, 1);
}

void Ldr_TextureSt3b() {
  // The extra textures belong to the third stage, set 2; for other sets the list step does
  // nothing.
  if (setIndex() == 2) Ldr_ReadDataFile("TEXST3B.BIN", g_TextureSt3bFile);
}

void Ldr_EndingTexture() {
  static const char* const k[3] = {"TEXEND1.BIN", "TEXEND2.BIN", "TEXEND3.BIN"};
  const int32_t set = setIndex();
  // The range test also guards the table: set 8 takes row 0 and set 10 row 2.
  if (set >= 8 && set <= 10) Ldr_ReadDataFile(k[set - 8], g_EndingTextureFile);
}

void Ldr_ScrollSet() {
  const int32_t set = setIndex();
  g_ScrollSetIndex = set;
  const char* name = Fio_ScrollFileName(set, g_ColorDepth);
  if (!name[0]) return;
  Ldr_ReadDataFile(name, g_StageScrollArea);
  // Converted only when bytes arrived. After a failed read the area still holds cells that were
  // converted earlier, and a second conversion would spoil them.
  if (g_ColorDepth == 16 && g_Reader.lastBytes && g_BuildServices.convertStageCells16) {
    g_BuildServices.convertStageCells16();
  }
}

void Ldr_SkySet() {
  int32_t set = setIndex();
  // Set 4 resets the stage choice to 0 and takes the sky of set 0, so g_SkySetIndex differs from
  // g_DataSet here.
  if (set == 4) {
    g_TitleStageChoice = 0;
    set = g_TitleStageChoice;
  }
  g_SkySetIndex = set;
  const char* name = Fio_SkyFileName(set, g_ColorDepth);
  if (!name[0]) return;
  Ldr_ReadDataFile(name, g_SkyArea);
  if (g_ColorDepth == 16 && g_Reader.lastBytes && g_BuildServices.convertSky16) g_BuildServices.convertSky16();
}

void Ldr_SoundBank() {
  // The bank number is not the set number: set 0 loads bank 1, sets 4 and 7 share bank 4, and 3, 5
  // and 6 share bank 0. Sets from 8 upward load nothing and keep the bank that is in place.
  switch (setIndex()) {
    case 0: Wave_LoadStageSet(1); break;
    case 1: Wave_LoadStageSet(2); break;
    case 2: Wave_LoadStageSet(3); break;
    case 4:
    case 7: Wave_LoadStageSet(4); break;
    case 3:
    case 5:
    case 6: Wave_LoadStageSet(0); break;
    default: break;
  }
}

// Uses the same buffer as the title, select, logo and error screens, so the path has to be copied
// out before one of those is read.
void Ldr_CameraData() { Ldr_ReadDataFile("CAMDATA.BIN", g_ScreenDataBuffer); }

void Ldr_SceneryTables() {
  const char* name = Ldr_SceneryFileName(setIndex());
  if (!name[0]) return;
  Ldr_ReadDataFile(name, g_SceneryBuffer);
  // A file that was not there leaves the scenery that was loaded before.
  if (g_Reader.lastBytes) Ldr_RelocateScenery(g_Reader.lastBytes);
}

void Ldr_ModelSetCommon() {
  if (g_GameBuild == kBuildPatrolNv) {
    Ld_CommonModels();
    return;
  }
  loadModelSet("CMN_", kModelRoomCommon, kModelRoomCommonBytes, g_CommonModels.attr, g_CommonModels.poin,
               g_CommonModels.poly, kCommonModelFileBytes);
}

// Reads the common set with the older file calls. The directory comes first and is relocated
// before the other three files arrive, which works because their buffers have fixed addresses.
// Offsets are therefore checked against the size of the buffers and not against the bytes read.
void Ld_CommonModels() {
  struct File {
    const char* name;
    uint8_t* buffer;
    uint32_t most;  // what the file may give
    uint32_t room;  // what its buffer holds
  };
  auto* pd = reinterpret_cast<uint8_t*>(g_ModelArea) + kModelRoomCommon;
  // The directory has to stay at index 0, since the loop relocates the headers after that entry
  // alone.
  const File files[4] = {{"CMN_PD.BIN", pd, 0x40000, kModelRoomCommonBytes},
                         {"CMN_ATTR.BIN", g_CommonModels.attr, 0x10000, kCommonModelFileBytes},
                         {"CMN_POIN.BIN", g_CommonModels.poin, 0x20000, kCommonModelFileBytes},
                         {"CMN_POLY.BIN", g_CommonModels.poly, 0x20000, kCommonModelFileBytes}};
  for (int f = 0; f < 4; ++f) {
    char path[kPathChars];
    if (Ldr_FormatString(path, sizeof path, "%s%s", ".\\", files[f].name) < 0) return;
    OFSTRUCT info{};
    HFILE h = OpenFile(path, &info, OF_READ | OF_PROMPT);
    if (h == HFILE_ERROR) return;  // the load stops here, silently
    // A file longer than its buffer gives only what the buffer holds.
    const uint32_t want = files[f].most < files[f].room ? files[f].most : files[f].room;
    const uint32_t bytes = _lread(h, files[f].buffer, want);
    _lclose(h);
    if (f != 0) continue;
    // Right after the PD read every header is relocated into the three buffers; a header
    // whose records would lie outside a buffer (or out of alignment) is cleared.
    const uint32_t used = (bytes == 0xFFFFFFFFu ? 0 : bytes) / sizeof(ModelHeader) * sizeof(ModelHeader);
    std::memset(pd + used, 0, kModelRoomCommonBytes - used);
    for (uint32_t at = 0; at < used; at += sizeof(ModelHeader)) {
      uint8_t* h16 = pd + at;
      const uint32_t poin = get32(h16), poly = get32(h16 + 4), attr = get32(h16 + 8);
      uint16_t counts[2];
      std::memcpy(counts, h16 + 12, sizeof counts);
      // The ends are formed in 64 bits, so an offset near the 32-bit limit cannot wrap round and
      // seem to fit. The second count covers polygons and attributes alike, one attribute for each
      // polygon.
      const uint64_t vertexEnd = uint64_t(poin) + uint64_t(counts[0]) * sizeof(ModelVertex);
      const uint64_t polygonEnd = uint64_t(poly) + uint64_t(counts[1]) * sizeof(ModelPolygon);
      const uint64_t attributeEnd = uint64_t(attr) + uint64_t(counts[1]) * sizeof(PolygonAttribute);
      // Vertices and polygons have to start on a multiple of 4, attributes on a multiple of 2. An
      // offset of 6 is thus accepted for attributes but not for vertices.
      if (vertexEnd > kCommonModelFileBytes || polygonEnd > kCommonModelFileBytes ||
          attributeEnd > kCommonModelFileBytes || ((poin | poly) & 3) != 0 || (attr & 1) != 0) {
        std::memset(h16, 0, sizeof(ModelHeader));
        continue;
      }
      // The offset is replaced in place by an address: 0x100 becomes the address of byte 0x100 of
      // the POIN buffer. Running this twice on one header would add the base twice.
      put32(h16, poin + addressOf(g_CommonModels.poin));
      put32(h16 + 4, poly + addressOf(g_CommonModels.poly));
      put32(h16 + 8, attr + addressOf(g_CommonModels.attr));
    }
  }
}

void Ldr_ModelSet() {
  const char* prefix = Ldr_ModelPrefix(setIndex());
  // An empty prefix keeps the models of the set loaded before.
  if (!prefix[0]) return;
  loadModelSet(prefix, kModelRoomSet, kModelRoomSetBytes, g_SetModels.attr, g_SetModels.poin, g_SetModels.poly,
               kSetModelFileBytes);
}

void Ldr_ModelSetSt3b() {
  // The third stage's second set has its own room and buffers, so it is present together with the
  // set that Ldr_ModelSet loads.
  if (setIndex() != 2) return;
  loadModelSet("ST3B", kModelRoomSt3b, kModelRoomSt3bBytes, g_St3bModels.attr, g_St3bModels.poin, g_St3bModels.poly,
               kSmallModelFileBytes);
}

void Ldr_EndingModels() {
  static const char* const k[3] = {"END1", "END2", "END3"};
  const int32_t set = setIndex();
  if (set < 8 || set > 10) return;
  loadModelSet(k[set - 8], kModelRoomEnding, kModelRoomEndingBytes, g_EndingModels.attr, g_EndingModels.poin,
               g_EndingModels.poly, kSmallModelFileBytes);
}

// The title of `patrol` is a picture (TITLE.BMP): there are no title cells to read.
// The NV1 build's title is a cell plane: its cells are read into the screen buffer.
void Ldr_TitleCells() {
  if (g_GameBuild == kBuildPatrolNv) readDataWait("SCRTIT.BIN", g_ScreenDataBuffer);
}

// The NV1 build's select and briefing cells, and its screen-picture sets; `patrol` has
// neither (its list steps are empty there).
void Ldr_SelectCells() {
  if (g_GameBuild != kBuildPatrolNv) return;
  readDataWait("SCRSEL.BIN", g_ScreenDataBuffer);
  Ldr_ReadDataFile("PCTSEL.BIN", g_ScreenPictureFile);
}
void Ldr_PictureSetStage() {
  if (g_GameBuild == kBuildPatrolNv) Ldr_ReadDataFile("PCTCMN.BIN", g_ScreenPictureFile);
}
void Ldr_PictureSetAttract() {
  if (g_GameBuild == kBuildPatrolNv) Ldr_ReadDataFile("PCTADV2.BIN", g_ScreenPictureFile);
}
void Ldr_PictureSetTraining() {
  if (g_GameBuild == kBuildPatrolNv) Ldr_ReadDataFile("PCTTRAN.BIN", g_ScreenPictureFile);
}

void Ldr_MakerLogo() { readDataWait("SCRZELK.BIN", g_ScreenDataBuffer); }
void Ldr_FixData() { readDataWait("FIXDATA.BIN", g_FixDataBuffer); }
void Ldr_OptionData() { readDataWait("OPTION.BIN", g_OptionFile); }
void Ldr_ErrorScreen() { readDataWait("SCRERR.BIN", g_ScreenDataBuffer); }

// Returns null for a number past the area and for an empty or cleared header. Callers have to test
// for it, as drawLying does before it draws.
const ModelHeader* Ldr_Model(uint32_t number) {
  if (number >= kModelCount) return nullptr;
  const ModelHeader& m = g_ModelArea[number];
  return m.vertices && m.polygons && m.attributes ? &m : nullptr;
}

// --- Scenery ---------------------------------------------------------------------------------------------

int32_t Ldr_RelocateScenery(uint32_t bytes) {
  // Set first, so that every refusal below leaves Ldr_SceneryHeader returning null and no
  // unchecked offset is used as a pointer.
  g_SceneryLoaded = false;
  g_SceneryHeaderCount = 0;
  if (bytes > sizeof g_SceneryBuffer) bytes = sizeof g_SceneryBuffer;
  uint8_t* b = g_SceneryBuffer;
  // Everything is checked first, each word marked with what it is, so that a refused
  // file is left untouched and a list that two header entries name (or whose tail
  // another list shares) is relocated once.
  enum : uint8_t { kFree, kListWord, kKeyframeWord, kModelWord, kEndWord, kRecordWord };
  // One mark for each 32-bit word of the buffer. It is static and keeps its contents between
  // calls, so the clearing below is needed every time.
  static uint8_t mark[kSceneryBufferBytes / 4];
  std::memset(mark, 0, sizeof mark);
  uint32_t count = 0;
  for (;;) {
    const uint32_t at = count * sizeof(SceneryHeader);
    // The header table carries no count. It ends with the entry whose second word is negative, and
    // a file that runs out before such an entry is refused.
    if (at + sizeof(SceneryHeader) > bytes) return 1;
    const uint32_t list = get32(b + at);
    // A list offset has to lie inside the file and on a word boundary, as the marks are kept per
    // word.
    if (list >= bytes || (list & 3) != 0) return 1;
    mark[at / 4] = kListWord;
    mark[at / 4 + 1] = kKeyframeWord;
    ++count;
    if (static_cast<int32_t>(get32(b + at + 4)) < 0) break;
  }
  const uint32_t headerBytes = count * sizeof(SceneryHeader);
  for (uint32_t e = 0; e < count; ++e) {
    uint32_t r = get32(b + e * sizeof(SceneryHeader));
    // A list that starts inside the header table would have its records overlap words already
    // marked as header data.
    if (r < headerBytes) return 1;
    for (;; r += sizeof(SceneryRecord)) {
      if (r + 4 > bytes) return 1;
      const uint8_t m = mark[r / 4];
      if (m == kModelWord || m == kEndWord) break;  // the rest was walked before
      // Landing on a keyframe word or in the middle of another record means that two lists overlap
      // out of step, so the file is refused.
      if (m != kFree) return 1;
      const uint32_t model = get32(b + r);
      // Values above kSceneryEndWord close a list. Just this one word is needed, so the end mark
      // may be the last word of the file.
      if (model > kSceneryEndWord) {
        mark[r / 4] = kEndWord;
        break;
      }
      // The model word is a byte offset into g_ModelArea and has to fall on a header boundary: 32
      // means the third header, while 40 is refused.
      if (r + sizeof(SceneryRecord) > bytes || model >= kModelAreaBytes || (model & 15) != 0) return 1;
      // The other words of the record have to be unused as well, so that no word ends up with two
      // meanings in the pass below.
      for (uint32_t w = 1; w < sizeof(SceneryRecord) / 4; ++w) {
        if (mark[r / 4 + w] != kFree) return 1;
        mark[r / 4 + w] = kRecordWord;
      }
      mark[r / 4] = kModelWord;
    }
  }
  // Nothing can fail from here on. Each marked word is changed once, so shared lists are not
  // shifted twice. The function has to run once per freshly read file, because afterwards the
  // words hold addresses and no longer offsets.
  for (uint32_t w = 0; w < bytes / 4; ++w) {
    uint8_t* p = b + w * 4;
    switch (mark[w]) {
      // An offset of 0x40 becomes the address of byte 0x40 of g_SceneryBuffer.
      case kListWord: put32(p, addressOf(b + get32(p))); break;
      case kModelWord: put32(p, addressOf(reinterpret_cast<uint8_t*>(g_ModelArea) + get32(p))); break;
      // The end mark becomes 0, so a walker of the list can stop at a null model pointer.
      case kEndWord: put32(p, 0); break;
      default: break;
    }
  }
  g_SceneryHeaderCount = count;
  g_SceneryLoaded = true;
  return 0;
}

const SceneryHeader* Ldr_SceneryHeader(uint32_t index) {
  // The flag and the count are set together at the end of a successful relocation, so an index
  // that passes here refers to a relocated entry.
  if (!g_SceneryLoaded || index >= g_SceneryHeaderCount) return nullptr;
  return reinterpret_cast<const SceneryHeader*>(g_SceneryBuffer) + index;
}

}  // namespace lorv
