// The fight judge task (task row 4): once per frame, after both fighters have
// chosen and advanced their actions, it works out how the two fighters stand to
// each other (the relation bits and the line of action), which attacks touch
// the other's body, which attack counts and what it does, and how far
// overlapping bodies are pushed apart. Every frame, also outside a fight, it
// runs the camera's depth step, the two ring-edge tasks and the HUD routine.
//
// r14 is the JudgeRecord (judge_words.h) in all of these; the two fighters are
// taken from its +64 and +68.
#pragma once

#include <cstdint>

#include "arena/judge/judge_words.h"

namespace arena {

// Task entry: clears the record from +60 on, makes Judge_Frame the routine,
// takes the two fighter records, and starts the HUD task when its record is
// active.
void Judge_TaskInit();
// The per-frame routine.
void Judge_Frame();

// r10 = fighter, r5 = destination (its +864): the root point, and the root
// movement of the frame into +1068..+1076.
void Judge_RootPoint();
void Judge_RelationBits();
void Judge_LineOfAction();
// r9, r10, r11 = the results of Judge_BodyCollision.
void Judge_TakeContacts();

// Native forms on a JudgeRecord.
void RootPoint(uint8_t* fighter);
void RelationBits(uint8_t* judge);
void LineOfAction(uint8_t* judge);
void TakeContacts(uint8_t* judge, uint32_t hits1, uint32_t hits2, int32_t deepest);
// The hit-zone word of body part n (0-29) of a fighter: word +16 of record n of
// its body-part table (0 when the fighter has no body data).
uint32_t PartZoneWord(const uint8_t* fighter, int n);

// The fighter records a JudgeRecord names.
inline uint8_t* JudgeFighter1(const uint8_t* judge) { return Ptr(Rd32(judge + jr::kFighter1)); }
inline uint8_t* JudgeFighter2(const uint8_t* judge) { return Ptr(Rd32(judge + jr::kFighter2)); }

}  // namespace arena
