// The action table, the action task and the request protocol.
#include "arena/fighters/actions.h"

#include "arena/fighters/fight_words.h"
#include "arena/fighters/jumps.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/reactions.h"
#include "arena/fighters/record.h"
#include "arena/fighters/throws.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/workram_map.h"

namespace arena {

// The position is the action index, so the rows must keep the order of ActionIndex: kActNage = 15
// selects COM_NAGE and ACT_NAGE.
const ActionEntry ActionTable[kActionCount] = {
    {COM_MOTION, ACT_MOTION},       {COM_KAMAE, ACT_KAMAE},
    {COM_FWALK, ACT_FWALK},         {COM_BWALK, ACT_BWALK},
    {COM_JUMP, ACT_JUMP},           {COM_FJUMP, ACT_FJUMP},
    {COM_BJUMP, ACT_BJUMP},         {COM_SYAGAMI, ACT_SYAGAMI},
    {COM_TTURN, ACT_TTURN},         {COM_STURN, ACT_STURN},
    {COM_HGUARD, ACT_HGUARD},       {COM_LGUARD, ACT_LGUARD},
    {COM_YARARE, ACT_YARARE},       {COM_DOWN, ACT_DOWN},
    {COM_GUARD, ACT_GUARD},         {COM_NAGE, ACT_NAGE},
    {COM_NAGERARE, ACT_NAGERARE},   {COM_FSYAGAMI, ACT_FSYAGAMI},
    {COM_JUMP_ATTACK, ACT_JUMP_ATTACK}, {COM_SJUMP, ACT_SJUMP},
    {COM_HYOKE, ACT_HYOKE},         {COM_FUMIKOMI, ACT_FUMIKOMI},
    {COM_FAST, ACT_FAST},           {COM_SHIFT, ACT_SHIFT},
    {COM_RISE, ACT_RISE},           {COM_SFWALK, ACT_SFWALK},
    {COM_SBWALK, ACT_SBWALK},       {COM_BSYAGAMI, ACT_BSYAGAMI},
    {COM_HIKU, ACT_HIKU},           {COM_FTACHI, ACT_FTACHI},
    {COM_BTACHI, ACT_BTACHI},       {COM_SFUMIKOMI, ACT_SFUMIKOMI},
    {COM_SHIKU, ACT_SHIKU},         {COM_DATTACK, ACT_DATTACK},
    {COM_TARGET, ACT_TARGET},       {COM_CANCEL, ACT_CANCEL},
    {COM_TARGET2, ACT_TARGET2},     {COM_RUN, ACT_RUN},
    {COM_KAESHI, ACT_KAESHI},       {COM_KAESARE, ACT_KAESARE},
};

// Runs parallel to ActionTable: action i has its names at 2i and 2i + 1, so a change of order
// there must be repeated here.
const char* const ActionNames[2 * kActionCount] = {
    "COM_MOTION", "ACT_MOTION", "COM_KAMAE", "ACT_KAMAE", "COM_FWALK", "ACT_FWALK", "COM_BWALK", "ACT_BWALK",
    "COM_JUMP", "ACT_JUMP", "COM_FJUMP", "ACT_FJUMP", "COM_BJUMP", "ACT_BJUMP", "COM_SYAGAMI", "ACT_SYAGAMI",
    "COM_TTURN", "ACT_TTURN", "COM_STURN", "ACT_STURN", "COM_HGUARD", "ACT_HGUARD", "COM_LGUARD", "ACT_LGUARD",
    "COM_YARARE", "ACT_YARARE", "COM_DOWN", "ACT_DOWN", "COM_GUARD", "ACT_GUARD", "COM_NAGE", "ACT_NAGE",
    "COM_NAGERARE", "ACT_NAGERARE", "COM_FSYAGAMI", "ACT_FSYAGAMI", "COM_JUMP_ATTACK", "ACT_JUMP_ATTACK",
    "COM_SJUMP", "ACT_SJUMP", "COM_HYOKE", "ACT_HYOKE", "COM_FUMIKOMI", "ACT_FUMIKOMI", "COM_FAST", "ACT_FAST",
    "COM_SHIFT", "ACT_SHIFT", "COM_RISE", "ACT_RISE", "COM_SFWALK", "ACT_SFWALK", "COM_SBWALK", "ACT_SBWALK",
    "COM_BSYAGAMI", "ACT_BSYAGAMI", "COM_HIKU", "ACT_HIKU", "COM_FTACHI", "ACT_FTACHI", "COM_BTACHI",
    "ACT_BTACHI", "COM_SFUMIKOMI", "ACT_SFUMIKOMI", "COM_SHIKU", "ACT_SHIKU", "COM_DATTACK", "ACT_DATTACK",
    "COM_TARGET", "ACT_TARGET", "COM_CANCEL", "ACT_CANCEL", "COM_TARGET2", "ACT_TARGET2", "COM_RUN", "ACT_RUN",
    "COM_KAESHI", "ACT_KAESHI", "COM_KAESARE", "ACT_KAESARE",
};

namespace {

// Runs a table routine on `f` with the registers of the protocol, keeping
// r9-r14 as they were.
void callWith(Routine routine, uint8_t* f, uint32_t word, int indexRegister) {
  // Only r9-r14 are restored; whatever the routine leaves in r0-r8 reaches the caller.
  uint32_t saved[6] = {Cpu.r[9], Cpu.r[10], Cpu.r[11], Cpu.r[12], Cpu.r[13], Cpu.r[14]};
  Cpu.r[14] = Addr(f);
  Cpu.r[13] = Addr(OpponentOf(f));
  // The callers pass 10 for request entries and 9 for handlers. Both lie in the saved range; an
  // index outside it would leave a register changed.
  Cpu.r[indexRegister] = CommandIndex(word);
  Cpu.r[11] = CommandParam(word);
  Cpu.r[12] = CommandFlags(word);
  routine();
  Cpu.r[9] = saved[0];
  Cpu.r[10] = saved[1];
  Cpu.r[11] = saved[2];
  Cpu.r[12] = saved[3];
  Cpu.r[13] = saved[4];
  Cpu.r[14] = saved[5];
}

// Holds an anchored fighter's animation back so that its landing frame does not come before the
// landing itself.
void frameClamp(uint8_t* f) {
  if (!TestF32(f, fgt::kStatus, fgt::kSuAnchored)) return;
  if (FS32(f, fgt::kVelY) < 0) ClearF32(f, fgt::kStatus, fgt::kSuLaunched);
  // The highest frame allowed now. With landing frame 20 and 6 frames left it is 20 + 1 - 6 = 15,
  // so frame 15 stands and 16 goes back to 15; with 5 left, 16 is allowed.
  int32_t l = static_cast<int32_t>(F8(f, fgt::kLandingFrame)) + 1 - FS16(f, fgt::kFramesToLanding);
  uint32_t frame = F32(f, fgt::kFrame);
  if (l > 0 && frame <= static_cast<uint32_t>(l)) return;
  // One step back cancels the increment made in ActionFrame, and the test keeps the frame from
  // dropping below the floor.
  if (frame > F8(f, fgt::kClampFloor)) SetF32(f, fgt::kFrame, frame - 1);
}

// An armed frame of 0 means nothing is armed. Otherwise the move waits until the frame counter
// reaches that value, and an empty slot disarms it.
void stepFollowUp(uint8_t* f) {
  uint8_t armed = F8(f, fgt::kArmedFrame);
  if (armed == 0 || FS32(f, fgt::kFrame) < armed) return;
  uint8_t p = F8(f, fgt::kArmedSlot);
  if (p >= fgt::kFollowUpSlotCount) {  // no such slot: disarmed
    SetF8(f, fgt::kArmedFrame, 0);
    return;
  }
  int32_t m = FS16(f, fgt::kFollowUps + 2u * p);
  if (m == 0) {
    SetF8(f, fgt::kArmedFrame, 0);
    return;
  }
  // A slot may hold a second move for close range, which replaces the normal one up to and
  // including kCloseFollowUpDistance; 0 means there is none. The normal move must be non-zero even
  // then, as the test above comes first.
  int32_t close = FS16(f, fgt::kFollowUpsClose + 2u * p);
  if (close != 0 && FS32(f, fgt::kDistance) <= kCloseFollowUpDistance) m = close;
  // The mask undoes the sign extension of the 16-bit read.
  StartMoveDirect(f, static_cast<uint32_t>(m) & 0xFFFF);
}

}  // namespace

void TakeQueuedRequest(uint8_t* f) {
  uint32_t queued = F32(f, fgt::kQueued);
  // A queued request replaces the one of this frame and returns before the filters below, so it
  // gets through even for a knocked-out or locked fighter.
  if (queued != 0) {
    SetF32(f, fgt::kRequest, queued);
    SetF32(f, fgt::kQueued, 0);
    return;
  }
  uint32_t su = F32(f, fgt::kStatus);
  if (su & fgt::kSuKnockedOut) {
    SetF32(f, fgt::kRequest, 0);
  } else if (su & fgt::kSuLocked) {
    uint32_t index = CommandIndex(F32(f, fgt::kRequest));
    // A locked fighter may still ask for these two actions; anything else is dropped.
    if (index != kActFast && index != kActRise) SetF32(f, fgt::kRequest, 0);
  }
}

// Both queues are emptied before either request is examined, so the decision rests on what each
// fighter will really dispatch. Throws are settled first, and a throw overrides a reversal asked
// for by the other side.
void ResolveClash(uint8_t* p1, uint8_t* p2) {
  TakeQueuedRequest(p2);
  TakeQueuedRequest(p1);
  uint32_t ra = F32(p1, fgt::kRequest), rb = F32(p2, fgt::kRequest);
  uint32_t a = CommandIndex(ra), b = CommandIndex(rb);
  if (a == kActNage || b == kActNage) {
    uint8_t* thrower;
    if (a == kActNage && b == kActNage) {
      // When both throw, the parity of the frame counter decides: player 2 on odd frames, player 1
      // on even ones.
      thrower = (Ram32(fight::kFrameCounter) & 1) ? p2 : p1;
    } else {
      thrower = a == kActNage ? p1 : p2;
    }
    uint8_t* other = thrower == p1 ? p2 : p1;
    OrF32(thrower, fgt::kStatus, fgt::kSuThrower);
    ClearF32(other, fgt::kStatus, fgt::kSuThrower);
    uint32_t move = CommandParam(F32(thrower, fgt::kRequest));
    // The loser's own request is overwritten, so DispatchRequest will start the thrown action for
    // it. The parameter and the power byte both come from the thrower's move.
    SetF32(other, fgt::kRequest, Command(kActNagerare, Move_FieldCell(move, 4, 0)));
    SetF8(other, fgt::kPower, static_cast<uint8_t>(Move_FieldCell(move, 4, 1)));
    return;
  }
  // If both ask for a reversal, player 1 gets it.
  uint8_t* reverser = a == kActKaeshi ? p1 : b == kActKaeshi ? p2 : nullptr;
  if (!reverser) return;
  uint8_t* other = reverser == p1 ? p2 : p1;
  uint32_t move = CommandParam(F32(reverser, fgt::kRequest));
  SetF32(other, fgt::kRequest, Command(kActKaesare, Move_FieldCell(move, 4, 0)));
  SetF8(other, fgt::kPower, static_cast<uint8_t>(Move_FieldCell(move, 4, 1)));
  uint32_t reach = Move_FieldCell(move, 4, 2);
  // Both fighters get the same reach, taken from the reverser's move.
  SetF32(p1, fgt::kReach, reach);
  SetF32(p2, fgt::kReach, reach);
}

void DispatchRequest(uint8_t* f) {
  uint32_t w = F32(f, fgt::kRequest);
  if (w == 0) return;
  uint32_t index = CommandIndex(w);
  // Every writer uses an index below 40; any other request is dropped.
  if (index < kActionCount) callWith(ActionTable[index].request, f, w, 10);
  // Cleared after the entry has run, so a request that the entry writes to its own fighter's field
  // is lost as well.
  SetF32(f, fgt::kRequest, 0);
}

// Unlike a request, the action word is not cleared here, so its handler runs again each frame
// until something changes the word.
void RunCurrentAction(uint8_t* f) {
  uint32_t w = F32(f, fgt::kAction);
  if (w == 0) return;
  uint32_t index = CommandIndex(w);
  if (index < kActionCount) callWith(ActionTable[index].handler, f, w, 9);
}

void ActionFrame(uint8_t* f) {
  // Returns before anything is written, so the previous state and both counters also stand still.
  if ((Ram32(fight::kPauseFlags) & 1) || (Ram32(wram::kGameState) & wram::kGameStatePlayback)) return;
  SetF32(f, fgt::kPrevState, F32(f, fgt::kState));
  // A freeze stops only the two counters; requests, follow-ups and the handler still run.
  if (!TestF32(f, fgt::kStatus, fgt::kSuFrozen | fgt::kSuFreezeOnce)) {
    SetF32(f, fgt::kActionFrame, F32(f, fgt::kActionFrame) + 1);
    SetF32(f, fgt::kFrame, F32(f, fgt::kFrame) + 1);
  }
  // Settles player 2's request as well, so player 1's frame has to come first; otherwise player 2
  // would dispatch a request that has not been resolved.
  if (PlayerIndex(f) == 0) ResolveClash(FighterP1(), FighterP2());
  // The clamp follows the increment it may take back. Dispatch and follow-up come before the
  // handler, so an action accepted now already runs in this frame.
  frameClamp(f);
  DispatchRequest(f);
  stepFollowUp(f);
  RunCurrentAction(f);
}

void Fgt_ActionFrame() {
  uint32_t s13 = Cpu.r[13], s14 = Cpu.r[14];
  uint8_t* f = Ptr(Cpu.r[14]);
  // Sets the opponent for code reached outside callWith, which loads r13 itself; the task's own
  // r13 and r14 are put back afterwards.
  Cpu.r[13] = Addr(OpponentOf(f));
  ActionFrame(f);
  Cpu.r[13] = s13;
  Cpu.r[14] = s14;
}

void Fgt_ResolveClash() { ResolveClash(Ptr(Cpu.r[14]), Ptr(Cpu.r[13])); }
// Takes its fighter from r9, where the neighbouring entries use r14.
void Fgt_TakeQueuedRequest() { TakeQueuedRequest(Ptr(Cpu.r[9])); }
void Fgt_DispatchRequest() { DispatchRequest(Ptr(Cpu.r[14])); }
void Fgt_RunCurrentAction() { RunCurrentAction(Ptr(Cpu.r[14])); }
void Fgt_StepFollowUp() { stepFollowUp(Ptr(Cpu.r[14])); }
void Fgt_FrameClamp() { frameClamp(Ptr(Cpu.r[14])); }

void Fgt_ActionFrameTaskP1() { Fgt_ActionFrame(); }
void Fgt_ActionFrameTaskP2() { Fgt_ActionFrame(); }
// Only replaces the task's routine word; no action frame runs during this call.
void Fgt_ActionTaskP1() { Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Fgt_ActionFrameTaskP1)); }
void Fgt_ActionTaskP2() { Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Fgt_ActionFrameTaskP2)); }

}  // namespace arena
