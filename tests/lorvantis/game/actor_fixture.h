// Test support of the actor, enemy, target, scoring and effect tests: a fixture whose
// game holds this build's common model set (the people, the effects) and common
// motions, read through the game's own loaders, with the view of a rail camera that
// stands at the origin looking along +z; and small helpers that spawn a person, aim a
// gun and run the frame's actor work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lorvantis/game/actor.h"
#include "lorvantis/game/spawn.h"
#include "tests/lorvantis/game/services_double.h"

namespace gametest {

class ActorTest : public GameTest {
 protected:
  void SetUp() override;
  // The view of the rail camera as it is (P3d focal length at its field of view).
  void applyView();
  // A person of `body` at `depth` in front of the camera (facing it) with the script.
  lorv::EnemySpawnEntry entry(uint8_t body, const uint8_t* script, float depth, float side = 0) const;
  lorv::ActorRecord* spawn(const lorv::EnemySpawnEntry& e);
  // One frame of the actors as the play frame runs it: the view, the waves, the loop.
  void frame();
  // Player `p` (0 or 1) shoots at the screen offset (x, y) in the next frame.
  void aim(int p, int x, int y);
  void releaseGuns();
  // The sound effects played since the last reset, as slot numbers.
  std::vector<int> effectSlots() const;

  std::vector<lorv::EnemySpawnEntry> entries_;
};

// A script of the given header and steps {state, motion, mirrored, heading}.
struct Step {
  uint8_t state;
  int16_t motion;
  uint8_t mirrored = 0;
  int16_t heading = 0;
};
std::vector<uint8_t> script(uint8_t reactionTable, uint8_t weaponHands, const std::vector<Step>& steps);

}  // namespace gametest
