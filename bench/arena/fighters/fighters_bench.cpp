// One frame of the fighter body for both fighters: the move step with its motion
// decode and pose layer, the joint matrices and the hair and cloth chains (their
// segments put into the draw lists), beside a baseline in the same run that only
// does the same joint matrix work in a plain loop: for each fighter 17
// translations, 43 axis rotations and 16 joint stores down the same hierarchy
// with the same angles, and for each chain segment a view load, a translation
// and two rotations.
//
// Both fighters are characters with three chains, walking.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "arena/data/fdata.h"
#include "bench/support/baseline.h"
#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/chains.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/fighters/skeleton.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "content/arena/fighter_content.h"
#include "content/arena/move_numbers.h"
#include "content/arena/moveset.h"
#include "content/arena/tables.h"

namespace {

using namespace arena;
namespace ca = content::arena;

constexpr int kCharacters[2] = {0, 1};  // both with three chains
constexpr int32_t kFarLimit = 0x100000;

// Packs the listed motion images into low work RAM from base and files each one's address in the
// pointer table under its slot. A null list adds nothing and slot -1 ends one. The step to the
// next image uses the listed size, not image.size(), rounded up to 4 bytes: a size of 10 advances
// by 12. An image must therefore fit its rounded size, or the next copy overwrites its tail.
void layOut(const ca::LayoutPair* list, uint32_t base) {
  uint32_t at = base;
  for (int i = 0; list && list[i].slot != -1; ++i) {
    ca::Bytes image = ca::builtinMotionImage(list[i].slot);
    std::memcpy(WorkRamLow + at, image.data(), image.size());
    SetLow32(kMotionPointerTable + 4u * static_cast<uint32_t>(list[i].slot), Addr(WorkRamLow + at));
    at += (static_cast<uint32_t>(list[i].size) + 3u) & ~3u;
  }
}

// Rewinds both record pools to their start and empties the row counts and depth buckets. The chain
// steps add draw entries every frame, so without this they would pile up from one iteration to the
// next.
void resetLists() {
  SetRam32(wram::kNextFreeA, Addr(RamPtr(wram::kRecordsA)));
  SetRam32(wram::kNextFreeB, Addr(RamPtr(wram::kRecordsB)));
  SetRam32(wram::kRowCountA, 0);
  SetRam32(wram::kRowCountB, 0);
  std::memset(&DepthBuckets, 0, sizeof DepthBuckets);
}

// The two fighters walking toward each other in front of a camera, their
// chains built.
void setUpFight() {
  Mtx_ResetForTests();
  ca::restoreBuiltinTables();
  ca::restoreBuiltinMoveTables();
  ca::restoreBuiltinFighterContent();
  Fdat_ResetForTests();
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  Disp_SetSizeParameters(kSizeHigh);
  Geo_Reset3D();
  resetLists();
  SetRam32(wram::kFarLimitA, kFarLimit);
  SetRam32(wram::kFarLimitB, kFarLimit);
  SetRam32(wram::kModelModeA, 0);
  SetRam32(wram::kModelModeB, 0);
  // Nine rotation terms followed by three translation terms in 16.16 fixed point: 0x10000 is 1.0,
  // so this is an unturned view with an offset of (0, -1, 12).
  const int32_t view[12] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000, 0, -0x10000, 0xC0000};
  std::memcpy(RamPtr(fight::kViewMatrixFixed), view, sizeof view);
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(-0x8000));
  SetRam32(fight::kRingHalfSize, 0x40000);

  const ca::MotionLayoutTable* t = ca::g_MotionLayouts;
  // Four bytes per slot. Clearing first leaves zero in the slots that none of the three lists
  // below fills.
  std::memset(WorkRamLow + kMotionPointerTable, 0, 4 * kMotionPointerCount);
  layOut(t->common, 0);
  layOut(t->perCharacter[kCharacters[0]], kMotionBufferP1);
  layOut(t->perCharacter[kCharacters[1]], kMotionBufferP2);

  for (int p = 0; p < 2; ++p) {
    uint8_t* f = FighterOf(p);
    // The record is wiped before anything is written, so the character, body data and move slots
    // must be set after this line. They are in place before the init, move and joint calls that
    // follow.
    std::memset(f, 0, kFighterRecordBytes);
    const int character = kCharacters[p];
    SetF16(f, fgt::kCharacter, static_cast<uint16_t>(character));
    const CharacterBlock* block = CharacterBlockOf(character, 0);
    SetF32(f, fgt::kBodyData, block->bodyData);
    SetFS32(f, fgt::kFriction, block->weight);
    for (int k = 0; k < fgt::kMoveSlotCount; ++k) SetF32(f, fgt::kMoveSlots + 4u * k, ca::g_MoveLists->words[character][k]);
    SetF8(f, fgt::kColourBase, p ? 80 : 16);
    SetF16(f, fgt::kTextureSelect, p ? 240 : 224);
    // The fighters start at x = -1.0 and 1.0, with facings a quarter turn to either side (0x10000
    // is a full turn).
    Fgt_InitRecordAt(f, p, p ? 0x10000 : -0x10000, 0, 0, p ? 0x4000 : -0x4000);
    CopyPoseLayers(f);
    StartMove(f, static_cast<uint32_t>(ca::mv::kWalkNear));
    BuildJoints(f, p + 1);
    // The chain routines take no arguments, so r14 is loaded with this fighter's chain record
    // before they are called. The joints are built beforehand here, as in fighterFrame.
    Cpu.r[14] = Addr(ChainRecordOf(p));
    if (p == 0) {
      Chain_ClearP1();
      Chain_InitP1();
    } else {
      Chain_ClearP2();
      Chain_InitP2();
    }
  }
}

// Advances the frame count by one, then runs move step, joints and chains in that order, so that
// joints come from the new pose and chains follow the new joints. BuildJoints numbers the players
// from 1, FighterOf and ChainRecordOf from 0.
void fighterFrame(int p) {
  uint8_t* f = FighterOf(p);
  SetFS32(f, fgt::kFrame, FS32(f, fgt::kFrame) + 1);
  StepMove(f);
  BuildJoints(f, p + 1);
  Cpu.r[14] = Addr(ChainRecordOf(p));
  if (p == 0) Chain_StepP1(); else Chain_StepP2();
}

// Sums the further counts of the character's chains. Both benchmarks use it, so the baseline's
// segment loop runs as often as its reported counter says.
int chainSegments(int p) {
  int n = 0;
  const CharacterChains& set = kCharacterChains[kCharacters[p]];
  for (int c = 0; c < set.count; ++c) n += set.chains[c].further;
  return n;
}

// Setup runs once, outside the timing. The fighters keep their state between iterations, so
// successive frames of the walk are measured rather than one frame repeated.
void BM_FighterBodyFrameOfTwoFighters(benchmark::State& state) {
  setUpFight();
  benchsupport::measuredAgainst(state, "BM_PlainJointAndSegmentMatrices");
  for (auto _ : state) {
    resetLists();
    fighterFrame(0);
    fighterFrame(1);
    benchmark::DoNotOptimize(WorkRam);
  }
  state.counters["joints"] = 32;
  state.counters["segments"] = chainSegments(0) + chainSegments(1);
  // Where the first fighter's move stood after the last iteration.
  state.counters["frame1"] = MoveFrame(FighterP1());
}
BENCHMARK(BM_FighterBodyFrameOfTwoFighters);

// --- The baseline ---------------------------------------------------------------------------

struct PlainMatrix {
  float r[3][3];
  float t[3];
};

float g_sin[4096];
void buildSines() {
  for (int i = 0; i < 4096; ++i) g_sin[i] = static_cast<float>(std::sin(6.283185307179586 * i / 4096.0));
}
// A turn is 0x10000 and the table has 4096 steps, so the low four bits are dropped. The unsigned
// cast and the mask wrap negative angles: -0x4000 gives index 3072, whose sine is -1.
inline float sinOf(int32_t a) { return g_sin[(static_cast<uint32_t>(a) >> 4) & 4095]; }
// Cosine is the sine a quarter turn, or 1024 entries, further on.
inline float cosOf(int32_t a) { return g_sin[((static_cast<uint32_t>(a) >> 4) + 1024) & 4095]; }

// Moves along the matrix's own axes by passing v through the rotation first, so a joint's offset
// follows its parent's turn. Only t changes.
inline void translate(PlainMatrix& m, const int32_t* v) {
  for (int i = 0; i < 3; ++i) m.t[i] += m.r[i][0] * static_cast<float>(v[0]) + m.r[i][1] * static_cast<float>(v[1]) + m.r[i][2] * static_cast<float>(v[2]);
}
// Turns the matrix about one of its own axes by mixing the two other columns: axis 0 mixes 1 and
// 2, axis 1 mixes 0 and 2, axis 2 mixes 0 and 1. Since t is untouched, the order of translate and
// rotate calls matters.
inline void rotate(PlainMatrix& m, int axis, int32_t angle) {
  const float c = cosOf(angle), s = sinOf(angle);
  const int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
  for (int i = 0; i < 3; ++i) {
    // Both old values are read first, because the next line overwrites one that the line after
    // still needs.
    const float x = m.r[i][a], y = m.r[i][b];
    m.r[i][a] = x * c + y * s;
    m.r[i][b] = y * c - x * s;
  }
}
inline void store(const PlainMatrix& m, int32_t* out) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[3 * i + j] = static_cast<int32_t>(std::lrint(m.r[i][j] * 65536.0f));
    out[9 + i] = static_cast<int32_t>(std::lrint(m.t[i] * 65536.0f));
  }
}

// The hierarchy: parent, then the rotations (axis, angle index; -1 the facing).
struct Joint {
  // A parent's index must be lower than the joint's own, since one forward pass copies the
  // parent's finished matrix.
  int parent;
  int rotations;
  int axis[4];
  int angle[4];
};
// Angles 0 to 39 are each used once. Joints 12 and 15 apply the facing again ahead of their own
// angles.
const Joint kJoints[16] = {
    {-1, 4, {1, 1, 0, 2}, {-1, 1, 0, 2}},
    {0, 3, {0, 2, 1}, {3, 5, 4}},
    {1, 3, {0, 2, 1}, {6, 8, 7}},
    {1, 3, {0, 2, 1}, {9, 11, 10}},
    {3, 1, {2}, {12}},
    {4, 3, {0, 2, 1}, {13, 15, 14}},
    {1, 3, {0, 2, 1}, {16, 18, 17}},
    {6, 1, {2}, {19}},
    {7, 3, {0, 2, 1}, {20, 22, 21}},
    {0, 3, {0, 2, 1}, {23, 25, 24}},
    {9, 3, {0, 2, 1}, {26, 28, 27}},
    {10, 1, {2}, {29}},
    {11, 4, {1, 0, 2, 1}, {-1, 30, 32, 31}},
    {9, 3, {0, 2, 1}, {33, 35, 34}},
    {13, 1, {2}, {36}},
    {14, 4, {1, 0, 2, 1}, {-1, 37, 39, 38}},
};

// Copies the pose out of the fighter records before timing, so the loop does plain arithmetic on
// the same pose each time and reads no work RAM.
void BM_PlainJointAndSegmentMatrices(benchmark::State& state) {
  setUpFight();
  benchsupport::isBaseline(state);
  buildSines();
  int32_t offsets[2][16][3];
  int32_t angles[2][40];
  int32_t facing[2], position[2][3], root[2][3];
  for (int p = 0; p < 2; ++p) {
    const uint8_t* f = FighterOf(p);
    // Two steps of indirection: the record holds the address of the body data, whose first word is
    // the address of the 16 joint offsets.
    std::memcpy(offsets[p], Ptr(Rd32(Ptr(F32(f, fgt::kBodyData)))), sizeof offsets[p]);
    for (int i = 0; i < 40; ++i) angles[p][i] = FS32(f, fgt::kAngles + 4u * i);
    facing[p] = FS32(f, fgt::kFacing);
    for (int i = 0; i < 3; ++i) {
      position[p][i] = FS32(f, fgt::kPosX + 4u * i);
      root[p][i] = FS32(f, fgt::kRootDispX + 4u * i);
    }
  }
  const int segments = chainSegments(0) + chainSegments(1);
  PlainMatrix view{};
  for (int i = 0; i < 3; ++i) view.r[i][i] = 1.0f;
  view.t[2] = 12.0f * 65536.0f;
  int32_t out[2][16][12];
  int32_t segmentAngles[3] = {0x1200, 0x2400, 0x0800};
  float sink = 0;
  for (auto _ : state) {
    for (int p = 0; p < 2; ++p) {
      PlainMatrix m[16];
      for (int j = 0; j < 16; ++j) {
        const Joint& d = kJoints[j];
        if (d.parent < 0) {
          m[j] = PlainMatrix{};
          for (int i = 0; i < 3; ++i) m[j].r[i][i] = 1.0f;
          translate(m[j], position[p]);
        } else {
          m[j] = m[d.parent];
        }
        if (j == 0) {
          // The facing is applied on its own because the root displacement must run along the
          // turned axes. The loop below therefore starts at k = 1, past the table's -1 entry.
          rotate(m[j], 1, facing[p]);
          translate(m[j], root[p]);
          for (int k = 1; k < d.rotations; ++k) rotate(m[j], d.axis[k], angles[p][d.angle[k]]);
        } else {
          translate(m[j], offsets[p][j]);
          for (int k = 0; k < d.rotations; ++k) {
            rotate(m[j], d.axis[k], d.angle[k] < 0 ? facing[p] : angles[p][d.angle[k]]);
          }
        }
        store(m[j], out[p][j]);
      }
    }
    for (int s = 0; s < segments; ++s) {
      PlainMatrix m = view;
      // Element 9 is where the stored translation begins. Segments alternate between the fighters
      // and cycle through the joints.
      translate(m, out[s & 1][s % 16] + 9);
      rotate(m, 2, segmentAngles[s % 3]);
      rotate(m, 0, segmentAngles[(s + 1) % 3] + 0x4000);
      // Summing values from the finished matrix keeps the compiler from dropping the segment work.
      sink += m.t[0] + m.r[1][2];
    }
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(sink);
  }
  state.counters["joints"] = 32;
  state.counters["segments"] = segments;
}
BENCHMARK(BM_PlainJointAndSegmentMatrices);

}  // namespace
