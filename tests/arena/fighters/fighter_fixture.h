// Shared fixture of the fighter-engine tests: a clean game side, the two fighter
// records set up as the fighter set-up leaves them (character, body, move list,
// pose layers), and the motion area filled from this build's motion files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "arena/fighters/bodies.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "content/arena/writers.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {

// Writes the motion records of the common list and of both players' characters
// into the motion area (image order, as the swapped loads leave them) and fills
// the motion pointer table through the layout lists.
void LoadMotions(int character1, int character2);

// Sets up a fighter as the fighter set-up does: record defaults at (x, 0, 0)
// with `facing`, the character block's body and weight, the move list, the
// colour base and texture select of the player, the pose layers.
void SetUpFighter(int player, int character, int variant, int32_t x, int32_t facing);

// The round constants of the input reset.
void SetRoundConstants();

// Places a motion record (image order) at a WorkRamLow offset and points move
// `move`'s table entry at it.
void PlaceMotion(int move, uint32_t lowOffset, const content::arena::Bytes& image);

// The 640 x 480 projection, empty draw lists, and a camera view matrix (the
// fixed-point one the chains and head pieces draw through) looking along +z
// from `distance` units before the ring's centre at one unit's height.
void SetUpCamera(int32_t distance = 0x50000);
// Faces appended to draw list 0 (A) or 1 (B) since the lists were last reset.
uint32_t FacesInList(int list);

class FighterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  uint8_t* p1() { return FighterP1(); }
  uint8_t* p2() { return FighterP2(); }
  // r14 / r13 for a translated call on `f`.
  void regs(uint8_t* f) {
    Cpu.r[14] = Addr(f);
    Cpu.r[13] = Addr(OpponentOf(f));
  }

  CallRecorder recorder_;
};

}  // namespace arena::testing
