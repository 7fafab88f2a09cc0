// Work-RAM words of the cameras, the HUD, the scene drawing and the overlays:
// their own words (0x9E800-0x9E8FF), and the match flow's words they read or
// write. Offsets are WorkRam image offsets (memory.h): a byte or 16-bit item is
// read at the offset given, without mapping.
//
// The match flow's words are named here by the names the cameras and the HUD
// use for them, at the places the match flow keeps them (flow_words.h,
// workram_map.h). Words the lower layers name (MAIN_MODE, SUB_MODE, the pause
// word, the stage word, the draw-list words) are in their headers.
#pragma once

#include <cstdint>

#include "arena/flow/flow_words.h"
#include "arena/machine/workram_map.h"

namespace arena::vw {

// --- The match flow's words ------------------------------------------------------------------------
constexpr uint32_t kGameState = wram::kGameState;       // 32-bit game-state bits
constexpr uint32_t kRoundTimer = wram::kRoundTimer;     // signed 32: round time left in frames
constexpr uint32_t kRingHalfSize = wram::kRingHalfSize; // signed 16.16
constexpr uint32_t kControlPlayers = wram::kPlayKind;   // byte: 1 player 1, 2 player 2, 3 both
constexpr uint32_t kStageNumber = wram::kStageNumber;   // byte 1-9 (9 the bonus stage)
constexpr uint32_t kMaxLife = wram::kMaxLife;           // two signed 32: player 1, player 2
constexpr uint32_t kRoundResult = wram::kRoundResult;   // byte: side the round-end motions treat as winner
constexpr uint32_t kHiddenFighter = 0x9D900;            // byte: 0 both drawn, 1 player 1 hidden, 2 player 2
constexpr uint32_t kRoundNumber = wram::kRoundNumber;   // byte, 1 at the first round
constexpr uint32_t kDecisionWinner = wram::kRoundWinner;  // byte: 1, 2, 3 while the match goes on
constexpr uint32_t kRoundEndKind = wram::kRoundEndKind;   // byte: 1 knock-out, 2 ring out, 3 time-out
constexpr uint32_t kRoundWinner = wram::kRoundOutcome;    // byte: winner of the last round, 3 draw
constexpr uint32_t kWinCounts = wram::kRoundWins;       // two bytes: rounds won by player 1, 2
constexpr uint32_t kPlayTime = wram::kPlayTime;         // 32-bit hundredths of a second
constexpr uint32_t kLifeShown = wram::kLifeGauge;       // two signed 32: life bars 0-128
constexpr uint32_t kHudFlags = wram::kHudFlags;         // 32-bit HUD flag word
constexpr uint32_t kGameKind = flowram::kPlayMode;      // byte: 1 arcade, 2 ranking, 3 versus
constexpr uint32_t kWinsNeeded = flowram::kRoundsToWin;    // byte
constexpr uint32_t kNewWinMarker = flowram::kHudWins;      // two bytes: marker just won, 0 none
constexpr uint32_t kWinStreakSide = flowram::kLastWinnerSide;  // byte: side that won the last versus match
constexpr uint32_t kWinStreakCount = flowram::kWinStreak;      // byte: its consecutive wins
constexpr uint32_t kIntroKeyIndex = flowram::kCameraRoundCounter;   // signed 32, 0-7
constexpr uint32_t kTitleAlternate = flowram::kAttractAlternation;  // signed byte
constexpr uint32_t kJoinedPlayers = flowram::kSelJoined;      // 32-bit: 1, 2, 3
constexpr uint32_t kSelectJoinWord = flowram::kSelDecidedBits;  // 32-bit
// The camera's round-end bytes (g_CameraWinner: 0 none, 1, 2 winner, 3 draw, and
// the byte after it); the camera's start clears the whole 32-bit word they lie
// in.
constexpr uint32_t kCameraWinner = wram::kCameraRoundEnd;
constexpr uint32_t kCameraWinnerWord = wram::kCameraRoundEnd & ~3u;

// --- The published camera words (fixed by the platform layer's readers) --------------------------
constexpr uint32_t kViewMatrix = 0x9D810;      // twelve 16.16 words: the composed view [g_CameraMatrix]
// The camera's pitch, yaw, roll (sign-extended), then x, y, z [g_CameraMirror].
constexpr uint32_t kCameraMirror = 0x9EF00;
// Six words of the panorama scroll's previous view, seeded by the camera start.
constexpr uint32_t kBgScrollPrevView = 0x9EF18;

// --- Words of the cameras and the HUD ------------------------------------------------------------
constexpr uint32_t kHudMessageBlock = 0x9E800;  // 32-bit cell address of the recorded message
constexpr uint32_t kReplayChoice = 0x9E804;     // 32-bit 2..4
constexpr uint32_t kWinnerSettle = 0x9E808;     // signed 32
constexpr uint32_t kMaxLifeRatio = 0x9E80C;     // two 16.16: M1 / M2, M2 / M1
constexpr uint32_t kCameraEdgeBits = 0x9E814;   // 32-bit ring-edge bits of the camera position
constexpr uint32_t kHudBlink = 0x9E818;         // byte
constexpr uint32_t kHudFrame = 0x9E819;         // byte
constexpr uint32_t kHudMessageKind = 0x9E81A;   // byte 0, 3-8

// --- Scene words of the fighter and floor drawing --------------------------------------------------
constexpr uint32_t kFighterDepth = 0x9E820;     // two signed 32: camera depth of player 1, player 2
constexpr uint32_t kPlayer1Drawn = 0x9E828;     // byte: 0xff once player 1's body was drawn

// --- Ranking words the overlays draw from (set by the name entry and ranking display) -------------
constexpr uint32_t kRankTimer = 0x9E840;        // signed 32
constexpr uint32_t kRankCursor = 0x9E844;       // byte 0-3
constexpr uint32_t kRankLetterIndex = 0x9E845;  // byte 0-31
constexpr uint32_t kRankPage = 0x9E846;         // byte 0-2
constexpr uint32_t kRankInsertPos = 0x9E847;    // byte 0-14

}  // namespace arena::vw
