// The move frame step and the pose update.
#include "arena/fighters/move_step.h"

#include <cstring>

#include "arena/fighters/actions.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/motion.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/update.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/shell/sound.h"

namespace arena {

const uint8_t kEventSoundTable[18] = {2, 35, 36, 37, 38, 6, 0, 16, 17, 4, 3, 5, 24, 26, 45, 23, 46, 39};

const int8_t kCharacterVoiceTable[7][9] = {
    {1, 0, 4, 3, 3, 3, 4, 0, -1}, {2, 1, 0, 0, 0, 1, 3, 3, -1}, {4, 2, 2, 1, 3, 0, 0, 0, -1},
    {0, 5, 3, 2, 2, 4, 1, 2, -1}, {3, 6, 1, 4, 1, 2, 2, 4, -1}, {5, 4, 3, 2, 2, 4, 1, 2, -1},
    {4, 3, 3, 2, 2, 4, 1, 2, -1},
};

const uint8_t kLandingSoundTable[10] = {6, 6, 6, 6, 6, 28, 6, 27, 6, 6};

// The count sets the stride through the event list, 8 + 4 * n bytes, so it must match the data
// even for codes 246, 248 and 249, on which runEvent does nothing.
int MoveEventArguments(uint32_t code) {
  switch (code) {
    case 254: case 253: case 251: case 245: case 246:
      return 0;
    case 255: case 244: case 252: case 248: case 247: case 243: case 242: case 241:
      return 1;
    case 250: case 249:
      return 3;
    default:
      return -1;
  }
}

namespace {

// The translated sound requests, with the registers they use kept.
void queueVoice(uint32_t sound) {
  uint32_t s6 = Cpu.r[6];
  Cpu.r[6] = sound;
  Sreq_QueueVoice();
  Cpu.r[6] = s6;
}

void playerVoice(uint32_t player, int32_t voice) {
  uint32_t s5 = Cpu.r[5], s6 = Cpu.r[6];
  Cpu.r[5] = player;
  Cpu.r[6] = static_cast<uint32_t>(voice);
  Sreq_PlayerVoice();
  Cpu.r[5] = s5;
  Cpu.r[6] = s6;
}

// Character 8 queues voice 27 in addition to the floor sound. The table is used with joint 0 at
// height 0 or above; a stage outside 0-9 gets 6.
void landingSound(const uint8_t* f) {
  if (CharacterId(f) == 8) queueVoice(27);
  if (JointY(f, 0) >= 0) {
    uint32_t stage = Ram32(fight::kStageIndex);
    queueVoice(stage < 10 ? kLandingSoundTable[stage] : 6);
  } else {
    queueVoice(6);
  }
}

void sound(uint8_t* f, uint32_t a0) {
  // Sound 6 is replaced by the landing sound of the stage; index 5 of kEventSoundTable leads here
  // too. landingSound queues directly, so its own 6 cannot loop back.
  if (a0 == 6) {
    uint32_t s14 = Cpu.r[14];
    Cpu.r[14] = Addr(f);
    Fgt_PlayLandingSound();
    Cpu.r[14] = s14;
  } else {
    queueVoice(a0);
  }
}

void voice(uint8_t* f, uint32_t kind) {
  if (kind == 3) {
    // Kind 3 is resolved by the round timer: 600 gives 630 and kind 5, 300 gives 330 and kind 3,
    // 100 gives 130 and kind 6.
    int32_t t = static_cast<int32_t>(Ram32(fight::kRoundTimer)) + 30;
    uint32_t u = static_cast<uint32_t>(t);
    kind = u > 540 ? 5 : (u >= 181 ? 3 : 6);
  }
  uint16_t c = CharacterId(f);
  if (kind > 6 || c > 8) return;  // no such voice
  playerVoice(F8(f, fgt::kPlayer), kCharacterVoiceTable[kind][c]);
}

void launch(uint8_t* f, uint32_t a0, uint32_t a1, uint32_t a2) {
  int32_t t = fx::Sx16(a0);
  // Mirroring flips the launch angle to the other side of the facing before the two are added.
  if (TestF32(f, fgt::kStatus, fgt::kSuMirrored)) t = -t;
  int32_t h = fx::AngleAdd(FS32(f, fgt::kFacing), t);
  SetFS32(f, fgt::kVelX, Fx_Mul(static_cast<int32_t>(a1), fx::Sin(-h)));
  SetFS32(f, fgt::kVelZ, Fx_Mul(static_cast<int32_t>(a1), fx::Cos(-h)));
  SetF32(f, fgt::kVelY, a2);
  AnchorToRoot(f);
  OrF32(f, fgt::kStatus, fgt::kSuLaunched);
}

// Runs one event; false for a code outside the table.
bool runEvent(uint8_t* f, uint32_t code, const uint32_t* a) {
  switch (code) {
    case 254:
      // The bit takes effect at the next start, where beginMove flips the mirroring; a second such
      // event in the same move cancels the first.
      SetF32(f, fgt::kState, MoveState(f) ^ fgt::kStMirrorNext);
      SetF8(f, fgt::kLayerKindIn, 7);
      return true;
    case 253:
      OrF32(f, fgt::kStatus, fgt::kSuKnockedOut);
      return true;
    case 252:
      OrF32(f, fgt::kState, fgt::kStFalling);
      SetF32(f, fgt::kStun, a[0]);
      SetF32(f, fgt::kQueued, Command(kActRise));
      return true;
    case 251:
      OrF32(f, fgt::kState, fgt::kStFreeTurn);
      ClearF32(f, fgt::kState, fgt::kStHoldHeading);
      return true;
    case 245:
      ClearF32(f, fgt::kState, fgt::kStFreeTurn);
      OrF32(f, fgt::kState, fgt::kStHoldHeading);
      return true;
    case 250:
      launch(f, a[0], a[1], a[2]);
      return true;
    case 249: case 248: case 246:
      return true;
    case 255:
      sound(f, a[0]);
      return true;
    case 244:
      if (a[0] < 18) sound(f, kEventSoundTable[a[0]]);
      return true;
    case 247:
      voice(f, a[0]);
      return true;
    case 243:
      // The sum wraps at 256, so an argument of 255 lowers the power by 1.
      SetF8(f, fgt::kPower, static_cast<uint8_t>(F8(f, fgt::kPower) + a[0]));
      return true;
    case 242: {
      // Just the low byte of the argument counts. Life stops at 0: 20 minus 30 stores 0 and sets
      // the knock-out bit.
      int32_t life = FS32(f, fgt::kLife) - static_cast<int32_t>(a[0] & 0xFF);
      if (life <= 0) {
        life = 0;
        OrF32(f, fgt::kStatus, fgt::kSuKnockedOut);
      }
      SetFS32(f, fgt::kLife, life);
      return true;
    }
    case 241:
      if (a[0] == 0) {
        OrF32(f, fgt::kState, fgt::kStAirborne);
      } else {
        ClearF32(f, fgt::kState, fgt::kStAirborne);
      }
      return true;
    default:
      return false;
  }
}

// The events due at the current frame, from the cursor on; the cursor stays
// inside the current record.
void runEvents(uint8_t* f) {
  uint32_t start, end;
  uint32_t cursor = F32(f, fgt::kEventCursor);
  if (!Move_AddressInRecord(F32(f, fgt::kMoveRecord), &start, &end)) return;
  if (cursor < start || cursor >= end) return;
  uint32_t frame = static_cast<uint32_t>(FS32(f, fgt::kFrame));
  while (end - cursor >= 8) {
    uint32_t when = Rd32(Ptr(cursor)) & 0xFF;
    // Frame 0 ends the list. The first event not yet due stops the scan, so events must be stored
    // in frame order; ones passed over by a frame jump still run here.
    if (when == 0 || when > frame) break;
    uint32_t code = Rd32(Ptr(cursor + 4));
    int n = MoveEventArguments(code);
    if (n < 0 || 8 + 4u * n > end - cursor) break;  // unknown code: the cursor stays here
    uint32_t args[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) args[i] = Rd32(Ptr(cursor + 8 + 4u * i));
    runEvent(f, code, args);
    cursor += 8 + 4u * n;
    SetF32(f, fgt::kEventCursor, cursor);
  }
}

void attackPhases(uint8_t* f) {
  uint32_t frame = static_cast<uint32_t>(FS32(f, fgt::kFrame));
  // The bytes are sign-extended and compared unsigned: 100 is reached at frame 100, while 200
  // becomes 0xFFFFFFC8, far beyond the frames of a move.
  auto reached = [&](uint32_t off) { return frame >= static_cast<uint32_t>(static_cast<int32_t>(FS8(f, off))); };
  // Loops so that a jump in frames can pass several phases in one call, 1 to 2 to 3 to 0, with the
  // bit changes of each applied in order.
  for (;;) {
    uint8_t phase = F8(f, fgt::kAttackPhase);
    if (phase == 1) {
      if (!reached(fgt::kAttackStart)) return;
      ClearF32(f, fgt::kState, fgt::kStWindUp);
      SetF32(f, fgt::kTargetHeadingOverride, 0);
      SetF8(f, fgt::kAttackPhase, 2);
    } else if (phase == 2) {
      if (!reached(fgt::kHoldFrame)) return;
      SetF32(f, fgt::kState,
             (F32(f, fgt::kState) & ~(fgt::kStAttacking | 0x02000000u | fgt::kStLying)) | fgt::kStWindowPassed);
      OrF32(f, fgt::kStatus, fgt::kSuRecovery);
      SetF8(f, fgt::kAttackPhase, 3);
    } else if (phase == 3) {
      if (!reached(fgt::kReleaseFrame)) return;
      ClearF32(f, fgt::kState, fgt::kStAttackRunning | fgt::kStJump);
      ClearF32(f, fgt::kStatus, fgt::kSuRecovery);
      SetF8(f, fgt::kAttackPhase, 0);
      return;
    } else {
      return;
    }
  }
}

}  // namespace

void UpdatePose(uint8_t* f) {
  uint32_t s14 = Cpu.r[14];
  Cpu.r[14] = Addr(f);
  if (F32(f, fgt::kMove) != F32(f, fgt::kDecodedMove) || FS32(f, fgt::kFrame) < FS32(f, fgt::kDecodedFrame)) {
    // Set before the decode because decodeChannels compares it. The decoded frame is stored
    // afterwards, since its old value tells whether the frames are consecutive.
    SetF32(f, fgt::kDecodedMove, F32(f, fgt::kMove));
    Mot_DecodeFromStart();
  } else if (F32(f, fgt::kFrame) != F32(f, fgt::kDecodedFrame)) {
    Mot_DecodeNext();
  }
  SetF32(f, fgt::kDecodedFrame, F32(f, fgt::kFrame));
  Cpu.r[14] = s14;
}

void Fgt_UpdatePose() { UpdatePose(Ptr(Cpu.r[14])); }

void Fgt_PlayLandingSound() { landingSound(Ptr(Cpu.r[14])); }

void StepMove(uint8_t* f) {
  if (F32(f, fgt::kMoveRecord) == 0 || FS32(f, fgt::kFrame) < 1) return;
  // The move has run out: the next move, the same again, or the end. A record
  // whose length keeps the frame beyond it is given a bounded number of tries.
  for (int guard = 0; FS32(f, fgt::kFrame) > FS32(f, fgt::kMoveLength); ++guard) {
    if (guard == 16) {
      SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength));
      break;
    }
    uint32_t next = F32(f, fgt::kNextMove);
    // Frame 33 of a 30-frame move leaves 3, so the next move begins at frame 3; this replaces the
    // 1 that StartMove stores.
    int32_t rest = FS32(f, fgt::kFrame) - FS32(f, fgt::kMoveLength);
    if (next == F32(f, fgt::kMove)) {
      std::memset(f + fgt::kMotLastKey, 0, 43);
      std::memset(f + fgt::kMotKeyCount, 0, 89);
      StartMove(f, next & 0xFFFF);
      SetFS32(f, fgt::kFrame, rest);
    } else if (next == 0) {
      SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength));
      // Decodes the last frame while the move number is still set; StartMove with 0 then clears
      // the move and leaves the pose fields alone.
      UpdatePose(f);
      StartMove(f, 0);
      return;
    } else {
      StartMove(f, next & 0xFFFF);
      SetFS32(f, fgt::kFrame, rest);
    }
    if (F32(f, fgt::kMoveRecord) == 0) return;
  }
  attackPhases(f);
  runEvents(f);
  UpdatePose(f);
  uint32_t st = F32(f, fgt::kState);
  if (st & fgt::kStHalfTurn) SetFS32(f, fgt::kFacing, fx::Sx16(static_cast<uint32_t>(fx::Sx16(F32(f, fgt::kFacing)) - 0x8000)));
  ClearF32(f, fgt::kState, fgt::kStHalfTurn);
  if (F32(f, fgt::kState) & fgt::kStReanchor) {
    ClearF32(f, fgt::kState, fgt::kStReanchor);
    bool anchoredRoot = TestF32(f, fgt::kStatus, fgt::kSuAnchored) && F8(f, fgt::kAnchorMode) != 1;
    if (!anchoredRoot) {
      int32_t facing = FS32(f, fgt::kFacing);
      int32_t c = fx::Cos(facing), s = fx::Sin(facing);
      int32_t dx = FS32(f, fgt::kRootDispX), dz = FS32(f, fgt::kRootDispZ);
      // Turns the new root displacement by the facing and subtracts it, which cancels the offset
      // of the new pose and keeps the ground point that beginMove took from joint 0. For a facing
      // of 0 and dx = 2.0, X drops by 2.0.
      SetFS32(f, fgt::kPosX, FS32(f, fgt::kPosX) - (Fx_Mul(c, dx) - Fx_Mul(s, dz)));
      SetFS32(f, fgt::kPosZ, FS32(f, fgt::kPosZ) - (Fx_Mul(s, dx) + Fx_Mul(c, dz)));
    }
  }
}

void Fgt_StepMove() { StepMove(Ptr(Cpu.r[14])); }

}  // namespace arena
