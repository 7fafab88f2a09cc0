// The game's one-time start-up and the game step that both builds run, the two player
// records, and the frame words that the game and the builds' frame drivers share.
#pragma once

#include <cstdint>

#include "lorvantis/front/matrix.h"

namespace lorv {

struct GunContext;
struct PlayerStats;

// One per player, shared by the game and the frame drivers; the layout is fixed (56
// bytes with 4-byte pointers).
struct PlayerRecord {
  uint8_t number;          // 1 or 2
  uint8_t state;           // 1 not playing, 2 playing, 4 waiting to continue, 8 out
  uint8_t life;
  uint8_t lifeShown;       // the life gauge is redrawn when it differs from life (0 forces it)
  uint8_t gaugeBeat;       // beat counter of the life gauge
  uint8_t damageFlash;     // 20 after a hit, counted down; the damage mark shows meanwhile
  uint8_t invulnerable;    // 120 at stage start, 60 after a hit, counted down
  uint8_t comboDisplay;    // the first display flag: the combo gauge is shown
  uint8_t display2;        // the second display flag
  GunContext* gun;
  uint32_t score;          // capped at 99,999,999
  uint32_t shots;          // of the whole game
  uint32_t sceneShots;
  uint32_t hits;           // of the whole game
  uint32_t sceneHits;
  uint8_t multiplier;      // combo multiplier 1-9
  uint8_t justiceTimer;    // 60 when the last hit was a justice shot
  uint8_t hitsInARow;
  uint8_t multiplierBlink;
  uint32_t lastPoints;
  uint8_t lastPointsTimer;
  uint8_t damageKind;      // 1, 2, 4, 8, 16 or 64
  uint8_t joinCounter;     // 0xFF before the first join
  PlayerRecord* partner;
  PlayerStats* stats;
};
static_assert(sizeof(PlayerRecord) == 56, "the record layout needs 4-byte pointers");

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
// The stage-test keys of the build (a modifier and a function key held together): the
// build fills the slot at start-up; left empty, the keys are never held.
extern int32_t (*g_StageTestKeys)();
// The frame callback at the end of every step: the deferred transfers, then the
// light-gun poll.
void Loop_FrameCallback();
// Clears the opening-movie flag and the game record, then resets both player records:
// numbers 1 and 2, state 1, each one's gun context, partner and the shared statistics.
void Loop_ResetPlayers();

}  // namespace lorv
