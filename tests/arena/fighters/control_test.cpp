// The player control: the pad words and button layouts, the press ages and
// double taps, the input enable, the placement and input reset, the ring-edge
// distance and the landing time; the move selection's frame set-up (the virtual
// pad, the dash flag, the per-move counters, the automatic follow-ups).
#include <gtest/gtest.h>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/fighters/select_move.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/fighters/control_fixture.h"

namespace arena {
namespace {

using testing::PadBits;

class PadTest : public testing::ControlTest {};

TEST_F(PadTest, TheButtonLayouts) {
  struct Case {
    uint8_t mode;
    const char* held;
    const char* result;
  };
  const Case cases[] = {
      {0, "XZ", "XZ"},      {1, "Z", "ZPKG"},  {1, "XY", "XYPG"}, {1, "Y", "YKG"},   {1, "XZ", "XZPKG"},
      {2, "PK", "-"},       {2, "Y", "P"},      {2, "Z", "K"},    {2, "YZG", "PKG"}, {3, "X", "XG"},
      {3, "R", "RG"},       {3, "PK", "PK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " " << c.held);
    SetRam8(wram::kPadMode1, c.mode);
    uint16_t w = PadBits(c.held);
    if (std::string(c.held).find('R') != std::string::npos) w = static_cast<uint16_t>((w & ~pad::kRight) | pad::kR);
    uint16_t expect = PadBits(c.result);
    if (std::string(c.result).find('R') != std::string::npos) {
      expect = static_cast<uint16_t>((expect & ~pad::kRight) | pad::kR);
    }
    EXPECT_EQ(ApplyPadMode(p1(), w), expect);
  }
  // Player 2 reads its own byte.
  SetRam8(wram::kPadMode1, 0);
  SetRam8(wram::kPadMode2, 2);
  EXPECT_EQ(ApplyPadMode(p2(), pad::kY), pad::kPunch);
}

TEST_F(PadTest, ThePadWordsComeFromThePlayersPadState) {
  PadState[0].current = static_cast<uint16_t>(~pad::kRight & ~pad::kPunch) | 0xFFFF0000u;
  ReadPad(p1());
  EXPECT_EQ(F16(p1(), fgt::kPadHeld), pad::kRight | pad::kPunch);
  EXPECT_EQ(F16(p1(), fgt::kPadNew), pad::kRight | pad::kPunch);
  ReadPad(p1());
  EXPECT_EQ(F16(p1(), fgt::kPadNew), 0);  // held, not new
  // During a pause the words keep their values: a button held across it is not new after it.
  SetRam32(fight::kPauseFlags, 1);
  PadState[0].current = static_cast<uint16_t>(~pad::kKick) | 0xFFFF0000u;
  ReadPad(p1());
  EXPECT_EQ(F16(p1(), fgt::kPadHeld), pad::kRight | pad::kPunch);
  SetRam32(fight::kPauseFlags, 0);
  PadState[0].current = static_cast<uint16_t>(~pad::kRight & ~pad::kPunch & ~pad::kKick) | 0xFFFF0000u;
  ReadPad(p1());
  EXPECT_EQ(F16(p1(), fgt::kPadNew), pad::kKick);
  // Player 2's record reads player 2's pad; another record reads none.
  PadState[1].current = static_cast<uint16_t>(~pad::kGuard) | 0xFFFF0000u;
  ReadPad(p2());
  EXPECT_EQ(F16(p2(), fgt::kPadHeld), pad::kGuard);
  uint8_t other[kFighterRecordBytes] = {};
  ReadPad(other);
  EXPECT_EQ(F16(other, fgt::kPadHeld), 0);
}

// Input reaches the fighters while the round is fought, and after it only when a
// knock-out or a ring out ended it; not during the round call or after a time-up.
TEST_F(PadTest, InputIsOnInTheFightAndAfterAKnockOutOrRingOut) {
  struct Case {
    uint32_t mainMode, subMode;
    uint8_t endKind;
    bool enabled;
  };
  const Case cases[] = {{11, 3, 0, false}, {11, 5, 0, false}, {11, 6, 0, false}, {11, 7, 0, true},
                        {11, 8, 1, true},  {11, 9, 2, true},  {11, 8, 3, false}, {11, 9, 3, false},
                        {11, 10, 1, false}, {33, 6, 0, true}, {5, 7, 0, true},   {5, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mainMode << "/" << c.subMode << "/" << int(c.endKind));
    SetRam32(wram::kMainMode, c.mainMode);
    SetRam32(wram::kSubMode, c.subMode);
    SetRam8(wram::kRoundEndKind, c.endKind);
    UpdateInputEnable(p1());
    EXPECT_EQ(TestF32(p1(), fgt::kStatus, fgt::kSuInputEnabled), c.enabled);
  }
  // With input off the fighter sees nothing, though its pad word holds bits.
  ClearF32(p1(), fgt::kStatus, fgt::kSuInputEnabled);
  SetF16(p1(), fgt::kPadNew, pad::kPunch);
  SetF16(p1(), fgt::kPadHeld, pad::kPunch);
  InputWords in = UpdateInputTimers(p1());
  EXPECT_EQ(in.pressed, 0);
  EXPECT_EQ(in.held, 0);
  EXPECT_EQ(FS16(p1(), fgt::kAgePunch), static_cast<int16_t>(kAgeNever));
}

// Left pressed at frame 0 and again at frame n (nothing between unless stated).
TEST_F(PadTest, DoubleTapsWithinTwelveAndSevenFrames) {
  struct Case {
    int second;
    int rightAt;  // a Right press at this frame (-1 none)
    uint32_t flags;
  };
  const uint32_t both = fgt::kTapLeft12 | fgt::kTapLeft7;
  const Case cases[] = {{7, -1, both}, {4, -1, both}, {8, -1, fgt::kTapLeft12}, {12, -1, fgt::kTapLeft12},
                        {13, -1, 0},   {7, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "second press at " << c.second << " right at " << c.rightAt);
    SetUp();
    uint32_t flags = 0;
    for (int frame = 0; frame <= c.second; ++frame) {
      uint16_t pressed = (frame == 0 || frame == c.second) ? pad::kLeft : frame == c.rightAt ? pad::kRight : 0;
      SetF16(p1(), fgt::kPadNew, pressed);
      UpdateInputTimers(p1());
      flags = F32(p1(), fgt::kTapFlags) & 0x78000000u;
      if (frame == 0) {
        EXPECT_EQ(flags, 0u);  // the first press after a reset never counts
      }
    }
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(FS16(p1(), fgt::kAgeLeft), 0);
    EXPECT_EQ(FS16(p1(), fgt::kAgeLeftBefore), c.second);
    TearDown();
  }
  // The flags last one frame.
  SetF16(p1(), fgt::kPadNew, 0);
  UpdateInputTimers(p1());
  EXPECT_EQ(F32(p1(), fgt::kTapFlags) & 0x78000000u, 0u);
}

TEST_F(PadTest, AnAgeWrapsToNeverAndStaysThere) {
  SetF16(p1(), fgt::kAgeKick, 0x7FFF);
  SetF16(p1(), fgt::kPadNew, 0);
  UpdateInputTimers(p1());
  EXPECT_EQ(FS16(p1(), fgt::kAgeKick), -32768);
  UpdateInputTimers(p1());
  EXPECT_EQ(FS16(p1(), fgt::kAgeKick), -32768);
}

TEST_F(PadTest, PlacementResetsPlayerOnesInputOnly) {
  for (uint8_t* f : {p1(), p2()}) {
    SetF16(f, fgt::kAgeLeft, 3);
    SetF8(f, fgt::kHistoryWrite, 7);
    SetF32(f, fgt::kTapFlags, 0xC0000000u);
    SetF32(f, fgt::kStatus, 0x12345678);
    SetF32(f, fgt::kState, 0xFFFF);
  }
  SetRam32(fight::kPauseFlags, 3);
  SetRam32(fight::kGravity, 1);
  PlaceFighter(p1(), 0);
  PlaceFighter(p2(), 1);
  EXPECT_EQ(PosX(p1()), -72090);
  EXPECT_EQ(PosX(p2()), 72090);
  EXPECT_EQ(Facing(p1()), -0x4000);
  EXPECT_EQ(Facing(p2()), 0x4000);
  for (uint8_t* f : {p1(), p2()}) {
    EXPECT_EQ(QueuedRequest(f), Command(kActKamae));
    EXPECT_EQ(MoveState(f), 0u);
  }
  EXPECT_EQ(Status(p1()), fgt::kSuTurnAllowed);
  EXPECT_EQ(Status(p2()), 0u);
  EXPECT_EQ(FS16(p1(), fgt::kAgeLeft), static_cast<int16_t>(kAgeNever));
  EXPECT_EQ(F8(p1(), fgt::kHistoryWrite), 0);
  EXPECT_EQ(F32(p1(), fgt::kTapFlags), 0x80000000u);  // bit 31 survives
  EXPECT_EQ(FS16(p2(), fgt::kAgeLeft), 3);
  EXPECT_EQ(F8(p2(), fgt::kHistoryWrite), 7);
  EXPECT_EQ(F32(p2(), fgt::kTapFlags), 0xC0000000u);
  // The round constants and the pause.
  EXPECT_EQ(Ram32(fight::kPauseFlags), 0u);
  const std::pair<uint32_t, int32_t> constants[] = {
      {fight::kGravity, 714},          {fight::kGravityScale, 0x10000},    {fight::kSlideFriction, 0xA0000},
      {fight::kHitVelocityScale, 0x10000}, {fight::kHitSlideScale, 0x50000}, {fight::kHitStepRate, 0x8000},
      {fight::kGuardVelocityScale, 0x10000}, {fight::kGuardSlideScale, 0x8000}, {fight::kGuardStepRate, 0x10000},
      {fight::kFloorLevel, -0x8000}};
  for (const auto& [off, v] : constants) EXPECT_EQ(RamS32(off), v) << std::hex << off;
}

TEST_F(PadTest, TheDistanceToTheRingEdgeAlongAHeading) {
  struct Case {
    int32_t x, z, angle, distance;
  };
  // Ring half-size 4.0. Heading 0 is +z, -0x4000 is +x.
  const Case cases[] = {
      {0, 0, 0, 0x40000},           {0, 0, -0x4000, 0x40000},     {0x10000, 0, -0x4000, 0x30000},
      {0x10000, 0, 0x4000, 0x50000}, {0, 0x20000, -0x8000, 0x60000}, {0, 0, -0x2000, 0x5A827},
      {0x30000, 0, -0x2000, 0x16A09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.x << " " << c.z << " " << c.angle);
    SetFS32(p1(), fgt::kJoints, c.x);
    SetFS32(p1(), fgt::kJoints + 8, c.z);
    EXPECT_NEAR(RingEdgeDistance(p1(), c.angle), c.distance, 0x180);
  }
}

TEST_F(PadTest, TheFramesUntilAFallingRootReachesAHeight) {
  // On the ground: none.
  EXPECT_EQ(FramesToHeight(p1(), 0), 0);
  OrF32(p1(), fgt::kStatus, fgt::kSuAnchored);
  // From 1.0 up at rest: n (n + 1) g / 2 >= 1.0 after 13 frames (g = 714).
  SetFS32(p1(), fgt::kJoints + 4, 0x10000);
  SetF32(p1(), fgt::kVelY, 0);
  EXPECT_NEAR(FramesToHeight(p1(), 0), 13, 1);
  // Rising at 0.1 a frame from the height itself: up and back in about 18 frames.
  SetFS32(p1(), fgt::kJoints + 4, 0);
  SetF32(p1(), fgt::kVelY, 0x199A);
  EXPECT_NEAR(FramesToHeight(p1(), 0), 18, 1);
  // An extra gravity that cancels the round's never comes down (no division by 0).
  SetFS32(p1(), fgt::kExtraGravity, 714);
  EXPECT_EQ(FramesToHeight(p1(), 0), 0);
  // A root already below the height and sinking: 0, not a root of a negative value.
  SetFS32(p1(), fgt::kExtraGravity, 0);
  SetFS32(p1(), fgt::kJoints + 4, -0x20000);
  SetFS32(p1(), fgt::kVelY, -0x1000);
  EXPECT_EQ(FramesToHeight(p1(), 0x10000), 0);
}

// --- The move selection's frame set-up ---------------------------------------------------

class SelectSetUpTest : public testing::ControlTest {};

TEST_F(SelectSetUpTest, TheDashFlagOfTwoQuickTapsForwardOrBack) {
  struct Case {
    bool leftForward;
    uint16_t dir;
    int first, second;
    int16_t dash;
  };
  const Case cases[] = {
      {false, pad::kRight, 0, 4, 1},  {false, pad::kRight, 0, 10, 1}, {false, pad::kRight, 0, 11, 0},
      {false, pad::kLeft, 0, 4, 2},   {true, pad::kLeft, 0, 4, 1},    {true, pad::kRight, 0, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "left forward " << c.leftForward << " taps at 0 and " << c.second);
    SetUp();
    if (c.leftForward) faceLeft(p1()); else faceRight(p1());
    int16_t dash = -1;
    for (int frame = 0; frame <= c.second; ++frame) {
      frame == c.first || frame == c.second ? this->frame(c.dir) : this->frame(0);
      dash = FS16(p1(), fgt::kDash);
    }
    EXPECT_EQ(dash, c.dash);
    TearDown();
  }
  // A first tap 10 frames back and a second 6 frames back: the second is too old.
  SetUp();
  for (int frame = 0; frame <= 10; ++frame) this->frame(frame == 0 || frame == 4 ? pad::kRight : 0);
  EXPECT_EQ(FS16(p1(), fgt::kDash), 0);
}

TEST_F(SelectSetUpTest, TurningRoundSwapsForwardAndBackAtOnce) {
  frame(pad::kRight);
  frame(0);
  EXPECT_EQ(FS16(p1(), fgt::kAgeForward), 1);
  EXPECT_LT(FS16(p1(), fgt::kAgeBack), 0);
  faceLeft(p1());
  frame(0);
  EXPECT_EQ(FS16(p1(), fgt::kAgeBack), 2);
  EXPECT_LT(FS16(p1(), fgt::kAgeForward), 0);
}

TEST_F(SelectSetUpTest, AComputerSideSeesItsVirtualPadAsAPlayerSeesThePad) {
  // The same input through the pad words and through the virtual pad.
  const std::vector<uint16_t> held = {0, PadBits("R"), 0, PadBits("R"), PadBits("R"), PadBits("P"), 0,
                                      PadBits("D"), PadBits("DK"), 0, PadBits("U"), 0};
  std::vector<uint32_t> player = script(held);
  SetUp();
  SetRam8(wram::kComputerFlags, 1);
  std::vector<uint32_t> computer;
  uint16_t before = 0;
  for (uint16_t h : held) {
    SetF16(p1(), fgt::kVirtualPadHeld, h);
    SetF16(p1(), fgt::kVirtualPadNew, static_cast<uint16_t>(h & ~before));
    before = h;
    computer.push_back(frame(0x5555));  // the pad words are replaced
  }
  EXPECT_EQ(computer, player);
  // An empty virtual pad chooses what no buttons choose.
  EXPECT_EQ(frame(0xFFFF), Command(kActKamae));
}

TEST_F(SelectSetUpTest, AKnockedOutFighterChoosesNothing) {
  OrF32(p1(), fgt::kStatus, fgt::kSuKnockedOut);
  SetF32(p1(), fgt::kRequest, 0);
  EXPECT_EQ(frame(pad::kPunch), 0u);
  EXPECT_EQ(FS16(p1(), fgt::kAgePunch), 0);  // the timers still ran
}

TEST_F(SelectSetUpTest, NothingIsChosenInMove233AndThreeFramesAfter) {
  SetF32(p1(), fgt::kMove, 233);
  EXPECT_EQ(frame(0), 0u);
  EXPECT_EQ(frame(0), 0u);
  SetF32(p1(), fgt::kMove, 0);
  EXPECT_EQ(script({0, 0, 0}), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(frame(0), Command(kActKamae));
}

TEST_F(SelectSetUpTest, TheCountersOfParticularMoves) {
  // The window after a landed 775 (characters 2 and 8's follow-up throw).
  SetF32(p1(), fgt::kMove, 775);
  OrF32(p1(), fgt::kStatus, fgt::kSuAttackLanded);
  SetFS32(p2(), fgt::kFrame, 8);
  frame(0);
  EXPECT_EQ(F8(p1(), fgt::kThrowWindow), 9);
  SetFS32(p2(), fgt::kFrame, 7);
  for (int i = 0; i < 12; ++i) frame(0);
  EXPECT_EQ(F8(p1(), fgt::kThrowWindow), 0);
  // The repeat block after 737.
  SetF32(p1(), fgt::kMove, 737);
  frame(0);
  EXPECT_EQ(F8(p1(), fgt::kRepeatBlock), 7);
  SetF32(p1(), fgt::kMove, 0);
  frame(0);
  EXPECT_EQ(F8(p1(), fgt::kRepeatBlock), 6);
  // The mash count while held in 761: new presses before frame 50.
  SetF32(p1(), fgt::kMove, 761);
  SetFS32(p1(), fgt::kFrame, 10);
  frame(pad::kPunch);
  frame(0);
  frame(pad::kKick);
  EXPECT_EQ(F8(p1(), fgt::kMashCount), 2);
  SetFS32(p1(), fgt::kFrame, 50);
  frame(pad::kPunch);
  EXPECT_EQ(F8(p1(), fgt::kMashCount), 0);
}

TEST_F(SelectSetUpTest, TheAutomaticAndTheMashFollowUps) {
  SetF32(p1(), fgt::kMove, 804);
  SetFS32(p1(), fgt::kFrame, 29);
  EXPECT_EQ(frame(pad::kPunch), kShiftSlot30);
  SetFS32(p1(), fgt::kFrame, 30);
  EXPECT_NE(frame(0), kShiftSlot30);
  // Player 2 held in 770 has mashed 18 times; player 1 holds it within its
  // slot-30 window: both take their slot-30 follow-up.
  SetF32(p1(), fgt::kMove, 0);
  SetFS32(p1(), fgt::kFrame, 20);
  SetF16(p1(), fgt::kFollowUpFrames + 60, 40);
  SetF8(p2(), fgt::kMashCount, 18);
  EXPECT_EQ(frame(0), kShiftSlot30);
  EXPECT_EQ(QueuedRequest(p2()), kShiftSlot30);
  // Past the window the count is dropped.
  SetF32(p2(), fgt::kQueued, 0);
  SetFS32(p1(), fgt::kFrame, 41);
  frame(0);
  EXPECT_EQ(F8(p2(), fgt::kMashCount), 0);
  EXPECT_EQ(QueuedRequest(p2()), 0u);
}

}  // namespace
}  // namespace arena
