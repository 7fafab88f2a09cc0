// The per-frame move step: when the frame passes the move's length the next move
// starts (or the move ends); the attack phases advance; the frame-timed events
// of the move record fire; the pose is brought up to the frame; the deferred
// half turn and re-anchoring are applied.
#pragma once

#include <cstdint>

namespace arena {

// r14 = fighter, r13 = opponent.
void Fgt_StepMove();
void StepMove(uint8_t* fighter);
// The name the update task's callers use.
inline void Move_Step() { Fgt_StepMove(); }

// r14 = fighter: restarts or advances the motion decoder so that the decoded
// pose is that of move +64 at frame +80.
void Fgt_UpdatePose();
void UpdatePose(uint8_t* fighter);

// r14 = fighter: the landing sounds (the boss's voice, then the stage's floor
// sound, or sound 6 below the ring floor).
void Fgt_PlayLandingSound();
inline void Fgt_LandingSound() { Fgt_PlayLandingSound(); }

// Move events (codes of a record's event list).
enum MoveEvent : uint32_t {
  kEvSoundTable = 244,
  kEvClearKnockOut = 245,
  kEvNothing246 = 246,
  kEvVoice = 247,
  kEvNothing248 = 248,
  kEvNothing249 = 249,
  kEvLaunch = 250,
  kEvKnockOutBit = 251,
  kEvFall = 252,
  kEvKnockOut = 253,
  kEvMirrorNext = 254,
  kEvSound = 255,
  kEvAirborne = 241,
  kEvDamage = 242,
  kEvPower = 243,
};
// Arguments of each code (-1 for a code outside the table).
int MoveEventArguments(uint32_t code);

// The sounds of event 244 by index 0-17.
extern const uint8_t kEventSoundTable[18];
// Voices by kind 0-6 and character 0-8 (-1 none).
extern const int8_t kCharacterVoiceTable[7][9];
// Floor sounds by stage 0-9.
extern const uint8_t kLandingSoundTable[10];

}  // namespace arena
