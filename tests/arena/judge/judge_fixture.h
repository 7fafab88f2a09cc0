// A fight set up for the judge's tests: both fighter records initialised at their
// round places (player 1 at x = -1.1 facing +x, player 2 at x = +1.1 facing -x),
// each with a character's body data and weight, the JudgeRecord entered, the
// round timer running, and voices queued in the sound state that plays them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/arena/support/arena_testing.h"

namespace arena::testing {

class JudgeFixture : public ::testing::Test {
 public:
  // A character's body data, weight and id into a record.
  static void setCharacter(uint8_t* f, int character, int variant = 0);

 protected:
  void SetUp() override;
  void TearDown() override;
  // The voices queued since the last call (at most three a frame).
  std::vector<int> takeVoices();

  CallRecorder recorder;
  uint8_t* f1 = nullptr;
  uint8_t* f2 = nullptr;
  uint8_t* judge = nullptr;
};

}  // namespace arena::testing
