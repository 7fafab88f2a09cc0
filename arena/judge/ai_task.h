// The computer opponent's task (task row 15) and its virtual pad.
//
// Once per frame, before the control tasks choose action requests, the opponent
// decides one pad word for each computer-driven fighter (Ai_Decide) and passes
// it through the fighter's PadInputRing into its virtual pad (+7468 newly
// pressed, +7470 held); the control task reads the virtual pad in place of the
// real pad when the side's computer flag is set. Computer pad words carry the
// pad bits in their high byte and the logical directions in the low byte (0x08
// forward, 0x10 back, 0x20 towards, 0x40 away), which Ai_MapByFacing turns into
// left and right; only the high byte reaches the fighter.
#pragma once

#include <cstdint>

namespace arena {

// Logical direction bits of a computer pad word.
constexpr uint16_t kAiForward = 0x08;
constexpr uint16_t kAiBack = 0x10;
constexpr uint16_t kAiTowards = 0x20;
constexpr uint16_t kAiAway = 0x40;

// Task entry (r14 = the task record): both fighters' opponent blocks set up from
// the parameter row of g_StageNumber and g_AiLevel; Ai_Frame becomes the routine.
void Ai_TaskInit();
// Per frame: Ai_Decide for each computer-driven fighter (player 1 first) while
// g_RoundTimer is above 0; otherwise both virtual pads are emptied.
void Ai_Frame();
// The empty hooks at the end of Ai_TaskInit.
void Ai_InitHook1();
void Ai_InitHook2();

// r5 = hold word, r6 = press word, r7 = mask, r12 = r10 = fighter, r9 = opponent.
void Ai_PushRing();
void Ai_PressNow();
// r5 = pad word, r12 = fighter, r9 = opponent.
void Ai_SetVirtualPad();
// r5, r6 = words, r10 = fighter: the mapped left/right bits added to both.
void Ai_MapByFacing();
// r10 = fighter, r6 = press word, r7 = mask: one random word of the fighter's
// poke list pushed, by the level's chance.
void Ai_RandomPoke();
// r4 = time t in frames (16.16), r9 = the fighter: r3 := its height after t
// frames under g_Gravity. r0 and r1 are kept.
void Ai_PredictHeight();

// Native forms.
void AiTaskInit(uint8_t* task);
void AiPushRing(uint8_t* self, const uint8_t* opp, uint32_t hold, uint32_t press, uint32_t mask);
void AiPressNow(uint8_t* self, const uint8_t* opp, uint32_t hold, uint32_t press, uint32_t mask);
void AiSetVirtualPad(uint8_t* self, const uint8_t* opp, uint32_t word);
void AiMapByFacing(const uint8_t* self, uint32_t& a, uint32_t& b);
void AiRandomPoke(uint8_t* self, const uint8_t* opp, uint32_t press, uint32_t mask);
int32_t AiPredictHeight(const uint8_t* fighter, int32_t t);

}  // namespace arena
