// The special commands: input sequences with their timing, in both facings, to
// the request of the character's command table (or what the later stages
// choose instead), and the slot conditions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arena/fighters/actions.h"
#include "arena/fighters/command_table.h"
#include "arena/fighters/control.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/select_move.h"
#include "arena/fighters/situation.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/control_fixture.h"

namespace arena {
namespace {

using testing::EntryMove;
using testing::PadBits;

constexpr uint32_t N(uint32_t move) { return Command(kActNage, move); }

class CommandTest : public testing::ControlTest {
 protected:
  // Plays the frames (notation per frame, Right as forward unless the fighter
  // faces left, in which case the script's F and B mean Left and Right) and
  // returns the request of the last frame.
  uint32_t play(const std::vector<std::string>& frames, bool facingLeft) {
    if (facingLeft) faceLeft(p1()); else faceRight(p1());
    uint32_t last = 0;
    for (std::string s : frames) {
      for (char& ch : s) {
        if (ch == 'F') ch = facingLeft ? 'L' : 'R';
        else if (ch == 'B') ch = facingLeft ? 'R' : 'L';
      }
      last = frame(PadBits(s));
    }
    return last;
  }
};

TEST_F(CommandTest, InputSequencesToTheirMoves) {
  struct Case {
    const char* what;
    int character;
    uint32_t situation;
    uint32_t opponentState;
    std::vector<std::string> frames;
    uint32_t request;
  };
  const uint32_t a = 0x10000000, b = 0x04000000, falling = fgt::kStFalling;
  const Case cases[] = {
      // Down-forward together, then Punch within 3 frames, the opponent falling.
      {"down-forward punch on a falling opponent", 0, 0, falling, {"DF", "DF", "DF+P"}, 737},
      {"down-forward punch, the opponent standing", 0, 0, 0, {"DF", "DF", "DF+P"}, EntryMove(100)},
      {"down-forward punch four frames late", 0, 0, falling, {"DF", "DF", "DF", "DF", "DF+P"}, EntryMove(100)},
      // Back, down, forward within 7 frames: a command without a button.
      {"back, down, forward (character 1)", 1, 0, 0, {"B", "-", "D", "-", "F"}, 627},
      {"back, down, forward (character 8)", 8, 0, 0, {"B", "D", "F"}, 627},
      {"back, down, forward, too slow", 1, 0, 0, {"B", "-", "-", "-", "-", "D", "-", "-", "F"}, Command(kActFWalk)},
      {"back, down, forward, an empty slot", 0, 0, 0, {"B", "-", "D", "-", "F"}, Command(kActFWalk)},
      {"forward, down, back (character 1)", 1, 0, 0, {"F", "-", "D", "-", "B"}, 649},
      // ... and with Punch within 13 frames, character 3's throw.
      {"back, down, forward, punch", 3, a, 0, {"B", "-", "D", "-", "-", "F+P"}, N(471)},
      // Dashes: forward tapped twice.
      {"dash punch (character 0)", 0, 0, 0, {"F", "-", "F+P"}, 233},
      {"dash punch (character 3)", 3, 0, 0, {"F", "-", "F+P"}, Command(kActTarget2, 265)},
      {"dash kick (character 4)", 4, 0, 0, {"F", "-", "F+K"}, 862},
      {"dash kick with Up held", 4, 0, 0, {"F", "-", "UF+K"}, Command(kActFJump)},
      {"back dash kick (character 1)", 1, 0, 0, {"B", "-", "B+K"}, 762},
      {"back dash punch (character 2)", 2, a, 0, {"B", "-", "B+P"}, N(760)},
      // Down-forward and Kick.
      {"down-forward kick (character 5)", 5, 0, 0, {"DF", "DF+K"}, 859},
      // Down, then Kick with neither side held.
      {"down, kick (character 2)", 2, 0, 0, {"D", "-", "K"}, 775},
      {"down, forward kick: the forward is held", 2, 0, 0, {"D", "F", "F+K"}, EntryMove(143)},
      // Down let go, then forward and Kick within 5 frames.
      {"down released, forward kick (character 2)", 2, b, 0, {"D", "-", "F", "F+K"}, N(745)},
      // Kick and Guard.
      // Kick and Guard within 3 frames of letting Down go (or crouching), else the plain slot.
      {"kick and guard after down (character 4)", 4, 0, 0, {"D", "-", "K+G"}, 506},
      {"kick and guard (character 4)", 4, 0, 0, {"D", "-", "-", "-", "K+G"}, 411},
      {"kick and guard (character 7)", 7, 0, 0, {"D", "-", "-", "-", "K+G"}, 757},
      // Punch and Guard: the throw of slot 39 needs an attack from the position.
      {"punch and guard, a throw from the position", 1, a, 0, {"-", "P+G"}, N(37)},
      {"punch and guard behind the opponent", 1, a | 0x20000000, 0, {"-", "P+G"}, N(302)},
      {"punch and guard behind a crouching opponent", 1, a | 0x20000000, fgt::kStCrouching | 0x10, {"-", "P+G"},
       N(728)},
      {"punch and guard with no throw: Punch held with Guard", 1, 0, 0, {"-", "P+G"}, Command(kActKamae)},
      // Back then forward with Punch: character 1's throw.
      {"back, forward punch (character 1)", 1, a, 0, {"B", "-", "F+P"}, N(420)},
      // A down press within 10 frames: not the command; the throw from the position instead.
      {"back, forward punch after a down press", 1, a, 0, {"D", "B", "-", "F+P"}, N(EntryMove(126))},
  };
  for (const Case& c : cases) {
    for (bool left : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (left ? ", facing left" : ", facing right"));
      SetUp();
      SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c.character));
      SetF32(p1(), fgt::kSituation, c.situation);
      SetF32(p2(), fgt::kState, c.opponentState);
      EXPECT_EQ(play(c.frames, left), c.request);
      TearDown();
    }
  }
}

TEST_F(CommandTest, ARepeatedDownForwardPunchIsBlockedForEightFrames) {
  SetF32(p2(), fgt::kState, fgt::kStFalling);
  EXPECT_EQ(play({"DF", "DF+P"}, false), 737u);
  SetF32(p1(), fgt::kMove, 737);  // the move runs
  frame(PadBits("DF"));
  SetF32(p1(), fgt::kMove, 0);
  // Again within the block: the later rows decide (forward was pressed twice:
  // the dash punch).
  EXPECT_EQ(play({"-", "DF", "DF+P"}, false), 233u);
  for (int i = 0; i < 12; ++i) frame(0);
  EXPECT_EQ(play({"DF", "DF+P"}, false), 737u);
}

TEST_F(CommandTest, AFailedSlotThrowTurnsThePositionChecksOff) {
  SetF16(p1(), fgt::kCharacter, 1);
  SetF8(p1(), fgt::kCheckDelay, 2);
  play({"-", "P+G"}, false);
  EXPECT_EQ(F8(p1(), fgt::kCheckDelay), 5);
  SetF8(p1(), fgt::kCheckDelay, 7);
  play({"-", "P+G"}, false);
  EXPECT_EQ(F8(p1(), fgt::kCheckDelay), 7);
  // Slot 5 (forward and Punch within 4 frames) likewise.
  SetF16(p1(), fgt::kCharacter, 2);
  SetF8(p1(), fgt::kCheckDelay, 0);
  play({"-", "F", "F+P"}, false);
  EXPECT_EQ(F8(p1(), fgt::kCheckDelay), 5);
  SetF32(p1(), fgt::kSituation, situation::kPositionAttack);
  for (int i = 0; i < 12; ++i) frame(0);  // no dash from the press before
  EXPECT_EQ(play({"-", "F", "F+P"}, false), N(280));
}

TEST_F(CommandTest, TheNoCommandsBitStopsTheTableButNotTheDirectThrow) {
  SetF16(p1(), fgt::kCharacter, 2);
  SetF8(p1(), fgt::kThrowWindow, 5);  // a landed 775 opened the window
  const std::vector<std::string> direct = {"D", "DF", "-", "P+K+G"};  // down, then forward, both within 10
  EXPECT_EQ(play(direct, false), N(259));
  SetUp();
  SetF16(p1(), fgt::kCharacter, 2);
  SetF8(p1(), fgt::kThrowWindow, 5);
  OrF32(p1(), fgt::kStatus, fgt::kSuNoCommands);
  EXPECT_EQ(play(direct, false), N(259));
  EXPECT_EQ(play({"-", "D", "-", "K"}, false), EntryMove(11));  // slot 36 (775) off
  // Without the window the same input is the crouching stance.
  SetUp();
  SetF16(p1(), fgt::kCharacter, 2);
  EXPECT_NE(play(direct, false), N(259));
}

TEST_F(CommandTest, TheNearDashOfPunchKickAndGuardTriesOnlySlot32) {
  SetF16(p1(), fgt::kCharacter, 1);
  SetFS32(p1(), fgt::kDistance, 0x18000);
  EXPECT_EQ(play({"F", "-", "F+PKG"}, false), 504u);
  SetUp();
  SetF16(p1(), fgt::kCharacter, 1);
  SetFS32(p1(), fgt::kDistance, 0x17FFF);
  EXPECT_EQ(play({"F", "-", "F+PKG"}, false), 740u);
  // Character 2 has neither: the row does not fall back to another slot.
  SetUp();
  SetF16(p1(), fgt::kCharacter, 2);
  SetFS32(p1(), fgt::kDistance, 0x17FFF);
  EXPECT_EQ(play({"F", "-", "F+PKG"}, false), Command(kActKamae));
}

TEST_F(CommandTest, TheSlotConditions) {
  struct Case {
    int character, slot;
    uint32_t situation, state, opponentState;
    bool written;
  };
  // Character 2's slot 8: situation b, state s; character 1's slot 41: c and d.
  const Case cases[] = {
      {2, 8, 0x04000000, 0, 0, true},          {2, 8, 0x24000000, 0, 0, false},
      {2, 8, 0x04000000, 0x10, 0, false},      {2, 8, 0x04000000, 0x1, 0, false},
      {1, 41, 0x30000000, 0, 0x10, true},      {1, 41, 0x30000000, 0, 0x18, false},
      {1, 41, 0x10000000, 0, 0x10, false},     {0, 7, 0, 0x1, 0, true},
      {0, 7, 0, 0x8, 0, false},                {0, 1, 0, 0, 0, false},
      {9, 7, 0, 0, 0, false},                  {0, 50, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "character " << c.character << " slot " << c.slot);
    SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c.character));
    SetF32(p1(), fgt::kSituation, c.situation);
    SetF32(p1(), fgt::kState, c.state);
    SetF32(p2(), fgt::kState, c.opponentState);
    SetF32(p1(), fgt::kRequest, 0);
    regs(p1());
    Cpu.r[1] = static_cast<uint32_t>(c.slot);
    Cpu.r[4] = 44;
    Ctl_TryCommandSlot();
    EXPECT_EQ(Cpu.t, c.written ? 0u : 1u);
    EXPECT_EQ(F32(p1(), fgt::kRequest) != 0, c.written);
    EXPECT_EQ(Cpu.r[4], 44u);
  }
}

TEST_F(CommandTest, EveryCommandOfTheTablesNamesAMoveOfTheMoveSet) {
  // Slots 0, 6, 7, 15 and 49 are in the tables but no pattern names them.
  const std::set<int> unread = {0, 6, 7, 15, 49};
  for (int c = 0; c < kCommandTables; ++c) {
    for (int s = 0; s < kCommandSlots; ++s) {
      const CommandEntry& e = CommandTables[c][s];
      if (e.request == kCommandEmpty) continue;
      SCOPED_TRACE(::testing::Message() << "character " << c << " slot " << s);
      EXPECT_NE(CommandConditionAt(e.situation), nullptr);
      EXPECT_NE(CommandConditionAt(e.state), nullptr);
      EXPECT_NE(CommandConditionAt(e.opponentState), nullptr);
      EXPECT_EQ(CommandFlags(e.request), 0u);
      const uint32_t move = CommandParam(e.request) & 0x3FFF;
      ASSERT_GE(move, 1u);
      ASSERT_LE(move, 874u);
      if (unread.count(s)) continue;
      EXPECT_TRUE(content::arena::moveAuthored(static_cast<int>(move))) << move;
      switch (CommandIndex(e.request)) {
        case kActNage: {  // a throw names the thrown fighter's move and a damage
          const uint32_t thrown = Move_FieldCell(move, 4, 0);
          EXPECT_TRUE(content::arena::moveAuthored(static_cast<int>(thrown))) << move;
          EXPECT_GT(Move_FieldCell(move, 4, 1), 0u) << move;
          EXPECT_GT(Move_FieldCell(thrown, 2, 2), 1u) << thrown;  // the frame it hits the floor
          break;
        }
        case kActTarget2:  // a slide names its start frame and reach
          EXPECT_GT(Move_FieldCell(move, 6, 4), 0u);
          EXPECT_GT(Move_FieldCell(move, 1, 3), 0x10000u);
          break;
        default:  // an attack
          EXPECT_NE(content::arena::builtinMove(static_cast<int>(move)).fields.count(1), 0u) << move;
          break;
      }
    }
  }
  // The moves the control names beside the tables: the direct throw, the
  // buffered throw, the reversals and character 1's pounces.
  for (int n : {259, 113, 802, 860, 431, 742, 850}) EXPECT_TRUE(content::arena::moveAuthored(n)) << n;
  for (int n : {802, 860}) EXPECT_GT(Move_FieldCell(static_cast<uint32_t>(n), 4, 2), 0x10000u) << n;  // the reach
  for (int n : {431, 742, 850, 572}) EXPECT_GT(Move_FieldCell(static_cast<uint32_t>(n), 6, 2), 0u) << n;  // the leap
}

}  // namespace
}  // namespace arena
