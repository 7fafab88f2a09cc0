// The game's one-time start-up and the game step that both builds run, the two player
// records, and the frame words that the game and the builds' frame drivers share.
#pragma once

#include <cstdint>

#include "lorvantis/front/matrix.h"

namespace lorv {

struct GunContext;
struct PlayerStats;

// One per player; the layout is fixed, the meaning of each game field is the game's.
struct PlayerRecord {
  uint8_t number;          // 1 or 2
  uint8_t state;           // 1 not playing, 2 playing, 4 waiting to continue, 8 out
  uint8_t life;
  uint8_t lifeShown;
  uint8_t gaugeBlink;
  uint8_t damageFlash;
  uint8_t holdTimer;
  GunContext* gun;
  uint32_t score;          // capped at 99,999,999
  uint32_t shots;
  uint32_t targetsHit;
  uint32_t hits;
  uint8_t multiplier;      // combo multiplier 1-9
  uint8_t justiceMark;
  uint8_t hitsInARow;
  uint8_t multiplierBlink;
  uint32_t lastPoints;
  uint8_t lastPointsTimer;
  uint8_t damageKind;
  uint8_t continues;
  PlayerRecord* partner;
  PlayerStats* stats;
};
static_assert(sizeof(PlayerRecord) == 48);

constexpr uint8_t kPlayerNotPlaying = 1;
constexpr uint8_t kPlayerPlaying = 2;
constexpr uint8_t kPlayerWaiting = 4;
constexpr uint8_t kPlayerOut = 8;

extern PlayerRecord g_Player1;
extern PlayerRecord g_Player2;

// Game steps since start-up (0 after Loop_Startup, one more after each dispatch).
extern uint32_t g_StepCount;

// A player's sight drawn this frame: the game's sight routines raise the request with
// the sight position (the gun's screen position minus 4); the frame driver and the
// composition draw it and clear it.
struct SightRequest {
  int32_t show;
  int16_t x;
  int16_t y;
};
extern SightRequest g_SightRequests[2];

// The display settings that Lorv.dat keeps (set by the display settings screen).
extern int32_t g_RenderHiRes;         // 1 = the game renders 640 x 480, 0 = 320 x 240
extern int32_t g_DetailedBackground;  // 1 = detailed rotation-plane background
extern int32_t g_ColorDepth;          // 8 or 16 bits per pixel
extern int32_t g_FrameCatchUp;        // 1 = late frames are not composed
extern int32_t g_ScreenHiRes;         // 1 = display mode 640 x 480, 0 = 320 x 240

// The view loaded at the start of every step: the diagonal -176, -160, 160, or with
// the mirror option 176, -160, 160 (not in game modes 2 and 21).
extern const AffineMatrix kBaseView;
extern const AffineMatrix kMirroredBaseView;

// Start-up before the display exists: modes cleared and the boot mode set, the screen
// start-up, the file reader, the transfer queue, the frame callback, near mode 3,
// blank, black back colour, players, peripherals and guns, display defaults, the save
// file, display on.
void Loop_Startup();
// One game step: transfer queue reset, peripherals read, base view, one system-mode
// step, the step count, the end of the frame's sprite list.
void Loop_GameStep();
// The frame callback at the end of every step: the deferred transfers, then the
// light-gun poll.
void Loop_FrameCallback();
// Clears the opening-movie flag and the game record, then resets both player records:
// numbers 1 and 2, state 1, each one's gun context, partner and the shared statistics.
void Loop_ResetPlayers();

}  // namespace lorv
