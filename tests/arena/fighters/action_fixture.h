// Fixture of the tests of the jump, reaction, guard, knock-down, rise and throw
// actions: two fighters set up as the fighter set-up leaves them, a move table
// of the test's own (a plain record for every move the test does not set), and
// frames of the action task run as the task list runs them.
#pragma once

#include <memory>

#include "arena/fighters/actions.h"
#include "arena/fighters/record.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/fighter_fixture.h"
#include "tests/arena/fighters/move_table_fixture.h"

namespace arena::testing {

class ActionTest : public FighterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of the fighter's action task (frame counters, clash, dispatch,
  // follow-up, handler).
  void act(uint8_t* f);
  // A request dispatched as the action task would, then the handler's frame.
  void request(uint8_t* f, uint32_t word) {
    SetF32(f, fgt::kRequest, word);
    act(f);
  }
  // Both fighters' action frames, then both update frames (move step, turning,
  // flight, floor, timers, skeleton, body parts, situation).
  void fightFrame();
  // Runs fight frames until `done` holds or `limit` frames passed; the frames run.
  template <typename Done>
  int fightUntil(Done done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      fightFrame();
      if (done()) return i;
    }
    return -1;
  }
  // The real move set (the built-in table and its motions) for both fighters.
  void useBuiltinMoves(int character1, int character2);

  std::unique_ptr<TestMoveTable> moves_;
};

}  // namespace arena::testing
