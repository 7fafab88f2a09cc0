// Fighter set-up from the select result.
#include "arena/fighters/setup.h"

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/control.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "content/arena/fighter_palettes.h"
#include "content/arena/moveset.h"

namespace arena {

// Decides which character and colours each player gets and builds the fighter record from that
// choice. The select result, a signed word per player, is the source: negative means no selection,
// the low three bits give a character and higher bits ask for the boss or the second colour.
// Character ids have to be set before colour variants, and both before textures and the full
// set-up, which index their tables by the two. The control entries run the set-up and then hand
// their task over to the regular control routine. The array here is indexed by stage number less
// one, so stage 3 gives character 5.
const uint8_t kStageCharacter[9] = {4, 2, 5, 1, 7, 3, 6, 0, 8};

namespace {

constexpr int32_t kStartX = 72090;  // about 1.1
// Both boss colour bits together, so either one is enough to ask for the boss.
constexpr uint16_t kBossRequests = 0x30;
constexpr uint16_t kBossFirstColour = 0x10;
constexpr uint16_t kBossSecondColour = 0x20;
constexpr uint16_t kSecondColour = 0x100;

int16_t selectResult(int player) { return RamS16(wram::kSelectResult + 2u * static_cast<uint32_t>(player)); }
void setSelectResult(int player, int16_t v) {
  SetRam16(wram::kSelectResult + 2u * static_cast<uint32_t>(player), static_cast<uint16_t>(v));
}
bool computer(int player) { return Ram8(wram::kComputerFlags + static_cast<uint32_t>(player)) != 0; }

// The character of a stage; a stage number outside 1-9 takes the first stage's.
int stageCharacter() {
  uint8_t stage = Ram8(wram::kStageNumber);
  // Only the local copy is corrected; the stage number in work RAM stays as it was.
  if (stage < 1 || stage > 9) stage = 1;
  return kStageCharacter[stage - 1];
}

// A character id inside the tables (0-8).
int tableCharacter(const uint8_t* f) {
  uint16_t c = CharacterId(f);
  return c < kCharacters ? c : 0;
}
// The variant is 0 for the first colours and -1, stored as 0xFFFF, for the second, so the sign
// alone tells them apart.
bool secondColour(const uint8_t* f) { return FS16(f, fgt::kColourVariant) < 0; }

int16_t variantFor(int player) {
  const uint8_t* f = FighterOf(player);
  const uint8_t* other = FighterOf(1 - player);
  int16_t r = selectResult(player);
  uint16_t id = CharacterId(f);
  bool decided = false;
  int16_t v = 0;
  // A selected boss takes its colours from its own two bits, the first winning if both are set.
  if (id == kBossCharacter && r >= 0) {
    if (r & kBossFirstColour) {
      v = 0;
      decided = true;
    } else if (r & kBossSecondColour) {
      v = -1;
      decided = true;
    }
  }
  if (!decided && !(id == kBossCharacter && r < 0) && !computer(player)) {
    // A result of 0x102 gives character 2 in its second colours.
    v = (r & kSecondColour) ? -1 : 0;
    decided = true;
  }
  // What remains, such as a computer player, takes the second colours only against the same
  // character in its first, so that the two can be told apart.
  if (!decided) v = (CharacterId(other) == id && FS16(other, fgt::kColourVariant) == 0) ? -1 : 0;
  return v;
}

// Math_Random returns its value in r0, so the caller's r0 is saved around the call.
uint32_t random8() {
  uint32_t s0 = Cpu.r[0];
  Math_Random();
  uint32_t v = Cpu.r[0];
  Cpu.r[0] = s0;
  return v;
}

void setCharacterBlock(uint8_t* f, const uint8_t* block) {
  SetF32(f, fgt::kBodyData, Rd32(block));
  SetF32(f, fgt::kFriction, Rd32(block + 4));
}

}  // namespace

int CharacterIdFor(int player) {
  int16_t r = selectResult(player);
  // A boss request is a bit of a selection: no selection (-1) takes the stage's
  // character, whatever its bits say.
  if (r >= 0 && !computer(player) && (r & kBossRequests)) return kBossCharacter;
  if (r >= 0) return r & 7;
  return stageCharacter();
}

void Fgt_SetCharacterIds() {
  for (int p = 0; p < 2; ++p) SetF16(FighterOf(p), fgt::kCharacter, static_cast<uint16_t>(CharacterIdFor(p)));
}

void Fgt_SetColourVariants() {
  // Player order matters: the second pass can see the variant just written for the first player,
  // while the first pass sees whatever the other record held before.
  for (int p = 0; p < 2; ++p) SetF16(FighterOf(p), fgt::kColourVariant, static_cast<uint16_t>(variantFor(p)));
}

void Fgt_ResetSelections() {
  for (int p = 0; p < 2; ++p) {
    // Both sides become computer players without a selection, and the characters below are drawn
    // from 0 to 7.
    SetRam8(wram::kComputerFlags + static_cast<uint32_t>(p), 255);
    setSelectResult(p, -1);
  }
  uint8_t* f1 = FighterP1();
  uint8_t* f2 = FighterP2();
  SetF16(f1, fgt::kCharacter, static_cast<uint16_t>(random8() & 7));
  SetF16(f1, fgt::kColourVariant, 0);
  SetF16(f2, fgt::kCharacter, static_cast<uint16_t>(random8() & 7));
  // Two equal draws put the second fighter in its second colours.
  SetF16(f2, fgt::kColourVariant, CharacterId(f2) == CharacterId(f1) ? 0xFFFF : 0);
}

// First colours take indices 0 to 8 and second colours 9 to 17, so character 3 in its second
// colours is 12.
int32_t TextureIndexOf(const uint8_t* f) { return tableCharacter(f) + (secondColour(f) ? kCharacters : 0); }

void Fgt_LoadTextureP1() { Ld_LoadTexP1(TextureIndexOf(FighterP1())); }
void Fgt_LoadTextureP2() { Ld_LoadTexP2(TextureIndexOf(FighterP2())); }

void CopyCharacterMoves(uint8_t* f) {
  const content::arena::MoveListTable* lists = content::arena::g_MoveLists;
  // Without a move list table the slots keep their previous contents.
  if (!lists) return;
  const uint32_t* words = lists->words[tableCharacter(f)];
  for (int k = 0; k < fgt::kMoveSlotCount; ++k) SetF32(f, fgt::kMoveSlots + 4u * static_cast<uint32_t>(k), words[k]);
}

void Fgt_CopyCharacterMoves() { CopyCharacterMoves(Ptr(Cpu.r[14])); }
void Fgt_SetCharacterBlock() { setCharacterBlock(Ptr(Cpu.r[14]), Ptr(Cpu.r[7])); }

void SetUpPlayerFighter(int player) {
  uint8_t* f = FighterOf(player);
  int c = tableCharacter(f);
  bool second = secondColour(f);
  // The sprite colours into the player's colour-RAM block, then the images.
  if (const content::arena::FighterSpritePalettes* pal = content::arena::g_FighterSpritePalettes) {
    // The palette blocks are ordered like the textures, with all first colours before the second
    // ones. Without the table, colour RAM is left untouched.
    const uint16_t* block = pal->blocks[(second ? kCharacters : 0) + c];
    uint8_t* ram = ColorRam + (player ? 256 : 128);
    for (int k = 0; k < content::arena::kSpritePaletteColours; ++k) ConWr16(ram + 2 * k, block[k]);
  }
  // The routines called below take the fighter in r14, but the control entries need their task
  // there afterwards, so the caller's value is kept until the end.
  uint32_t s14 = Cpu.r[14];
  if (player == 0) Chr_SetupPlayer1(); else Chr_SetupPlayer2();
  Cpu.r[14] = Addr(f);
  setCharacterBlock(f, reinterpret_cast<const uint8_t*>(CharacterBlockOf(c, second ? -1 : 0)));
  CopyCharacterMoves(f);
  SetF8(f, fgt::kColourBase, player ? 80 : 16);
  SetF16(f, fgt::kTextureSelect, player ? 240 : 224);
  // The two players start at mirrored positions, and the last argument changes sign with them.
  Fgt_InitRecordAt(f, player, player ? kStartX : -kStartX, 0, 0, player ? 0x4000 : -0x4000);
  ResetInput(f);
  // r14 is loaded again rather than relied on to survive the calls in between.
  Cpu.r[14] = Addr(f);
  if (player == 0) Fdat_SetPartListsP1(); else Fdat_SetPartListsP2();
  CopyPoseLayers(f);
  Cpu.r[14] = s14;
}

void Fgt_ControlEntryP1() {
  SetUpPlayerFighter(0);
  // r14 is the task again here. Replacing its routine word makes the set-up a one-time step, with
  // Ctl_TaskP1 taking over from then on.
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Ctl_TaskP1));
}

void Fgt_ControlEntryP2() {
  SetUpPlayerFighter(1);
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Ctl_TaskP2));
}

}  // namespace arena
