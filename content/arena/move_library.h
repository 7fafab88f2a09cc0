// The authored moves of this build's move set (internal to content/arena): each
// a move record and its motion, and which motion file carries the motion.
#pragma once

#include <vector>

#include "content/arena/moveset.h"
#include "content/arena/poses.h"

namespace content::arena {

constexpr int kCommonFile = -1;

struct AuthoredMove {
  int number = 0;
  int file = kCommonFile;  // -1 MOT__COM.BIN, 0-8 the character's MOT file
  MoveRecordDesc record;
  MotionRecordDesc motion;
};

// Every authored move, in rising move number, made afresh on each call.
std::vector<AuthoredMove> authorMoves();
// The standard move words of a character's move list (159 words).
std::vector<uint32_t> authorMoveList(int character);
// The fighting stance the common moves start from and return to.
Pose fightingStance();
// The stance of a character (its own standing move).
Pose characterStance(int character);

}  // namespace content::arena
