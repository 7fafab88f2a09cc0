// Attack resolution: which fighter's attack counts this frame, and what it does
// to the defender (touch, guard, repel, half or clean hit; damage, stun,
// reaction request, knockback, sounds and knock-out); then each fighter's
// pending request is latched into its empty queued request.
#pragma once

#include <cstdint>

namespace arena {

// r14 = JudgeRecord, r13 = player 1, r12 = player 2: clears the may-hit bit of a
// fighter whose body heading is more than a quarter turn away from the line of
// action (unless its move may hit behind).
void Judge_FacingFilter();
// r14 = JudgeRecord (loads r13 := player 1, r12 := player 2).
void Judge_ResolveAttacks();
void Judge_TestAttackP1();
void Judge_TestAttackP2();
void Judge_TryAttackP2();
// r13 = attacker, r12 = defender, r14 = JudgeRecord, r2 = the hit-zone word.
void Judge_HitTest();
// r13, r12 = the two fighters: for r13 then r12, an empty +1276 takes +832.
void Judge_IssueReactions();

// Native forms.
void FacingFilter(uint8_t* judge);
void ResolveAttacks(uint8_t* judge);
void HitTest(uint8_t* judge, uint8_t* attacker, uint8_t* defender, uint32_t zone);
void IssueReactions(uint8_t* first, uint8_t* second);

// The hit-sound voices of an attack (for the tests).
constexpr uint32_t kGuardVoice = 7;

}  // namespace arena
