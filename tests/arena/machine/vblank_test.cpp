// The vertical-blank work: request bits in their order, the screen on/off and
// line-scroll presets, the blank-out counter and the sprite frame-change record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

using testing::PendingRecorder;

// A placeholder call with the arguments that matter, as "Name(a,b)".
std::vector<std::string> trace(const PendingRecorder& rec) {
  std::vector<std::string> out;
  for (const auto& c : rec.calls()) {
    std::string s = c.name;
    if (c.name == "Scl_SetPriority" || c.name == "Scl_SetScale") {
      s += "(" + std::to_string(static_cast<int32_t>(c.r[4])) + "," + std::to_string(static_cast<int32_t>(c.r[5])) + ")";
    } else if (c.name == "Scl_MoveTo") {
      s += "(" + std::to_string(static_cast<int32_t>(c.r[4])) + "," + std::to_string(static_cast<int32_t>(c.r[5])) + "," +
           std::to_string(static_cast<int32_t>(c.r[6])) + ")";
    } else if (c.name == "Scl_Open") {
      s += "(" + std::to_string(c.r[4]) + ")";
    }
    out.push_back(s);
  }
  return out;
}

using Names = std::vector<std::string>;

class VblankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetArena();
    Wr16(SclShadow + kSclDisplayMode, 0x8003);
    Wr16(SclRegisterImage + kSclDisplayMode, 0x8003);
  }
  uint16_t shadowMode() { return Rd16(SclShadow + kSclDisplayMode); }
  uint16_t imageMode() { return Rd16(SclRegisterImage + kSclDisplayMode); }
  PendingRecorder rec_;
};

TEST_F(VblankTest, StartUpRequestTurnsTheScreenOffAndBlanksTheMaps) {
  g_RotationOn = 1;
  g_DisplayRequest.bits = 0x80000003;
  Vbl_BlankIn();
  EXPECT_EQ(trace(rec_), (Names{"Screen_BlankPlaneMem10000", "Screen_BlankPlaneMem18000", "Scl_SetPriority(256,0)",
                                "Scl_SetPriority(4,0)", "Scl_SetPriority(8,0)", "Scl_SetPriority(1,0)",
                                "Scl_FlushRegisters"}));
  EXPECT_EQ(shadowMode(), 0x0003);  // display off, the low byte kept
  EXPECT_EQ(imageMode(), 0x0003);
  EXPECT_EQ(g_RotationOn, 0);
  EXPECT_EQ(g_DisplayRequest.bits, 0u);
}

TEST_F(VblankTest, EveryBitInItsOrder) {
  g_DisplayRequest = {0xFFFFFFFF, 0x20000, 0x10000, 5, -7};
  Vbl_BlankIn();
  EXPECT_EQ(trace(rec_), (Names{
                             "Screen_BlankPlaneMem10000", "Screen_BlankPlaneMem18000", "Screen_BlankPlaneMem20000",
                             // 4, 5: planes 4 and 8 to (0, 0)
                             "Scl_Open(4)", "Scl_MoveTo(0,0,0)", "Scl_Close", "Scl_Open(8)", "Scl_MoveTo(0,0,0)",
                             "Scl_Close",
                             // 8, 9, 10: priorities off
                             "Scl_SetPriority(4,0)", "Scl_SetPriority(8,0)", "Scl_SetPriority(256,0)",
                             // 11: screen on B
                             "Scl_SetPriority(256,7)", "Scl_SetPriority(4,6)", "Scl_SetPriority(8,4)",
                             // 12, 13: scales
                             "Scl_Open(4)", "Scl_SetScale(131072,65536)", "Scl_Close", "Scl_Open(8)",
                             "Scl_SetScale(131072,65536)", "Scl_Close",
                             // 14, 15: positions
                             "Scl_Open(4)", "Scl_MoveTo(5,-7,0)", "Scl_Close", "Scl_Open(8)", "Scl_MoveTo(5,-7,0)",
                             "Scl_Close",
                             // 31: screen off
                             "Scl_SetPriority(256,0)", "Scl_SetPriority(4,0)", "Scl_SetPriority(8,0)",
                             "Scl_SetPriority(1,0)",
                             // 30: screen on A
                             "Scl_SetPriority(256,6)", "Scl_SetPriority(4,7)", "Scl_SetPriority(8,4)",
                             // 22, 23 write shadows; 16, 17: the rotating plane
                             "Scl_SetPriority(1,5)", "Scl_SetPriority(1,0)", "Scl_FlushRegisters"}));
  // Bit 30 follows bit 31: the display ends on; bit 17 follows bit 16: the
  // rotating background ends off; bit 23 follows bit 22.
  EXPECT_EQ(shadowMode(), 0x8003);
  EXPECT_EQ(g_RotationOn, 0);
  EXPECT_EQ(Rd16(SclShadow + kSclLineScrollControl), 0x3000);
  EXPECT_EQ(g_DisplayRequest.bits, 0u);
}

TEST_F(VblankTest, BitPairsDecideByOrder) {
  struct Case {
    uint32_t bits;
    Names priorities;
    uint16_t rotation;
  } cases[] = {
      {0x00030000, {"Scl_SetPriority(1,5)", "Scl_SetPriority(1,0)"}, 0},
      {0x00010000, {"Scl_SetPriority(1,5)"}, 1},
      {0x40000800,
       {"Scl_SetPriority(256,7)", "Scl_SetPriority(4,6)", "Scl_SetPriority(8,4)", "Scl_SetPriority(256,6)",
        "Scl_SetPriority(4,7)", "Scl_SetPriority(8,4)"},
       0},
      {0x00000700, {"Scl_SetPriority(4,0)", "Scl_SetPriority(8,0)", "Scl_SetPriority(256,0)"}, 0},
      {0x0C000000, {}, 0},  // bits without an action are only cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    rec_.clear();
    g_RotationOn = 0;
    g_DisplayRequest.bits = c.bits;
    Vbl_BlankIn();
    Names got = trace(rec_);
    got.pop_back();  // the flush
    EXPECT_EQ(got, c.priorities);
    EXPECT_EQ(g_RotationOn, c.rotation);
    EXPECT_EQ(g_DisplayRequest.bits, 0u);
  }
}

TEST_F(VblankTest, LineScrollPresets) {
  SclCommitState = 0;
  g_DisplayRequest.bits = kReqLineScrollA;
  Vbl_BlankIn();
  EXPECT_EQ(Rd16(SclShadow + kSclLineScrollControl), 0x3200);
  EXPECT_EQ(Rd32(SclShadow + kSclLineScrollPlane4), 0x2CC00u);
  EXPECT_EQ(Rd32(SclShadow + kSclLineScrollPlane8), 0x2D000u);
  EXPECT_EQ(SclCommitState, 1);
  SclCommitState = 0;
  g_DisplayRequest.bits = kReqLineScrollB;
  Vbl_BlankIn();
  EXPECT_EQ(Rd16(SclShadow + kSclLineScrollControl), 0x3000);
  EXPECT_EQ(Rd32(SclShadow + kSclLineScrollPlane4), 0x2CC00u);
  EXPECT_EQ(SclCommitState, 1);
}

TEST_F(VblankTest, RotationTablesUploadOnTheSecondFrameOnly) {
  std::vector<int> uploads;
  for (int frame = 1; frame <= 4; ++frame) {
    rec_.clear();
    const uint16_t word = static_cast<uint16_t>(0xFFFF - 8 * frame);
    ConsolePadWords.port[0].pad = word;
    Vbl_BlankIn();
    Vbl_BlankOut();
    uploads.push_back(rec_.count("Scl_UploadRotationTables"));
    // The pads refreshed once: this frame's word current, the last frame's previous.
    EXPECT_EQ(PadState[0].current, word);
    EXPECT_EQ(PadState[0].previous, frame == 1 ? 0xFFFFu : word + 8u);
  }
  EXPECT_EQ(uploads, (std::vector<int>{0, 1, 0, 0}));
  // A set block byte keeps the upload away.
  g_BlankOutCounter = 1;
  SetRam8(wram::kRotationUploadBlock, 1);
  rec_.clear();
  Vbl_BlankIn();
  EXPECT_EQ(rec_.count("Scl_UploadRotationTables"), 0);
}

TEST_F(VblankTest, BlankOutCounterFromTheSixHundredthFrame) {
  g_BlankOutCounter = 598;
  Vbl_BlankOut();
  EXPECT_EQ(g_BlankOutCounter, 599u);
  EXPECT_EQ(rec_.count("Scl_SetPriority"), 0);
  // The pads are refreshed last, after Draw_EmptyHook.
  bool refreshedAtHook = true;
  rec_.on("Draw_EmptyHook", [&] { refreshedAtHook = PadState[1].current == 0xFEFFu; });
  for (int i = 0; i < 3; ++i) {
    rec_.clear();
    Pads_ResetForTests();
    ConsolePadWords.port[1].pad = 0xFEFF;
    Wr16(SclShadow + kSclDisplayMode, 0x0003);
    Vbl_BlankOut();
    EXPECT_EQ(g_BlankOutCounter, 0xFFFFFFFDu);
    EXPECT_EQ(trace(rec_), (Names{"Scl_SetPriority(256,6)", "Scl_SetPriority(4,7)", "Scl_SetPriority(8,4)",
                                  "Draw_EmptyHook"}));
    EXPECT_FALSE(refreshedAtHook);
    EXPECT_EQ(PadState[1].current, 0xFEFFu);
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
