// The action layer: the 40 actions of the ActionTable, each a request entry
// (COM_...) that decides whether a request becomes the fighter's current action,
// and a per-frame handler (ACT_...) that runs it; the action task of each player
// that takes, resolves, dispatches and runs the requests once per frame.
//
// Requests are CommandWords (record.h: bits 0-15 parameter, 16-23 action index,
// 24-31 flags) in three fields of the fighter record: +832 the request of this
// frame, +840 the current action, +1276 the queued request. Other parts of the
// game only write requests (the player control and the computer opponent into
// +832, the judge and the round end into +832 or +1276).
//
// Request entries run with r14 = fighter, r13 = opponent, r10 = action index,
// r11 = parameter, r12 = flag byte; handlers with r9 = action index instead of
// r10. Both may start moves (moves.h).
//
// The action table, the action task and the protocol live in actions.cpp, the
// request entries in requests.cpp, the ground actions' handlers in
// ground_actions.cpp; the jumps', reactions' and throws' handlers have their own
// headers (jumps.h, reactions.h, throws.h).
#pragma once

#include <cstdint>

#include "arena/machine/cpu.h"

namespace arena {

// --- Action indices ------------------------------------------------------------------------
enum ActionIndex : uint32_t {
  kActMotion = 0, kActKamae = 1, kActFWalk = 2, kActBWalk = 3, kActJump = 4, kActFJump = 5, kActBJump = 6,
  kActSyagami = 7, kActTTurn = 8, kActSTurn = 9, kActHGuard = 10, kActLGuard = 11, kActYarare = 12,
  kActDown = 13, kActGuard = 14, kActNage = 15, kActNagerare = 16, kActFSyagami = 17, kActJumpAttack = 18,
  kActSJump = 19, kActHyoke = 20, kActFumikomi = 21, kActFast = 22, kActShift = 23, kActRise = 24,
  kActSFWalk = 25, kActSBWalk = 26, kActBSyagami = 27, kActHiku = 28, kActFTachi = 29, kActBTachi = 30,
  kActSFumikomi = 31, kActSHiku = 32, kActDAttack = 33, kActTarget = 34, kActCancel = 35, kActTarget2 = 36,
  kActRun = 37, kActKaeshi = 38, kActKaesare = 39,
};
constexpr int kActionCount = 40;

// Request flags (bits 24-31 of a CommandWord).
constexpr uint32_t kReqJumpForward = 0x80000000u;
constexpr uint32_t kReqJumpBackward = 0x40000000u;
constexpr uint32_t kReqTowardOpponent = 0x04000000u;
constexpr uint32_t kReqLandingByte = 0x01000000u;  // also COM_RISE's "add to the accumulator"

struct ActionEntry {
  Routine request;  // COM_...
  Routine handler;  // ACT_...
};
extern const ActionEntry ActionTable[kActionCount];
// The 80 routine names, request entry first (read only by the empty debug hook).
extern const char* const ActionNames[2 * kActionCount];

// --- The action task ------------------------------------------------------------------------
// Entry routines of task rows 18 and 19 (r14 = the task record, which is the
// player's fighter record): install the per-frame routine.
void Fgt_ActionTaskP1();
void Fgt_ActionTaskP2();
void Fgt_ActionFrameTaskP1();
void Fgt_ActionFrameTaskP2();
// r14 = fighter: one frame of its actions (nothing while paused or during replay
// playback). Player 1's frame also resolves both fighters' queued requests.
void Fgt_ActionFrame();
// r14 = player 1's fighter, r13 = player 2's: both queued requests taken, then
// throws and reversals resolved.
void Fgt_ResolveClash();
// r9 = a fighter: the queued request moved into the request, or the request
// filtered by the knock-out and lock bits.
void Fgt_TakeQueuedRequest();
// r14 = fighter: a non-zero request handed to its request entry, then cleared.
void Fgt_DispatchRequest();
// r14 = fighter: the handler of a non-zero current action.
void Fgt_RunCurrentAction();
// r14 = fighter: the armed follow-up move started once the frame reaches it.
void Fgt_StepFollowUp();
// r14 = fighter: the frame clamp of an anchored fighter.
void Fgt_FrameClamp();

// Native forms.
void ActionFrame(uint8_t* fighter);
void ResolveClash(uint8_t* p1, uint8_t* p2);
void TakeQueuedRequest(uint8_t* fighter);
void DispatchRequest(uint8_t* fighter);
void RunCurrentAction(uint8_t* fighter);

// --- Request entries --------------------------------------------------------------------------
void COM_MOTION();
void COM_KAMAE();
void COM_FWALK();
void COM_BWALK();
void COM_JUMP();
void COM_FJUMP();
void COM_BJUMP();
void COM_SYAGAMI();
void COM_TTURN();
void COM_STURN();
void COM_HGUARD();
void COM_LGUARD();
void COM_YARARE();
void COM_DOWN();
void COM_GUARD();
void COM_NAGE();
void COM_NAGERARE();
void COM_FSYAGAMI();
void COM_JUMP_ATTACK();
void COM_SJUMP();
void COM_HYOKE();
void COM_FUMIKOMI();
void COM_FAST();
void COM_SHIFT();
void COM_RISE();
void COM_SFWALK();
void COM_SBWALK();
void COM_BSYAGAMI();
void COM_HIKU();
void COM_FTACHI();
void COM_BTACHI();
void COM_SFUMIKOMI();
void COM_SHIKU();
void COM_DATTACK();
void COM_TARGET();
void COM_CANCEL();
void COM_TARGET2();
void COM_RUN();
void COM_KAESHI();
void COM_KAESARE();

// --- Per-frame handlers of the ground actions (the others: the jumps, reactions,
// guards, knock-down, rise, throws and leaps, are in their own files) -------------------
void ACT_MOTION();
void ACT_KAMAE();
void ACT_FWALK();
void ACT_BWALK();
void ACT_SYAGAMI();
void ACT_TTURN();
void ACT_STURN();
void ACT_FSYAGAMI();
void ACT_HYOKE();
void ACT_FUMIKOMI();
void ACT_FAST();
void ACT_SHIFT();
void ACT_SFWALK();
void ACT_SBWALK();
void ACT_BSYAGAMI();
void ACT_HIKU();
void ACT_FTACHI();
void ACT_BTACHI();
void ACT_SFUMIKOMI();
void ACT_SHIKU();
void ACT_DATTACK();
void ACT_CANCEL();
void ACT_RUN();

// Shared pieces of the ground handlers (r14 = fighter), also used by the guards.
void Fgt_WalkStep();         // r10 walk move word, r11 alternative move word
void Fgt_CrouchWalkStep();   // r10 crouch-walk move word, r11 alternative
void Fgt_RestartSameProgress();      // r11 the new move word
void Fgt_RestartMirroredProgress();  // r11
void Fgt_HoldEnd();
void WalkStep(uint8_t* fighter, uint32_t walk, uint32_t alternative);
void CrouchWalkStep(uint8_t* fighter, uint32_t walk, uint32_t alternative);
void RestartSameProgress(uint8_t* fighter, uint32_t move);
void RestartMirroredProgress(uint8_t* fighter, uint32_t move);
// True when the current move +64 is the move of standard slot n.
bool IsSlotMove(const uint8_t* fighter, int slot);

// Fixed move numbers and distances of the ground actions.
constexpr uint32_t kMoveEvade = 55;
constexpr uint32_t kMoveStanceFromGuard = 161;
constexpr uint32_t kMoveCrouchFromGuard = 164;
constexpr uint32_t kMoveLowGuardDown = 165;
constexpr int32_t kRunDistance = 0x30000;
constexpr int32_t kWalkCloseDistance = 0x30000;
constexpr int32_t kCloseFollowUpDistance = 0x18000;

}  // namespace arena
