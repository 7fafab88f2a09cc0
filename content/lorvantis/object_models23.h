// This build's own models and descriptor parts of the second and third stages' objects
// (the gas tank's pylons, the tram, the gate, the jeep and the boats, the car pieces
// and their damaged forms, the harbour, the building's doors, signs, fans, lift and
// lights, the wall that bursts and its cart, the cans and bottles worth points, and the
// climax's props, BOSS's armoured car and SKAR's flying body). The object tables take
// them in with the other kinds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/lorvantis/models.h"
#include "content/lorvantis/object_data.h"

namespace content::lorvantis {

// One descriptor: its parts as indices into the pool of models, with their offsets,
// angles and the hit spheres and boxes.
struct KindParts {
  int number;  // the descriptor number (a kind 0-94, or 96-109)
  std::vector<int> parts;
  std::vector<std::array<float, 3>> offsets;
  std::vector<std::array<int16_t, 3>> angles;
  std::vector<ObjectHitSphere> spheres;
  std::vector<ObjectHitBox> boxes;
};
struct StageKinds {
  std::vector<Model> pool;
  std::vector<KindParts> kinds;
};
// The third stage's conveyor (kind 49): its belt's height over its base and half its
// length along its z (its heading's direction).
constexpr float kConveyorTop = 0.98f, kConveyorHalfLength = 2.4f;

// The descriptors of the second and third stages' kinds, the damaged pieces 96-101 and
// the fan's frames 102-109.
const StageKinds& stage23Kinds();

// The climax's own models (indices into the same pool).
struct ClimaxModels {
  int carParts[10];      // hull, turret, left gun, right gun, six wheels
  int carBrokenTurret, carDamagedGun, carBrokenGun, carHeavyHull, carWreckHull;
  int carWeapon, aimSight[4];
  int skarLaunchers[4];
  int structureBase, structurePieces[kStructurePieceModels];
  int backdrop[6];
};
const ClimaxModels& climaxModels();

}  // namespace content::lorvantis
