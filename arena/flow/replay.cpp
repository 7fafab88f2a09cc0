// The replay recorder: buffers, headers, the replay task and the fighters'
// store and restore.
#include "arena/flow/replay.h"

#include <cstring>

#include "arena/display/planes/text_cells.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/record.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/match_internal.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"

namespace arena {

// One static block for all stages; Rpl_InitBuffers hands each stage its slice.
alignas(4) uint8_t g_ReplayArea[kReplayStages * kReplayBufferBytes];
// Addresses as 32-bit words. 0 means Rpl_InitBuffers has not run, and currentHalf then returns
// null.
uint32_t g_ReplayBuffers[kReplayStages];
// The length of each stage's ring in frames, not the number of frames recorded so far.
int32_t g_ReplayFrameCounts[kReplayStages];
alignas(4) uint8_t g_ReplayHeaders[kReplayStages * kReplayHeaderBytes];

namespace {

constexpr uint32_t kObjectFlags = 0x38;  // the attached object's flag word
constexpr uint32_t kObjectValueA = 0x74, kObjectValueB = 0x76;
constexpr uint32_t kObjectHeld = 0x40000000;
constexpr uint32_t kObjectFromReplay = 0x10000000;

bool paused() { return (g_PauseFlags & 1u) != 0; }
bool recording() { return (g_GameState & wram::kGameStateRecording) != 0; }
bool playback() { return (g_GameState & wram::kGameStatePlayback) != 0; }

// Stages count from 1 and buffers from 0; -1 stands for a stage that has no buffer.
int stageIndex() {
  const int stage = g_StageNumber;
  return stage >= 1 && stage <= kReplayStages ? stage - 1 : -1;
}

// The half of the current frame record that belongs to `player`.
uint8_t* currentHalf(int player) {
  // A frame record is two halves side by side, so frame 5 of player 1 is half 11. Callers must
  // handle null, which also covers a frame index outside the ring.
  const int s = stageIndex();
  if (s < 0 || g_ReplayBuffers[s] == 0) return nullptr;
  const int32_t index = g_ReplayFrameIndex;
  if (index < 0 || index >= g_ReplayFrameCounts[s]) return nullptr;
  return Ptr(g_ReplayBuffers[s] + (2 * static_cast<uint32_t>(index) + static_cast<uint32_t>(player)) * kReplayHalfBytes);
}

// Cues 0 to 3 are the voice queue's entries, and 4 and 5 are the voices of players 0 and 1. They
// are signed, since playback takes a negative value as no sound.
int8_t cue(uint32_t byte) {
  if (byte < 4) return RamS8(kVoiceQueueEntries + byte);
  return RamS8(kVoiceQueuePlayerVoice + (byte - 4));
}

void request(uint32_t channel, int8_t effect) {
  Cpu.r[4] = channel;
  Cpu.r[5] = 0;
  Cpu.r[6] = static_cast<uint32_t>(effect);
  Cpu.r[7] = 1;
  Sreq_Request();
}

void playerVoice(uint32_t player, int8_t voice) {
  Cpu.r[5] = player;
  Cpu.r[6] = static_cast<uint32_t>(static_cast<int32_t>(voice));
  Sreq_PlayerVoice();
}

void debugHex(uint32_t column, uint32_t row, uint32_t value) {
  Cpu.r[4] = column;
  Cpu.r[5] = row;
  Cpu.r[6] = value;
  Txt_DbgPrintHex();
}

}  // namespace

uint8_t* Rpl_Header(int stage) {
  if (stage < 1 || stage > kReplayStages) return nullptr;
  return g_ReplayHeaders + static_cast<uint32_t>(stage - 1) * kReplayHeaderBytes;
}

// Unlike currentHalf this takes any stage and frame. Before Rpl_InitBuffers the ring length is 0,
// so every index is refused.
uint8_t* Rpl_Frame(int stage, int32_t index) {
  if (stage < 1 || stage > kReplayStages || index < 0 || index >= g_ReplayFrameCounts[stage - 1]) return nullptr;
  return Ptr(g_ReplayBuffers[stage - 1] + static_cast<uint32_t>(index) * kReplayFrameBytes);
}

// Undoes the packing of Rpl_SetHeaderFighters: -13 becomes character 3 with variant -1, and 3
// becomes character 3 with variant 0. A value of -1, as in a header never written, becomes
// character 0.
void Rpl_DecodeCharacter(int16_t value, int32_t* character, int32_t* variant) {
  if (value == -1) {
    *character = 0;
    *variant = 0;
  } else if (value < 0) {
    *character = value + 16;
    *variant = -1;
  } else {
    *character = value;
    *variant = 0;
  }
}

void Rpl_InitBuffers() {
  for (int i = 0; i < kReplayStages; ++i) {
    g_ReplayBuffers[i] = Addr(g_ReplayArea + static_cast<uint32_t>(i) * kReplayBufferBytes);
    g_ReplayFrameCounts[i] = kReplayRing;
  }
  // Filling with 0xFF makes the 16-bit character fields read as -1, the value Rpl_DecodeCharacter
  // treats as blank.
  std::memset(g_ReplayHeaders, 0xFF, sizeof g_ReplayHeaders);
}

void Rpl_SetHeaderFighters(int stage) {
  uint8_t* header = Rpl_Header(stage);
  if (!header) return;
  for (int p = 0; p < 2; ++p) {
    const uint8_t* f = FighterOf(p);
    int16_t value = FS16(f, fgt::kCharacter);
    // A negative colour variant is folded into the character by subtracting 16, so only its sign
    // survives: character 3 is stored as -13.
    if (FS16(f, fgt::kColourVariant) < 0) value = static_cast<int16_t>(value - 16);
    Wr16(header + 8 + 2 * static_cast<uint32_t>(p), static_cast<uint16_t>(value));
  }
  Wr32(header + 12, static_cast<uint32_t>(static_cast<int32_t>(g_RingHalfSize)));
}

void Rpl_TaskEntry() {
  // Later frames go directly to Rpl_RecordFrame; the call below handles the current one, so the
  // first frame is not lost.
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Rpl_RecordFrame));
  Rpl_RecordFrame();
}

// Stores or replays the sound cues of the current frame, then moves g_ReplayFrameIndex on. The
// fighters' halves use the same index through Rpl_SyncFighter, so it must advance once a frame;
// while paused both sides stand still and stay in step.
void Rpl_RecordFrame() {
  if (paused()) return;
  const int s = stageIndex();
  if (s < 0) return;
  if (recording()) {
    uint8_t* h0 = currentHalf(0);
    uint8_t* h1 = currentHalf(1);
    if (h0 && h1) {
      // The four queue entries are split two to a half, with each player's voice in that player's
      // own half.
      h0[rpl::kQueued0] = static_cast<uint8_t>(cue(0));
      h0[rpl::kQueued1] = static_cast<uint8_t>(cue(1));
      h0[rpl::kVoice] = static_cast<uint8_t>(cue(4));
      h1[rpl::kQueued0] = static_cast<uint8_t>(cue(2));
      h1[rpl::kQueued1] = static_cast<uint8_t>(cue(3));
      h1[rpl::kVoice] = static_cast<uint8_t>(cue(5));
    }
  } else if (playback()) {
    uint8_t* h0 = currentHalf(0);
    uint8_t* h1 = currentHalf(1);
    if (h0 && h1) {
      debugHex(34, 9, Addr(h0));
      // Recorded sounds are requested only in sound state 2. The queue cues go to channels 2 to 5
      // in the order they were stored.
      if (g_SoundState == 2) {
        const int8_t* a = reinterpret_cast<const int8_t*>(h0);
        const int8_t* b = reinterpret_cast<const int8_t*>(h1);
        if (a[rpl::kQueued0] >= 0) request(2, a[rpl::kQueued0]);
        if (a[rpl::kQueued1] >= 0) request(3, a[rpl::kQueued1]);
        if (a[rpl::kVoice] >= 0) playerVoice(0, a[rpl::kVoice]);
        if (b[rpl::kQueued0] >= 0) request(4, b[rpl::kQueued0]);
        if (b[rpl::kQueued1] >= 0) request(5, b[rpl::kQueued1]);
        if (b[rpl::kVoice] >= 0) playerVoice(1, b[rpl::kVoice]);
      }
      if (g_RuleDebug > 0) {
        static constexpr uint32_t kWords[] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 40};
        static constexpr uint32_t kRows[] = {10, 11, 12, 13, 14, 16, 17, 18, 20, 21};
        for (int i = 0; i < 10; ++i) {
          debugHex(2, kRows[i], Rd32(h0 + kWords[i]));
          debugHex(30, kRows[i], Rd32(h1 + kWords[i]));
        }
      }
    }
  } else {
    // Neither recording nor playing back, so the frame index must not move.
    return;
  }
  int32_t index = g_ReplayFrameIndex + 1;
  // At the end of the ring the index returns to 0, so a long recording overwrites its oldest
  // frames.
  if (index >= g_ReplayFrameCounts[s]) index = 0;
  g_ReplayFrameIndex = index;
}

// Expects the fighter's record in r14. Rpl_LoadHalf reads the same fields back, so a field added
// to one needs its counterpart in the other.
void Rpl_StoreHalf() {
  if (paused()) return;
  uint8_t* f = Ptr(Cpu.r[14]);
  uint8_t* half = currentHalf(F8(f, fgt::kPlayer) & 1);
  if (!half) return;
  // Kind 2 with layer flags 5 is stored as 42, which Rpl_LoadHalf splits again with & 7 and >> 3.
  // The kind has to fit in three bits and the flags in five.
  half[rpl::kFlags] = static_cast<uint8_t>((F8(f, fgt::kLayerFlags) << 3) | F8(f, fgt::kPoseLayerKind));
  Wr32(half + rpl::kStatus, F32(f, fgt::kStatus));
  Wr32(half + rpl::kMove, F32(f, fgt::kMove));
  Wr32(half + rpl::kFrame, F32(f, fgt::kFrame));
  Wr32(half + rpl::kLength, F32(f, fgt::kMoveLength));
  Wr32(half + rpl::kPosX, F32(f, fgt::kPosX));
  Wr32(half + rpl::kPosY, F32(f, fgt::kPosY));
  Wr32(half + rpl::kPosZ, F32(f, fgt::kPosZ));
  Wr32(half + rpl::kFacing, F32(f, fgt::kFacing));
  Wr32(half + rpl::kBlendWeight, F32(f, fgt::kPoseLayerWeight));
  // The object's two values are stored only while this status bit is set; Rpl_LoadHalf checks the
  // same bit before it reads them.
  if (F32(f, fgt::kStatus) & fgt::kSuHeadPieceOff) {
    const uint8_t* object = TaskRecordOfRow(7 + (F8(f, fgt::kPlayer) & 1));
    if (object) {
      Wr16(half + rpl::kObjectA, Rd16(object + kObjectValueA));
      Wr16(half + rpl::kObjectB, Rd16(object + kObjectValueB));
    }
  }
}

void Rpl_LoadHalf() {
  if (paused()) return;
  uint8_t* f = Ptr(Cpu.r[14]);
  const int player = F8(f, fgt::kPlayer) & 1;
  const uint8_t* half = currentHalf(player);
  if (!half) return;
  SetF8(f, fgt::kPoseLayerKind, static_cast<uint8_t>(half[rpl::kFlags] & 7));
  SetF8(f, fgt::kLayerFlags, static_cast<uint8_t>(half[rpl::kFlags] >> 3));
  SetF32(f, fgt::kStatus, Rd32(half + rpl::kStatus));
  SetF32(f, fgt::kMove, Rd32(half + rpl::kMove));
  SetF32(f, fgt::kFrame, Rd32(half + rpl::kFrame));
  SetF32(f, fgt::kMoveLength, Rd32(half + rpl::kLength));
  SetF32(f, fgt::kPosX, Rd32(half + rpl::kPosX));
  SetF32(f, fgt::kPosY, Rd32(half + rpl::kPosY));
  SetF32(f, fgt::kPosZ, Rd32(half + rpl::kPosZ));
  SetF32(f, fgt::kFacing, Rd32(half + rpl::kFacing));
  SetF32(f, fgt::kPoseLayerWeight, Rd32(half + rpl::kBlendWeight));
  // This tests the status just restored from the recording, not the one the fighter had before.
  if ((F32(f, fgt::kStatus) & fgt::kSuHeadPieceOff) == 0) return;
  uint8_t* object = TaskRecordOfRow(7 + player);
  if (!object) return;
  const uint32_t flags = Rd32(object + kObjectFlags);
  // An object with this flag keeps its own values; only the mark of replay control is taken off.
  if (flags & kObjectHeld) {
    Wr32(object + kObjectFlags, flags & ~kObjectFromReplay);
    return;
  }
  // Fgt_LoadStageRow is handed the fighter in r11 and the object in r12, so the caller's values
  // are put back afterwards.
  const uint32_t saved11 = Cpu.r[11], saved12 = Cpu.r[12];
  Cpu.r[11] = Addr(f);
  Cpu.r[12] = Addr(object);
  Fgt_LoadStageRow();
  Cpu.r[11] = saved11;
  Cpu.r[12] = saved12;
  // Written after the call so that the recorded values are the ones that stand.
  Wr16(object + kObjectValueA, Rd16(half + rpl::kObjectA));
  Wr16(object + kObjectValueB, Rd16(half + rpl::kObjectB));
  // The flags are read again, because the copy taken earlier predates the call.
  Wr32(object + kObjectFlags, Rd32(object + kObjectFlags) | kObjectFromReplay);
}

// The fighter's record must be in r14. Recording takes precedence if both state bits are set.
void Rpl_SyncFighter() {
  if (recording()) {
    Rpl_StoreHalf();
  } else if (playback()) {
    Rpl_LoadHalf();
    // The restored fields do not include a pose, so it is updated from them, but only when the
    // fighter has a move.
    if (F32(Ptr(Cpu.r[14]), fgt::kMove) != 0) Fgt_UpdatePose();
  }
}

void Game_CopyBlock() {
  // A length of 0 returns before either address is turned into a pointer. The two blocks must not
  // overlap, as memcpy requires.
  if (Cpu.r[6] == 0) return;
  std::memcpy(Ptr(Cpu.r[4]), Ptr(Cpu.r[5]), Cpu.r[6]);
}

// Leaves the buffer addresses and ring lengths at 0, so Rpl_InitBuffers must run again before
// anything can be recorded or played.
void Replay_ResetForTests() {
  std::memset(g_ReplayArea, 0, sizeof g_ReplayArea);
  std::memset(g_ReplayBuffers, 0, sizeof g_ReplayBuffers);
  std::memset(g_ReplayFrameCounts, 0, sizeof g_ReplayFrameCounts);
  std::memset(g_ReplayHeaders, 0, sizeof g_ReplayHeaders);
}

}  // namespace arena
