// Turning toward the target and the pose layer.
#include "arena/fighters/pose_layer.h"

#include <algorithm>
#include <cstring>

#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/motion.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/workram_map.h"
#include "content/arena/fighter_content.h"

namespace arena {

namespace {

// Turns a fighter toward its target heading and lays an offset pose over its decoded pose. The
// turn picks one rule from both fighters' state bits, limits the angle by it, then rotates
// position and facing together. The pose half works on four blocks in the fighter's record:
// CopyPoseLayers fills them and sets the weight to 1.0, and ApplyPoseLayer steps that stored
// weight and adds the chosen block to a copy of the pose. Weight and kind carry over between
// calls, so the blocks must be filled before the first one is applied. The Fgt_ forms take their
// records from the emulated registers.
int32_t d16(int32_t v) { return fx::Sx16(static_cast<uint32_t>(v)); }

// Which angle is taken and how it is limited. Opponent is only a step on the way: TurnToTarget
// replaces it by Cone or Free before the switch.
enum class Turn { None, Free, Match, Reaction, Cone, Opponent };

int32_t free135(int32_t t) {
  // From about 135 degrees (0x6000) on, the angle is moved by half a circle, so the back is turned
  // to the target instead of the front. For example t = 0x7000 becomes -0x1000 and is then clamped
  // to -1820.
  if (static_cast<uint16_t>(t + 0x5FFF) >= 0xBFFE) t = d16(t + 0x8000);
  return std::clamp(t, -kFreeTurnLimit, kFreeTurnLimit);
}

}  // namespace

void TurnToTarget(uint8_t* f, const uint8_t* o) {
  uint32_t st = F32(f, fgt::kState), su = F32(f, fgt::kStatus), ost = F32(o, fgt::kState);
  int32_t override = FS16(f, fgt::kTargetHeadingOverride);
  // An override of 0 means none, so a heading of exactly 0 cannot be given through the override.
  int32_t h = override != 0 ? override : FS32(f, fgt::kTargetHeading);
  int32_t b = FS32(f, fgt::kBodyHeading);
  if ((st & fgt::kStHoldHeading) || ((st & fgt::kStJump) && (st & fgt::kStAirborne))) return;
  Turn kind = Turn::None;
  int32_t cone = kConeTurnLimit;
  if (su & fgt::kSuReaction) {
    if (ost & fgt::kStFalling) return;
    kind = Turn::Reaction;
  } else {
    if ((st & fgt::kStFalling) || !(su & fgt::kSuTurnAllowed) || (st & fgt::kStFloorNext)) return;
    if ((st & fgt::kStLying) && !(st & fgt::kStAttacking) && (ost & fgt::kStAttacking) && (ost & fgt::kStAirborne))
      return;
    if (st & fgt::kStGuarding) {
      kind = Turn::Opponent;
    } else if (st & fgt::kStNoContact) {
      if (!(st & fgt::kStWindUp)) return;
      kind = Turn::Match;
    } else if (st & fgt::kStWindowPassed) {
      kind = Turn::Free;
    } else if ((st & 0x1000) ||
               (st & (fgt::kStJump | fgt::kStAttacking | fgt::kStWindUp)) == (fgt::kStJump | fgt::kStWindUp)) {
      kind = Turn::Opponent;
    } else if ((ost & (fgt::kStFalling | fgt::kStAirborne)) == (fgt::kStFalling | fgt::kStAirborne) ||
               (st & fgt::kStFreeTurn)) {
      kind = Turn::Free;
    } else if (!(st & fgt::kStWindUp) || (ost & fgt::kStEndAtLanding)) {
      return;
    } else {
      kind = Turn::Cone;
    }
    // Against an opponent whose move ends at landing the turn is nearly frozen, at 91 units or
    // half a degree; otherwise it gets the free limit of about 10 degrees.
    if (kind == Turn::Opponent) {
      if (ost & fgt::kStEndAtLanding) {
        kind = Turn::Cone;
        cone = kNarrowConeTurnLimit;
      } else {
        kind = Turn::Free;
      }
    }
  }
  int32_t t = 0;
  switch (kind) {
    case Turn::Free:
      t = free135(d16(h - b));
      break;
    case Turn::Match:
      // Uses the difference of the two facings, not the target heading, so the fighter lines up
      // with the opponent's direction.
      t = free135(d16(FS32(o, fgt::kFacing) - FS32(f, fgt::kFacing)));
      break;
    case Turn::Reaction:
      t = d16(h - b);
      // Past a quarter circle the back is nearer to the heading than the front, so the turn goes
      // to the back: t = 0x5000 becomes -0x3000, then -546.
      if (d16(t + 0x4000) < 0) t = d16(t + 0x8000);
      t = std::clamp(t, -kReactionTurnLimit, kReactionTurnLimit);
      break;
    case Turn::Cone:
      t = d16(h - b);
      // Only targets within 60 degrees (0x2AAB) to either side are followed. The unsigned compare
      // tests both ends at once.
      if (static_cast<uint16_t>(t + 0x2AAB) > 0x5556) return;
      t = std::clamp(t, -cone, cone);
      break;
    default:
      return;
  }
  bool anchored = (su & fgt::kSuAnchored) != 0;
  // The position is swung about the root joint by the same angle as the facing, so the root stays
  // where it is. An anchored fighter in a mode other than 1 changes its facing only.
  if (!anchored || F8(f, fgt::kAnchorMode) == 1) {
    int32_t rx = JointX(f, 0), rz = JointZ(f, 0);
    int32_t dx = FS32(f, fgt::kPosX) - rx, dz = FS32(f, fgt::kPosZ) - rz;
    int32_t c = fx::Cos(t), s = fx::Sin(t);
    SetFS32(f, fgt::kPosX, rx + Fx_Mul(c, dx) - Fx_Mul(s, dz));
    SetFS32(f, fgt::kPosZ, rz + Fx_Mul(s, dx) + Fx_Mul(c, dz));
  }
  SetFS32(f, fgt::kFacing, fx::AngleAdd(FS32(f, fgt::kFacing), t));
}

void Fgt_TurnToTarget() { TurnToTarget(Ptr(Cpu.r[14]), Ptr(Cpu.r[13])); }

void CopyPoseLayers(uint8_t* f) {
  const content::arena::PoseLayerSources* src = content::arena::g_PoseLayerSources;
  uint16_t id = CharacterId(f);
  for (int k = 0; k < 4; ++k) {
    uint8_t* block = f + fgt::kPoseLayers + fgt::kPoseLayerBytes * k;
    // Without a table, with an id out of range or with an empty entry the block is zeroed, so
    // nothing from an earlier character stays in it.
    const int32_t* values = (src && id < content::arena::kCharacterCount) ? src->blocks[id][k] : nullptr;
    if (values) {
      std::memcpy(block, values, 4 * content::arena::kPoseLayerValues);
    } else {
      std::memset(block, 0, 4 * content::arena::kPoseLayerValues);  // no layer: the pose stays as decoded
    }
  }
  SetFS32(f, fgt::kPoseLayerWeight, 0x10000);
}

void Fgt_CopyPoseLayers() { CopyPoseLayers(Ptr(Cpu.r[14])); }

namespace {

// (n + 1) as the signed 16-bit count the weight steps divide by (never 0).
int32_t count16(int32_t n) {
  // n = -1 would give 0 and is made 1, so the step then takes the whole remaining difference.
  int32_t d = static_cast<int16_t>(static_cast<uint16_t>(n + 1));
  return d == 0 ? 1 : d;
}

}  // namespace

void ApplyPoseLayer(uint8_t* f) {
  uint8_t* area = RamPtr((F8(f, fgt::kPlayer) & 1) ? fight::kPoseScratchP2 : fight::kPoseScratchP1);
  // The layer is added to this copy and never to the decoded pose, so offsets cannot pile up.
  // Every early return below still leaves a complete pose in the area.
  std::memcpy(area, f + fgt::kDecodedPose, fgt::kPoseBytes);
  uint8_t kflags = F8(f, fgt::kLayerFlags);
  int32_t w = FS32(f, fgt::kPoseLayerWeight);
  uint8_t kind = F8(f, fgt::kPoseLayerKind);
  bool apply = true;
  // During playback the stored weight and kind are used as they are, without a step.
  if (!(Ram32(wram::kGameState) & wram::kGameStatePlayback)) {
    uint32_t st = F32(f, fgt::kState);
    // Fade length c and step s belong together: 10 steps of 0x1999 make 0xFFFA and 15 of 0x1111
    // make 0xFFFF, both just under 1.0. Change one only with the other.
    int32_t c = (st & fgt::kStFalling) ? 15 : 10;
    int32_t s = (st & fgt::kStFalling) ? 0x1111 : 0x1999;
    int32_t len = FS32(f, fgt::kMoveLength);
    int32_t e = (st & 0x80000) ? std::min(static_cast<int32_t>(F8(f, fgt::kLandingFrame)) + c, len) : len;
    int32_t start = e - c;
    int32_t a = F8(f, fgt::kAttackStart);
    int32_t fr = FS32(f, fgt::kFrame);
    uint8_t out = F8(f, fgt::kLayerKindOut), in = F8(f, fgt::kLayerKindIn);
    auto comingOut = [&] {
      kind = out;
      if (c > a) {
        w -= w / count16(fr);
      } else if (fr > c) {
        w = 0;
        apply = false;
      } else {
        w -= s;
      }
    };
    if ((kflags & 3) == 3 && a != 0) {
      if (fr == a) {
        w = 0;
        // In this branch bit 0 is set, so w = 0 would become a weight of -1.0 further down.
        // Clearing apply is what leaves the pose untouched.
        apply = false;
      } else if (fr < a) {
        comingOut();
      } else {
        kind = in;
        if (kind == 7) {
          comingOut();
        } else if (start < a) {
          // Shares the rest evenly over the frames left, reaching 1.0 at e. With w = 0 and three
          // frames to go the divisors 4, 3, 2, 1 each add 0x4000.
          w += (0x10000 - w) / count16(e - fr);
        } else if (fr <= start) {
          w = 0;
          apply = false;
        } else {
          w += s;
        }
      }
    } else {
      bool entering = (out == 7 && in == 7) || (out != 7 && (in == 7 || fr < e / 2));
      if (entering) {
        kind = out;
        if (start < 0) {
          w -= w / count16(e - fr);
        } else if (fr < c) {
          w -= s;
        }
      } else {
        kind = in;
        if (start < 0) {
          w += (0x10000 - w) / count16(e - fr);
        } else if (!(kflags & 1) || fr > start) {
          w += s;
        }
      }
    }
  }
  // The steps may overshoot either end, and the clamp is what keeps the stored weight in 0-1.0 for
  // the next frame.
  w = std::clamp(w, 0, 0x10000);
  SetFS32(f, fgt::kPoseLayerWeight, w);
  SetF8(f, fgt::kPoseLayerKind, kind);
  if (!apply || ((kflags & 2) && !(kflags & 1))) return;
  // With bit 0 set the layer is taken away rather than added: w = 0x10000 changes nothing, w =
  // 0x8000 subtracts half.
  int32_t weight = (kflags & 1) ? w - 0x10000 : w;
  int blockIndex = kind == 1 ? 1 : kind == 3 ? (TestF32(f, fgt::kStatus, fgt::kSuThrower) ? 3 : 2) : 0;
  const uint8_t* block = f + fgt::kPoseLayers + fgt::kPoseLayerBytes * static_cast<uint32_t>(blockIndex);
  int32_t values[43];
  for (int i = 0; i < 43; ++i) values[i] = RdS32(block + 4 * i);
  if (TestF32(f, fgt::kStatus, fgt::kSuMirrorLayer)) {
    // A mirrored layer: the block through the pose's own mirror rules (read, not
    // written back, so that the block stays as the character's table gave it).
    int32_t m[43];
    m[0] = -values[0];
    m[1] = values[1];
    m[2] = values[2];
    for (int i = 0; i < 40; ++i) {
      const MirrorRule& r = kMirrorRules[i];
      m[3 + i] = r.op == 0 ? values[3 + r.source] : -values[3 + r.source];
    }
    std::memcpy(values, m, sizeof values);
  }
  for (int i = 0; i < 3; ++i) Wr32(area + 4 * i, static_cast<uint32_t>(RdS32(area + 4 * i) + Fx_Mul(weight, values[i])));
  for (int i = 0; i < 40; ++i) {
    // The 64-bit product cannot overflow, and adding 0x8000 rounds to nearest: weight 0x8000 on 3
    // gives 2.
    int64_t v = (static_cast<int64_t>(weight) * values[3 + i] + 0x8000) >> 16;
    uint8_t* p = area + 12 + 2 * i;
    Wr16(p, static_cast<uint16_t>(RdS16(p) + static_cast<int32_t>(v)));
  }
}

void Fgt_ApplyPoseLayer() { ApplyPoseLayer(Ptr(Cpu.r[14])); }

}  // namespace arena
