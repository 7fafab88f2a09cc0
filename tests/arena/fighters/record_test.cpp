// The fighter record: its place, its set-up values and the items that share words.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

using testing::FighterTest;

TEST_F(FighterTest, InitRecordSetsThePlaceAndTheDefaults) {
  uint8_t* f = p2();
  std::memset(f, 0xA5, kFighterRecordBytes);
  Cpu.r[14] = Addr(f);
  Cpu.r[3] = 1;
  Cpu.r[4] = 72090;
  Cpu.r[5] = 0;
  Cpu.r[6] = 0;
  Cpu.r[7] = 0x4000;
  const uint32_t before6084 = F32(f, fgt::kMoveRecord);
  Fgt_InitRecord();
  EXPECT_EQ(PlayerIndex(f), 1);
  EXPECT_EQ(F8(f, fgt::kPlayerCopy), 1);
  EXPECT_EQ(PosX(f), 72090);
  EXPECT_EQ(Facing(f), 0x4000);
  EXPECT_EQ(SavedFacing(f), 0x4000);
  // Move 1 at frame 0, with the move record pointer left as it was.
  EXPECT_EQ(MoveNumber(f), 1u);
  EXPECT_EQ(F32(f, fgt::kFrame), 0xA5A5A5A5u);
  EXPECT_EQ(F32(f, fgt::kMoveRecord), before6084);
  // The word defaults (+816 named twice ends 0), the odd ones, the bytes.
  for (uint32_t off : {12u, 816u, 832u, 840u, 1276u, 1304u, 3712u, 6100u, 6144u}) EXPECT_EQ(F32(f, off), 0u) << off;
  EXPECT_EQ(F32(f, 856), 0xFFFFFFFFu);
  EXPECT_EQ(F32(f, 860), 0xFFFFFFFFu);
  EXPECT_EQ(F32(f, 1312), 1u);
  EXPECT_EQ(FS32(f, 3792), -2);
  EXPECT_EQ(F8(f, 7234), 1);
  for (uint32_t off : {7227u, 7228u, 7229u, 7230u, 7232u, 7373u}) EXPECT_EQ(F8(f, off), 0) << off;
  EXPECT_EQ(F16(f, fgt::kVirtualPadNew), 0);
  // Both pose blocks, the joint positions and +3728..+3791 cleared; +3792 on is not.
  for (uint32_t off = 296; off < 616; off += 4) ASSERT_EQ(F32(f, off), 0u) << off;
  for (uint32_t off = 864; off < 1056; off += 4) ASSERT_EQ(F32(f, off), 0u) << off;
  for (uint32_t off = 3728; off < 3792; off += 4) ASSERT_EQ(F32(f, off), 0u) << off;
  EXPECT_EQ(F32(f, 3796), 0xA5A5A5A5u);
  // Fields not named keep their contents.
  EXPECT_EQ(F32(f, fgt::kLife), 0xA5A5A5A5u);
}

TEST_F(FighterTest, NarrowItemsShareTheirWords) {
  uint8_t* f = p1();
  SetF32(f, fgt::kGroundMask, 0x12345678);
  EXPECT_EQ(F8(f, 3721), 0x56);
  SetF32(f, fgt::kStatus, 0x80402010);
  EXPECT_EQ(F8(f, 6101), 0x20);
  EXPECT_EQ(F8(f, 6102), 0x40);
  EXPECT_EQ(F8(f, 6103), 0x80);
  SetF32(f, fgt::kCountdown1272, 0xFFFF0003);
  EXPECT_EQ(F16(f, fgt::kCountdown1272), 3);
}

TEST_F(FighterTest, RecordsAreReachedThroughTheirHandles) {
  EXPECT_EQ(p1(), WorkRam + 0x91B84);
  EXPECT_EQ(p2(), WorkRam + 0x93BE0);
  EXPECT_EQ(OpponentOf(p1()), p2());
  EXPECT_EQ(OpponentOf(p2()), p1());
  // Once the task list has set the handle words, they decide.
  SetRam32(0x9EE00, Addr(WorkRam + 0x93BE0));
  SetRam32(0x9EE04, Addr(WorkRam + 0x91B84));
  EXPECT_EQ(p1(), WorkRam + 0x93BE0);
  EXPECT_EQ(OpponentOf(p2()), WorkRam + 0x93BE0);
}

// The four part-point buffers (30 points of 12 bytes) are apart from each other
// and from the shared pose areas before them.
TEST_F(FighterTest, PartPointBuffersDoNotOverlap) {
  const uint8_t* buffers[4] = {Fgt_PartPointBuffer(0, 0), Fgt_PartPointBuffer(0, 1), Fgt_PartPointBuffer(1, 0),
                               Fgt_PartPointBuffer(1, 1)};
  EXPECT_EQ(buffers[0], RamPtr(fight::kPartPointsP1));
  EXPECT_EQ(buffers[3], RamPtr(fight::kPartPointsP2Previous));
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(buffers[i], RamPtr(fight::kPoseScratchP2) + 92);
    for (int k = i + 1; k < 4; ++k) {
      const auto gap = buffers[k] > buffers[i] ? buffers[k] - buffers[i] : buffers[i] - buffers[k];
      EXPECT_GE(gap, 30 * 12) << i << " " << k;
    }
  }
  EXPECT_EQ(Fgt_PartPointBuffer(1, 7), buffers[3]);  // any other number is "previous"
}

TEST(CommandWords, SplitAndJoin) {
  EXPECT_EQ(Command(0x24, 0x1234, 0x81), 0x81241234u);
  EXPECT_EQ(CommandIndex(0x10D0049), 13u);
  EXPECT_EQ(CommandParam(0x10D0049), 0x49u);
  EXPECT_EQ(CommandFlags(0x10D0049), 1u);
}

}  // namespace
}  // namespace arena
