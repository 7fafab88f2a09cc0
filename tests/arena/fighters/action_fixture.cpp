/*
 * Places two fighters at mirrored positions and steps them directly, with moves from a test table
 * or the built-in set.
 */
#include "tests/arena/fighters/action_fixture.h"

#include "arena/fighters/fight_words.h"
#include "arena/fighters/update.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"

namespace arena::testing {

void ActionTest::SetUp() {
  FighterTest::SetUp();
  SetRam32(fight::kRingHalfSize, 0x40000);
  SetUpFighter(0, 0, 0, -0x10000, -0x4000);
  SetUpFighter(1, 2, 0, 0x10000, 0x4000);
  // Assignment alone would construct the new table before destroying an old one.
  moves_.reset();
  moves_ = std::make_unique<TestMoveTable>();
}

void ActionTest::TearDown() {
  moves_.reset();
  FighterTest::TearDown();
}

void ActionTest::act(uint8_t* f) {
  regs(f);
  ActionFrame(f);
}

void ActionTest::fightFrame() {
  act(p1());
  act(p2());
  // Both actions have run before either update; r14 carries the fighter's address.
  Cpu.r[14] = Addr(p1());
  Fgt_UpdateFrameP1();
  Cpu.r[14] = Addr(p2());
  Fgt_UpdateFrameP2();
}

void ActionTest::useBuiltinMoves(int character1, int character2) {
  // Leaves moves_ null, so a test can't set moves through it afterwards.
  moves_.reset();
  content::arena::restoreBuiltinMoveTables();
  SetUpFighter(0, character1, 0, -0x10000, -0x4000);
  SetUpFighter(1, character2, 0, 0x10000, 0x4000);
  LoadMotions(character1, character2);
}

}  // namespace arena::testing
