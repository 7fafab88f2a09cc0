// The vertical-blank work: request bits in their order, the screen on/off and
// line-scroll presets, the blank-out counter and the sprite frame-change record.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "arena/display/planes/scl.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

using testing::CallRecorder;

using Names = std::vector<std::string>;

// The priorities as the register image holds them after a flush: sprite field
// 0, plane 4, plane 8, rotation plane 1.
struct Priorities {
  int sprite0, plane4, plane8, plane1;
  bool operator==(const Priorities&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Priorities& p) {
  return os << "{" << p.sprite0 << "," << p.plane4 << "," << p.plane8 << "," << p.plane1 << "}";
}
Priorities imagePriorities() {
  return {SclRegisterImage[kSclSpritePriority] & 0xF, SclRegisterImage[kSclPlanePriority],
          SclRegisterImage[kSclPlanePriority + 1], Rd16(SclRegisterImage + kSclPlanePriority + 4)};
}
Priorities shadowPriorities() {
  return {SclShadow[kSclSpritePriority] & 0xF, SclShadow[kSclPlanePriority], SclShadow[kSclPlanePriority + 1],
          Rd16(SclShadow + kSclPlanePriority + 4)};
}

class VblankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetArena();
    // Every priority 9 and flushed, the display on, no commit pending.
    Scl_SetPriority(0xFF00 | kSclPlane4 | kSclPlane8 | kSclPlaneA, 9);
    Wr16(SclShadow + kSclDisplayMode, 0x8003);
    Wr16(SclRegisterImage + kSclDisplayMode, 0x8003);
    Scl_FlushRegisters();
    SclCommitState = 0;
  }
  uint16_t shadowMode() { return Rd16(SclShadow + kSclDisplayMode); }
  // One marked word in each area the blank bits fill: the text map at 0x10000,
  // 0x18000-0x1FFFF, and 0x20000-0x57FFF (both of its parts).
  void markPlanes() {
    for (uint32_t at : {0x10000u, 0x13FFCu, 0x18000u, 0x1FFFCu, 0x20000u, 0x3FFFCu, 0x40000u, 0x57FFCu}) {
      Wr32(PlaneMemory + at, 0x1234);
    }
  }
  // Which of the three areas were blanked (cell 0x40), as bits 0x1, 0x2, 0x4.
  uint32_t blankedPlanes() {
    auto blank = [](uint32_t a, uint32_t b) { return Rd32(PlaneMemory + a) == 0x40 && Rd32(PlaneMemory + b) == 0x40; };
    return (blank(0x10000, 0x13FFC) ? 1u : 0u) | (blank(0x18000, 0x1FFFC) ? 2u : 0u) |
           (blank(0x20000, 0x3FFFC) && blank(0x40000, 0x57FFC) ? 4u : 0u);
  }
  uint16_t imageMode() { return Rd16(SclRegisterImage + kSclDisplayMode); }
  CallRecorder rec_;
};

TEST_F(VblankTest, StartUpRequestTurnsTheScreenOffAndBlanksTheMaps) {
  g_RotationOn = 1;
  markPlanes();
  g_DisplayRequest.bits = 0x80000003;
  Vbl_BlankIn();
  EXPECT_EQ(rec_.names(), Names{});
  EXPECT_EQ(blankedPlanes(), 3u);
  // Every priority 0, and flushed into the image with the display word.
  EXPECT_EQ(imagePriorities(), (Priorities{0, 0, 0, 0}));
  EXPECT_EQ(SclDirtyBits, 0u);
  EXPECT_EQ(shadowMode(), 0x0003);  // display off, the low byte kept
  EXPECT_EQ(imageMode(), 0x0003);
  EXPECT_EQ(g_RotationOn, 0);
  EXPECT_EQ(g_DisplayRequest.bits, 0u);
}

TEST_F(VblankTest, EveryBitInItsOrder) {
  g_DisplayRequest = {0xFFFFFFFF, 0x20000, 0x10000, 5, -7};
  markPlanes();
  Vbl_BlankIn();
  EXPECT_EQ(rec_.names(), Names{});
  EXPECT_EQ(blankedPlanes(), 7u);
  // Bits 14 and 15 follow 4 and 5: the planes end at the record's position,
  // with the record's scale (bits 12, 13), committed by the flush.
  EXPECT_EQ(RdS32(SclRegisterImage + kSclPlane4ScrollX), 5);
  EXPECT_EQ(RdS32(SclRegisterImage + kSclPlane4ScrollY), -7);
  EXPECT_EQ(RdS32(SclRegisterImage + kSclPlane8ScrollX), 5);
  EXPECT_EQ(RdS32(SclRegisterImage + kSclPlane8ScrollY), -7);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane4ZoomX), 0x8000u);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane8ZoomY), 0x10000u);
  EXPECT_EQ(SclCommitState, 0);
  // Bit 30 follows bit 31 (screen on A: sprites 6, plane 4 at 7, plane 8 at 4)
  // and bit 17 follows bit 16 (plane 1 at 0): the display ends on, the rotating
  // background off; bit 23 follows bit 22.
  EXPECT_EQ(imagePriorities(), (Priorities{6, 7, 4, 0}));
  EXPECT_EQ(shadowMode(), 0x8003);
  EXPECT_EQ(g_RotationOn, 0);
  EXPECT_EQ(Rd16(SclShadow + kSclLineScrollControl), 0x3000);
  EXPECT_EQ(g_DisplayRequest.bits, 0u);
}

TEST_F(VblankTest, BitPairsDecideByOrder) {
  struct Case {
    uint32_t bits;
    Priorities priorities;
    uint16_t rotation;
  } cases[] = {
      {0x00030000, {9, 9, 9, 0}, 0},
      {0x00010000, {9, 9, 9, 5}, 1},
      {0x40000800, {6, 7, 4, 9}, 0},  // screen on B (7, 6, 4), then screen on A
      {0x00000700, {0, 0, 0, 9}, 0},
      {0x0C000000, {9, 9, 9, 9}, 0},  // bits without an action are only cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    SetUp();
    g_RotationOn = 0;
    g_DisplayRequest.bits = c.bits;
    Vbl_BlankIn();
    EXPECT_EQ(imagePriorities(), c.priorities);
    EXPECT_EQ(g_RotationOn, c.rotation);
    EXPECT_EQ(g_DisplayRequest.bits, 0u);
  }
}

TEST_F(VblankTest, LineScrollPresets) {
  // Each preset writes the shadows and requests a commit, which the flush at the
  // end of the same blank-in carries into the image.
  g_DisplayRequest.bits = kReqLineScrollA;
  Vbl_BlankIn();
  EXPECT_EQ(Rd16(SclShadow + kSclLineScrollControl), 0x3200);
  EXPECT_EQ(Rd16(SclRegisterImage + kSclLineScrollControl), 0x3200);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclLineScrollPlane4), 0x2CC00u);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclLineScrollPlane8), 0x2D000u);
  EXPECT_EQ(SclCommitState, 0);
  g_DisplayRequest.bits = kReqLineScrollB;
  Vbl_BlankIn();
  EXPECT_EQ(Rd16(SclRegisterImage + kSclLineScrollControl), 0x3000);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclLineScrollPlane4), 0x2CC00u);
  EXPECT_EQ(SclCommitState, 0);
}

TEST_F(VblankTest, RotationTablesUploadOnTheSecondFrameOnly) {
  // The rotating background on with a computed table waiting: an upload takes
  // it (and clears the pending flag).
  g_RotationOn = 1;
  SclRotation.extra[0].coefDestination = PlaneMemory + 0x58800;
  std::vector<int> uploads;
  for (int frame = 1; frame <= 4; ++frame) {
    rec_.clear();
    const uint16_t word = static_cast<uint16_t>(0xFFFF - 8 * frame);
    ConsolePadWords.port[0].pad = word;
    SclRotation.pending = 1;
    Vbl_BlankIn();
    Vbl_BlankOut();
    uploads.push_back(SclRotation.pending == 0 ? 1 : 0);
    // The pads refreshed once: this frame's word current, the last frame's previous.
    EXPECT_EQ(PadState[0].current, word);
    EXPECT_EQ(PadState[0].previous, frame == 1 ? 0xFFFFu : word + 8u);
  }
  EXPECT_EQ(uploads, (std::vector<int>{0, 1, 0, 0}));
  // A set block byte keeps the upload away.
  g_BlankOutCounter = 1;
  SetRam8(wram::kRotationUploadBlock, 1);
  SclRotation.pending = 1;
  Vbl_BlankIn();
  EXPECT_EQ(SclRotation.pending, 1u);
}

TEST_F(VblankTest, BlankOutCounterFromTheSixHundredthFrame) {
  g_BlankOutCounter = 598;
  Vbl_BlankOut();
  EXPECT_EQ(g_BlankOutCounter, 599u);
  EXPECT_EQ(shadowPriorities(), (Priorities{9, 9, 9, 9}));
  for (int i = 0; i < 3; ++i) {
    rec_.clear();
    Pads_ResetForTests();
    ConsolePadWords.port[1].pad = 0xFEFF;
    Scl_SetPriority(0xFF00 | kSclPlane4 | kSclPlane8, 9);
    Wr16(SclShadow + kSclDisplayMode, 0x0003);
    Vbl_BlankOut();
    EXPECT_EQ(g_BlankOutCounter, 0xFFFFFFFDu);
    // Screen on A: sprites 6, plane 4 at 7, plane 8 at 4.
    EXPECT_EQ(shadowPriorities(), (Priorities{6, 7, 4, 9}));
    EXPECT_TRUE(rec_.names().empty());
    EXPECT_EQ(PadState[1].current, 0xFEFFu);  // the pads refreshed
    EXPECT_EQ(shadowMode(), 0x8003);
  }
  // The frame-change latch (nothing on the PC posts its request): with a
  // request and the counter past 1 the next blank-out restarts the count at 1.
  g_BlankOutCounter = 5;
  g_FrameChangeRequest = 1;
  Vbl_BlankIn();
  EXPECT_EQ(g_FrameChangeLatch, 1u);
  Vbl_BlankOut();
  EXPECT_EQ(g_BlankOutCounter, 1u);
  EXPECT_EQ(g_FrameChangeRequest, 0u);
}

TEST_F(VblankTest, InitRecordsTheHandlers) {
  Vbl_Init();
  EXPECT_EQ(Ram32(wram::kBlankInVector), RoutineWord(Vbl_BlankIn));
  EXPECT_EQ(Ram32(wram::kBlankOutVector), RoutineWord(Vbl_BlankOut));
  EXPECT_TRUE(rec_.calls().empty());
}

TEST_F(VblankTest, SpriteFrameChangeRecord) {
  struct Case {
    uint16_t n;
    uint32_t mode, autoErase, frames;
  } cases[] = {{0xFFFF, 2, 0, 0}, {0xFFFE, 3, 0, 0}, {2, 1, 1, 2}, {1, 0, 1, 1}, {0, 0, 1, 0}, {0x8005, 1, 0, 5},
               {0x8001, 0, 0, 1}};
  for (const Case& c : cases) {
    Spr_ResetFrameChange();
    Spr_SetFrameChange(c.n);
    EXPECT_EQ(g_SpriteFrameChange.mode, c.mode) << c.n;
    EXPECT_EQ(g_SpriteFrameChange.autoErase, c.autoErase) << c.n;
    EXPECT_EQ(g_SpriteFrameChange.frames, c.frames) << c.n;
  }
  uint32_t result = 0;
  g_SpriteFrameChange.spriteMode = 5;
  Cpu.r[4] = Addr(&result);
  Spr_SystemInit();
  EXPECT_EQ(result, Addr(WorkRam + 0x4000));
  EXPECT_EQ(g_SpriteFrameChange.ready, 1u);
  EXPECT_EQ(g_SpriteFrameChange.spriteMode, 0u);
  Cpu.r[4] = 0x0F;
  Cpu.r[6] = 9;
  Spr_SetSpriteMode();
  EXPECT_EQ(g_SpriteFrameChange.spriteMode, 7u);
  EXPECT_EQ(g_SpriteFrameChange.spriteFlag, 1u);
}

}  // namespace
}  // namespace arena
