// Work-RAM words of the game flow that more than one of its files reads or
// writes: the match and round words, the HUD and camera words the match flow
// sets or reads, the ranking words the overlays draw from, and the scene words of
// the fighter and floor drawing. Offsets are WorkRam image offsets (memory.h):
// a byte or 16-bit item is read at the offset given, without mapping.
//
// Words the lower layers name already (MAIN_MODE, SUB_MODE, the pause word, the
// task handles, the stage word, the draw-list words) are in their headers and
// only referred to here. Where the match flow's own names differ, they follow
// in brackets.
#pragma once

#include <cstdint>

#include "arena/machine/workram_map.h"

namespace arena::wram {

// --- Words whose places the platform and fighter layers fix ----------------------------------
constexpr uint32_t kGameState = 0x9EA10;      // 32-bit game-state bits
constexpr uint32_t kRoundResultBytes = 0x9EA26;  // two bytes read by the fighter update
constexpr uint32_t kRoundTimer = 0x9EA2C;     // signed 32: round time left in frames
constexpr uint32_t kFrameCounter = 0x9EA30;   // 32-bit, counted once per pass
constexpr uint32_t kRingHalfSize = 0x9EA3C;   // signed 16.16
constexpr uint32_t kControlPlayers = 0x9EA90; // byte: 1 player 1, 2 player 2, 3 both [g_PlayKind]
constexpr uint32_t kStageNumber = 0x9EA91;    // byte 1-9 (9 the bonus stage)
constexpr uint32_t kWinStreakSide = 0x9EA96;  // byte: side that won the last versus match [g_LastWinnerSide]
constexpr uint32_t kWinStreakCount = 0x9EA97; // byte: its consecutive wins [g_WinStreak]
constexpr uint32_t kPauseOwner = 0x9EA98;     // byte: 0, or the player who paused
constexpr uint32_t kMaxLife = 0x9ED8C;        // two signed 32: player 1, player 2
constexpr uint32_t kTitleAlternate = 0x9ED9D; // signed byte: the title alternation byte
constexpr uint32_t kRoundResult = 0x9E0E8;    // byte: side the round-end motions treat as winner
constexpr uint32_t kHiddenFighter = 0x9D900;  // byte: 0 both drawn, 1 player 1 hidden, 2 player 2
constexpr uint32_t kModeTimer = kSubStateTimer;  // signed 32: frames left in the screen [g_SubModeTimer]
constexpr uint32_t kViewMatrix = 0x9D810;     // twelve 16.16 words: the composed view [g_CameraMatrix]
// Published camera angles and position (pitch, yaw, roll sign-extended, then x,
// y, z) [g_CameraMirror].
constexpr uint32_t kCameraMirror = 0x9EF00;
// Six words of the panorama scroll's previous view, seeded by the camera start.
constexpr uint32_t kBgScrollPrevView = 0x9EF18;

// --- Match and round words (chosen here) ---------------------------------------------------------
constexpr uint32_t kHudFlags = 0x9E800;        // 32-bit HUD flag word
constexpr uint32_t kHudMessageBlock = 0x9E804; // 32-bit cell address of the recorded message
constexpr uint32_t kLifeShown = 0x9E808;       // two signed 32: life bars 0-128 [g_LifeGauge]
constexpr uint32_t kPlayTime = 0x9E810;        // 32-bit hundredths of a second
constexpr uint32_t kTotalGameTime = 0x9E814;   // 32-bit: g_PlayTime at a won stage or the game's end
constexpr uint32_t kReplayChoice = 0x9E818;    // 32-bit 2..4
constexpr uint32_t kWinnerSettle = 0x9E81C;    // signed 32
constexpr uint32_t kSelectJoinWord = 0x9E820;  // 32-bit word of the select screen
// The camera's round-end bytes: g_CameraWinner (0 none, 1, 2 winner, 3 draw)
// and the three bytes after it in console order (one 32-bit word in all)
// [g_CameraRoundEnd].
constexpr uint32_t kCameraWinnerWord = 0x9E824;
constexpr uint32_t kCameraWinner = kCameraWinnerWord + 3;
constexpr uint32_t kCameraWinnerNext = kCameraWinnerWord + 2;
constexpr uint32_t kHudBlink = 0x9E828;        // byte
constexpr uint32_t kHudFrame = 0x9E829;        // byte
constexpr uint32_t kHudMessageKind = 0x9E82A;  // byte 0, 3-8
constexpr uint32_t kIntroKeyIndex = 0x9E82B;   // byte 0-7 [the camera round counter]
constexpr uint32_t kWinCounts = 0x9E82C;       // two bytes: rounds won by player 1, 2 [g_RoundWins]
constexpr uint32_t kNewWinMarker = 0x9E82E;    // two bytes: marker just won (0 none) [g_HudWins]
constexpr uint32_t kWinsNeeded = 0x9E830;      // byte [g_RoundsToWin]
constexpr uint32_t kRoundWinner = 0x9E831;     // byte: 1, 2, 3 draw [g_RoundOutcome]
constexpr uint32_t kRoundNumber = 0x9E832;     // byte, 1 at the first round
constexpr uint32_t kRoundEndKind = 0x9E833;    // byte: 1 knock-out, 2 ring out, 3 time-out
constexpr uint32_t kDecisionWinner = 0x9E834;  // byte: 1, 2, 3 [g_RoundWinner]
constexpr uint32_t kGameKind = 0x9E835;        // byte: 1 arcade, 2 ranking, 3 versus [g_PlayMode]
constexpr uint32_t kJoinedPlayers = 0x9E836;   // byte: 1, 2, 3 [g_SelJoined]
constexpr uint32_t kVersusStageCounter = 0x9E837;  // byte

// g_GameState bits.
constexpr uint32_t kStateReplay = 0x8000;
constexpr uint32_t kStateFinalRound = 0x100000;
constexpr uint32_t kStateDecided = 0x20000000;
constexpr uint32_t kStateTimeOut = 0x40000000;

// --- Ranking words (the name entry and ranking display) ---------------------------------------
constexpr uint32_t kRankTimer = 0x9E840;       // signed 32
constexpr uint32_t kRankEntryTime = 0x9E844;   // 32-bit copy of the total game time
constexpr uint32_t kRankCursor = 0x9E848;      // byte 0-3
constexpr uint32_t kRankLetterIndex = 0x9E849; // byte 0-31
constexpr uint32_t kRankPage = 0x9E84A;        // byte 0-2
constexpr uint32_t kRankInsertPos = 0x9E84B;   // byte 0-14
constexpr uint32_t kRankEntryState = 0x9E84C;  // byte
constexpr uint32_t kRankDataLoaded = 0x9E84D;  // byte
constexpr uint32_t kRankEntryDone = 0x9E84E;   // byte

// --- Camera words ----------------------------------------------------------------------------------
constexpr uint32_t kMaxLifeRatio = 0x9E850;    // two 16.16: M1 / M2, M2 / M1
constexpr uint32_t kCameraEdgeBits = 0x9E858;  // 32-bit ring-edge bits of the camera position

// --- Scene words of the fighter and floor drawing ---------------------------------------------------
constexpr uint32_t kFighterDepth = 0x9E860;    // two signed 32: camera depth of player 1, player 2
constexpr uint32_t kPlayer1Drawn = 0x9E868;    // byte: 0xff once player 1's body was drawn

}  // namespace arena::wram
