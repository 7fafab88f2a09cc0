// The game side from the main loop: two fighters set up on the generated data
// set, 600 frames under scripted pad input. Player 1 walks toward player 2,
// punches, kicks and crouches; the test follows positions, joint matrices and
// move numbers, and looks into the draw lists of every frame for both fighters'
// faces.
//
// The test leaves the match flow out: a main-mode table of the test's own enters
// the fight state, and the parts of the fight the fighter body does not own (the
// player control's pad reading and the fighter drawing task) are task routines of
// this test, so that the fighters alone decide what the frames show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arena/app/startup.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/display/raster/raster.h"
#include "arena/display/raster/tables.h"
#include "arena/data/hooks.h"
#include "arena/fighters/actions.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/chains.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "content/arena/dataset.h"
#include "content/arena/move_numbers.h"
#include "content/arena/moveset.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena {

namespace {

using Names = std::vector<std::string>;
namespace mv = content::arena::mv;

constexpr int kCharacter1 = 0;  // RNK: hair and cloth chains
constexpr int kCharacter2 = 2;  // HOL
constexpr int kFrames = 600;

// --- The scripted pad of player 1 -------------------------------------------------------------
// Bits held, active high, by frame range (1-based frames of the game side).
struct PadSpan {
  int from, to;
  uint16_t held;
};
const PadSpan kScript[] = {
    {40, 120, kPadRight}, {170, 172, kPadB}, {220, 222, kPadC},    {260, 290, kPadRight},
    {350, 352, kPadB},    {400, 402, kPadC}, {450, 500, kPadDown}, {530, 580, kPadLeft},
};
uint16_t scriptedPad(int frame) {
  uint16_t held = 0;
  for (const PadSpan& s : kScript) {
    if (frame >= s.from && frame <= s.to) held |= s.held;
  }
  return held;
}

// --- The test's control task (rows 16 and 17) ---------------------------------------------------
// The set-up the control entry does for the fighter of the row's player, then
// the per-frame choice from the pad: Right walks forward, Left back, Down
// crouches, B punches, C kicks, nothing stands; nothing while an attack runs.
void setUpFighter(int player) {
  uint8_t* f = FighterOf(player);
  const int character = player ? kCharacter2 : kCharacter1;
  const CharacterBlock* block = CharacterBlockOf(character, 0);
  SetF16(f, fgt::kCharacter, static_cast<uint16_t>(character));
  SetF16(f, fgt::kColourVariant, 0);
  SetF32(f, fgt::kBodyData, block->bodyData);
  SetFS32(f, fgt::kFriction, block->weight);
  for (int k = 0; k < fgt::kMoveSlotCount; ++k) {
    SetF32(f, fgt::kMoveSlots + 4u * k, content::arena::g_MoveLists->words[character][k]);
  }
  SetF8(f, fgt::kColourBase, player ? 80 : 16);
  SetF16(f, fgt::kTextureSelect, player ? 240 : 224);
  Fgt_InitRecordAt(f, player, player ? 72090 : -72090, 0, 0, player ? 0x4000 : -0x4000);
  OrF32(f, fgt::kStatus, fgt::kSuTurnAllowed);
  uint32_t s14 = Cpu.r[14];
  Cpu.r[14] = Addr(f);
  if (player == 0) Fdat_SetPartListsP1(); else Fdat_SetPartListsP2();
  Cpu.r[14] = s14;
  CopyPoseLayers(f);
  SetF32(f, fgt::kQueued, 0x10000);  // placed with a queued stance
}

void control(int player) {
  uint8_t* f = FighterOf(player);
  if (TestF32(f, fgt::kStatus, fgt::kSuKnockedOut) || TestF32(f, fgt::kState, fgt::kStAttackRunning)) return;
  const PadStateRecord& pad = PadState[player];
  auto held = [&](uint16_t bit) { return (pad.current & bit) == 0; };
  auto pressed = [&](uint16_t bit) { return (pad.pressed & bit) == 0; };
  uint32_t request = 0x10000;  // KAMAE
  if (pressed(kPadB)) {
    request = MoveSlot(f, 3);
  } else if (pressed(kPadC)) {
    request = MoveSlot(f, 11);
  } else if (held(kPadDown)) {
    request = 0x70000;
  } else if (held(kPadRight)) {
    request = 0x20000;
  } else if (held(kPadLeft)) {
    request = 0x30000;
  }
  SetF32(f, fgt::kRequest, request);
}
void controlFrameP1() { control(0); }
void controlFrameP2() { control(1); }
void controlEntryP1() {
  setUpFighter(0);
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(controlFrameP1));
}
void controlEntryP2() {
  setUpFighter(1);
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(controlFrameP2));
}
void noOpponentAi() {}

// --- The test's fighter drawing task (row 6) ----------------------------------------------------
// Both fighters joint by joint through the camera, and their chains.
void drawFighter(int player) {
  const uint8_t* f = FighterOf(player);
  MatrixStack& stack = player ? MatrixStack2 : MatrixStack1;
  SetRam32(player ? wram::kModelModeB : wram::kModelModeA, 0);
  SetRam16(player ? wram::kTextureSelectB : wram::kTextureSelectA, F16(f, fgt::kTextureSelect));
  for (int j = 0; j < 16; ++j) {
    Matrix34& m = *stack.current;
    Fx_IntsToFloats(&m.r[0][0], reinterpret_cast<const int32_t*>(RamPtr(fight::kViewMatrixFixed)), 12);
    Matrix34 joint;
    Fx_IntsToFloats(&joint.r[0][0], reinterpret_cast<const int32_t*>(JointMatrixAt(f, j)), 12);
    Mtx_ApplyMultiply(m, joint);
    for (uint32_t entry = F32(f, fgt::kPartLists + 4u * j); entry && Rd32(Ptr(entry)) != 0xFFFFFFFFu; entry += 4) {
      Cpu.r[4] = Rd32(Ptr(entry));
      if (player) Geo_DrawModel2(); else Geo_DrawModel1();
    }
  }
}
int g_sceneFrames = 0;
void sceneFrame() {
  uint32_t s14 = Cpu.r[14];
  if (g_sceneFrames++ == 0) {
    for (int p = 0; p < 2; ++p) {
      Cpu.r[14] = Addr(ChainRecordOf(p));
      if (p == 0) {
        Chain_ClearP1();
        Chain_InitP1();
      } else {
        Chain_ClearP2();
        Chain_InitP2();
      }
    }
  } else {
    // The far limits of the lists, as the fight scene sets them: 4 units behind
    // the fighters (the lists take the 8 units in front of the limit).
    SetRam32(wram::kFarLimitA, 0x100000);
    SetRam32(wram::kFarLimitB, 0x100000);
    drawFighter(0);
    Cpu.r[14] = Addr(ChainRecordOf(0));
    Chain_StepP1();
    drawFighter(1);
    Cpu.r[14] = Addr(ChainRecordOf(1));
    Chain_StepP2();
  }
  Cpu.r[14] = s14;
}

// --- The test's main modes ---------------------------------------------------------------------
// Mode 0 loads the two fighters' files from the data set, lays out their
// motions, puts the camera in front of the ring and starts the fight's tasks;
// mode 11 (the fight) only keeps the frame counter of the test.
int g_modeFrames = 0;
void enterFight() {
  Ld_SetFighterSlots(kCharacter1, 0, kCharacter2, 0);
  Ld_LoadCommonMotions();
  Ld_UpdateMotions();
  Ld_UpdateModels();
  SetRam16(kFighterRecordP1 + kFighterCharacterId, kCharacter1);
  SetRam16(kFighterRecordP2 + kFighterCharacterId, kCharacter2);
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  SetRam32(fight::kRingHalfSize, 0x40000);
  SetRam32(fight::kGravity, 0x2CA);
  SetRam32(fight::kGravityScale, 0x10000);
  SetRam32(fight::kSlideFriction, 0xA0000);
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(-0x8000));
  // The camera 12 units in front of the ring, at hip height.
  const int32_t view[12] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000, 0, -0x10000, 0xC0000};
  std::memcpy(RamPtr(fight::kViewMatrixFixed), view, sizeof view);
  for (uint32_t handle : {0x9EE68u, 0x9EE70u, 0x9EE6Cu, 0x9EE44u}) Wr32(Ptr(Ram32(handle)) + kTaskActive, 1);
  SetRam32(wram::kMainMode, 11);
}
void fightMode() { ++g_modeFrames; }
Routine g_modes[kMainModeCount];

// What the draw task found in the lists, frame by frame.
struct ListLook {
  uint32_t rowsA = 0, rowsB = 0;
  bool selectA = true, selectB = true;  // every textured record with its player's texture select
};
std::vector<ListLook> g_looks;
void lookIntoTheLists() {
  ListLook look;
  look.rowsA = Ram32(wram::kRowCountA);
  look.rowsB = Ram32(wram::kRowCountB);
  for (int list = 0; list < 2; ++list) {
    const DrawListState& l = list ? DrawListB : DrawListA;
    uint32_t rows = Ram32(l.rowCount);
    for (uint32_t r = 0; r < rows; ++r) {
      const uint8_t* rec = Ptr(Ram32(l.rows + r * draw_row::kSize + draw_row::kRecord));
      if (Rd16(rec + draw_record::kKind) != kRecordTextured) continue;
      if (Rd16(rec + draw_record::kTextureSelect) != (list ? 240 : 224)) (list ? look.selectB : look.selectA) = false;
    }
  }
  g_looks.push_back(look);
}

// One frame of the fight as the test sees it afterwards.
struct FrameRecord {
  int32_t x1, x2, z1, facing1;
  uint32_t move1, move2, action1;
  int32_t head1, foot1, footHigh1, root1;
  bool matricesAgree;
  bool operator==(const FrameRecord& o) const {
    return x1 == o.x1 && x2 == o.x2 && z1 == o.z1 && facing1 == o.facing1 && move1 == o.move1 && move2 == o.move2 &&
           action1 == o.action1 && head1 == o.head1 && foot1 == o.foot1 && footHigh1 == o.footHigh1 &&
           root1 == o.root1 && matricesAgree == o.matricesAgree;
  }
};

class GameSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    testing::resetArena();
    Ld_ResetForTests();
    Fdat_ResetForTests();
    content::arena::restoreBuiltinTables();
    content::arena::restoreBuiltinMoveTables();
    dir_ = std::make_unique<testsupport::TempDir>("arenafight");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
    std::string error;
    ASSERT_TRUE(content::arena::writeDataSet(dir_->path(), &error)) << error;
    // The fight's rows: the test's control and drawing tasks, no computer opponent.
    TaskCreationTable.rows[6].routine = sceneFrame;
    TaskCreationTable.rows[15].routine = noOpponentAi;
    TaskCreationTable.rows[16].routine = controlEntryP1;
    TaskCreationTable.rows[17].routine = controlEntryP2;
    for (Routine& r : g_modes) r = fightMode;
    g_modes[0] = enterFight;
    g_MainModes = g_modes;
    DrawTaskCallTable.selectSprites = lookIntoTheLists;
    g_looks.clear();
    g_sceneFrames = 0;
    g_modeFrames = 0;
    // A back buffer of the test's own, drawn into every frame.
    pixels_.assign(640u * 480u, 0);
    BackBuffer.surface = pixels_.data();
    BackBuffer.pitch = 640;
    for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * 640;
    g_DrawThisFrame = 1;
    Ras_BuildTables();
    Disp_SetSizeParameters(kSizeHigh);
  }
  void TearDown() override {
    BackBuffer.surface = nullptr;
    g_DrawThisFrame = 0;
    testing::resetArena();
    content::arena::restoreBuiltinTables();
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }

  // Runs the game side frame by frame, the pad words set as the keyboard layer
  // would before each pass.
  std::vector<FrameRecord> run() {
    std::vector<FrameRecord> out;
    for (int frame = 1; frame <= kFrames; ++frame) {
      std::fill(pixels_.begin(), pixels_.end(), 0);  // the scene clears the screen
      ConsolePadWords.port[0].pad = static_cast<uint16_t>(~scriptedPad(frame));
      ConsolePadWords.port[1].pad = 0xFFFF;
      Main_Enter();
      EXPECT_EQ(GameExitCode, static_cast<uint32_t>(kExitFrame)) << frame;
      EXPECT_FALSE(Main_Halted()) << frame;
      const uint8_t* f1 = FighterP1();
      const uint8_t* f2 = FighterP2();
      FrameRecord r{};
      r.x1 = JointX(f1, 0);
      r.z1 = JointZ(f1, 0);
      r.x2 = JointX(f2, 0);
      r.facing1 = Facing(f1);
      r.move1 = MoveNumber(f1);
      r.move2 = MoveNumber(f2);
      r.action1 = CurrentAction(f1);
      r.head1 = JointY(f1, 2);
      r.root1 = JointY(f1, 0);
      r.foot1 = std::min(JointY(f1, 12), JointY(f1, 15));
      r.footHigh1 = std::max(JointY(f1, 12), JointY(f1, 15));
      r.matricesAgree = true;
      for (const uint8_t* f : {f1, f2}) {
        for (int j = 0; j < 16; ++j) {
          const int32_t* m = reinterpret_cast<const int32_t*>(JointMatrixAt(f, j));
          r.matricesAgree = r.matricesAgree && m[9] == JointX(f, j) && m[10] == JointY(f, j) && m[11] == JointZ(f, j);
          // A rotation: every row of length one (0x10000), within the rounding.
          for (int row = 0; row < 3; ++row) {
            double len = std::sqrt(double(m[3 * row]) * m[3 * row] + double(m[3 * row + 1]) * m[3 * row + 1] +
                                   double(m[3 * row + 2]) * m[3 * row + 2]);
            r.matricesAgree = r.matricesAgree && std::fabs(len - 65536.0) < 64;
          }
        }
      }
      out.push_back(r);
    }
    return out;
  }

  testing::CallRecorder recorder_;
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string old_;
  std::vector<uint8_t> pixels_;
};

int firstFrame(const std::vector<FrameRecord>& rec, int from, uint32_t move) {
  for (int i = from; i < static_cast<int>(rec.size()); ++i) {
    if (rec[static_cast<size_t>(i)].move1 == move) return i + 1;
  }
  return -1;
}

TEST_F(GameSideTest, PlayerOneWalksInPunchesKicksAndCrouches) {
  const std::vector<FrameRecord> rec = run();
  ASSERT_EQ(rec.size(), static_cast<size_t>(kFrames));
  const uint32_t stance1 = static_cast<uint32_t>(mv::kOwnMoves[kCharacter1][0]);
  const uint32_t stance2 = static_cast<uint32_t>(mv::kOwnMoves[kCharacter2][0]);
  // Before the walk both stand in their stances where the set-up put them.
  const FrameRecord& start = rec[30];
  EXPECT_EQ(start.move1, stance1);
  EXPECT_EQ(start.move2, stance2);
  EXPECT_NEAR(start.x1, -72090, 0x800);
  EXPECT_NEAR(start.x2, 72090, 0x800);
  EXPECT_NEAR(start.foot1, 0x1400, 0x800);  // on the floor
  // Walking toward player 2: the root moves along +x, steadily.
  const FrameRecord& walked = rec[119];
  EXPECT_GT(walked.x1 - start.x1, 0x8000);
  EXPECT_LT(walked.x1, walked.x2);
  EXPECT_NEAR(walked.z1, 0, 0x800);
  EXPECT_NEAR(fx::Sx16(static_cast<uint32_t>(walked.facing1)), -0x4000, 0x400);  // still facing player 2
  for (int i = 41; i < 120; ++i) {
    EXPECT_LT(rec[static_cast<size_t>(i)].foot1, 0x2800) << i;  // a foot on the floor at every step
    EXPECT_GE(rec[static_cast<size_t>(i)].x1, rec[static_cast<size_t>(i - 1)].x1 - 0x80) << i;
  }
  // The punch starts right after B, plays out, and the stance comes back.
  const int punch = firstFrame(rec, 160, static_cast<uint32_t>(mv::kJab));
  EXPECT_GE(punch, 170);
  EXPECT_LE(punch, 173);
  EXPECT_EQ(rec[static_cast<size_t>(punch - 1)].action1, static_cast<uint32_t>(mv::kJab));
  EXPECT_EQ(rec[215].move1, stance1);
  EXPECT_EQ(rec[215].action1, 0x10000u);
  // The kick.
  const int kick = firstFrame(rec, 215, static_cast<uint32_t>(mv::kHighKick));
  EXPECT_GE(kick, 220);
  EXPECT_LE(kick, 223);
  int32_t highest = 0;
  for (int i = kick; i < kick + 12; ++i) {
    highest = std::max(highest, rec[static_cast<size_t>(i)].footHigh1);
  }
  EXPECT_GT(highest, 0x9999);  // the kicking foot above 0.6
  // Walking again, then the second punch and kick at closer range.
  EXPECT_GT(rec[330].x1, rec[250].x1 + 0x4000);
  EXPECT_LT(rec[330].x1, rec[330].x2 - 0x6000);  // still in front of player 2
  EXPECT_GE(firstFrame(rec, 340, static_cast<uint32_t>(mv::kJab)), 350);
  EXPECT_GE(firstFrame(rec, 390, static_cast<uint32_t>(mv::kHighKick)), 400);
  // Crouching: down, held low, then up again.
  EXPECT_EQ(rec[470].move1, static_cast<uint32_t>(mv::kCrouch));
  EXPECT_LT(rec[470].head1, start.head1 - 0x4000);
  EXPECT_NEAR(rec[520].head1, start.head1, 0x1000);
  // Walking back: away from player 2, still facing it, a foot on the floor.
  EXPECT_LT(rec[579].x1, rec[529].x1 - 0x4000);
  for (int i = 531; i < 580; ++i) {
    EXPECT_LT(rec[static_cast<size_t>(i)].foot1, 0x2800) << i;
    EXPECT_LE(rec[static_cast<size_t>(i)].x1, rec[static_cast<size_t>(i - 1)].x1 + 0x80) << i;
    EXPECT_NEAR(fx::Sx16(static_cast<uint32_t>(rec[static_cast<size_t>(i)].facing1)), -0x4000, 0x400) << i;
  }
  EXPECT_EQ(rec[599].move1, stance1);
  // Player 2 stood its ground all along (from the frame its queued stance was taken).
  for (int i = 2; i < kFrames; ++i) {
    EXPECT_EQ(rec[static_cast<size_t>(i)].move2, stance2) << i;
    EXPECT_NEAR(rec[static_cast<size_t>(i)].x2, 72090, 0x800) << i;
  }
  // Every joint matrix held its joint's position and a rotation (from the first
  // frame the fighters were built).
  for (int i = 1; i < kFrames; ++i) EXPECT_TRUE(rec[static_cast<size_t>(i)].matricesAgree) << i;
  // The draw lists held faces of both fighters in every frame once they were
  // drawn, each list with its player's texture select.
  ASSERT_GE(g_looks.size(), static_cast<size_t>(kFrames - 2));
  for (size_t i = 2; i < g_looks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(g_looks[i].rowsA, 20u);
    EXPECT_GT(g_looks[i].rowsB, 20u);
    EXPECT_TRUE(g_looks[i].selectA);
    EXPECT_TRUE(g_looks[i].selectB);
  }
}

// With the flat-shaded "Original" models the fighters show in the back buffer;
// two runs of the same input give the same fight and the same last picture.
TEST_F(GameSideTest, TheSameInputGivesTheSameFight) {
  g_ModelSet = 1;
  const std::vector<FrameRecord> first = run();
  const std::vector<uint8_t> picture = pixels_;
  EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](uint8_t p) { return p != 0; }), 2000);
  TearDown();
  SetUp();
  g_ModelSet = 1;
  const std::vector<FrameRecord> second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_TRUE(first[i] == second[i]) << i;
  }
  EXPECT_TRUE(picture == pixels_);
}

}  // namespace
}  // namespace arena
