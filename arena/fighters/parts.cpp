// Part lists and the head pieces.
#include "arena/fighters/parts.h"

#include <cstdlib>
#include <cstring>

#include "arena/data/fdata.h"
#include "arena/data/save.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/shell/settings.h"
#include "content/arena/fighter_content.h"

namespace arena {

// Carries a knocked-off head piece from the hit to rest, and swaps the fighter's head list for one
// without it. KnockOffHeadPiece tests the hit, ReleaseHeadPiece fills the piece record from the
// owner's knock velocity and joint 2, and saveRow stores the launch values by stage and player,
// which Fgt_LoadStageRow can put back. HeadPieceStep then moves and draws the piece, with kBounce
// choosing between flight, bounce and rest. Both players' model lists live in g_lists, and the
// records point into it. The Fgt_ functions mostly take their arguments from Cpu registers and
// pass them to the native forms.
const int32_t kHeadPieceSpin[50] = {
    1024,  2027,  3009,  3971,  4913,  5836,  6740,  7625,  8492,  9341,  10173, 10988, 11786,
    12568, 13334, 14084, 14819, 15539, 16244, 16934, 17610, 18272, 18920, 19555, 20177, 20786,
    21382, 21966, 22538, 23098, 23646, 24183, 24709, 25224, 25728, 26221, 26704, 27177, 27640,
    28093, 28536, 28970, 29395, 29811, 30218, 30616, 31006, 31388, 31762, 32128,
};

// One row per landed frame, read at index 14 - kBounce, so a count of 14 reads row 0 and a count
// of 1 reads row 13. The offset is applied after the heading turn, so it is relative to the
// piece's heading. The last offset is zero, which lets the bounce end at the resting position.
const BounceRow kHeadPieceBounce[14] = {
    {{0, 524, 0}, {30576, 16380, 0}},   {{0, 5701, 0}, {36400, 16380, 0}},  {{0, 9763, 0}, {33852, 16380, 0}},
    {{0, 11795, 0}, {31304, 16380, 0}}, {{0, 12450, 0}, {28756, 16380, 0}}, {{0, 11926, 0}, {26208, 16380, 0}},
    {{0, 10484, 0}, {23660, 16380, 0}}, {{0, 8387, 0}, {23660, 16380, 0}},  {{0, 5766, 0}, {25662, 16380, 0}},
    {{0, 5504, 0}, {27846, 16380, 0}},  {{0, 4587, 0}, {30030, 16380, 0}},  {{0, 3276, 0}, {32214, 16380, 0}},
    {{0, 1703, 0}, {34398, 16380, 0}},  {{0, 0, 0}, {32760, 16380, 0}},
};

namespace {

constexpr int kHeadModels = 8;
constexpr uint32_t kHeadOffsets[kHeadModels] = {0x1750, 0x1F90, 0x2F30, 0x34B0, 0x3A10, 0x3CD0, 0x3F80, 0x4180};

// The lists of the knocked-off heads, per player: SRO's by colour variant and
// model set, and the one of every other character.
struct NativeLists {
  // Indexed by colour variant, then model set, while piece below is indexed by model set first.
  // Eight cells hold exactly the seven possible models and the end mark.
  uint32_t sro[2][2][8];
  uint32_t other[6];
  uint32_t piece[2][2][2];  // count 1, then the model
  uint32_t sroPiece[2][2];
};
// Static storage matters here: fighter and piece records keep the addresses of these arrays
// between frames, and a rebuild writes to the same places.
NativeLists g_lists[2];

// Gives the address of the image's second word, skipping word 0. A null image, or one with fewer
// than two words, gives 0, which the callers treat as no model.
uint32_t modelOf(const content::arena::ModelImage* m) {
  return (m && m->words.size() > 1) ? Addr(m->words.data() + 1) : 0;
}

// Refills every list of one player, whichever character is in use. SelectModelParts then picks
// among them.
void buildLists(int player) {
  NativeLists& n = g_lists[player];
  uint32_t base = Addr(ModelBuffer(player));
  const content::arena::HeadPieceModels* models = content::arena::g_HeadPieceModels;
  for (int v = 0; v < 2; ++v) {
    for (int s = 0; s < 2; ++s) {
      uint32_t* l = n.sro[v][s];
      int k = 0;
      // Absent models are skipped rather than stored as 0, so the list stays compact and the end
      // mark directly follows the last real model.
      auto add = [&](uint32_t a) {
        if (a) l[k++] = a;
      };
      add(models ? modelOf(models->sroHead[s][v][0]) : 0);
      add(models ? modelOf(models->sroHead[s][v][1]) : 0);
      add(base + 0x2F30);
      add(base + 0x34B0);
      add(base + 0x3A10);
      add(models ? modelOf(models->sroHead[s][v][2]) : 0);
      add(models ? modelOf(models->sroHead[s][v][3]) : 0);
      l[k] = 0xFFFFFFFFu;
      uint32_t piece = models ? modelOf(models->piece[s][v]) : 0;
      // A missing model gives count 0, so drawPiece draws nothing for it.
      n.piece[s][v][0] = piece ? 1 : 0;
      n.piece[s][v][1] = piece;
    }
  }
  for (int s = 0; s < 2; ++s) {
    // Takes variant 0 for both colour variants, which is why sroPiece has no variant index.
    uint32_t piece = models ? modelOf(models->piece[s][0]) : 0;
    n.sroPiece[s][0] = piece ? 1 : 0;
    n.sroPiece[s][1] = piece;
  }
  const uint32_t other[] = {0x1750, 0x1F90, 0x2F30, 0x3A10, 0x4180};
  for (int i = 0; i < 5; ++i) n.other[i] = base + other[i];
  n.other[5] = 0xFFFFFFFFu;
}

uint32_t modelSet() { return g_ModelSet ? 1 : 0; }

// Ground height is 0 inside the ring square, edges included, and the floor level outside it.
int32_t groundAt(int32_t x, int32_t z) {
  int32_t h = RamS32(fight::kRingHalfSize);
  return (std::abs(x) <= h && std::abs(z) <= h) ? 0 : RamS32(fight::kFloorLevel);
}

// Relies on the kPlayer byte, not on kOwner, so the byte must be set before the piece is stepped.
uint8_t* ownerOf(const uint8_t* piece) { return FighterOf(F8(piece, head::kPlayer) ? 1 : 0); }

uint8_t* rowOf(const uint8_t* piece) {
  uint8_t stage = Ram8(fight::kStageNumber);
  if (stage < 1 || stage > 9) return nullptr;  // no row for a stage outside 1-9
  uint32_t base = F8(piece, head::kPlayer) ? kHeadPieceRowsP2 : kHeadPieceRows;
  // A row is 8 words, or 32 bytes, and nine rows make the 0x120 between the two players' tables.
  // Stage 3 of player 1 is at kHeadPieceRows + 64.
  return LowPtr(base + 32u * (stage - 1u));
}

// Order of the words in a release row. saveRow and Fgt_LoadStageRow both walk this table, so a
// change of order makes rows already stored read back into the wrong fields.
const uint32_t kRowFields[8] = {head::kVel, head::kVel + 4, head::kVel + 8, head::kStart, head::kStart + 4,
                                head::kStart + 8, head::kSpinRate, head::kHeading};

void saveRow(const uint8_t* piece) {
  if (uint8_t* row = rowOf(piece)) {
    for (int i = 0; i < 8; ++i) Wr32(row + 4 * i, F32(piece, kRowFields[i]));
  }
}

// Begins a new flight at the current position. Velocity is not touched, so the piece keeps the
// sideways speed of its slide, and the count of -1 sends the next step down the flight path.
void restartFall(uint8_t* piece) {
  SetF16(piece, head::kFlightFrames, 0);
  SetF16(piece, head::kBounce, 0xFFFF);
  for (int i = 0; i < 3; ++i) SetF32(piece, head::kStart + 4u * i, F32(piece, head::kPos + 4u * i));
  SetF32(piece, head::kSpinRate, 0x1110);
}

// The horizontal distance between two points: the root of the 16.16 sum of
// squares (twice the root of a quarter of it when the sum overflows).
int32_t horizontal(int32_t dx, int32_t dz) { return fx::Length2(dx, dz); }

void footTest(uint8_t* piece, const int32_t* foot, const uint8_t* footFighter) {
  int32_t px = FS32(piece, head::kPos), py = FS32(piece, head::kPos + 4), pz = FS32(piece, head::kPos + 8);
  int32_t d = horizontal(px - foot[0], pz - foot[2]);
  // Out of reach at 0x3333 (0.2) or more horizontally, or when the foot is 0x3AE1 (about 0.23) or
  // more above the piece. There is no limit for a foot below it.
  if (d >= 0x3333 || foot[1] - py >= 0x3AE1) return;
  if (!TestF32(footFighter, fgt::kState, fgt::kStJump)) {
    // The nearer the foot, the harder the kick: a distance of 0x1333 gives speed 0x2000, and one
    // just under 0x3333 gives almost none. The direction runs from the foot to the piece.
    SetFS32(piece, head::kSlideSpeed, 0x3333 - d);
    SetFS32(piece, head::kSlideDirection, fx::Sx16(static_cast<uint32_t>(Math_AngleBetween(foot[0], foot[2], px, pz))));
  } else {
    // A fighter in the jump state flattens the piece instead of kicking it. The flag stays set
    // until the next release or task start.
    OrF32(piece, head::kFlags, head::kFlattened);
  }
}

// Tests joints 12 and 15 of the owner, then of the opponent. Each kick overwrites speed and
// direction, so the last foot in reach decides.
void feetTest(uint8_t* piece) {
  const uint8_t* owner = ownerOf(piece);
  const uint8_t* other = OpponentOf(owner);
  for (const uint8_t* fighter : {owner, other}) {
    for (int j : {12, 15}) {
      int32_t foot[3] = {JointX(fighter, j), JointY(fighter, j), JointZ(fighter, j)};
      footTest(piece, foot, fighter);
    }
  }
}

void drawPiece(uint8_t* piece) {
  Mtx_Push1();
  Matrix34& m = *MatrixStack1.current;
  Fx_IntsToFloats(&m.r[0][0], reinterpret_cast<const int32_t*>(RamPtr(fight::kViewMatrixFixed)), 12);
  int32_t x = FS32(piece, head::kPos), y = FS32(piece, head::kPos + 4), z = FS32(piece, head::kPos + 8);
  bool flat = TestF32(piece, head::kFlags, head::kFlattened);
  // An unflattened piece is lifted by 0x666 here and lowered by the same amount after the
  // rotations, so it turns about a point 0x666 above its model origin. A flattened one skips both
  // and has its height scaled to 0x4CCC (0.3).
  Mtx_ApplyTranslate(m, x, flat ? y : y + 0x666, z);
  Mtx_ApplyRotate(m, 1, F32(piece, head::kHeading));
  Mtx_ApplyTranslate(m, FS32(piece, head::kBounceOffset), FS32(piece, head::kBounceOffset + 4),
                     FS32(piece, head::kBounceOffset + 8));
  Mtx_ApplyRotate(m, 0, F32(piece, head::kRot));
  Mtx_ApplyRotate(m, 1, F32(piece, head::kRot + 4));
  Mtx_ApplyRotate(m, 2, F32(piece, head::kRot + 8));
  if (flat) {
    Mtx_ApplyScale(m, 0x10000, 0x4CCC, 0x10000);
  } else {
    Mtx_ApplyTranslate(m, 0, -0x666, 0);
  }
  SetRam32(wram::kModelModeA, static_cast<uint32_t>(-2));
  SetRam16(wram::kFixedColourBase, static_cast<uint16_t>(FS8(piece, head::kColourBase)));
  bool second = ownerOf(piece) == FighterP2();
  SetRam16(wram::kTextureSelectA, second ? 0xFFFF : F16(piece, head::kTextureSelect));
  uint32_t list = F32(piece, head::kModelList);
  if (list) {
    uint32_t count = Rd32(Ptr(list));
    // Geo_DrawModel1 takes its model in r4, so the caller's value is kept and put back after the
    // loop.
    uint32_t s4 = Cpu.r[4];
    for (uint32_t i = 0; i < count && i < 4; ++i) {
      uint32_t model = Rd32(Ptr(list + 4 + 4 * i));
      if (!model) continue;
      Cpu.r[4] = model;
      Geo_DrawModel1();
    }
    Cpu.r[4] = s4;
  }
  Mtx_Pop1();
}

// Moves the bounce offset into the position, turning it by the heading first as drawPiece does,
// then clears it. The piece therefore stays where it was drawn, and later slide and ground tests
// use its real place.
void foldBounce(uint8_t* piece) {
  Mtx_Push1();
  Matrix34& m = *MatrixStack1.current;
  Mtx_SetIdentity(m);
  Mtx_ApplyTranslate(m, FS32(piece, head::kPos), FS32(piece, head::kPos + 4), FS32(piece, head::kPos + 8));
  Mtx_ApplyRotate(m, 1, F32(piece, head::kHeading));
  // The scratch words of player 1 carry the offset point, as the transforms read it.
  uint8_t* scratch = RamPtr(fight::kChainScratchP1);
  for (int i = 0; i < 3; ++i) Wr32(scratch + 4 * i, F32(piece, head::kBounceOffset + 4u * i));
  int32_t w[3];
  for (int row = 0; row < 3; ++row) {
    w[row] = Mtx_TransformRow(m, row, RdS32(scratch), RdS32(scratch + 4), RdS32(scratch + 8));
  }
  for (int i = 0; i < 3; ++i) {
    SetFS32(piece, head::kPos + 4u * i, w[i]);
    SetF32(piece, head::kBounceOffset + 4u * i, 0);
  }
  Mtx_Pop1();
}

}  // namespace

uint8_t* HeadPieceOf(int player) {
  uint32_t a = Ram32(player ? kHeadPieceHandleP2 : kHeadPieceHandleP1);
  // Without a task handle, the fixed record address of that player is used.
  return a ? Ptr(a) : RamPtr(player ? kHeadPieceP2 : kHeadPieceP1);
}

// Installs the head list without the piece, so it should be called only for a fighter whose piece
// is off. The piece gets its own model list plus the owner's colour base and texture choice.
void SelectModelParts(uint8_t* f, uint8_t* piece) {
  int player = F8(f, fgt::kPlayer) ? 1 : 0;
  buildLists(player);
  NativeLists& n = g_lists[player];
  int v = FS16(f, fgt::kColourVariant) != 0 ? 1 : 0;
  uint32_t set = modelSet();
  if ((CharacterId(f) & 15) == 1) {
    SetF32(f, fgt::kHeadPartList, Addr(n.sro[v][set]));
    SetF32(piece, head::kModelList, Addr(n.sroPiece[set]));
  } else {
    SetF32(f, fgt::kHeadPartList, Addr(n.other));
    SetF32(piece, head::kModelList, Addr(n.piece[set][v]));
  }
  SetF8(piece, head::kColourBase, F8(f, fgt::kColourBase));
  SetF16(piece, head::kTextureSelect, F16(f, fgt::kTextureSelect));
}

void ReleaseHeadPiece(uint8_t* owner, uint8_t* piece) {
  SetF32(piece, head::kOwner, Addr(owner));
  OrF32(piece, head::kFlags, head::kReleased | head::kReleasedThisRound);
  SelectModelParts(owner, piece);
  ClearF32(piece, head::kFlags, head::kFlattened);
  SetF16(piece, head::kFlightFrames, 0);
  SetF16(piece, head::kBounce, 0xFFFF);
  // Launch speed is the knock velocity times 1.2 horizontally and 1.05 vertically.
  SetFS32(piece, head::kVel, Fx_Mul(FS32(owner, fgt::kKnockVelX), 0x13333));
  SetFS32(piece, head::kVel + 4, Fx_Mul(FS32(owner, fgt::kKnockVelY), 0x10CCC));
  SetFS32(piece, head::kVel + 8, Fx_Mul(FS32(owner, fgt::kKnockVelZ), 0x13333));
  SetFS32(piece, head::kStart, JointX(owner, 2));
  // The flight starts 0x4CCC (0.3) above joint 2. kPos is not written here; the first step
  // computes it from kStart.
  SetFS32(piece, head::kStart + 4, JointY(owner, 2) + 0x4CCC);
  SetFS32(piece, head::kStart + 8, JointZ(owner, 2));
  for (int i = 0; i < 3; ++i) {
    SetF32(piece, head::kBounceOffset + 4u * i, 0);
    SetF32(piece, head::kRot + 4u * i, 0);
  }
  // Uses the vertical velocity stored above, so it must come after it: a faster rise gives a
  // faster spin.
  SetFS32(piece, head::kSpinRate, Fx_Mul(FS32(piece, head::kVel + 4), 0x11C71));
  SetF32(piece, head::kHeading, F32(owner, fgt::kSavedFacing));
}

// Returns true only when the piece comes off now. It needs save flag 229 equal to 1, one of bits
// 1-8 in the attack word received, a character whose low three bits are 1 or 7, and a piece not
// already released this round.
bool KnockOffHeadPiece(uint8_t* f) {
  if (SaveRecord()[kSaveFlag229] != 1) return false;
  uint32_t judge = Ram32(kJudgeHandle);
  int player = F8(f, fgt::kPlayer) ? 1 : 0;
  uint32_t attack = judge ? Rd32(Ptr(judge) + kJudgeAttackWordP1 + 4u * player) : 0;
  if (!(attack & 0x1FE)) return false;
  uint16_t c = CharacterId(f) & 7;
  if (c != 1 && c != 7) return false;
  uint8_t* piece = HeadPieceOf(player);
  if (TestF32(piece, head::kFlags, head::kReleasedThisRound)) return false;
  OrF32(f, fgt::kStatus, fgt::kSuHeadPieceOff);
  ClearF32(piece, head::kFlags, head::kHold);
  // Must precede saveRow, which uses this byte to choose the player's table.
  SetF8(piece, head::kPlayer, static_cast<uint8_t>(player));
  ReleaseHeadPiece(f, piece);
  saveRow(piece);
  return true;
}

void HeadPieceStep(uint8_t* piece) {
  if (!TestF32(piece, head::kFlags, head::kReleased)) return;
  bool hold = TestF32(piece, head::kFlags, head::kHold);
  bool flight;
  if (hold) {
    // Cancels the increment below, so a held piece is computed again for the same flight frame and
    // hangs still.
    SetF16(piece, head::kFlightFrames, static_cast<uint16_t>(FS16(piece, head::kFlightFrames) - 1));
    flight = true;
  } else {
    flight = FS16(piece, head::kBounce) == -1;
  }
  bool landed = !flight;
  if (flight) {
    int32_t frames = FS16(piece, head::kFlightFrames) + 1;
    SetF16(piece, head::kFlightFrames, static_cast<uint16_t>(frames));
    int32_t t = static_cast<int32_t>(static_cast<uint32_t>(frames) << 16);
    int32_t x = FS32(piece, head::kStart) + Fx_Mul(FS32(piece, head::kVel), t);
    int32_t z = FS32(piece, head::kStart + 8) + Fx_Mul(FS32(piece, head::kVel + 8), t);
    // Height is start + velocity * t - 0x164 * t * t, with t in whole frames as 16.16. After 10
    // frames the last term is 356 * 100 = 35600, about 0.54.
    int32_t y = FS32(piece, head::kStart + 4) + Fx_Mul(FS32(piece, head::kVel + 4), t) - Fx_Mul(0x164, Fx_Mul(t, t));
    // Frame 1 reads entry 0, and from frame 50 on the last entry is reused, so the spin stops
    // there.
    int index = frames - 1 < 0 ? 0 : frames - 1 > 49 ? 49 : frames - 1;
    // The table is in 1/1024 units of the spin rate, with steps that shrink by about 2% a frame.
    // With rate 0x1110, frame 2 gives 4368 * 2027 >> 10 = 8646. The unsigned product avoids signed
    // overflow.
    uint32_t spin = static_cast<uint32_t>(FS32(piece, head::kSpinRate)) * static_cast<uint32_t>(kHeadPieceSpin[index]);
    SetFS32(piece, head::kRot, static_cast<int32_t>(spin) >> 10);
    SetFS32(piece, head::kPos, x);
    SetFS32(piece, head::kPos + 8, z);
    int32_t ground = groundAt(x, z);
    if (ground < y) {
      SetFS32(piece, head::kPos + 4, y);
    } else {
      // A normal landing starts the 14 bounce frames. Under hold the count goes up by one and the
      // bounce code below takes it down again, so a bounce at 5 shows row 8 each frame and stays
      // at 5.
      SetF16(piece, head::kBounce, hold ? static_cast<uint16_t>(FS16(piece, head::kBounce) + 1) : 14);
      SetFS32(piece, head::kPos + 4, ground);
      for (int i = 0; i < 3; ++i) SetF32(piece, head::kVel + 4u * i, 0);
      landed = true;
    }
  }
  if (landed) {
    int16_t b = FS16(piece, head::kBounce);
    if (b > 0) {
      int row = 14 - b;
      if (row >= 0 && row < 14) {
        const BounceRow& r = kHeadPieceBounce[row];
        for (int i = 0; i < 3; ++i) {
          SetFS32(piece, head::kBounceOffset + 4u * i, r.offset[i]);
          SetFS32(piece, head::kRot + 4u * i, r.rotation[i]);
        }
      }
      SetF16(piece, head::kBounce, static_cast<uint16_t>(b - 1));
      if (b - 1 == 0) foldBounce(piece);
    }
    // The slide, every frame after the landing.
    feetTest(piece);
    // Speed drops by 0x42F a frame and stops at 0, so a kick of 0x2000 lasts 8 frames. Direction 0
    // points along +z.
    int32_t dir = FS32(piece, head::kSlideDirection), speed = FS32(piece, head::kSlideSpeed);
    int32_t vz = Fx_Mul(fx::Cos(dir), speed), vx = Fx_Mul(-fx::Sin(dir), speed);
    SetFS32(piece, head::kVel, vx);
    SetFS32(piece, head::kVel + 8, vz);
    int32_t x = FS32(piece, head::kPos) + vx, z = FS32(piece, head::kPos + 8) + vz;
    SetFS32(piece, head::kPos, x);
    SetFS32(piece, head::kPos + 8, z);
    speed -= 0x42F;
    SetFS32(piece, head::kSlideSpeed, speed < 0 ? 0 : speed);
    // The piece has slid past the ring edge and the ground is now lower. It falls with the slide
    // velocity just stored and the vertical velocity zeroed at landing, and the stage row is
    // overwritten with this new start.
    if (groundAt(x, z) < FS32(piece, head::kPos + 4)) {
      restartFall(piece);
      saveRow(piece);
    }
  }
  drawPiece(piece);
}

void Fgt_SetCharPointersBoth() {
  uint32_t s14 = Cpu.r[14];
  uint8_t* p1 = FighterP1();
  uint8_t* p2 = FighterP2();
  // With this bit clear, Fgt_SelectModelPartsBoth leaves the fighter's lists alone until a piece
  // is knocked off again.
  ClearF32(p1, fgt::kStatus, fgt::kSuHeadPieceOff);
  Cpu.r[14] = Addr(p1);
  Fdat_SetPartListsP1();
  ClearF32(p2, fgt::kStatus, fgt::kSuHeadPieceOff);
  Cpu.r[14] = Addr(p2);
  Fdat_SetPartListsP2();
  Cpu.r[14] = s14;
}

void Fgt_SelectModelPartsBoth() {
  for (int p = 0; p < 2; ++p) {
    uint8_t* f = FighterOf(p);
    if (TestF32(f, fgt::kStatus, fgt::kSuHeadPieceOff)) SelectModelParts(f, HeadPieceOf(p));
  }
}

void Fgt_SelectModelParts() { SelectModelParts(Ptr(Cpu.r[14]), Ptr(Cpu.r[12])); }

void Fgt_KnockOffHeadPiece() { KnockOffHeadPiece(Ptr(Cpu.r[4])); }

void Fgt_ReleaseHeadPiece() { ReleaseHeadPiece(Ptr(Cpu.r[11]), Ptr(Cpu.r[12])); }

void Fgt_LoadStageRow() {
  uint8_t* owner = Ptr(Cpu.r[11]);
  uint8_t* piece = Ptr(Cpu.r[12]);
  // Release comes first because it writes the same eight fields; the row then replaces them. For a
  // stage outside 1-9 the values from the release remain.
  ReleaseHeadPiece(owner, piece);
  SetF8(piece, head::kPlayer, F8(owner, fgt::kPlayer) ? 1 : 0);
  if (const uint8_t* row = rowOf(piece)) {
    for (int i = 0; i < 8; ++i) SetF32(piece, kRowFields[i], Rd32(row + 4 * i));
  }
}

void Fgt_SaveStageRow() { saveRow(Ptr(Cpu.r[12])); }
void Fgt_RestartHeadPieceFall() { restartFall(Ptr(Cpu.r[12])); }

void Fgt_HeadPieceStart() {
  uint8_t* piece = Ptr(Cpu.r[14]);
  // Keeps only bit 31, so the released marks are gone: HeadPieceStep returns at once until a
  // release, and a new knock-off is allowed.
  SetF32(piece, head::kFlags, F32(piece, head::kFlags) & 0x80000000u);
  Wr32(piece + kTaskRoutine, RoutineWord(Fgt_HeadPieceStep));
}

void Fgt_HeadPieceTaskP1() {
  // Set before the start routine, which leaves this byte alone; the steps use it to find the owner
  // and the stage row.
  SetF8(Ptr(Cpu.r[14]), head::kPlayer, 0);
  Fgt_HeadPieceStart();
}

void Fgt_HeadPieceTaskP2() {
  SetF8(Ptr(Cpu.r[14]), head::kPlayer, 1);
  Fgt_HeadPieceStart();
}

void Fgt_HeadPieceStep() { HeadPieceStep(Ptr(Cpu.r[14])); }
void Fgt_HeadPieceFeetTest() { feetTest(Ptr(Cpu.r[14])); }

void Fgt_HeadPieceFootTest() {
  uint8_t* piece = Ptr(Cpu.r[14]);
  const uint8_t* foot = Ptr(Cpu.r[5]);
  int32_t pos[3] = {RdS32(foot), RdS32(foot + 4), RdS32(foot + 8)};
  // The piece's position is the one in the record; r6-r8 carry the same values.
  footTest(piece, pos, Ptr(Cpu.r[9]));
}

}  // namespace arena
