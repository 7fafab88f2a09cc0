// The data loaders: which data file goes where, in which byte order. Single-file
// loaders read one named file whole and post-process it where needed; load sets
// open the files of a scene at once, read part of them at once and the rest on a
// later call, and copy from holding areas into the fighter buffers (fdata.h).
// Every lookup, open and read goes through the retrying wrappers (files.h): a
// missing file, or one too long for its destination, ends in code 99.
#pragma once

#include <cstdint>

namespace arena {

// --- Name tables -----------------------------------------------------------------------------
// Index = model set (g_ModelSet) x 18 + model slot. An empty name for anything
// outside the tables (it is in no table, so its load ends in code 99).
constexpr int kNameTableSize = 36;
extern const char* const ModelFileNames[kNameTableSize];
extern const char* const FDataFileNames[kNameTableSize];
extern const char* const TextureFileNames[kNameTableSize];
extern const char* const MotionFileNames[9];       // by character
extern const char* const StageTextureNames[10];    // by stage index
extern const char* const StageScrollNames[10];     // by stage index; "" for 0
const char* Ld_ModelName(int slot);
const char* Ld_FDataName(int slot);
const char* Ld_TextureName(int slot);
const char* Ld_MotionName(int character);
const char* Ld_StageTextureName(int stage);
const char* Ld_StageScrollName(int stage);

// --- Fixed destinations (image offsets) and the room each has ------------------------------------
constexpr uint32_t kCommonTexture = 0x24000;      // WorkRam: sprite memory 0x20000
constexpr uint32_t kCommonTextureRoom = 0x10000;  // up to player 1's texture buffer
constexpr uint32_t kSpriteTable = 0x7B000;        // WorkRam: the packed character list
constexpr uint32_t kSpriteTableRoom = 0x9000;     // up to the end of sprite memory
constexpr uint32_t kRawTable = 0xD1000;           // WorkRam
constexpr uint32_t kRawTableRoom = 0x8004;        // up to list B's draw records at 0xD9004
constexpr uint32_t kRingData = 0xFB800;           // WorkRam
constexpr uint32_t kRingDataRoom = 0x4800;        // to the end of the image
constexpr uint32_t kPlaneStageScroll = 0x18000;   // PlaneMemory
constexpr uint32_t kPlaneSelectScroll = 0x10000;
constexpr uint32_t kPlaneNintScroll = 0x0;
constexpr uint32_t kPlaneCommonScroll = 0x68000;
// Holding areas of the load sets (WorkRamLow unless noted).
constexpr uint32_t kHoldMotionA = 0x9A000;
constexpr uint32_t kHoldMotionB = 0xB4000;
constexpr uint32_t kHoldMotionBoss2 = 0xC1000;
constexpr uint32_t kHoldModelA = 0xCE000;
constexpr uint32_t kHoldModelB = 0xD9000;
constexpr uint32_t kHoldModelBossA = 0x65000;
constexpr uint32_t kHoldModelBossB = 0x8C000;
constexpr uint32_t kHoldModelPrevA = 0xC1000;
constexpr uint32_t kHoldModelPrevB = 0xCC000;
constexpr uint32_t kHoldEndingModelB = 0x14000;  // WorkRam
constexpr uint32_t kHoldFData = 0xCF000;
constexpr uint32_t kHoldMotionBytes = 0x1A000;
constexpr uint32_t kHoldBossMotionBytes = 0x27000;
// The title set's scroll screen at kHoldMotionA may fill WorkRamLow up to the save record.
constexpr uint32_t kHoldTitleScrollRoom = 0xFF000 - kHoldMotionA;

// --- Stage texture results ----------------------------------------------------------------------
// The 32 stage colours (0x00RRGGBB) that the stage texture file carries after its texels.
extern uint32_t StageColours[32];
// The stage index of the last stage texture load, for the palette and the floor.
extern int32_t g_PaletteStage;
extern int32_t g_FloorStage;

// --- Single-file loaders -------------------------------------------------------------------------
void Ld_LoadStageTexture(int32_t stage);
void Ld_LoadCommonTexture();
void Ld_LoadTexP1(int32_t slot);
void Ld_LoadTexP2(int32_t slot);
void Ld_LoadModelP1(int32_t slot);
void Ld_LoadModelP2(int32_t slot);
void Ld_LoadMotionP1(int32_t character);
void Ld_LoadMotionP2(int32_t character);
void Ld_LoadFData(int32_t slot, void* destination);
void Ld_LoadRawJ();
void Ld_LoadCommonMotions();
void Ld_LoadSclPvx();
void Ld_LoadStageScroll(int32_t stage);
void Ld_LoadTitleScroll();
void Ld_LoadSelectScroll();
void Ld_LoadNintScroll();
void Ld_LoadSelectData();
void Ld_LoadRing();
void Ld_LoadSpriteTable();
void Ld_ResetSlots();
void Ld_SetStageSlot(int32_t stage);
void Ld_ReloadStageTexture();
uint32_t Ld_PollRead();
uint32_t Ld_PollReadReplay();
uint32_t Ld_PollReadFData();

// --- Load sets -----------------------------------------------------------------------------------
constexpr int kLoadSetSlots = 7;
struct LoadSetRecord {
  int32_t ids[kLoadSetSlots];
  uint32_t handles[kLoadSetSlots];  // 0 = not open
};
extern LoadSetRecord LoadSet;

void Ld_LoadTitleSet();
void Ld_CloseSet();
void Ld_OpenEndingSet(int32_t character1, int32_t variant1, int32_t character2, int32_t variant2);
void Ld_ReadEndingSet();
void Ld_OpenReplaySet(int32_t stage);
void Ld_ReadReplaySet();
void Ld_CloseReplaySet();
void Ld_OpenFData(int32_t player);
void Ld_FinishFData(int32_t player);
void Ld_OpenReadSlot(int setSlot, void* destination, uint32_t bytes, int swap);
// The replay set's state (0 no boss, 1 a boss now and none before, 2 a boss now
// and before) and copy choice, as the last Ld_OpenReplaySet chose them.
int32_t Ld_ReplayState();
int32_t Ld_ReplayCopyChoice();

// Test support: every loader global as at program start (open handles closed).
void Ld_ResetForTests();

}  // namespace arena
