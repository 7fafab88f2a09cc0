// The fighters of the fight scene: their files, set-up and stance requests (the
// player control's share, which the fight scene stands in for).
#include "tests/arena/flow/fight_fighters.h"

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "content/arena/moveset.h"

namespace arena::fightscene {

namespace {

// Indexed by player. LoadFighters gives the loaders the same two numbers that SetUp writes into
// the records, so the files and the records agree.
constexpr int kCharacters[2] = {0, 2};  // RNK, HOL
// Player 2 starts at 120 of the scene's 200, so the run test can find both a full bar and a partly
// lost one.
constexpr int32_t kLives[2] = {200, 120};

void SetUp(int player) {
  uint8_t* f = FighterOf(player);
  const int character = kCharacters[player];
  const CharacterBlock* block = CharacterBlockOf(character, 0);
  SetF16(f, fgt::kCharacter, static_cast<uint16_t>(character));
  SetF16(f, fgt::kColourVariant, 0);
  SetF32(f, fgt::kBodyData, block->bodyData);
  SetFS32(f, fgt::kFriction, block->weight);
  for (int k = 0; k < fgt::kMoveSlotCount; ++k) {
    SetF32(f, fgt::kMoveSlots + 4u * k, content::arena::g_MoveLists->words[character][k]);
  }
  SetF8(f, fgt::kColourBase, player ? 80 : 16);
  SetF16(f, fgt::kTextureSelect, player ? 240 : 224);
  // The two places mirror each other: player 1 gets -72090 and -0x4000, player 2 the same values
  // positive.
  Fgt_InitRecordAt(f, player, player ? 72090 : -72090, 0, 0, player ? 0x4000 : -0x4000);
  OrF32(f, fgt::kStatus, fgt::kSuTurnAllowed);
  SetFS32(f, fgt::kLife, kLives[player]);
  // The part-list calls run with r14 on the fighter record. The caller's value must come back
  // afterwards, because the control entry then writes its next routine through r14 as the task
  // record.
  const uint32_t r14 = Cpu.r[14];
  Cpu.r[14] = Addr(f);
  if (player == 0) {
    Fdat_SetPartListsP1();
  } else {
    Fdat_SetPartListsP2();
  }
  Cpu.r[14] = r14;
  CopyPoseLayers(f);
  SetF32(f, fgt::kQueued, 0x10000);  // placed with a queued stance
}

// Asks again on every pass, but leaves the request word alone while an attack is running.
void Stance(int player) {
  uint8_t* f = FighterOf(player);
  if (!TestF32(f, fgt::kState, fgt::kStAttackRunning)) SetF32(f, fgt::kRequest, 0x10000);
}
void ControlFrameP1() { Stance(0); }
void ControlFrameP2() { Stance(1); }

}  // namespace

void LoadFighters() {
  Ld_SetFighterSlots(kCharacters[0], 0, kCharacters[1], 0);
  Ld_UpdateMotions();
  Ld_UpdateModels();
  Ld_UpdateTextures();
  SetRam16(kFighterP1Offset + fgt::kCharacter, kCharacters[0]);
  SetRam16(kFighterP2Offset + fgt::kCharacter, kCharacters[1]);
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  SetRam32(fight::kGravity, 0x2CA);
  SetRam32(fight::kGravityScale, 0x10000);
  SetRam32(fight::kSlideFriction, 0xA0000);
  // Negative level stored as its two's complement word, 0xFFFF8000.
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(-0x8000));
}

void ControlEntryP1() {
  SetUp(0);
  Chr_SetupPlayer1();
  // Swaps the task's own routine, so the set-up runs once and later passes only ask for the
  // stance.
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(ControlFrameP1));
}

void ControlEntryP2() {
  SetUp(1);
  Chr_SetupPlayer2();
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(ControlFrameP2));
}

}  // namespace arena::fightscene
