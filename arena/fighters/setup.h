// Fighter set-up from the select result: which character and colour set each
// player gets and which texture set is loaded, and the control tasks' entry
// routines, which on their first run load the fighter's sprite colours and
// images, install the per-frame control routine and initialise the fighter
// record with the character's data and the starting place. The match flow, the
// replay scene and the ranking display use the same routines.
#pragma once

#include <cstdint>

namespace arena {

// The character of a player without a selection, by stage 1-9.
extern const uint8_t kStageCharacter[9];

// No arguments: +6620 of both fighters from the select results.
void Fgt_SetCharacterIds();
// No arguments: both sides the computer, no selection, random characters.
void Fgt_ResetSelections();
// No arguments: +6580 of both fighters (after the character ids).
void Fgt_SetColourVariants();
// No arguments: the player's texture file (character id, + 9 for the second colour).
void Fgt_LoadTextureP1();
void Fgt_LoadTextureP2();
// The first routine of the control tasks (rows 16 and 17; r14 = the task
// record): the fighter set-up, then Ctl_TaskP1 / Ctl_TaskP2 as the routine.
void Fgt_ControlEntryP1();
void Fgt_ControlEntryP2();
// r7 = a character block, r14 = fighter: +56 := its first word, +6424 := its second.
void Fgt_SetCharacterBlock();
// r14 = fighter: the character's 159-word move list into +5428.
void Fgt_CopyCharacterMoves();

// Native forms.
int CharacterIdFor(int player);  // the id Fgt_SetCharacterIds gives
void SetUpPlayerFighter(int player);
void CopyCharacterMoves(uint8_t* fighter);
// The texture index of a fighter: character id, + 9 for the second colour.
int32_t TextureIndexOf(const uint8_t* fighter);

}  // namespace arena
