// Pose layers, body-part tables and the built-in models of chains and head pieces.
#include "content/arena/fighter_content.h"

#include <cstring>

#include "content/arena/fighter_art.h"
#include "content/arena/move_library.h"
#include "content/arena/writers.h"

namespace content::arena {

const uint8_t kPartJoint[kBodyParts] = {1,  1,  2,  3,  3,  4,  4,  5,  6,  6,  7,  7,  8,  9,  10,
                                        10, 10, 11, 11, 11, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15};

namespace {

constexpr int32_t fx(double v) { return static_cast<int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }

// --- Pose layers ------------------------------------------------------------------------------
// A character's own layer is its stance's upper body less the common fighting
// stance's: added at full weight over a stance move it gives the character's look;
// the moves fade it in and out (their packed layer bytes).
struct LayerData {
  int32_t own[kCharacterCount][kPoseLayerValues];
  int32_t shared[kPoseLayerValues];
  PoseLayerSources sources;
};

void fillLayers(LayerData& d) {
  const std::array<int32_t, 43> common = poseChannels(fightingStance());
  for (int c = 0; c < kCharacterCount; ++c) {
    const std::array<int32_t, 43> own = poseChannels(characterStance(c));
    int32_t* b = d.own[c];
    // Only the upper body, head and arms (angles 3-22): the legs and the root
    // stay as each move has them, so that the feet keep to the floor.
    for (int i = 3 + 3; i <= 3 + 22; ++i) {
      b[i] = static_cast<int16_t>(static_cast<uint16_t>(own[static_cast<size_t>(i)] - common[static_cast<size_t>(i)]));
    }
    d.sources.blocks[c][0] = b;
    for (int k = 1; k < 4; ++k) d.sources.blocks[c][k] = d.shared;
  }
}

const LayerData& layers() {
  static LayerData d{};
  static const bool filled = (fillLayers(d), true);
  (void)filled;
  return d;
}

// --- Body parts ---------------------------------------------------------------------------------
const int kPartRadius[kBodyParts] = {31, 31, 32, 20, 15, 20, 15, 17, 20, 15, 20, 15, 17, 33, 31,
                                     29, 26, 29, 24, 21, 20, 17, 31, 29, 26, 29, 24, 21, 20, 17};
// Offsets along the bone (x) of each part, by a unit body. The lowest shin parts
// (19, 27) stay clear of the floor margin when the fighter stands, so that a
// standing fighter touches its base level with the feet alone (the standing
// ring-out test asks for exactly the two feet).
const double kPartAlong[kBodyParts] = {0.08, 0.24, 0.12, 0.06, 0.18, 0.05, 0.15, 0.05, 0.06, 0.18,
                                       0.05, 0.15, 0.05, 0.08, 0.07, 0.19, 0.31, 0.08, 0.22, 0.28,
                                       0.0,  0.11, 0.07, 0.19, 0.31, 0.08, 0.22, 0.28, 0.0,  0.11};
const double kBodyScale[kCharacterCount] = {1.0, 1.0, 1.05, 1.03, 1.0, 0.92, 1.0, 0.92, 1.08};

BodyPartTable makeParts(int c) {
  BodyPartTable t{};
  for (int k = 0; k < kBodyParts; ++k) {
    BodyPart& p = t.parts[k];
    int joint = kPartJoint[k];
    double s = kBodyScale[c];
    if (joint == 12 || joint == 15) {
      // The feet: along the facing-aligned foot frame, below the ankle.
      p.x = 0;
      p.y = fx(-0.04);
      p.z = fx(kPartAlong[k] * s);
    } else {
      p.x = fx(kPartAlong[k] * s);
      p.y = 0;
      p.z = 0;
    }
    p.allowance = kPartRadius[k] << 8;
    p.zone = 1u << joint;
  }
  return t;
}

const BodyPartTable kParts[kCharacterCount] = {makeParts(0), makeParts(1), makeParts(2), makeParts(3), makeParts(4),
                                               makeParts(5), makeParts(6), makeParts(7), makeParts(8)};
const BodyPartTables kPartTables = {{&kParts[0], &kParts[1], &kParts[2], &kParts[3], &kParts[4], &kParts[5],
                                     &kParts[6], &kParts[7], &kParts[8]}};

// --- Models -----------------------------------------------------------------------------------------
// A model image with the word before it.
ModelImage imageOf(const FloatModel& m) {
  Bytes b = encodeFloatModel(m);
  ModelImage img;
  img.words.assign(1 + (b.size() + 3) / 4, 0);
  std::memcpy(img.words.data() + 1, b.data(), b.size());
  return img;
}

struct Models {
  ModelImage segments[2][2][2];
  ModelImage pieces[2][2];
  ModelImage sroHeads[2][2][4];
  ChainModels chains;
  HeadPieceModels heads;
};

// The fighters' own shapes (fighter_art.h): a strand of hair and a cloth flap
// hanging from their nodes, the cap of the head piece, SRO's bare head.
void fillModels(Models& m) {
  for (int set = 0; set < 2; ++set) {
    for (int v = 0; v < 2; ++v) {
      for (int kind = 0; kind < 2; ++kind) m.segments[set][v][kind] = imageOf(chainSegmentModel(set, v, kind));
      m.pieces[set][v] = imageOf(headPieceModel(set, v));
      for (int k = 0; k < 4; ++k) m.sroHeads[set][v][k] = imageOf(sroBareHeadModel(set, v, k));
    }
  }
  for (int set = 0; set < 2; ++set) {
    for (int v = 0; v < 2; ++v) {
      for (int k = 0; k < 2; ++k) m.chains.segment[set][v][k] = &m.segments[set][v][k];
      m.heads.piece[set][v] = &m.pieces[set][v];
      for (int i = 0; i < 4; ++i) m.heads.sroHead[set][v][i] = &m.sroHeads[set][v][i];
    }
  }
}

const Models& models() {
  static Models m;
  static const bool filled = (fillModels(m), true);
  (void)filled;
  return m;
}

}  // namespace

const PoseLayerSources* g_PoseLayerSources = &layers().sources;
const BodyPartTables* g_BodyPartTables = &kPartTables;
const ChainModels* g_ChainModels = &models().chains;
const HeadPieceModels* g_HeadPieceModels = &models().heads;

void restoreBuiltinFighterContent() {
  g_PoseLayerSources = &layers().sources;
  g_BodyPartTables = &kPartTables;
  g_ChainModels = &models().chains;
  g_HeadPieceModels = &models().heads;
}

}  // namespace content::arena
