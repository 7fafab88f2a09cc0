// The start screen and the attract sequence. Between games the logo, an attract
// sequence (a demo of play on the first stage's path with the title over it, then the
// opening cut-scene, or the opening movie in its turn) and the start screen follow one
// another; the start screen shows "PRESS START BUTTON" and then the menu ARCADE /
// TRAINING / OPTION / RANKING MODE, worked with a light gun, a pad, a joystick or the
// mouse.
#pragma once

#include <cstdint>

namespace lorv {

struct GunContext;

// Start-screen sub-modes.
constexpr uint16_t kStartPressStart = 0;
constexpr uint16_t kStartMenu = 1;
// Attract steps.
constexpr uint16_t kAttDemoSetup = 0;
constexpr uint16_t kAttDemo = 1;
constexpr uint16_t kAttOpeningSetup = 2;
constexpr uint16_t kAttOpening = 3;
constexpr uint16_t kAttWaitLoadList = 4;
constexpr uint16_t kAttLeave = 5;

struct MenuInput {
  uint8_t player;
  int8_t move;     // -1, 0, +1
  uint8_t spare;
  int8_t confirm;  // -1 cancel, 0, +1 confirm
};
struct MenuState {
  uint8_t lines;   // 3, 4 once RANKING MODE is unlocked, 2 while netplay runs
  uint8_t cursor;
  MenuInput input[2];
};
extern MenuState g_Menu;
extern int16_t g_MouseMenuAccumulator;
extern const char* const kMenuLines[4];
constexpr uint16_t kMenuLineCells[4] = {1232, 1360, 1488, 1616};

struct DemoState {
  uint16_t frame;
  int16_t phaseTimer;
  uint16_t elementBits;
  float titleX, titleY, titleScale;
  uint8_t titleDone;
  uint8_t devicePrompt;
};
extern DemoState g_Demo;

void Ttl_StartSetup();
void Ttl_StartFrame();
void Ttl_PressStart();
void Ttl_Menu();
void Ttl_MenuInput(GunContext* context);
void Ttl_PadInput(GunContext* context, MenuInput* input);
void Ttl_GunInput(GunContext* context, MenuInput* input);
void Ttl_MouseInput(GunContext* context, MenuInput* input);
void Ttl_DrawMenu();

void Att_AttractSetup();
void Sys_AttractStep();
void Att_Setup();
void Att_DemoSetup();
void Att_DemoFrame();
void Att_Leave();
void Att_DemoShots();
void Att_DrawTitle();
void Att_DrawTitleLogo();
void Att_DrawDevicePrompt();

}  // namespace lorv
