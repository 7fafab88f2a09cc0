// The basic move choice on the ground and the jump attacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/control_fixture.h"
#include "tests/arena/fighters/move_table_fixture.h"

namespace arena {
namespace {

using testing::EntryMove;
using testing::PadBits;

// The low sixteen bits are clear, so a move number can be added without touching the high part:
// 0xF0000 plus move 700 (0x2BC) gives 0xF02BC.
constexpr uint32_t kThrow = 0xF0000, kDAttack = 0x210000;

using Prep = void (*)(uint8_t* f, uint8_t* o);

// One row of a choice table: a scripted pad history, an optional change to the fighters, and the
// request expected from the last frame of the script.
struct Case {
  const char* what;
  // The earlier entries exist to build up the pad history. "R", "-", "R" makes two separate
  // presses of forward, while "R", "R", "R", "R+P" makes one long hold with a fresh punch on top.
  std::vector<std::string> frames;  // held per frame (Right forward)
  // May be null when the fighters need no change. It runs once, before the first scripted frame.
  Prep prep;
  // 0 is a real expectation here: the choice must leave the fighter without a new request.
  uint32_t request;
};

// run() calls SetUp and TearDown itself for each row, inside the pair that gtest already puts
// around the test body. Both must therefore bear being repeated, including two SetUp calls in a
// row at the start and two TearDown calls at the end.
class GroundChoiceTest : public testing::ControlTest {
 protected:
  void run(const Case& c) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The scripts write forward as Right, so the facing is fixed first. The row's prep comes after
    // it and has the last word on the fighter's state.
    faceRight(p1());
    if (c.prep) c.prep(p1(), p2());
    uint32_t r = 0;
    // Each frame overwrites r, so requests made on the way are not checked. A tap-tap row may well
    // ask for a walk on its first tap and is still judged by its second.
    for (const std::string& s : c.frames) r = frame(PadBits(s));
    EXPECT_EQ(r, c.request);
    TearDown();
  }
};

// Distances are 16.16 fixed point, so 0x18000 is 1.5. Together with justFar, one unit further,
// this pins the limit as inclusive: 0x18000 still gives entry 4, 0x18001 gives entry 3.
void close(uint8_t* f, uint8_t*) { SetFS32(f, fgt::kDistance, 0x18000); }
void justFar(uint8_t* f, uint8_t*) { SetFS32(f, fgt::kDistance, 0x18001); }
// Replaces the whole situation word, so no other situation bit can influence the row.
void facingAway(uint8_t* f, uint8_t*) { SetF32(f, fgt::kSituation, situation::kOpponentBehind); }
void crouched(uint8_t* f, uint8_t*) { SetF32(f, fgt::kState, fgt::kStCrouching); }
// Stands for the first frames of a step: punch then moves from entry 3 to entry 107. Class 2 does
// the same for the crouching step, where punch gives entry 114.
void classOne(uint8_t* f, uint8_t*) { SetF8(f, fgt::kMoveClass, 1); }
void classTwo(uint8_t* f, uint8_t*) { SetF8(f, fgt::kMoveClass, 2); }
// Sets the bit by OR, since the status word holds other flags that have to survive.
void mirrored(uint8_t* f, uint8_t*) { OrF32(f, fgt::kStatus, fgt::kSuMirrored); }

TEST_F(GroundChoiceTest, TheStandingChoices) {
  // The two tap rows bracket the run window. In "R", "-", "R" the presses are 2 frames apart and
  // give a run; with seven empty frames between them they are 8 apart, beyond 7, and give a walk.
  // The mirrored rows expect the bare numbers 70 and 69, with nothing in the high half, unlike the
  // Command values around them.
  const Case cases[] = {
      {"nothing held: the stance", {"-"}, nullptr, Command(kActKamae)},
      {"up: a straight jump", {"U"}, nullptr, Command(kActJump)},
      {"up forward", {"UR"}, nullptr, Command(kActFJump)},
      {"up back", {"UL"}, nullptr, Command(kActBJump)},
      {"guard", {"G"}, nullptr, Command(kActHGuard)},
      {"guard with punch held: the stance", {"-", "G+P"}, nullptr, Command(kActKamae)},
      {"punch, far", {"P"}, nullptr, EntryMove(3)},
      {"punch at exactly 1.5: the close one", {"P"}, close, EntryMove(4)},
      {"punch just beyond 1.5", {"P"}, justFar, EntryMove(3)},
      {"punch with forward pressed now", {"R+P"}, nullptr, EntryMove(141)},
      {"punch with forward held long", {"R", "R", "R", "R+P"}, nullptr, EntryMove(5)},
      {"punch with back held", {"L", "L+P"}, nullptr, EntryMove(7)},
      {"punch facing away", {"P"}, facingAway, EntryMove(23)},
      {"punch in the first frames of a step", {"P"}, classOne, EntryMove(107)},
      {"punch from a crouch", {"P"}, crouched, EntryMove(90)},
      {"kick, far", {"K"}, nullptr, EntryMove(11)},
      {"kick, close", {"K"}, close, EntryMove(12)},
      {"kick forward held long", {"R", "R", "R", "R+K"}, nullptr, EntryMove(13)},
      {"kick with forward pressed now", {"R+K"}, nullptr, EntryMove(143)},
      {"kick with back held", {"L", "L", "L+K"}, nullptr, EntryMove(15)},
      {"kick facing away", {"K"}, facingAway, EntryMove(24)},
      {"kick in the first frames of a step", {"K"}, classOne, kDAttack + EntryMove(109)},
      {"kick from a crouch", {"K"}, crouched, EntryMove(96)},
      {"forward: walk", {"R"}, nullptr, Command(kActFWalk)},
      {"forward tapped twice within 7: run", {"R", "-", "R"}, nullptr, Command(kActRun)},
      {"forward tapped twice within 12 but not 7: walk", {"R", "-", "-", "-", "-", "-", "-", "-", "R"}, nullptr,
       Command(kActFWalk)},
      {"forward while running", {"R"}, [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kAction, Command(kActRun)); },
       Command(kActRun)},
      {"forward while mirrored: the mirrored walk", {"R"}, mirrored, 70},
      {"back: walk back", {"L"}, nullptr, Command(kActBWalk)},
      {"back facing away: turn round", {"L"}, facingAway, Command(kActTTurn)},
      {"back tapped twice: the back step", {"L", "-", "L"}, nullptr, Command(kActHiku)},
      {"back while mirrored", {"L"}, mirrored, 69},
      {"nothing during the step in: nothing", {"-"},
       [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kAction, Command(kActFumikomi)); }, 0},
      {"nothing while turning", {"-"}, [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kAction, Command(kActTTurn)); }, 0},
      {"nothing at the end of the turn", {"-"},
       [](uint8_t* f, uint8_t*) {
         SetF32(f, fgt::kAction, Command(kActTTurn));
         // This flag is the sole difference from the row before: the same turn with the same empty
         // pad goes from no request to the stance.
         SetF32(f, fgt::kState, fgt::kStWindowPassed);
       },
       Command(kActKamae)},
  };
  for (const Case& c : cases) run(c);
}

// Follows the mirrored walk past its end. The standing table shows how it is first requested; here
// the fighter is already in it.
TEST_F(GroundChoiceTest, TheMirroredWalkIsPlayedOnceThenTheWalk) {
  mirrored(p1(), p2());
  // Action and move both hold 70, which together mean that the mirrored walk is being played.
  // Forward then requests nothing, so the walk is not restarted on each frame.
  SetF32(p1(), fgt::kAction, 70);
  SetF32(p1(), fgt::kMove, 70);
  EXPECT_EQ(frame(pad::kRight), 0u);  // still in it
  // Only the move changes. The action is still 70 and the test leaves the mirrored bit set, so the
  // remembered action is what turns the next request into the ordinary walk instead of a second
  // 70.
  SetF32(p1(), fgt::kMove, 0);
  EXPECT_EQ(frame(pad::kRight), Command(kActFWalk));
}

TEST_F(GroundChoiceTest, ThrowsAndReversalsFromThePosition) {
  // The back press is what separates a throw from a punch: the same position with "P" alone gives
  // entry 3. The two reversal rows expect fixed moves, not slot entries: 0x260322 is 0x260000 plus
  // 802, and 0x26035C is 0x260000 plus 860.
  const Case cases[] = {
      // (Back pressed 5 frames before: too late for the back-punch command of slot 34.)
      {"a position throw after a back press",
       {"L", "-", "-", "-", "-", "P"},
       [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kSituation, situation::kPositionAttack); },
       kThrow + EntryMove(126)},
      {"the low-position throw",
       {"L", "-", "-", "-", "-", "P"},
       [](uint8_t* f, uint8_t*) {
         SetF32(f, fgt::kSituation, situation::kPositionAttack);
         // Kind 2 is the sole difference from the row above and changes the throw from entry 126
         // to entry 106.
         SetF8(f, fgt::kPositionKind, 2);
       },
       kThrow + EntryMove(106)},
      {"no back press: the punch",
       {"P"},
       [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kSituation, situation::kPositionAttack); },
       EntryMove(3)},
      {"behind the opponent in a step",
       {"P"},
       [](uint8_t* f, uint8_t*) {
         // With both bits set the throw needs no back press. It also wins over the step attack,
         // since class 1 with punch would otherwise give entry 107.
         SetF32(f, fgt::kSituation, situation::kBehindOpponent | situation::kPositionAttack);
         SetF8(f, fgt::kMoveClass, 1);
       },
       kThrow + EntryMove(128)},
      {"a reversal chance after a back press",
       {"L", "-", "P"},
       [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kSituation, situation::kReversalHigh); },
       0x260322},
      {"the low reversal",
       {"L", "-", "P"},
       [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kSituation, situation::kReversalLow); },
       0x26035C},
  };
  for (const Case& c : cases) run(c);
}

TEST_F(GroundChoiceTest, ThePressOfAFighterThatCouldNotActCountsForThreeFrames) {
  struct Timing {
    int16_t age;
    uint32_t request;
  };
  // Ages 2 and 3 still give the punch, and 4 falls back to the stance, so the limit of three
  // frames is inclusive.
  const Timing cases[] = {{2, EntryMove(3)}, {3, EntryMove(3)}, {4, Command(kActKamae)}};
  for (const Timing& t : cases) {
    SCOPED_TRACE(t.age);
    SetUp();
    frame(pad::kPunch);  // pressed (and the request not taken)
    // Stores one less than the age under test, because the second frame call brings the count up
    // by one: for the row of 3 it stores 2.
    SetF16(p1(), fgt::kAgePunch, static_cast<int16_t>(t.age - 1));
    // The pad is the same as in the frame before, so there is no new press and the age alone
    // decides.
    EXPECT_EQ(frame(pad::kPunch), t.request);  // held, no longer new
    TearDown();
  }
}

TEST_F(GroundChoiceTest, TheCrouchingChoices) {
  // Many rows come in pairs with the same pad and a different posture: "D", "D+K" gives entry 102
  // on the way down and entry 28 with the crouching state set. The leading "D" or "DR" frames make
  // the direction an old hold by the time the button arrives.
  const Case cases[] = {
      {"down: crouch", {"D"}, nullptr, Command(kActSyagami)},
      {"down and guard", {"D", "D+G"}, nullptr, Command(kActLGuard)},
      {"punch going down", {"D+P"}, nullptr, EntryMove(98)},
      {"punch going down, forward", {"DR", "DR", "DR", "DR+P"}, nullptr, EntryMove(100)},
      {"punch going down, back", {"DL", "DL+P"}, nullptr, EntryMove(150)},
      {"punch crouched", {"D", "D+P"}, crouched, EntryMove(26)},
      {"punch crouched, forward", {"DR", "DR", "DR", "DR+P"}, crouched, EntryMove(137)},
      {"kick going down", {"D", "D+K"}, nullptr, EntryMove(102)},
      {"kick going down, forward", {"DR", "DR", "DR", "DR+K"}, nullptr, EntryMove(104)},
      {"kick crouched", {"D", "D+K"}, crouched, EntryMove(28)},
      {"kick crouched, forward", {"DR", "DR", "DR", "DR+K"}, crouched, EntryMove(139)},
      {"punch in the first frames of the crouching step", {"D", "D+P"}, classTwo, kDAttack + EntryMove(114)},
      {"kick in the first frames of the crouching step", {"D", "D+K"}, classTwo, kDAttack + EntryMove(116)},
      {"a low throw from the crouching step", {"D", "D+P"},
       [](uint8_t* f, uint8_t*) {
         // classTwo ignores its second argument, so null will do.
         classTwo(f, nullptr);
         SetF32(f, fgt::kSituation, situation::kPositionAttack);
         // Kind 0 in a position attack turns the punch of the crouching step into throw entry 129;
         // without the position the same pad gives entry 114.
         SetF8(f, fgt::kPositionKind, 0);
       },
       kThrow + EntryMove(129)},
      {"down back: crouch walk back", {"DL"}, nullptr, Command(kActSBWalk)},
      {"down back facing away: crouching turn", {"DL"}, facingAway, Command(kActSTurn)},
      {"down back tapped twice", {"DL", "D", "DL"}, nullptr, Command(kActSHiku)},
      {"down forward: crouch walk", {"DR"}, nullptr, Command(kActSFWalk)},
      {"down forward tapped twice", {"DR", "D", "DR"}, nullptr, Command(kActSFumikomi)},
      {"down during the crouching step: nothing", {"D"},
       [](uint8_t* f, uint8_t*) { SetF32(f, fgt::kAction, Command(kActSFumikomi)); }, 0},
  };
  for (const Case& c : cases) run(c);
}

// The move length is 8, so a quarter is 2 frames. Frame 2 still counts as going down and gives
// entry 98; frame 3 gives the crouched punch, entry 26.
TEST_F(GroundChoiceTest, GoingDownCountsUntilAQuarterOfTheMove) {
  // In the crouch-down move (entry 2) a fighter already in low posture punches
  // as still going down in the first quarter.
  for (auto [frame, request] : {std::pair{2, EntryMove(98)}, {3, EntryMove(26)}}) {
    // The loop variable frame hides the fixture's method of that name, hence this->frame below.
    SCOPED_TRACE(frame);
    SetUp();
    SetF32(p1(), fgt::kState, fgt::kStCrouching);
    SetF32(p1(), fgt::kMove, EntryMove(2));
    SetFS32(p1(), fgt::kFrame, frame);
    SetFS32(p1(), fgt::kMoveLength, 8);
    // Down goes in alone first, so that in the next frame it is an old hold and only the punch is
    // new.
    this->frame(pad::kDown);
    EXPECT_EQ(this->frame(pad::kDown | pad::kPunch), request);
    TearDown();
  }
}

// --- Jump attacks -------------------------------------------------------------------------

// The air attacks of the jump-attack fixture: entries 33-52 as moves 700 + k.
constexpr uint32_t Air(int k) { return 700u + static_cast<uint32_t>(k); }

// Puts player 1 into a jump with a move table of known landing frames. Tests then call takeOff or
// inTheAir to pick the phase, and frame() to get the request. Both helpers write into the state
// SetUp prepared, so they must come after it.
class JumpAttackTest : public testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    faceRight(p1());
    // SetUp may run again while a table is still held. The reset destroys the old table before the
    // new one is built; assignment alone would construct the new one first and run the old
    // destructor after it.
    moves_.reset();
    moves_ = std::make_unique<testing::TestMoveTable>();
    // Air attacks: their landing frames (field 2, cell 2) k - 25, against the frames left.
    for (int k = 33; k <= 52; ++k) {
      content::arena::MoveRecordDesc d = testing::MoveOf(20);
      // The third cell is the landing frame: entry 33 lands at 8, entry 39 at 14 and entry 52 at
      // 27. Distinct values let a test choose how many entries land in time through the frames
      // left.
      d.fields[2] = content::arena::motionControl({1, 0, static_cast<uint8_t>(k - 25), 0, 0, 0});
      moves_->set(static_cast<int>(Air(k)), d);
      SetF32(p1(), fgt::kMoveSlots + 4u * k, Air(k));
    }
    SetF32(p1(), fgt::kState, fgt::kStJump | fgt::kStAirborne);
    SetF32(p1(), fgt::kAction, Command(kActJump));
  }
  void TearDown() override {
    // The table goes before the base fixture is torn down, the reverse of the order in SetUp.
    moves_.reset();
    ControlTest::TearDown();
  }
  // Sub-state 1 is the take-off. The tests use a jump time of 30 for a low jump and 36 for a high
  // one; a negative direction is a jump back. With a window of 6, frame 2 is an early take-off and
  // frame 5 a late one.
  void takeOff(int32_t jumpTime, int32_t direction, int32_t frame, uint8_t window) {
    SetF8(p1(), fgt::kSubState, 1);
    SetFS32(p1(), fgt::kJumpTime, jumpTime);
    SetFS32(p1(), fgt::kJumpDir, direction);
    SetFS32(p1(), fgt::kFrame, frame);
    SetF8(p1(), fgt::kTakeOff, window);
  }
  // Sub-state 2 is the flight. The value left is compared with the landing frames that SetUp gave
  // the entries.
  void inTheAir(int32_t jumpTime, int32_t frame, uint8_t window, int16_t left) {
    SetF8(p1(), fgt::kSubState, 2);
    SetFS32(p1(), fgt::kJumpTime, jumpTime);
    SetFS32(p1(), fgt::kFrame, frame);
    SetF8(p1(), fgt::kTakeOff, window);
    SetF16(p1(), fgt::kFramesToLanding, left);
  }
  std::unique_ptr<testing::TestMoveTable> moves_;
};

TEST_F(JumpAttackTest, AButtonAtTakeOffBecomesTheJumpsAttack) {
  struct Case {
    const char* what;
    int32_t jumpTime, direction, frame;
    uint16_t held;
    // The remembered button: 1 is Punch and 2 is Kick, as the late take-off rows show.
    uint8_t button;  // +7235 before
    uint32_t request;
    uint8_t buttonAfter;
  };
  const uint32_t sjump = 0x130000;
  // A low jump answers a button at once. A high jump waits while Up is held, returning 0 and
  // keeping the remembered button; letting go of Up makes the request and clears it. Remembered
  // Punch 1 thus becomes 0x130000 + 744, entry 44 of the fixture.
  const Case cases[] = {
      {"a low jump with Punch", 30, 0, 2, pad::kPunch, 0, sjump + Air(44), 0},
      {"a low jump with Kick", 30, 0, 2, pad::kKick, 0, sjump + Air(48), 2},
      {"a low jump, nothing", 30, 0, 2, 0, 0, 0, 0},
      {"a high jump, Up still held", 36, 0, 2, pad::kUp, 1, 0, 1},
      {"a high jump, Up let go", 36, 0, 2, 0, 0, sjump, 0},
      {"a high jump, Up let go, Punch remembered", 36, 0, 2, 0, 1, sjump + Air(44), 0},
      {"the late take-off of a high jump, Kick", 36, 0, 5, 0, 2, 0x120000 + Air(38), 0},
      {"the late take-off, Kick, far forward", 36, 0x10000, 5, 0, 2, 0x120000 + EntryMove(147), 0},
      {"the late take-off, Punch, far forward", 36, 0x10000, 5, 0, 1, 0x120000 + EntryMove(146), 0},
      {"the late take-off, Punch, straight up", 36, 0, 5, 0, 1, 0, 0},
      {"the late take-off, nothing", 36, 0, 5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    takeOff(c.jumpTime, c.direction, c.frame, 6);
    // The distance is 3.0 in all rows, so the jump direction alone turns late Kick from entry 38
    // into entry 147.
    SetFS32(p1(), fgt::kDistance, 0x30000);
    SetF8(p1(), fgt::kJumpButton, c.button);
    // An empty previous pad makes whatever the row holds count as newly pressed.
    SetF16(p1(), fgt::kPadHeld, 0);
    EXPECT_EQ(frame(c.held), c.request);
    EXPECT_EQ(F8(p1(), fgt::kJumpButton), c.buttonAfter);
    TearDown();
  }
}

TEST_F(JumpAttackTest, APunchOverAFallingOpponentPounces) {
  struct Case {
    int character;
    int32_t distance;
    uint32_t opponentState;
    uint16_t opponentLeft;
    uint32_t pounce;  // 0: the plain jump attack
  };
  // The rows of character 1 test both sides of two inclusive limits: up to 2.5 (0x28000) move 850,
  // up to 4.0 (0x40000) move 742, beyond that 431. An airborne opponent with 5 frames left is not
  // pounced on; with 0 left it is.
  const Case cases[] = {
      {0, 0x20000, fgt::kStFalling, 0, EntryMove(130)},
      {1, 0x28000, fgt::kStFalling, 0, 850},
      {1, 0x28001, fgt::kStFalling, 0, 742},
      {1, 0x40000, fgt::kStFalling, 0, 742},
      {1, 0x40001, fgt::kStFalling, 0, 431},
      {0, 0x20000, fgt::kStFalling | fgt::kStAirborne, 5, 0},  // still falling through the air
      {0, 0x20000, fgt::kStFalling | fgt::kStAirborne, 0, EntryMove(130)},
      {0, 0x20000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "character " << c.character << " distance " << std::hex << c.distance);
    SetUp();
    SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c.character));
    takeOff(30, 0, 2, 6);
    SetFS32(p1(), fgt::kDistance, c.distance);
    SetF32(p2(), fgt::kState, c.opponentState);
    SetF16(p2(), fgt::kFramesToLanding, c.opponentLeft);
    // A pounce carries an extra 0x4000000 on top of the jump attack's 0x130000: move 850 (0x352)
    // gives 0x4130352. Without a pounce the result is the low jump's ordinary punch, entry 44.
    EXPECT_EQ(frame(pad::kPunch), c.pounce ? 0x4130000 + c.pounce : 0x130000 + Air(44));
    TearDown();
  }
}

TEST_F(JumpAttackTest, AKickJumpingBackPlaysTheBackKickAndBuffersItsFollowUp) {
  SetF16(p1(), fgt::kCharacter, 4);
  takeOff(30, -0x10000, 2, 6);
  EXPECT_EQ(frame(pad::kKick), EntryMove(148));
  SetUp();
  SetF16(p1(), fgt::kCharacter, 4);
  // Written after SetUp so that it replaces the slot's usual move. With move 66 there, the kick
  // requests 35 at once and leaves 0x17000B, which is 0x170000 plus 11, in the buffer for later.
  SetF32(p1(), fgt::kMoveSlots + 4 * 148, 66);
  takeOff(30, -0x10000, 2, 6);
  EXPECT_EQ(frame(pad::kKick), 35u);
  EXPECT_EQ(F32(p1(), fgt::kBufferedRequest), 0x17000Bu);
  // Characters 0, 2 and 3 kick the jump's own kick backward too.
  SetUp();
  takeOff(30, -0x10000, 2, 6);
  EXPECT_EQ(frame(pad::kKick), 0x130000 + Air(48));
  // A back jump with nothing pressed plays entry 77 (unless it is move 30).
  SetUp();
  takeOff(30, -0x10000, 2, 6);
  // The backward direction matters: a straight low jump with nothing pressed requests 0 in the
  // take-off table.
  EXPECT_EQ(frame(0), EntryMove(77));
  EXPECT_EQ(F8(p1(), fgt::kJumpButton), 0);
}

TEST_F(JumpAttackTest, InTheAirOnlyAnAttackThatLandsInTimeIsTaken) {
  // Entry k's landing frame is k - 25.
  struct Case {
    const char* what;
    int32_t jumpTime, frame;
    int16_t left;
    uint16_t held, pressed;
    uint32_t request;
  };
  // The second prefix is the first with 0x1000000 added. It goes with entries 34, 41, 42, 45 and
  // 51, all taken after the window.
  const uint32_t ja = 0x120000, jl = 0x1120000;
  // The landing frame must be below the frames left, not equal to them. Entry 39 lands at 14, so
  // it is refused with 14 left and taken with 15; entry 40 lands at 15 and fails with 14 too. With
  // 20 left, low Punch entry 45, landing at 20, is refused as well.
  const Case cases[] = {
      {"high Kick within the window", 36, 5, 30, 0, pad::kKick, ja + Air(38)},
      {"high Kick after the window, forward held", 36, 8, 30, pad::kRight, pad::kKick, jl + Air(41)},
      {"high Kick after the window, back held", 36, 8, 30, pad::kLeft, pad::kKick, jl + Air(42)},
      {"high Kick after the window, nothing held", 36, 8, 30, 0, pad::kKick, ja + Air(39)},
      {"high Kick, 39 lands too late, 40 too", 36, 8, 14, 0, pad::kKick, 0},
      {"high Kick, 39 just in time", 36, 8, 15, 0, pad::kKick, ja + Air(39)},
      {"high Punch within the window", 36, 5, 30, 0, pad::kPunch, ja + Air(33)},
      {"high Punch after the window", 36, 8, 30, 0, pad::kPunch, jl + Air(34)},
      {"low Kick within the window", 30, 5, 30, 0, pad::kKick, ja + Air(48)},
      {"low Kick after it, forward", 30, 8, 30, pad::kRight, pad::kKick, jl + Air(51)},
      {"low Punch after it", 30, 8, 30, 0, pad::kPunch, jl + Air(45)},
      {"low Punch after it, nothing lands in time", 30, 8, 20, 0, pad::kPunch, 0},
      {"Kick before Punch", 30, 5, 30, 0, pad::kKick | pad::kPunch, ja + Air(48)},
      {"no button", 30, 5, 30, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    inTheAir(c.jumpTime, c.frame, 6, c.left);
    // The held part becomes the previous pad, so in the frame call below only the pressed part is
    // new and the direction counts as an old hold.
    SetF16(p1(), fgt::kPadHeld, c.held);
    EXPECT_EQ(frame(static_cast<uint16_t>(c.held | c.pressed)), c.request);
    TearDown();
  }
  // An entry of 0 is passed over.
  inTheAir(36, 8, 6, 30);
  // Frame 8 is past the window of 6 and no direction is held, the situation in which the table
  // above expects entry 39.
  SetF32(p1(), fgt::kMoveSlots + 4 * 39, 0);
  EXPECT_EQ(frame(pad::kKick), ja + Air(40));
}

}  // namespace
}  // namespace arena
