// The motion decoder: record layout, every channel kind, stepping against
// restarting, mirroring, moves without a motion, and reads kept inside the
// motion area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "arena/data/fdata.h"
#include "arena/fighters/motion.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "content/arena/writers.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

using content::arena::MotionChannel;
using content::arena::MotionRecordDesc;

constexpr int kMove = 700;
constexpr uint32_t kAt = 0x2000;  // WorkRamLow offset of the record under test

class MotionTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    f_ = p1();
    SetF32(f_, fgt::kMove, kMove);
    SetF32(f_, fgt::kDecodedMove, 0);
  }
  void place(const MotionRecordDesc& r, int move = kMove, uint32_t at = kAt) {
    testing::PlaceMotion(move, at, content::arena::encodeMotionRecord(r));
    SetF32(f_, fgt::kMoveLength, static_cast<uint32_t>(r.length));
  }
  // Frame `frame` through the pose update (a restart or a step as it decides).
  void at(int frame) {
    SetF32(f_, fgt::kFrame, static_cast<uint32_t>(frame));
    UpdatePose(f_);
  }
  // Channel c of the pose fields (0-2 root, 3-42 angle c - 3).
  int32_t channel(int c) const { return FS32(f_, c < 3 ? fgt::kRootDispX + 4u * c : fgt::kAngles + 4u * (c - 3)); }

  static MotionRecordDesc constant(int length) {
    MotionRecordDesc r;
    r.length = length;
    for (int c = 0; c < 43; ++c) r.channels[c] = MotionChannel{1, {c * 10}, {}};
    return r;
  }
  static MotionChannel keyed(std::vector<int32_t> values, std::vector<int> frames) {
    return MotionChannel{static_cast<uint8_t>(values.size()), std::move(values), std::move(frames)};
  }

  uint8_t* f_ = nullptr;
};

TEST_F(MotionTest, ChannelsAreLocatedAsTheRecordLaysThemOut) {
  MotionRecordDesc r = constant(20);
  r.channels[1] = MotionChannel{0, {}, {}};
  for (int i = 0; i < 20; ++i) r.channels[1].values.push_back(1000 + i);
  r.channels[3] = keyed({5, 6, 7}, {1, 9, 20});
  place(r);
  at(1);
  const uint32_t rec = Addr(WorkRamLow + kAt);
  EXPECT_EQ(F32(f_, fgt::kMotRecord), rec);
  auto bitmap = [&](int c) { return F32(f_, fgt::kMotBitmaps + 4u * c) - rec; };
  auto values = [&](int c) { return F32(f_, fgt::kMotValues + 4u * c) - rec; };
  EXPECT_EQ(bitmap(0), 43u);
  EXPECT_EQ(bitmap(3), 43u);
  EXPECT_EQ(bitmap(4), 46u);  // where the next bitmap would start
  EXPECT_EQ(values(0), 48u);
  EXPECT_EQ(values(1), 52u);
  EXPECT_EQ(values(2), 132u);
  EXPECT_EQ(values(3), 136u);
  EXPECT_EQ(values(4), 142u);
  EXPECT_EQ(values(42), 218u);
  // Frame 1 takes every channel's first value.
  EXPECT_EQ(channel(0), 0);
  EXPECT_EQ(channel(1), 1000);
  EXPECT_EQ(channel(3), 5);
  EXPECT_EQ(channel(42), 420);
  // Kind 0 takes value number f.
  at(13);
  EXPECT_EQ(channel(1), 1012);
}

TEST_F(MotionTest, KeyedChannelsInterpolateAndHold) {
  struct Case {
    const char* what;
    MotionChannel ch;
    int length;
    std::vector<int> frames;      // decoded in this order (a step when consecutive)
    std::vector<int32_t> expect;  // channel 3's value after each
  };
  const Case cases[] = {
      {"stepped from frame 1", keyed({0, 10}, {1, 4}), 8, {1, 2, 3, 4}, {0, 3, 6, 10}},
      {"restarted at frame 3", keyed({0, 10}, {1, 4}), 8, {3}, {6}},
      {"16 bits turn through the half turn", keyed({0x7000, -0x7000}, {1, 5}), 8, {1, 2, 3, 4, 5},
       {0x7000, 0x7800, -0x8000, -0x7800, -0x7000}},
      {"held after the last key", keyed({0, 10}, {1, 4}), 8, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 3, 6, 10, 10, 10, 10, 10}},
      {"truncated step, exact key", keyed({0, 10, 0}, {1, 4, 7}), 8, {1, 2, 3, 4, 5, 6, 7}, {0, 3, 6, 10, 7, 4, 0}},
      {"jump onto a key, then on", keyed({0, 30, 60}, {1, 4, 7}), 8, {1, 2, 4, 5}, {0, 10, 30, 40}},
      {"frames skipped inside a segment", keyed({0, 60}, {1, 7}), 8, {1, 2, 5, 6}, {0, 10, 40, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotionRecordDesc r = constant(c.length);
    r.channels[3] = c.ch;
    place(r);
    SetF32(f_, fgt::kDecodedMove, 0);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      at(c.frames[i]);
      EXPECT_EQ(channel(3), c.expect[i]) << "frame " << c.frames[i];
    }
  }
}

TEST_F(MotionTest, WideChannelsDivideInThirtyTwoBits) {
  MotionRecordDesc r = constant(10);
  r.channels[2] = keyed({0x10000, -0x20000}, {1, 10});
  place(r);
  at(1);
  at(2);
  EXPECT_EQ(channel(2), 0x10000 + (-0x30000 / 9));
  at(10);
  EXPECT_EQ(channel(2), -0x20000);
}

// Stepping frame by frame gives what a fresh restart at each frame gives, for
// records of every kind and random keys.
TEST_F(MotionTest, SteppingEqualsRestarting) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; ++round) {
    int length = 1 + static_cast<int>(rng() % 120);
    MotionRecordDesc r;
    r.length = length;
    for (int c = 0; c < 43; ++c) {
      int kind = static_cast<int>(rng() % 4);
      MotionChannel& ch = r.channels[c];
      auto value = [&] {
        int32_t v = static_cast<int32_t>(rng());
        return c < 3 ? v >> 8 : static_cast<int16_t>(v);
      };
      if (kind == 0) {
        ch.kind = 0;
        ch.values.clear();
        for (int i = 0; i < length; ++i) ch.values.push_back(value());
      } else if (kind == 1 || length < 2) {
        ch = MotionChannel{1, {value()}, {}};
      } else {
        std::vector<int> frames = {1};
        for (int fr = 2; fr <= length; ++fr) {
          if (rng() % 4 == 0 && frames.size() < 127) frames.push_back(fr);
        }
        if (frames.size() < 2) frames.push_back(length);
        std::vector<int32_t> v;
        for (size_t i = 0; i < frames.size(); ++i) v.push_back(value());
        ch = keyed(v, frames);
      }
    }
    place(r);
    std::vector<std::vector<int32_t>> stepped;
    SetF32(f_, fgt::kDecodedMove, 0);
    for (int fr = 1; fr <= length; ++fr) {
      at(fr);
      std::vector<int32_t> row;
      for (int c = 0; c < 43; ++c) row.push_back(channel(c));
      stepped.push_back(row);
    }
    for (int fr = 1; fr <= length; ++fr) {
      SetF32(f_, fgt::kDecodedMove, 0);  // forces a restart
      at(fr);
      for (int c = 0; c < 43; ++c) ASSERT_EQ(channel(c), stepped[fr - 1][c]) << "round " << round << " frame " << fr << " channel " << c;
    }
  }
}

TEST_F(MotionTest, MirroredPosesSwapTheLimbsAndTheSide) {
  MotionRecordDesc r = constant(4);
  r.channels[0] = MotionChannel{1, {0x1234}, {}};
  for (int i = 0; i < 40; ++i) r.channels[3 + i] = MotionChannel{1, {100 + i}, {}};
  place(r);
  SetF32(f_, fgt::kStatus, fgt::kSuMirrored);
  at(1);
  EXPECT_EQ(channel(0), -0x1234);
  auto angle = [&](int i) { return channel(3 + i); };
  // Joints 0-2: copy, negate, 0x8000 minus.
  EXPECT_EQ(angle(0), 100);
  EXPECT_EQ(angle(1), -101);
  EXPECT_EQ(angle(4), 0x8000 - 104);
  EXPECT_EQ(angle(6), 0x8000 - 106);
  // Arms: output 9-15 from 16-22 and the other way round.
  EXPECT_EQ(angle(9), -116);
  EXPECT_EQ(angle(11), 118);
  EXPECT_EQ(angle(16), -109);
  EXPECT_EQ(angle(19), 112);
  // Lower body, then the legs exchanged.
  EXPECT_EQ(angle(24), 0x8000 - 124);
  EXPECT_EQ(angle(25), -125);
  EXPECT_EQ(angle(26), -133);
  EXPECT_EQ(angle(30), 137);
  EXPECT_EQ(angle(31), -138);
  EXPECT_EQ(angle(33), -126);
  // The rest pose of the rig mirrors onto itself.
  for (int i : {0, 4, 6, 24}) {
    int32_t rest[] = {0x4000, 0x4000, -0x4000, -0x4000};
    int k = i == 0 ? 0 : i == 4 ? 1 : i == 6 ? 2 : 3;
    const MirrorRule& m = kMirrorRules[i];
    int32_t v = m.op == 0 ? rest[k] : m.op == 1 ? -rest[k] : 0x8000 - rest[k];
    EXPECT_EQ(static_cast<int16_t>(v), static_cast<int16_t>(rest[k])) << i;
  }
}

TEST_F(MotionTest, AMoveWithoutAMotionShowsMoveOneOnceThenTheStance) {
  MotionRecordDesc one = constant(8);
  one.channels[3] = MotionChannel{1, {111}, {}};
  MotionRecordDesc stance = constant(30);
  stance.channels[3] = MotionChannel{1, {222}, {}};
  testing::PlaceMotion(1, 0x3000, content::arena::encodeMotionRecord(one));
  testing::PlaceMotion(650, 0x4000, content::arena::encodeMotionRecord(stance));
  SetF32(f_, fgt::kMoveSlots, 650);
  SetLow32(kMotionPointerTable + 4 * kMove, 0);  // outside the motion area: no motion
  SetF32(f_, fgt::kMoveLength, 40);              // longer than move 1's record is meant for
  at(20);
  EXPECT_EQ(channel(3), 111);
  EXPECT_EQ(F32(f_, fgt::kMove), 650u);
  at(21);
  EXPECT_EQ(channel(3), 222);
  // A pointer beyond the area counts as none too.
  SetF32(f_, fgt::kMove, kMove);
  SetLow32(kMotionPointerTable + 4 * kMove, Addr(WorkRamLow) + 0x99000);
  SetF32(f_, fgt::kDecodedMove, 0);
  at(3);
  EXPECT_EQ(channel(3), 111);
}

TEST_F(MotionTest, ReadsStayInsideTheMotionArea) {
  // A record at the very end of the motion area whose kinds claim far more
  // values than there is room for: what would lie beyond the area reads 0.
  content::arena::Bytes image(48, 0);
  for (int c = 0; c < 43; ++c) image[static_cast<size_t>(c)] = 0;  // every channel one value per frame
  SetLow32(kMotionPointerTable + 4 * kMove, 0);
  const uint32_t at0 = 0x99000 - 48;
  std::memset(WorkRamLow + at0, 0, 48);
  Wr32(WorkRamLow + 0x99000, 0x7777);  // the pointer table itself must not be read as values
  testing::PlaceMotion(kMove, at0, image);
  SetF32(f_, fgt::kMoveLength, 255);
  at(200);
  for (int c = 0; c < 43; ++c) EXPECT_EQ(channel(c), 0) << c;
}

TEST_F(MotionTest, DecodingKeepsTheRegistersAndTheStack) {
  place(constant(5));
  for (int i = 0; i <= 14; ++i) Cpu.r[i] = 0x500 + static_cast<uint32_t>(i);
  Cpu.r[14] = Addr(f_);
  const uint32_t sp = Cpu.r[15];
  SetF32(f_, fgt::kFrame, 3);
  Mot_DecodeFromStart();
  EXPECT_EQ(Cpu.r[15], sp);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(Cpu.r[i], 0x500u + static_cast<uint32_t>(i));
}

}  // namespace
}  // namespace arena
