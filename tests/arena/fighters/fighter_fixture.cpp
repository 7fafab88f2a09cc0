/*
 * Builds the game state a fighter test starts from by writing straight into emulated work RAM and
 * the fighter records. SetUp gives a reset machine with the builtin tables, and a test then adds
 * what it needs: motions, fighters, a camera. Positions and lengths are 16.16 fixed point, so
 * 0x10000 is 1.0. The motion pointer table is shared by both players.
 */
#include "tests/arena/fighters/fighter_fixture.h"

#include <cstring>

#include "arena/data/fdata.h"
#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/fighters/pose_layer.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "content/arena/fighter_content.h"
#include "content/arena/moveset.h"
#include "content/arena/tables.h"

namespace arena::testing {

namespace {

// A null list lays out nothing, and slot -1 ends a list.
void layOut(const content::arena::LayoutPair* list, uint32_t base) {
  uint32_t at = base;
  for (int i = 0; list && list[i].slot != -1; ++i) {
    content::arena::Bytes image = content::arena::builtinMotionImage(list[i].slot);
    std::memcpy(WorkRamLow + at, image.data(), image.size());
    SetLow32(kMotionPointerTable + 4u * static_cast<uint32_t>(list[i].slot), Addr(WorkRamLow + at));
    // The step is the listed size rounded up to four bytes, not the image's own size: 10 moves on
    // by 12. An image must fit its listed size, or the next one overwrites its tail.
    at += (static_cast<uint32_t>(list[i].size) + 3u) & ~3u;
  }
}

}  // namespace

void LoadMotions(int character1, int character2) {
  const content::arena::MotionLayoutTable* t = content::arena::g_MotionLayouts;
  // Cleared first, so a slot that no list names reads as zero instead of keeping a pointer from an
  // earlier load.
  std::memset(WorkRamLow + kMotionPointerTable, 0, 4 * kMotionPointerCount);
  layOut(t->common, 0);
  layOut(t->perCharacter[character1], kMotionBufferP1);
  // Laid out last, so player 2's entry wins where lists share a slot.
  layOut(t->perCharacter[character2], kMotionBufferP2);
}

void PlaceMotion(int move, uint32_t lowOffset, const content::arena::Bytes& image) {
  std::memcpy(WorkRamLow + lowOffset, image.data(), image.size());
  SetLow32(kMotionPointerTable + 4u * static_cast<uint32_t>(move), Addr(WorkRamLow + lowOffset));
}

void SetRoundConstants() {
  SetRam32(0x9EA28, 0x2CA);
  SetRam32(0x9EA14, 0x10000);
  SetRam32(0x9EA18, 0xA0000);
  SetRam32(0x9EA38, 0x10000);
  SetRam32(0x9EA00, 0x50000);
  SetRam32(0x9EA34, 0x8000);
  SetRam32(0x9EA08, 0x10000);
  SetRam32(0x9EA0C, 0x8000);
  SetRam32(0x9EA04, 0x10000);
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(-0x8000));
  SetRam32(fight::kPauseFlags, 0);
  // Written only when zero, so a ring size chosen before the call survives.
  if (RamS32(fight::kRingHalfSize) == 0) SetRam32(fight::kRingHalfSize, 0x40000);
}

void SetUpFighter(int player, int character, int variant, int32_t x, int32_t facing) {
  uint8_t* f = FighterOf(player);
  std::memset(f, 0, kFighterRecordBytes);
  SetF16(f, fgt::kCharacter, static_cast<uint16_t>(character));
  SetF16(f, fgt::kColourVariant, variant ? 0xFFFF : 0);
  const CharacterBlock* block = CharacterBlockOf(character, variant);
  SetF32(f, fgt::kBodyData, block->bodyData);
  SetFS32(f, fgt::kFriction, block->weight);
  const content::arena::MoveListTable* lists = content::arena::g_MoveLists;
  for (int k = 0; k < fgt::kMoveSlotCount; ++k) SetF32(f, fgt::kMoveSlots + 4u * k, lists->words[character][k]);
  SetF8(f, fgt::kColourBase, player ? 80 : 16);
  SetF16(f, fgt::kTextureSelect, player ? 240 : 224);
  Fgt_InitRecordAt(f, player, x, 0, 0, facing);
  SetRoundConstants();
  // Set after the record defaults, adding to the status they leave.
  OrF32(f, fgt::kStatus, fgt::kSuTurnAllowed);
  CopyPoseLayers(f);
}

void SetUpCamera(int32_t distance) {
  Geo_ResetForTests();
  Draw_ResetForTests();
  Disp_SetSizeParameters(kSizeHigh);
  Geo_Reset3D();
  SetRam32(wram::kRowCountA, 0);
  SetRam32(wram::kRowCountB, 0);
  SetRam32(wram::kFarLimitA, 0x100000);
  SetRam32(wram::kFarLimitB, 0x100000);
  // Nine rotation words (identity), then the translation: at the default distance the origin lands
  // at depth 5.0.
  const int32_t view[12] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000, 0, -0x10000, distance};
  std::memcpy(RamPtr(fight::kViewMatrixFixed), view, sizeof view);
}

uint32_t FacesInList(int list) {
  const DrawListState& l = list == 0 ? DrawListA : DrawListB;
  // Records lie back to back, so bytes used divided by record size gives the count.
  return (Ram32(l.nextFree) - Addr(RamPtr(l.records))) / draw_record::kSize;
}

void FighterTest::SetUp() {
  resetArena();
  Mtx_ResetForTests();
  content::arena::restoreBuiltinTables();
  content::arena::restoreBuiltinMoveTables();
  content::arena::restoreBuiltinFighterContent();
  Fdat_ResetForTests();
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
}

// The builtin tables outlive the fixture, so replacements made by one test must not reach the
// next.
void FighterTest::TearDown() {
  content::arena::restoreBuiltinTables();
  content::arena::restoreBuiltinMoveTables();
  content::arena::restoreBuiltinFighterContent();
}

}  // namespace arena::testing
