// Test support of the background tests: the rotation sets, colour RAM, plane
// textures, stage-background state and display registers back at their start
// values, the 352 x 240 logical screen of the game's start-up, and the game's
// single-precision maths taken from the front end's table (as the game takes it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/lorvantis/support/call_recorder.h"

namespace lorvtest {

// Every record of the background modules at its program-start value, the logical
// screen 352 x 240 with the field of view 0x2AAA, the coefficient table built.
void resetBackground();

class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override { resetBackground(); }
  void TearDown() override { resetBackground(); }
  CallRecorder recorder_;
};

}  // namespace lorvtest
