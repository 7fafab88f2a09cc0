// The replay recorder: during a fight each frame's fighter state (move, frame,
// position, facing, status, pose blend, the attached object's two values) and
// the voices requested in the frame go into a ring of the last 90 frames, one
// ring per stage of the course. In playback the same records drive the
// fighters instead of their own logic and the voices are requested again.
// The recorder lives in replay.cpp, the replay scene of the course's rounds
// (main modes 22 and 23) in replay_scene.cpp.
//
// g_GameState's kGameStateRecording records, kGameStatePlayback plays back
// (recording wins).
#pragma once

#include <cstdint>

namespace arena {

constexpr int kReplayStages = 9;
constexpr uint32_t kReplayFrameBytes = 88;
constexpr uint32_t kReplayHalfBytes = 44;
constexpr uint32_t kReplayBufferBytes = 8008;  // room for 91 frames
constexpr int32_t kReplayRing = 90;

// Offsets within a half.
namespace rpl {
constexpr uint32_t kFlags = 0;     // bits 0-2 the blend selector, 3-7 the pose-layer flags
constexpr uint32_t kVoice = 1;     // player voice, -1 none
constexpr uint32_t kQueued0 = 2;   // queued voices, -1 none
constexpr uint32_t kQueued1 = 3;
constexpr uint32_t kStatus = 4;
constexpr uint32_t kMove = 8;
constexpr uint32_t kFrame = 12;
constexpr uint32_t kLength = 16;
constexpr uint32_t kPosX = 20, kPosY = 24, kPosZ = 28;
constexpr uint32_t kFacing = 32;
constexpr uint32_t kObjectA = 36, kObjectB = 38;  // 16-bit each
constexpr uint32_t kBlendWeight = 40;
}  // namespace rpl

// The buffers, one per stage 1-9 (index stage - 1), back to back in the area.
extern uint8_t g_ReplayArea[kReplayStages * kReplayBufferBytes];
extern uint32_t g_ReplayBuffers[kReplayStages];
extern int32_t g_ReplayFrameCounts[kReplayStages];

// ReplayHeader: 16 bytes per stage: +0 first frame to play, +4 frames to play,
// +8 and +10 the characters of player 1 and 2 (minus 16 for the second colour),
// +12 the round's ring half-size.
constexpr uint32_t kReplayHeaderBytes = 16;
extern uint8_t g_ReplayHeaders[kReplayStages * kReplayHeaderBytes];
uint8_t* Rpl_Header(int stage);  // stage 1-9; null for any other
uint8_t* Rpl_Frame(int stage, int32_t index);  // a frame record of the stage's buffer

// A header's character value as character and colour variant (0 or -1). A
// header that no round wrote (-1) gives character 0 in the first colour.
void Rpl_DecodeCharacter(int16_t value, int32_t* character, int32_t* variant);

void Rpl_InitBuffers();
void Rpl_TaskEntry();    // task row 9 (r14 its record)
void Rpl_RecordFrame();  // its per-frame routine
void Rpl_SyncFighter();  // r14 = fighter; called by each fighter's update task
void Rpl_StoreHalf();    // r14 = fighter
void Rpl_LoadHalf();     // r14 = fighter
// The round start's part of the stage's header: both characters and the ring.
void Rpl_SetHeaderFighters(int stage);

// --- The replay scene (main modes 22 and 23) ---------------------------------------------------------
void Rpl_SceneEnter();
void Rpl_SceneRun();
void Rpl_RoundCaption();  // sub-state 0
void Rpl_RoundSetup();    // 1
void Rpl_RoundPlay();     // 2
void Rpl_DrawRoundCaption();
void Rpl_ClearRoundCaption();
void Rpl_StartMusic();
void Rpl_ReloadAfterReplay();
void Game_CopyBlock();  // r4 destination, r5 source, r6 bytes

// The per-stage name blocks of the replayed rounds (cell-pattern row at text
// row, column), stage 1-9.
struct ReplayNameBlock {
  int row, textRow, textColumn;
};
extern const ReplayNameBlock ReplayNameBlocks[kReplayStages];

void Replay_ResetForTests();

}  // namespace arena
