// Palette loads, plane fills, the scene change and the scene tables.
#include "arena/flow/screen.h"

#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/planes/scl.h"
#include "arena/flow/blocks.h"
#include "arena/flow/flow_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/input.h"

namespace arena {

// Fills the colour and plane memory that scenes are drawn from, and clears the draw tables between
// scenes. Colours reach ColorRam through SetColourEntry, either from the fixed tables here or
// copied out of the common screen area at 0x68000 in plane memory. The title, select and stage
// loaders call their Ld_ routine before copying, because the copy takes whatever that area holds
// at the time. Arguments and results of the translated routines pass through Cpu.r, and g_StageId
// picks the stage colours.
const uint16_t kBasePalette1024[16] = {0, 18, 15, 13, 17, 19, 15, 20, 20, 21, 21, 21, 13, 10, 11, 0};

namespace {

constexpr uint16_t kBasePalette1040[32] = {0,   0,   255, 251, 1,   251, 249, 249, 3,   3,   251,
                                           251, 251, 248, 7,   2,   250, 250, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
constexpr uint16_t kBasePalette1072[16] = {0, 0, 21, 10, 20, 11, 20, 20, 20, 21, 21, 21, 20, 10, 11, 11};
constexpr uint16_t kBasePalette1088[16] = {248, 255, 255, 251, 255, 255, 255, 247, 255, 255, 255, 255, 252, 4, 255, 255};
constexpr uint16_t kBasePalette1104[16] = {0, 10, 11, 13, 12, 16, 16, 17, 17, 17, 17, 17, 11, 11, 11, 11};
constexpr uint16_t kLogoPalette864[16] = {0, 0, 0, 0, 0, 12, 0, 0, 22, 0, 23, 0, 0, 0, 0, 0};
constexpr uint16_t kLogoPalette1120[16] = {0, 0, 0, 0, 0, 10, 0, 0, 21, 0, 22, 0, 0, 0, 0, 0};

constexpr uint32_t kCommonScreen = 0x68000;
constexpr uint32_t kBlankCell = 0x40;

// The stage palettes as offsets into the common screen file, by stage 1-9.
constexpr uint32_t kStagePalette256[10] = {0, 0xD20, 0xF20, 0x1120, 0x1320, 0x1520, 0x1720, 0x1920, 0x1B20, 0x1B20};
// A copy takes 0x100 bytes but most offsets lie 0xC0 apart, so the last 32 colours copied for
// stage 1 (0x660-0x75F) are also the first 32 of stage 2. Stage 9 reuses the offset of stage 2.
constexpr uint32_t kStagePalette128[10] = {0, 0x660, 0x720, 0x7E0, 0x8A0, 0x960, 0xA20, 0xAE0, 0xBA0, 0x720};

// The array length sets the count: 32 values from 1040 end at 1071, just before the next table at
// 1072.
template <size_t N>
void writeEntries(int first, const uint16_t (&values)[N]) {
  for (size_t i = 0; i < N; ++i) SetColourEntry(first + static_cast<int>(i), values[i]);
}

// `count` console-order 16-bit colours from the common screen file at `offset`.
void copyConsoleColours(int first, uint32_t offset, int count) {
  const uint8_t* source = PlaneMemory + kCommonScreen + offset;
  for (int i = 0; i < count; ++i) SetColourEntry(first + i, ConRd16(source + 2 * i));
}

// `count` 16-bit words from the common screen file at `offset` as the image holds
// them (each pair of console items exchanged).
void copyHostColours(int first, uint32_t offset, int count) {
  const uint8_t* source = PlaneMemory + kCommonScreen + offset;
  // Not interchangeable with the console-order copy: here the first entry receives the second
  // colour of a console pair.
  for (int i = 0; i < count; ++i) SetColourEntry(first + i, Rd16(source + 2 * i));
}

// Fills downwards with end exclusive; the distance must be a multiple of 4. For 0x10000-0x14000
// the first write is at 0x13FFC and the last at 0x10000, 4096 cells in all.
void fillPlane(uint32_t begin, uint32_t end, uint32_t value) {
  for (uint32_t at = end; at > begin; at -= 4) Wr32(PlaneMemory + at - 4, value);
}

// Both bounds are inclusive: rows 4-18 by columns 3-16 blank 15 x 14 = 210 cells.
void blankTextRect(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = lastColumn; c >= firstColumn; --c) Wr32(Ptr(TextCell(r, c)), kBlankCell);
  }
}

}  // namespace

uint16_t ColourEntry(int k) { return Rd16(ColorRam + 2 * k); }
void SetColourEntry(int k, uint16_t value) { Wr16(ColorRam + 2 * k, value); }

void Screen_LoadBasePalettes() {
  writeEntries(1024, kBasePalette1024);
  writeEntries(1040, kBasePalette1040);
  writeEntries(1072, kBasePalette1072);
  writeEntries(1088, kBasePalette1088);
  writeEntries(1104, kBasePalette1104);
  // Entries 1120-1135 are passed over here; Screen_LoadLogoPalettes writes them.
  for (int i = 0; i < 16; ++i) SetColourEntry(1136 + i, 2);
  static constexpr int kRows[] = {1, 34, 35, 36, 37, 38, 39, 40, 2, 41};
  for (int row : kRows) Screen_RunTransfer(row);
}

void Screen_LoadLogoPalettes() {
  writeEntries(864, kLogoPalette864);
  writeEntries(1120, kLogoPalette1120);
}

void Screen_LoadTitleScreen() {
  Ld_LoadTitleScroll();
  copyConsoleColours(512, 0, 256);
}

void Screen_LoadSelectScreenData() {
  Ld_LoadSelectScroll();
  copyConsoleColours(512, 0xD20, 256);
  copyConsoleColours(768, 0x240, 256);
}

void Screen_LoadStageScreen() {
  Ld_LoadStageScroll(g_StageId);
  Screen_CopyStagePalettes();
}

void Screen_LoadStagePalettes() { Screen_CopyStagePalettes(); }

void Screen_CopyStagePalettes() {
  const int32_t stage = g_StageId;
  // Set before the range test, so r0 holds 4 x stage even when nothing is copied.
  Cpu.r[0] = static_cast<uint32_t>(4 * stage);
  // Entry 0 of both tables is empty: a stage outside 1-9 has no palettes to copy.
  if (stage < 1 || stage > 9) return;
  // Stage 3 takes entries 512-767 from 0x1120 and 768-895 from 0x7E0; entries 896-1023 keep their
  // colours.
  copyHostColours(512, kStagePalette256[stage], 256);
  copyHostColours(768, kStagePalette128[stage], 128);
}

void Screen_ClearColourRam400() {
  // Byte bounds: 0x400-0x7FF is entries 512-1023, two cleared per write.
  for (uint32_t at = 0x800; at > 0x400; at -= 4) Wr32(ColorRam + at - 4, 0);
}

void Screen_BlankPlaneMem10000() {
  Scl_ResetCaptionFlags();
  fillPlane(0x10000, 0x14000, kBlankCell);
}

void Screen_BlankPlaneMem18000() { fillPlane(0x18000, 0x20000, kBlankCell); }

void Screen_BlankPlaneMem20000() {
  // The two fills meet at 0x40000 and blank 0x20000-0x57FFF without a gap.
  fillPlane(0x40000, 0x58000, kBlankCell);
  fillPlane(0x20000, 0x40000, kBlankCell);
}

// Stops right below the common screen area at 0x68000.
void Screen_FillPlaneMem60000() { fillPlane(0x60000, 0x68000, 0x1000); }

void Screen_BlankSelectPanelP1() { blankTextRect(4, 18, 3, 16); }
void Screen_BlankSelectPanelP2() { blankTextRect(4, 18, 23, 36); }

int32_t PickByAltFlag(int32_t first, int32_t second) { return g_AttractAlternation > 0 ? second : first; }

void Screen_PickByAltFlag() {
  Cpu.r[5] = static_cast<uint32_t>(PickByAltFlag(static_cast<int32_t>(Cpu.r[4]), static_cast<int32_t>(Cpu.r[5])));
  Cpu.r[0] = Cpu.r[5];
}

void Screen_SceneChange() {
  Game_ClearSceneTables();
  Draw_EndFrame();
  Pad_Update();
  g_DisplayRequest.scaleX = 0x23333;
  // Assigned, not or-ed in, so display bits requested earlier are dropped.
  g_DisplayRequest.bits = 0x80002033;
  Pad_Update();
}

void Game_ClearSceneTables() {
  Draw_ClearBuckets();
  for (int list = 0; list < 2; ++list) {
    // Only the count is reset; the old list data stays in memory.
    for (int k = 0; k < kDepthSubLists; ++k) DepthBuckets.lists[list][k].byteCount = 0;
  }
  // Zeroes just the first 16-bit word of each 64-byte step, from 0xC8000 to 0xCFFC0.
  for (uint32_t i = 0; i < 512; ++i) SetRam16(0xC8000 + 64 * i, 0);
  SetRam16(wram::kFloorList, 0);
}

}  // namespace arena
