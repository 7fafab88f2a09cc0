// The system mode machine, the top of the game: the SystemMode word says which screen
// runs (boot, maker logo, start screen, attract, game, training, options, load-list
// wait, opening movie), and Sys_Dispatch runs one step of it per game step. Values 3
// to 14 come in pairs: the odd one the screen's set-up step, the next even one its
// per-frame step. The soft reset (Start with A, B and C held, Alt+F2, netplay) goes
// back to the start screen from the modes that allow it. The maker logo and its
// hidden gun test live here too.
#pragma once

#include <cstdint>

#include "lorvantis/front/game.h"

namespace lorv {

struct GunContext;

using SysHandler = void (*)();
constexpr int kSystemModeSlots = 19;

// System modes.
constexpr uint16_t kSysIdle = 0;
constexpr uint16_t kSysBoot = 1;
constexpr uint16_t kSysLogoSetup = 3;
constexpr uint16_t kSysLogo = 4;
constexpr uint16_t kSysStartSetup = 5;
constexpr uint16_t kSysStart = 6;
constexpr uint16_t kSysAttractSetup = 7;
constexpr uint16_t kSysAttract = 8;
constexpr uint16_t kSysGameSetup = 9;
constexpr uint16_t kSysGame = 10;
constexpr uint16_t kSysTrainingSetup = 11;
constexpr uint16_t kSysTraining = 12;
constexpr uint16_t kSysOptionsSetup = 13;
constexpr uint16_t kSysOptions = 14;
constexpr uint16_t kSysWaitLoadList = 16;
constexpr uint16_t kSysOpeningMovie = 17;

// The frame counter or countdown of the current screen.
extern int32_t g_ModeTimer;
extern uint8_t g_LogoSkip;
extern uint16_t g_LogoPattern;
extern int16_t g_LogoFade;

// The handler and reset tables of the build in force (g_GameBuild).
const SysHandler* Sys_HandlerTable();
const SysHandler* Sys_ResetTable();

// The reset handler of the current mode when the context's newly-pressed word has
// Start and its held word A, B and C; otherwise null.
SysHandler Sys_ResetButtons(const GunContext* context);
// Nothing while a load list runs; otherwise the first reset handler that player 1's
// and then player 2's buttons name is run and returned (null when none).
SysHandler Sys_SoftResetTest();
// The soft reset proper: music and effects stopped, players not playing, the start
// screen's set-up next with the title picture shown.
void Sys_ResetToStart();
// The reset handler of the NV1 build's start screen: the buttons are taken, nothing
// happens.
void Sys_ResetNothing();

void Sys_Boot();
// The music pause of the maker logo, the attract and the start of a game's pause:
// patrolnv's keeps the track's loop timer (its Music_PauseKeepTimer), patrol's is its
// Music_Pause.
void Sys_PauseMusicKeepLoop();
void Sys_LogoSetup();
void Sys_LogoFrame();
void Sys_StartScreenSetup();
void Sys_AttractSetup();
void Sys_GameSetup();
void Sys_TrainingSetup();
void Sys_WaitLoadList();
void Sys_OpeningMovie();

// The logo's hidden unlock: the frame's input of a context as a direction code 0-3
// (-1 none), and one code into the pattern register.
int32_t Sys_LogoInputCode(GunContext* context);
void Sys_LogoGunTest(GunContext* context);
void Sys_LogoPatternStep(int32_t code);

// Walks every 8 x 8 cell of the projection's screen and prints a blank there.
void Dbg_ClearScreen();

}  // namespace lorv
