// The game's data loading: the file reader (a console-style CD reader whose reads
// complete at once), the frame-sliced load lists (one entry per game step while the
// screen shows what it has), every loader with its files per data set, the model sets
// with their relocation into one model-directory area, and the scenery files.
//
// Every file is read whole into a fixed buffer of this module, never past its end.
// A file that does not exist is skipped: its buffer keeps what it held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lorvantis/front/game.h"
#include "lorvantis/front/model.h"

namespace lorv {

// --- Load lists ------------------------------------------------------------------------
using LoadRoutine = void (*)();
// Kind 1: run the routine, then wait until the read reports finished; kind 2: run it
// and go on; kind 0 ends the list (its routine is not read).
struct LoadListEntry {
  uint32_t kind;
  LoadRoutine routine;
};
static_assert(sizeof(LoadListEntry) == 8, "the list layout needs 4-byte pointers");
constexpr uint32_t kLoadWait = 1;
constexpr uint32_t kLoadGoOn = 2;
constexpr uint32_t kLoadEnd = 0;

extern const LoadListEntry kLoadListBoot[];
extern const LoadListEntry kLoadListStage[];
extern const LoadListEntry kLoadListSelect[];
extern const LoadListEntry kLoadListOpening[];
extern const LoadListEntry kLoadListAttract[];
extern const LoadListEntry kLoadListEnding[];
extern const LoadListEntry kLoadListTraining[];

struct LoadListState {
  uint32_t kind;                // current kind, 0 = no list running
  const LoadListEntry* next;    // the entry after the current one
  LoadRoutine pending;          // run once at the next step, then cleared
};
extern LoadListState g_LoadList;

void Ldr_StartList(const LoadListEntry* list);
void Ldr_NextListEntry();
// One step of the running list: its pending routine, then the next entry (at once for
// kind 2, when the read is finished for kind 1). A list of n entries takes n steps.
void Ldr_StepList();
bool Ldr_ListRunning();
// The empty entries.
void Ldr_Nothing();

// --- The reader ------------------------------------------------------------------------
constexpr uint32_t kReadFinished = 256;
struct ReadRequestEntry {
  uint32_t kind;  // 0 read, 2 end of request
  void* buffer;
  uint32_t unitSize;
  uint32_t unitCount;
};
struct ReaderState {
  void* lastHandle;
  int32_t lastStatus;
  uint16_t readIssued;
  ReadRequestEntry request[2];
  uint32_t lastBytes;  // bytes the last whole-file read put into its buffer (0: nothing)
};
extern ReaderState g_Reader;

// Opens the console-style file system (nothing to do here; always 0).
int32_t Ldr_InitFileSystem();
// The file opened for reading (shared for reading), or null.
void* Ldr_OpenFile(const char* path);
// Reads the whole file of `handle` into the request's buffer, at most to the end of
// the fixed buffer the destination lies in; closes the handle and restarts the frame
// deadline. 0, or -1 when the read failed.
int32_t Ldr_ReadRequestList(void* handle, ReadRequestEntry* request);
int32_t Ldr_ReadStatus(void* handle, int32_t* out);
int32_t Ldr_PollRead();
void Ldr_WaitRead();
// The formatter of the data-file paths: plain characters are copied; %d %i %x %X
// format a 32-bit integer, %e %f a double, %s a string, each with the flag and width
// characters before its letter. Writes at most `capacity` bytes with the terminator;
// returns the length of the text, or -1 when it did not fit (the output is then
// empty).
int32_t Ldr_FormatString(char* out, size_t capacity, const char* format, ...);

// The room of a fixed buffer of the loaders: when `address` lies inside one, the bytes
// from it to the buffer's end; 0 when it lies in none.
uint32_t Ldr_BufferRoom(const void* address);

// --- Buffers -----------------------------------------------------------------------------
// (The screen data, picture file, scroll and sky buffers are the background's.)
constexpr uint32_t kKeyframeBufferBytes = 51200;      // 3200 keyframes
constexpr uint32_t kSceneryBufferBytes = 0x11000;
constexpr uint32_t kMotionBufferBytes = 0x80000;
constexpr uint32_t kOthersBufferBytes = 0x40000;
constexpr uint32_t kTableFileBytes = 0x10000;         // TEXTBL, PALTBL, the texture index files
constexpr uint32_t kCommonTextureBytes = 0x100000;
constexpr uint32_t kTextureAreaBytes = 3145728 * 2;   // 3,145,728 16-bit texels
constexpr uint32_t kSecondTextureOffset = 3145728;    // the second texture buffer inside it
constexpr uint32_t kOptionFileBytes = 0x10000;

extern CameraKeyframe g_KeyframeBuffer[kKeyframeBufferBytes / sizeof(CameraKeyframe)];
extern uint8_t g_SceneryBuffer[kSceneryBufferBytes];
extern uint8_t g_MotionCommon[kMotionBufferBytes];
extern uint8_t g_MotionSet[kMotionBufferBytes];
extern uint8_t g_OthersBuffer[kOthersBufferBytes];
extern uint8_t g_Other2Buffer[kOthersBufferBytes];
extern uint8_t g_TextureTableFile[kTableFileBytes];
extern uint8_t g_PaletteTableFile[kTableFileBytes];
extern uint8_t g_TextureIndexFile[kTableFileBytes];
// The bytes of the current texture set's index file in g_TextureIndexFile (patrol).
extern uint32_t g_TextureIndexBytes;
extern uint8_t g_TextureSt3bFile[kTableFileBytes];
extern uint8_t g_EndingTextureFile[kTableFileBytes];
extern uint8_t g_CommonTextures[kCommonTextureBytes];
extern uint8_t g_TextureArea[kTextureAreaBytes];
extern uint8_t g_OptionFile[kOptionFileBytes];

// --- Model sets ----------------------------------------------------------------------------
// The model-directory area: the four directories one after another, so that a model
// number (the index of a 16-byte header in the area) names a model of any loaded set:
// common 0-374, the data set's 375-1526, the ending's 1527-1627, the third stage's
// second set 1628-1791.
constexpr uint32_t kModelAreaBytes = 0x7000;
constexpr uint32_t kModelRoomCommon = 0x0000, kModelRoomCommonBytes = 0x1770;
constexpr uint32_t kModelRoomSet = 0x1770, kModelRoomSetBytes = 0x4800;
constexpr uint32_t kModelRoomEnding = 0x5F70, kModelRoomEndingBytes = 0x650;
constexpr uint32_t kModelRoomSt3b = 0x65C0, kModelRoomSt3bBytes = 0xA40;
constexpr uint32_t kModelCount = kModelAreaBytes / 16;
extern ModelHeader g_ModelArea[kModelCount];
// The model of that number, or null when the number is past the area or its entry
// holds no model.
const ModelHeader* Ldr_Model(uint32_t number);
// `patrolnv`'s loader of the common model set (Ldr_ModelSetCommon in that build):
// CMN_PD.BIN, CMN_ATTR.BIN, CMN_POIN.BIN, CMN_POLY.BIN from the current folder, in this
// order, the load stopping silently at the first that cannot be opened; the model
// headers relocated right after the PD read.
void Ld_CommonModels();

// --- Scenery ---------------------------------------------------------------------------------
// A SceneryFile after relocation: header entries of {list address, course keyframe}
// (a negative keyframe is the last entry), each list of 20-byte model records ended by
// a record whose model word is 0.
struct SceneryHeader {
  uint32_t list;   // address of the list (a file offset before relocation)
  int32_t keyframe;
};
struct SceneryRecord {
  uint32_t model;  // address of the model header (an offset into the model area before)
  float x, y, z;
  uint16_t flags;  // draw flags in the low byte, angular half-width in degrees in the high
  uint16_t spare;
};
static_assert(sizeof(SceneryRecord) == 20);
constexpr uint32_t kSceneryEndWord = 0x80000;
// Whether the buffer holds relocated scenery (a file refused by the checks, or none
// read yet, holds none).
extern bool g_SceneryLoaded;
// Turns the offsets of a SceneryFile of `bytes` bytes in the scenery buffer into
// addresses, after checking that every header entry and every list lies inside the
// file, every list ends inside it and every model offset names a header of the model
// area. Returns 0, or 1 when a check fails (the scenery is then empty).
int32_t Ldr_RelocateScenery(uint32_t bytes);
const SceneryHeader* Ldr_SceneryHeader(uint32_t index);

// --- Loaders ---------------------------------------------------------------------------------
void Ldr_Others();
void Ldr_Other2();
void Ldr_MotionCommon();
void Ldr_MotionSet();
void Ldr_PaletteTable();
// The rows of the texture table that a set's index file names, once its texels are in
// the texture area: per entry (12 bytes, after a u32 count) u16 row, s16 width, s16
// height, u16 flags, u32 offset of the first texel in texels from `texelBase` (bytes
// into the area; patrolnv's index files carry their texels behind the entries). A row
// outside the table or texels outside the area are not taken.
constexpr uint32_t kTextureIndexEntryBytes = 12;
void Ldr_ApplyTextureIndex(uint32_t bytes, int32_t depth, uint32_t texelBase = 0);
// The rows that a texture block names: an index whose 8-bit texels follow its entries
// (patrolnv's index files, the SOUND TEST sprites of OPTION.BIN), `bytes` of it there;
// texels past them are not taken.
void Ldr_ApplyTextureBlock(const uint8_t* block, uint32_t bytes);
void Ldr_SoundBank();
void Ldr_SceneryTables();
void Ldr_TitleCells();
// The NV1 build's cell and picture files of the select screen, the stage, the attract
// and the training (nothing in `patrol`): SCRSEL.BIN into the screen buffer, the
// screen-picture sets PCTSEL, PCTCMN, PCTADV2 and PCTTRAN.BIN into their buffer.
void Ldr_SelectCells();
void Ldr_PictureSetStage();
void Ldr_PictureSetAttract();
void Ldr_PictureSetTraining();
// The screen-picture set last read (the largest, PCTADV2.BIN, is 1 MB).
constexpr uint32_t kScreenPictureFileBytes = 0x100000;
extern uint8_t g_ScreenPictureFile[kScreenPictureFileBytes];
void Ldr_MakerLogo();
void Ldr_OptionData();
// The file names of the per-set loaders for a data set ("" when the set has none; the
// texel, scroll and sky files are named by Fio_TexelFileName and its neighbours).
const char* Ldr_TextureIndexName(int32_t set);
const char* Ldr_ModelPrefix(int32_t set);
const char* Ldr_SceneryFileName(int32_t set);
const char* Ldr_MotionFileName(int32_t set);

}  // namespace lorv
