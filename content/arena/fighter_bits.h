// The bits of a fighter record's two bit words: the move state (+1304) and the
// status (+6100). A move record's flags cell is the move state a move starts
// with, so the move set writes these bits and the fighter engine, the judge,
// the computer opponent and the game flow set and test them.
// arena/fighters/record.h gives the same names in arena::fgt.
#pragma once

#include <cstdint>

namespace content::arena::fighter_bits {

// --- Move state +1304: the current move's flags as changed while it runs -----------------------
constexpr uint32_t kStAttackRunning = 0x1;  // the attack has not finished
constexpr uint32_t kStWindUp = 0x2;         // before the hit window
constexpr uint32_t kStWindowPassed = 0x4;   // after the hit window
constexpr uint32_t kStAirborne = 0x8;
constexpr uint32_t kStCrouching = 0x10;  // low posture
constexpr uint32_t kStCarryRoot = 0x20;  // the root carries over into the next move
constexpr uint32_t kStTurnNext = 0x40;   // the move turn applies at the next start
constexpr uint32_t kStReanchor = 0x80;   // re-anchor at the next step
// Toggled with the mirrored status at a move start, and read at the next start.
// The ranking course's combo count reads it on the opponent as its hit state
// (a combo goes on while it is set).
constexpr uint32_t kStMirrorNext = 0x100;
// A fall ends lying, without getting up; the scripted camera's view from above
// a falling fighter turns round while it is clear.
constexpr uint32_t kStStayDown = 0x400;
constexpr uint32_t kStStanceFallback = 0x800;  // a move number past the table started the stance
// The hit window is open while this is set and kStWindUp and kStWindowPassed
// are clear.
constexpr uint32_t kStAttacking = 0x2000;
constexpr uint32_t kStGuarding = 0x4000;
// A falling reaction; in a throw, the throw ends with the thrown fighter on the
// floor.
constexpr uint32_t kStFalling = 0x8000;
// A fall ends at its landing, without lying down. The computer opponent reads
// the bit on its opponent as a special move to counter.
constexpr uint32_t kStEndAtLanding = 0x10000;
constexpr uint32_t kStJump = 0x20000;  // with kStAirborne in the jumps and jump attacks
// No contact test: the judge re-aims the line of action every frame and runs no
// body collision, attack or push-apart. Set on a defender that repels an
// attack; the ranking course counts a frame of it as judged, and the play
// records count a landing by it apart.
constexpr uint32_t kStNoContact = 0x40000;
// The body heading does not turn toward the target; move event 245 sets it and
// clears kStFreeTurn, event 251 the reverse.
constexpr uint32_t kStHoldHeading = 0x200000;
constexpr uint32_t kStUnlockSlide = 0x400000;  // cleared when a reaction's slide ends
// Land on the floor at the next start; on a thrower, the thrown fighter is let go.
constexpr uint32_t kStFloorNext = 0x800000;
constexpr uint32_t kStHalfTurn = 0x01000000;  // half turn at the end of the step
// Lying on the ground or getting up: the body heading comes from the joints and
// the facing snaps; the judge pushes no lying fighter apart, and only an attack
// with kStHitsLying reaches it. Cleared with kStAttacking when the hit window
// closes.
constexpr uint32_t kStLying = 0x04000000;
constexpr uint32_t kStFreeTurn = 0x08000000;   // the body heading turns freely toward the target
constexpr uint32_t kStHitsLying = 0x40000000;  // the attack may hit a lying opponent

// --- Status +6100 -------------------------------------------------------------------------------
constexpr uint32_t kSuInputEnabled = 0x40;
constexpr uint32_t kSuRecovery = 0x80;      // the current attack is in its recovery phase
constexpr uint32_t kSuMirrorLayer = 0x100;  // the pose layer is mirrored; cleared at every move start
constexpr uint32_t kSuThrower = 0x400;
constexpr uint32_t kSuRingOut = 0x800;
constexpr uint32_t kSuNoCommands = 0x1000;  // the computer opponent's commands are off
constexpr uint32_t kSuLowPosture = 0x2000;
constexpr uint32_t kSuFollowUps = 0x8000;  // the current move has follow-up slots beyond slot 1
// The effective facing lies at or to the positive side of the camera yaw: the
// control takes the pad's Left as forward.
constexpr uint32_t kSuForwardIsLeft = 0x40000;
constexpr uint32_t kSuHeadPieceOff = 0x80000;
// The fighter stands at or to the positive view-space x side of the opponent.
constexpr uint32_t kSuRightSide = 0x100000;
constexpr uint32_t kSuMirrored = 0x200000;  // the current move is mirrored (left and right exchanged)
constexpr uint32_t kSuLaunched = 0x400000;  // launched by a move event, until it comes down
constexpr uint32_t kSuReaction = 0x800000;
constexpr uint32_t kSuTurnAllowed = 0x01000000;
constexpr uint32_t kSuAttackLanded = 0x02000000;  // set by the judge's hit test
constexpr uint32_t kSuFreezeOnce = 0x04000000;
constexpr uint32_t kSuKnockedOut = 0x08000000;  // new requests are dropped
constexpr uint32_t kSuLocked = 0x10000000;      // only the FAST and RISE requests pass
constexpr uint32_t kSuAnchored = 0x20000000;    // airborne: the position follows the root joint
constexpr uint32_t kSuFrozen = 0x40000000;

}  // namespace content::arena::fighter_bits
