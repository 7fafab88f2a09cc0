/*
 * Brings fighter models, textures, motions and fighter data, as well as stage and scroll files,
 * from disk into the memory stores, choosing names by slot and model set. Single-file loaders
 * finish in one call through Ld_LoadNamed. The sets work in steps: one call opens several files
 * and reads some, partly into holding areas, and a later one moves the held data to the players'
 * buffers or closes the handles. The title, ending and replay sets share the slots of LoadSet, so
 * one must be closed before the next is opened; the F-data set has a handle of its own. What an
 * open call decides is kept in file-level state for the call that follows it.
 */
#include "arena/data/loaders.h"

#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/video_memory.h"
#include "arena/data/fdata.h"
#include "arena/data/files.h"
#include "arena/data/hooks.h"
#include "arena/data/texels.h"

namespace arena {

alignas(16) uint8_t TexelMemory[kTexelStoreBytes];
uint32_t g_ModelSet = 0;

// --- Name tables ------------------------------------------------------------------------------

const char* const ModelFileNames[kNameTableSize] = {
    "P_RNK0.BIN", "P_NIN0.BIN", "P_HOL0.BIN", "P_TAV0.BIN", "P_DNR0.BIN", "P_LNN0.BIN",
    "P_OSK0.BIN", "P_VUN0.BIN", "P_ZEK0.BIN", "P_RNK1.BIN", "P_NIN1.BIN", "P_HOL1.BIN",
    "P_TAV1.BIN", "P_DNR1.BIN", "P_LNN1.BIN", "P_OSK1.BIN", "P_VUN1.BIN", "P_ZEK0.BIN",
    "P1RNK0.BIN", "P1NIN0.BIN", "P1HOL0.BIN", "P1TAV0.BIN", "P1DNR0.BIN", "P1LNN0.BIN",
    "P1OSK0.BIN", "P1VUN0.BIN", "P_ZEK0.BIN", "P1RNK1.BIN", "P1NIN1.BIN", "P1HOL1.BIN",
    "P1TAV1.BIN", "P1DNR1.BIN", "P1LNN1.BIN", "P1OSK1.BIN", "P1VUN1.BIN", "P_ZEK0.BIN",
};
// Same order as the other 36-entry tables: characters 0-8, the same characters' second variant as
// 9-17, then both groups again for the other model set. Character 8 has no F file of its own, so
// slots 8 and 17 name the variant 0 file of character 0.
const char* const FDataFileNames[kNameTableSize] = {
    "F_RNK0.BIN", "F_NIN0.BIN", "F_HOL0.BIN", "F_TAV0.BIN", "F_DNR0.BIN", "F_LNN0.BIN",
    "F_OSK0.BIN", "F_VUN0.BIN", "F_RNK0.BIN", "F_RNK1.BIN", "F_NIN1.BIN", "F_HOL1.BIN",
    "F_TAV1.BIN", "F_DNR1.BIN", "F_LNN1.BIN", "F_OSK1.BIN", "F_VUN1.BIN", "F_RNK0.BIN",
    "F1RNK0.BIN", "F1NIN0.BIN", "F1HOL0.BIN", "F1TAV0.BIN", "F1DNR0.BIN", "F1LNN0.BIN",
    "F1OSK0.BIN", "F1VUN0.BIN", "F1RNK0.BIN", "F1RNK1.BIN", "F1NIN1.BIN", "F1HOL1.BIN",
    "F1TAV1.BIN", "F1DNR1.BIN", "F1LNN1.BIN", "F1OSK1.BIN", "F1VUN1.BIN", "F1RNK0.BIN",
};
// Character 8 has the same names in both halves (entries 8 and 26, 17 and 35), because the file
// table holds no second-set texture for it.
const char* const TextureFileNames[kNameTableSize] = {
    "TEX_RNK.BIN", "TEX_SRO.BIN", "TEX_HOL.BIN", "TEX_TAV.BIN", "TEX_DNR.BIN", "TEX_LNN.BIN",
    "TEX_OSK.BIN", "TEX_VUN.BIN", "TEX_ZEK.BIN", "TEX_RNK2.BIN", "TEX_SRO2.BIN", "TEX_HOL2.BIN",
    "TEX_TAV2.BIN", "TEX_DNR2.BIN", "TEX_LNN2.BIN", "TEX_OSK2.BIN", "TEX_VUN2.BIN", "TEX_ZEK2.BIN",
    "TEX1RNK.BIN", "TEX1SRO.BIN", "TEX1HOL.BIN", "TEX1TAV.BIN", "TEX1DNR.BIN", "TEX1LNN.BIN",
    "TEX1OSK.BIN", "TEX1VUN.BIN", "TEX_ZEK.BIN", "TEX1RNK2.BIN", "TEX1SRO2.BIN", "TEX1HOL2.BIN",
    "TEX1TAV2.BIN", "TEX1DNR2.BIN", "TEX1LNN2.BIN", "TEX1OSK2.BIN", "TEX1VUN2.BIN", "TEX_ZEK2.BIN",
};
// Motions depend on the character alone, so this table is indexed by 0-8, without the + 9 for the
// variant and without the model set.
const char* const MotionFileNames[9] = {
    "MOT_RNK.BIN", "MOT_SRO.BIN", "MOT_HOL.BIN", "MOT_TAV.BIN", "MOT_DNR.BIN", "MOT_LNN.BIN",
    "MOT_OSK.BIN", "MOT_VUN.BIN", "MOT_ZEK.BIN",
};
// Stages 0 and 1 share a file, and stage 9 uses that of stage 2: the file table has a ninth scroll
// file but no ninth stage texture.
const char* const StageTextureNames[10] = {
    "ST1_STG.BIN", "ST1_STG.BIN", "ST2_STG.BIN", "ST3_STG.BIN", "ST4_STG.BIN",
    "ST5_STG.BIN", "ST6_STG.BIN", "ST7_STG.BIN", "ST8_STG.BIN", "ST2_STG.BIN",
};
const char* const StageScrollNames[10] = {
    "", "ST1_SCL.BIN", "ST2_SCL.BIN", "ST3_SCL.BIN", "ST4_SCL.BIN",
    "ST5_SCL.BIN", "ST6_SCL.BIN", "ST7_SCL.BIN", "ST8_SCL.BIN", "ST9_SCL.BIN",
};

namespace {
// The entry is set * 18 + slot, so slot 10 is entry 10 in the first set and 28 in the second. Any
// non-zero g_ModelSet counts as 1, which keeps the index inside the 36 names whatever value the
// settings give.
const char* byModelSet(const char* const* table, int slot) {
  uint32_t set = g_ModelSet ? 1u : 0u;
  if (slot < 0 || slot >= 18) return "";
  return table[set * 18 + static_cast<uint32_t>(slot)];
}
}  // namespace

const char* Ld_ModelName(int slot) { return byModelSet(ModelFileNames, slot); }
const char* Ld_FDataName(int slot) { return byModelSet(FDataFileNames, slot); }
const char* Ld_TextureName(int slot) { return byModelSet(TextureFileNames, slot); }
// An empty fighter slot holds -1, which the range check keeps from indexing in front of the table.
const char* Ld_MotionName(int character) { return character >= 0 && character < 9 ? MotionFileNames[character] : ""; }
const char* Ld_StageTextureName(int stage) { return stage >= 0 && stage < 10 ? StageTextureNames[stage] : ""; }
const char* Ld_StageScrollName(int stage) { return stage >= 0 && stage < 10 ? StageScrollNames[stage] : ""; }

// --- State ---------------------------------------------------------------------------------------

uint32_t StageColours[32];
int32_t g_PaletteStage = 0;
int32_t g_FloorStage = 0;
LoadSetRecord LoadSet;

namespace {

// Stage noted by Ld_SetStageSlot for a later Ld_ReloadStageTexture; setting it loads nothing.
// Without a call the reload takes stage 0.
int32_t g_stageSlot = 0;
// The ending set's characters and model slots.
int32_t g_endingCharacter[2];
// Kept after the open call, because Ld_ReadEndingSet may have to open the same files again.
int32_t g_endingModel[2];
// The replay set's stage, state and copy choice.
int32_t g_replayStage = 0;
// 0: no current motion slot holds character 8. 1: at least one does, but no previous slot did. 2:
// at least one does and at least one previous slot did.
int32_t g_replayState = 0;
// Its meaning depends on the state. In state 1: 0 both players are character 8, 1 player 1 alone,
// 2 player 2 alone. In state 2: 0 player 1 is character 8, 1 player 1 is not. In state 0 it is not
// consulted.
int32_t g_replayCopy = 0;
// The F-data set: its own file, apart from the seven slots of the other sets.
uint32_t g_fdataHandle = 0;
uint32_t g_pollStatus = 0;

// The range from 0x40000 up to 0x58000, counted from the start of plane memory and not from where
// a file was loaded.
constexpr uint32_t kPlaneFileOrderBegin = 0x40000;
constexpr uint32_t kPlaneFileOrderBytes = 0x18000;

// Rounds up to units of 2048 bytes: the 0xB000 bytes of a model buffer give exactly 22, and one
// byte more would give 23.
uint32_t unitsOf(uint32_t bytes) { return (bytes + 2047) / 2048; }

void applySettings(uint32_t handle, uint32_t units) {
  Ld_SetTransferUnit(handle, units);
  Ld_SetTransferArea(handle, nullptr);
  Ld_SetTransferMode(handle, 1);
}

// Find and open the file of a set slot, and give its handle the settings calls.
void openSlot(int slot, const char* name, uint32_t units) {
  // The new id and handle replace what the slot held, so a slot has to be closed before it is
  // opened again.
  LoadSet.ids[slot] = Ld_FindFileId(name);
  LoadSet.handles[slot] = Ld_OpenFileId(LoadSet.ids[slot]);
  applySettings(LoadSet.handles[slot], units);
}

// A texture handle that is read on a later call.
void openLaterSlot(int slot, const char* name) {
  openSlot(slot, name, 64);
  Ld_ReadAhead(LoadSet.handles[slot], 64);
}

// The byte count is the room of the destination, not an exact length: a shorter file is read
// whole, a longer one is refused.
void readSlot(int slot, void* destination, uint32_t bytes, int swap) {
  Ld_ReadOpenFile(LoadSet.handles[slot], unitsOf(bytes), destination, bytes, swap);
}

// Takes the handle by reference to zero it after the close, so closing the same slot twice does
// nothing and closeSlots can run over slots that were not opened. r4 is set before each call, so
// neither depends on what the other leaves there.
void closeHandle(uint32_t& handle) {
  if (!handle) return;
  Cpu.r[4] = handle;
  File_StopRead();
  Cpu.r[4] = handle;
  File_Close();
  handle = 0;
}

void closeSlots(int count) {
  for (int i = 0; i < count; ++i) closeHandle(LoadSet.handles[i]);
}

void copy(void* destination, const void* source, uint32_t bytes) { Cpu_DmaCopy(destination, source, bytes); }

// Reversing the words a second time gives back the file's byte order, so this undoes a swapped
// load for one range.
void swapBack(uint32_t begin, uint32_t bytes) { File_SwapWords(PlaneMemory + begin, bytes); }

// Reads in the file layer are complete when they return, so the answer is 0 at once and callers
// need not wait on it.
uint32_t poll() {
  Cpu.r[4] = Addr(&g_pollStatus);
  File_PollBusy();
  return Cpu.r[0];
}

// The slots are passed in because the sets differ: 4 and 5 for title and ending, 5 and 6 for the
// replay. Textures are read unswapped. The flags go up only after both reads have succeeded, since
// a read that keeps failing leaves through the recovery jump.
void readTextures(int slot1, int slot2) {
  readSlot(slot1, TextureBuffer(0), kTextureBufferBytes, 0);
  readSlot(slot2, TextureBuffer(1), kTextureBufferBytes, 0);
  g_FighterTexLoaded[0] = 1;
  g_FighterTexLoaded[1] = 1;
}

}  // namespace

// --- Single-file loaders ---------------------------------------------------------------------------

void Ld_LoadStageTexture(int32_t stage) {
  g_PaletteStage = stage;
  g_FloorStage = stage;
  Ld_LoadNamed(Ld_StageTextureName(stage), FloorTexture, 0, kStageFileBytes);
  // Texel k is the byte pair at 2k: its first byte's low five bits + 22 give the
  // colour index (22-53). Written in place from the front: byte k is written
  // after pair k has been read.
  constexpr uint32_t texels = kFloorTextureBytes / 2;
  // A first byte of 0x25 gives 5 + 22 = 27; its upper three bits and the second byte of the pair
  // are dropped.
  for (uint32_t k = 0; k < texels; ++k) FloorTexture[k] = static_cast<uint8_t>((FloorTexture[2 * k] & 0x1F) + 22);
  // The colours lie behind the texel pairs. The loop above writes only the first half of the pair
  // area and the tile copies below fill the second half, so neither touches them.
  std::memcpy(StageColours, FloorTexture + kFloorTextureBytes, sizeof StageColours);
  // Behind the tiles, each tile transposed: texel (x, y) of the copy is texel
  // (y, x) of the tile.
  constexpr uint32_t tileBytes = 32 * 32;
  // The copies go to the second half of the pair area, which is free only once the loop above has
  // read its last pair; the two loops cannot change places.
  for (uint32_t t = 0; t < texels / tileBytes; ++t) {
    const uint8_t* tile = FloorTexture + t * tileBytes;
    uint8_t* copyOf = FloorTexture + texels + t * tileBytes;
    for (uint32_t y = 0; y < 32; ++y) {
      // With x = 1 and y = 0, byte 1 of the copy comes from byte 32 of the tile, the start of its
      // second row.
      for (uint32_t x = 0; x < 32; ++x) copyOf[y * 32 + x] = tile[x * 32 + y];
    }
  }
}

void Ld_LoadCommonTexture() { Ld_LoadNamed("TEXTURE.BIN", RamPtr(kCommonTexture), 1, kCommonTextureRoom); }

void Ld_LoadTexP1(int32_t slot) {
  Ld_LoadNamed(Ld_TextureName(slot), TextureBuffer(0), 0, kTextureBufferBytes);
  g_FighterTexLoaded[0] = 1;
}

void Ld_LoadTexP2(int32_t slot) {
  Ld_LoadNamed(Ld_TextureName(slot), TextureBuffer(1), 0, kTextureBufferBytes);
  g_FighterTexLoaded[1] = 1;
}

void Ld_LoadModelP1(int32_t slot) { Ld_LoadNamed(Ld_ModelName(slot), ModelBuffer(0), 1, kModelBufferBytes); }
void Ld_LoadModelP2(int32_t slot) { Ld_LoadNamed(Ld_ModelName(slot), ModelBuffer(1), 1, kModelBufferBytes); }
void Ld_LoadMotionP1(int32_t character) {
  Ld_LoadNamed(Ld_MotionName(character), MotionBuffer(0), 1, kMotionBufferBytes);
}
void Ld_LoadMotionP2(int32_t character) {
  Ld_LoadNamed(Ld_MotionName(character), MotionBuffer(1), 1, kMotionBufferBytes);
}
// The destination must have room for kFDataBufferBytes whatever address is passed, since that is
// the bound given to the read.
void Ld_LoadFData(int32_t slot, void* destination) {
  Ld_LoadNamed(Ld_FDataName(slot), destination, 1, kFDataBufferBytes);
}

void Ld_LoadRawJ() { Ld_LoadNamed("RAW_J.BIN", RamPtr(kRawTable), 1, kRawTableRoom); }
void Ld_LoadCommonMotions() { Ld_LoadNamed("MOT__COM.BIN", WorkRamLow, 1, kCommonMotionBytes); }
void Ld_LoadSclPvx() {
  Ld_LoadNamed("SCL_PVX.BIN", PlaneMemory + kPlaneCommonScroll, 1, kPlaneMemorySize - kPlaneCommonScroll);
}

// The scroll screens below the common screen file at +0x68000 (which stays for
// the whole run) may fill plane memory up to it.
void Ld_LoadStageScroll(int32_t stage) {
  Ld_LoadNamed(Ld_StageScrollName(stage), PlaneMemory + kPlaneStageScroll, 1, kPlaneCommonScroll - kPlaneStageScroll);
}

void Ld_LoadTitleScroll() {
  Ld_LoadNamed("TITLESCL.BIN", PlaneMemory + kPlaneStageScroll, 1, kPlaneCommonScroll - kPlaneStageScroll);
  // The load swaps the whole file, and this turns one range back to file order, so it has to come
  // after the load.
  swapBack(kPlaneFileOrderBegin, kPlaneFileOrderBytes);
}

void Ld_LoadSelectScroll() {
  Ld_LoadNamed("SELE_SCL.BIN", PlaneMemory + kPlaneSelectScroll, 1, kPlaneCommonScroll - kPlaneSelectScroll);
  swapBack(kPlaneFileOrderBegin, kPlaneFileOrderBytes);
}

void Ld_LoadNintScroll() {
  Ld_LoadNamed("NINT_SCL.BIN", PlaneMemory + kPlaneNintScroll, 1, kPlaneCommonScroll - kPlaneNintScroll);
  // This screen has two ranges in file order: the first 0x10000 bytes of plane memory and the
  // range shared with the title and select screens.
  swapBack(0, 0x10000);
  swapBack(kPlaneFileOrderBegin, kPlaneFileOrderBytes);
}

void Ld_LoadSelectData() {
  Ld_LoadNamed("SELECT.BIN", TexelMemory, 0, kTexelStoreBytes);
  Ld_ForgetFighterSlots();
}

void Ld_LoadRing() { Ld_LoadNamed("RING.BIN", RamPtr(kRingData), 1, kRingDataRoom); }
void Ld_LoadSpriteTable() { Ld_LoadNamed("TEX_TABL.BIN", RamPtr(kSpriteTable), 1, kSpriteTableRoom); }
void Ld_ResetSlots() { Ld_ForgetFighterSlots(); }
void Ld_SetStageSlot(int32_t stage) { g_stageSlot = stage; }
void Ld_ReloadStageTexture() { Ld_LoadStageTexture(g_stageSlot); }
uint32_t Ld_PollRead() { return poll(); }
uint32_t Ld_PollReadReplay() { return poll(); }
uint32_t Ld_PollReadFData() { return poll(); }

// --- Title set ------------------------------------------------------------------------------------

void Ld_LoadTitleSet() {
  openSlot(0, "ST1_SCL.BIN", 4);
  openSlot(1, "ST1_STG.BIN", 4);
  openSlot(2, Ld_ModelName(5), 4);
  openSlot(3, Ld_ModelName(1), 4);
  openSlot(4, Ld_TextureName(5), 4);
  openSlot(5, Ld_TextureName(1), 4);
  // The scroll file goes to a holding area, while models and textures go straight to the players'
  // buffers. Slot 1, the stage texture, is opened but not read here. All six handles stay open,
  // which matches the six that Ld_CloseSet closes.
  readSlot(0, LowPtr(kHoldMotionA), kHoldTitleScrollRoom, 1);
  readSlot(2, ModelBuffer(0), kModelBufferBytes, 1);
  readSlot(3, ModelBuffer(1), kModelBufferBytes, 1);
  readTextures(4, 5);
}

void Ld_CloseSet() {
  Cpu_SetInterruptLevel(15);
  closeSlots(6);
  // The level ends at 0 whatever it was before the call; the former level is not restored.
  Cpu_SetInterruptLevel(0);
  g_ReloadCount = 0;
}

// --- Ending set ------------------------------------------------------------------------------------

namespace {
// Fixes the slot order of the ending set: motions in 0 and 1, models in 2 and 3, textures in 4 and
// 5. It runs when the set is opened and again if the files must be reread, so both passes agree on
// the slots.
void openEndingFiles() {
  openSlot(0, Ld_MotionName(g_endingCharacter[0]), 4);
  openSlot(1, Ld_MotionName(g_endingCharacter[1]), 4);
  openSlot(2, Ld_ModelName(g_endingModel[0]), 4);
  openSlot(3, Ld_ModelName(g_endingModel[1]), 4);
  openLaterSlot(4, Ld_TextureName(g_endingModel[0]));
  openLaterSlot(5, Ld_TextureName(g_endingModel[1]));
}
}  // namespace

void Ld_OpenEndingSet(int32_t character1, int32_t variant1, int32_t character2, int32_t variant2) {
  g_endingCharacter[0] = character1;
  g_endingCharacter[1] = character2;
  // A negative variant picks the second colour: character 3 with variant -1 gives model slot 12.
  // Character 8 stays at 8 for any variant.
  g_endingModel[0] = character1 + (variant1 < 0 && character1 != 8 ? 9 : 0);
  g_endingModel[1] = character2 + (variant2 < 0 && character2 != 8 ? 9 : 0);
  // Counting starts again here, so a non-zero count in Ld_ReadEndingSet means that a reload came
  // between the two calls.
  g_ReloadCount = 0;
  openEndingFiles();
  // Motions and models wait in holding areas until Ld_ReadEndingSet moves them; the textures are
  // only opened for now.
  readSlot(0, LowPtr(kHoldMotionA), kHoldMotionBytes, 1);
  readSlot(1, LowPtr(kHoldMotionB), kHoldMotionBytes, 1);
  readSlot(2, LowPtr(kHoldModelA), kModelBufferBytes, 1);
  readSlot(3, RamPtr(kHoldEndingModelB), kModelBufferBytes, 1);
}

void Ld_ReadEndingSet() {
  bool reread = g_ReloadCount != 0;
  if (reread) {
    // The model-set menu may have reloaded the F buffers, which lie over the
    // holding areas: read the files again.
    closeSlots(6);
    // The old handles were read to their end when the set was opened, so the files are closed and
    // opened afresh to start at their first byte. The data then goes straight to the players'
    // buffers, past the holding areas.
    openEndingFiles();
    readSlot(0, MotionBuffer(0), kMotionBufferBytes, 1);
    readSlot(1, MotionBuffer(1), kMotionBufferBytes, 1);
    readSlot(2, ModelBuffer(0), kModelBufferBytes, 1);
    readSlot(3, ModelBuffer(1), kModelBufferBytes, 1);
  }
  readTextures(4, 5);
  // After a reread the buffers already hold the right data, and copying from the holding areas
  // could put overwritten bytes in its place.
  if (!reread) {
    copy(MotionBuffer(0), LowPtr(kHoldMotionA), kHoldMotionBytes);
    copy(MotionBuffer(1), LowPtr(kHoldMotionB), kHoldMotionBytes);
    copy(ModelBuffer(0), LowPtr(kHoldModelA), kModelBufferBytes);
    copy(ModelBuffer(1), RamPtr(kHoldEndingModelB), kModelBufferBytes);
  }
  closeSlots(6);
}

// --- Replay set ------------------------------------------------------------------------------------

void Ld_OpenReadSlot(int setSlot, void* destination, uint32_t bytes, int swap) {
  // Expects LoadSet.ids for the slot to be filled already, as no name is looked up here. The
  // handle stays open in the slot after the read.
  LoadSet.handles[setSlot] = Ld_OpenFileId(LoadSet.ids[setSlot]);
  applySettings(LoadSet.handles[setSlot], 2);
  readSlot(setSlot, destination, bytes, swap);
}

void Ld_OpenReplaySet(int32_t stage) {
  // The tests for character 8 use the motion slots, which hold the plain character; a model slot
  // may carry + 9 for the variant.
  const int32_t m1 = FighterSlots.current[kSlotMotionP1], m2 = FighterSlots.current[kSlotMotionP2];
  const int32_t P1 = FighterSlots.previous[kSlotMotionP1], P2 = FighterSlots.previous[kSlotMotionP2];
  const int32_t model1 = FighterSlots.current[kSlotModelP1], model2 = FighterSlots.current[kSlotModelP2];
  constexpr int32_t boss = 8;
  g_replayStage = stage;
  if (m1 != boss && m2 != boss) {
    g_replayState = 0;
  } else {
    // If a previous slot held character 8 too, its motions are taken from that player's motion
    // buffer, and state 2 reads only one motion file.
    g_replayState = (P1 == boss || P2 == boss) ? 2 : 1;
  }
  int32_t motion0 = m1, motion1 = m2;
  bool secondMotion = true;
  if (g_replayState == 1) {
    if (m1 == boss && m2 == boss) {
      g_replayCopy = 0;
    } else if (m1 == boss) {
      g_replayCopy = 1;
    } else {
      // In state 1 file 0 gets the larger role of character 8 and its own bound, so its motions
      // must come first. With m1 = 2 and m2 = 8 the files are 8, then 2, and Ld_ReadReplaySet
      // crosses them back to their players.
      g_replayCopy = 2;
      motion0 = m2;
      motion1 = m1;
    }
  } else if (g_replayState == 2) {
    // The file to read is the other player's: m1 = 8 and m2 = 3 give choice 0 and motion file 3
    // for player 2. If both are 8, the choice is also 0 and file 8 is read for player 2.
    g_replayCopy = m1 == boss ? 0 : 1;
    motion0 = g_replayCopy == 0 ? m2 : m1;
    secondMotion = false;
  } else {
    g_replayCopy = 0;
  }
  LoadSet.ids[0] = Ld_FindFileId(Ld_MotionName(motion0));
  if (secondMotion) LoadSet.ids[1] = Ld_FindFileId(Ld_MotionName(motion1));
  LoadSet.ids[2] = Ld_FindFileId(Ld_ModelName(model1));
  LoadSet.ids[3] = Ld_FindFileId(Ld_ModelName(model2));
  LoadSet.ids[4] = Ld_FindFileId(Ld_StageTextureName(stage));
  LoadSet.ids[5] = Ld_FindFileId(Ld_TextureName(model1));
  LoadSet.ids[6] = Ld_FindFileId(Ld_TextureName(model2));
  switch (g_replayState) {
    case 0:
      Ld_OpenReadSlot(0, LowPtr(kHoldMotionA), kHoldMotionBytes, 1);
      Ld_OpenReadSlot(1, LowPtr(kHoldMotionB), kHoldMotionBytes, 1);
      Ld_OpenReadSlot(2, LowPtr(kHoldModelA), kModelBufferBytes, 1);
      Ld_OpenReadSlot(3, LowPtr(kHoldModelB), kModelBufferBytes, 1);
      break;
    case 1:
      Ld_OpenReadSlot(0, LowPtr(kHoldMotionA), kHoldBossMotionBytes, 1);
      if (g_replayCopy == 0) {
        // Both players use the same motion file, so this puts the same bytes over the first read,
        // and one held copy later serves both.
        Ld_OpenReadSlot(1, LowPtr(kHoldMotionA), kHoldBossMotionBytes, 1);
      } else {
        Ld_OpenReadSlot(1, LowPtr(kHoldMotionBoss2), kHoldMotionBytes, 1);
      }
      // These areas lie inside the motion buffers, which is possible because state 1 replaces the
      // motions of both players. State 2 must not overwrite the buffer whose motions it keeps.
      Ld_OpenReadSlot(2, LowPtr(kHoldModelBossA), kModelBufferBytes, 1);
      Ld_OpenReadSlot(3, LowPtr(kHoldModelBossB), kModelBufferBytes, 1);
      break;
    default:
      Ld_OpenReadSlot(0, LowPtr(kHoldMotionA), kHoldBossMotionBytes, 1);
      Ld_OpenReadSlot(2, LowPtr(kHoldModelPrevA), kModelBufferBytes, 1);
      Ld_OpenReadSlot(3, LowPtr(kHoldModelPrevB), kModelBufferBytes, 1);
      break;
  }
  // The stage texture is loaded by name later; its handle and the textures'
  // stay open until the set is read.
  LoadSet.handles[4] = Ld_OpenFileId(LoadSet.ids[4]);
  applySettings(LoadSet.handles[4], 64);
  for (int slot = 5; slot <= 6; ++slot) {
    LoadSet.handles[slot] = Ld_OpenFileId(LoadSet.ids[slot]);
    applySettings(LoadSet.handles[slot], 64);
    Ld_ReadAhead(LoadSet.handles[slot], 64);
  }
}

void Ld_ReadReplaySet() {
  readTextures(5, 6);
  Ld_PollReadReplay();
  // The previous slots are looked up again and not kept from the open call, so they must not
  // change between Ld_OpenReplaySet and this call.
  const int32_t P1 = FighterSlots.previous[kSlotMotionP1], P2 = FighterSlots.previous[kSlotMotionP2];
  switch (g_replayState) {
    case 0:
      copy(MotionBuffer(0), LowPtr(kHoldMotionA), kHoldMotionBytes);
      copy(MotionBuffer(1), LowPtr(kHoldMotionB), kHoldMotionBytes);
      copy(ModelBuffer(0), LowPtr(kHoldModelA), kModelBufferBytes);
      copy(ModelBuffer(1), LowPtr(kHoldModelB), kModelBufferBytes);
      Ld_LoadStageTexture(g_replayStage);
      break;
    case 1:
      Ld_LoadStageTexture(g_replayStage);
      // The models first: their holding areas lie inside the motion buffers.
      copy(ModelBuffer(0), LowPtr(kHoldModelBossA), kModelBufferBytes);
      copy(ModelBuffer(1), LowPtr(kHoldModelBossB), kModelBufferBytes);
      if (g_replayCopy == 0) {
        copy(MotionBuffer(0), LowPtr(kHoldMotionA), kHoldBossMotionBytes);
        // Player 2's motions come from player 1's buffer, so the line above must have filled it
        // first.
        Ld_CopyMotionP1toP2();
      } else if (g_replayCopy == 1) {
        copy(MotionBuffer(0), LowPtr(kHoldMotionA), kHoldBossMotionBytes);
        copy(MotionBuffer(1), LowPtr(kHoldMotionBoss2), kHoldMotionBytes);
      } else {
        // Crossed over, because the open call put player 2's character 8 into the first file and
        // player 1's motions into the second.
        copy(MotionBuffer(1), LowPtr(kHoldMotionA), kHoldBossMotionBytes);
        copy(MotionBuffer(0), LowPtr(kHoldMotionBoss2), kHoldMotionBytes);
      }
      break;
    default:
      Ld_LoadStageTexture(g_replayStage);
      if (g_replayCopy == 0) {
        // Player 1 is character 8 now. If player 2 was before, the motions are fetched from that
        // buffer before the next line overwrites it. If not, player 1 was, and the motions are
        // already in place.
        if (P2 == 8) Ld_CopyMotionP2toP1();
        copy(MotionBuffer(1), LowPtr(kHoldMotionA), kHoldBossMotionBytes);
      } else {
        // The mirror case: with 8 and 3 before and 3 and 8 now, player 1's buffer is copied across
        // first and then takes the new motions from the holding area.
        if (P1 == 8) Ld_CopyMotionP1toP2();
        copy(MotionBuffer(0), LowPtr(kHoldMotionA), kHoldBossMotionBytes);
      }
      copy(ModelBuffer(0), LowPtr(kHoldModelPrevA), kModelBufferBytes);
      copy(ModelBuffer(1), LowPtr(kHoldModelPrevB), kModelBufferBytes);
      break;
  }
  // Slot 1 gets no handle in state 2; a slot holding 0 is passed over.
  closeSlots(kLoadSetSlots);
}

void Ld_CloseReplaySet() { closeSlots(kLoadSetSlots); }

int32_t Ld_ReplayState() { return g_replayState; }
int32_t Ld_ReplayCopyChoice() { return g_replayCopy; }

// --- F-data set ------------------------------------------------------------------------------------

void Ld_OpenFData(int32_t player) {
  // Any non-zero number means player 2.
  int p = player ? 1 : 0;
  // If an earlier open was not followed by Ld_FinishFData, its handle is still here and would be
  // lost when the new one is stored.
  closeHandle(g_fdataHandle);
  int32_t id = Ld_FindFileId(Ld_FDataName(FighterSlots.current[p ? kSlotModelP2 : kSlotModelP1]));
  g_fdataHandle = Ld_OpenFileId(id);
  applySettings(g_fdataHandle, 3);
  Ld_ReadOpenFile(g_fdataHandle, unitsOf(kFDataBufferBytes), LowPtr(kHoldFData), kFDataBufferBytes, 1);
}

void Ld_FinishFData(int32_t player) {
  int p = player ? 1 : 0;
  Ld_PollReadFData();
  Sreq_SetSoundState2B();
  // The voice set goes by the motion slot, which gives the plain character, whereas the file name
  // was picked by the model slot with its variant.
  Snd_SelectVoiceSet(FighterSlots.current[p ? kSlotMotionP2 : kSlotMotionP1], p);
  // Both players share one holding area and one handle, so an open must be finished, with the same
  // player number, before the other player's data is opened.
  copy(FDataBuffer(p), LowPtr(kHoldFData), kFDataBufferBytes);
  closeHandle(g_fdataHandle);
}

void Ld_ResetForTests() {
  // The handles are closed before the record is cleared, since zeroing it first would lose the
  // open streams. g_ModelSet is left as it is.
  closeSlots(kLoadSetSlots);
  closeHandle(g_fdataHandle);
  std::memset(&LoadSet, 0, sizeof LoadSet);
  std::memset(StageColours, 0, sizeof StageColours);
  std::memset(TexelMemory, 0, sizeof TexelMemory);
  g_PaletteStage = g_FloorStage = 0;
  g_stageSlot = 0;
  g_replayStage = g_replayState = g_replayCopy = 0;
  for (int i = 0; i < 2; ++i) g_endingCharacter[i] = g_endingModel[i] = 0;
}

}  // namespace arena
