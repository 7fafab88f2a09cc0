// This build's own fighter content beside the moves: the per-character pose-layer
// blocks, the body-part tables (the hit spheres on the joints), and the built-in
// polygon models of the hair and cloth segments and of the head pieces.
// Each family is reached through one pointer so that a test can put its own in
// place.
#pragma once

#include <cstdint>
#include <vector>

#include "content/arena/tables.h"

namespace content::arena {

// --- Pose layers ---------------------------------------------------------------------------
// A source block: three 16.16 translation offsets, then 40 angle offsets.
constexpr int kPoseLayerValues = 43;
struct PoseLayerSources {
  // Per character: its own block, then three that every character shares.
  const int32_t* blocks[kCharacterCount][4];
};
extern const PoseLayerSources* g_PoseLayerSources;

// --- Body-part tables ------------------------------------------------------------------------
// 30 parts of 20 bytes: offset x, y, z in the joint's frame (16.16), height
// allowance (about the part's radius, 16.16), zone bit (1 << the part's joint).
constexpr int kBodyParts = 30;
struct BodyPart {
  int32_t x, y, z;
  int32_t allowance;
  uint32_t zone;
};
static_assert(sizeof(BodyPart) == 20);
struct BodyPartTable {
  BodyPart parts[kBodyParts];
};
// The joint that carries each part.
extern const uint8_t kPartJoint[kBodyParts];
struct BodyPartTables {
  const BodyPartTable* perCharacter[kCharacterCount];
};
extern const BodyPartTables* g_BodyPartTables;

// --- Built-in polygon models ---------------------------------------------------------------------
// Float models in the image order of the geometry (a 32-bit word, then the
// model, as the segment and head-piece lists point at them).
struct ModelImage {
  std::vector<uint32_t> words;  // word 0 precedes the model
};
// Segment models of the chains: by model set (0 "Pravo", 1 "Original"), colour
// variant (0 first, 1 second) and the segment's rest length class (0 hair, 1
// cloth).
struct ChainModels {
  const ModelImage* segment[2][2][2];
};
extern const ChainModels* g_ChainModels;
// Head-piece models: the piece itself by model set and colour variant, and SRO's
// four replacement head models by model set and colour variant.
struct HeadPieceModels {
  const ModelImage* piece[2][2];
  const ModelImage* sroHead[2][2][4];
};
extern const HeadPieceModels* g_HeadPieceModels;

void restoreBuiltinFighterContent();

}  // namespace content::arena
