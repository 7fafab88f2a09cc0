// The option mode (OPTION on the start screen): the main page of the four game options
// and the players' gun blocks, the OPTION PLUS page once the ranking mode is unlocked
// (language, mirror, weapon change, the bookkeeping page), and the save written when it
// is left. Also the small routines that carry the options into a game: the option
// bytes into the game record, a joining player's life, and a gun block into its gun
// context.
#pragma once

#include <cstdint>

namespace lorv {

struct GunContext;
struct PlayerRecord;

// Sub-modes (the game-mode word while the system mode is 14).
constexpr uint16_t kOpmMainSetup = 0;
constexpr uint16_t kOpmMain = 1;
constexpr uint16_t kOpmSoundTestSetup = 4;
constexpr uint16_t kOpmSoundTest = 5;
constexpr uint16_t kOpmPlusSetup = 8;
constexpr uint16_t kOpmPlus = 9;
constexpr uint16_t kOpmLeave = 10;
constexpr int kOpmSubModes = 11;

// Main page lines.
constexpr int kOptDifficulty = 0, kOptLooseness = 1, kOptLife = 2, kOptContinue = 3, kOptSight = 4, kOptAudio = 5,
              kOptSoundTest = 6, kOptGunAdjust = 7, kOptKeyAssign = 8, kOptExit = 9, kOptPlus = 10;
// OPTION PLUS lines.
constexpr int kPlusLanguage = 0, kPlusMirror = 1, kPlusGunSelect = 2, kPlusBookKeep = 3, kPlusExit = 4;

// One player's menu input of the frame (and the two ORed together).
struct OptionInput {
  uint8_t player;
  int8_t line;    // +1 down, -1 up
  int8_t value;   // +1, -1
  int8_t decide;  // 1 select, -1 cancel
};
using OptionInputHandler = void (*)(GunContext* gun, OptionInput* input);

struct OptionState {
  int8_t cursor;
  int8_t lastLine;
  uint8_t cursorCopy[2];   // the two cursor bytes kept before the option bytes
  OptionInput input[2];
  OptionInput combined;
  uint8_t bookkeepingShown;
  // The pad's repeat state, shared by both players.
  uint16_t repeatHeld;
  uint16_t repeatCount;
  int16_t mouseSum;
  // The input handlers by device kind: pad, mouse, light gun.
  OptionInputHandler handlers[3];
  uint8_t spriteLanguage;  // the option sprite table in force (0 Japanese, 1 English)
  uint32_t optionFileBytes;  // what OPTION.BIN gave
};
extern OptionState g_OptionState;

// patrolnv's SOUND TEST page: a ring of 15 items, one per CD track (item i plays track
// i + 2), turned by the player; the item in front (slot 0) plays with PLAY, and EXIT
// leaves for the main page.
constexpr int kSoundTestItems = 15;
struct SoundTestState {
  int16_t ringAngle;     // of the turn under way
  int8_t turn;           // 0 still, +1 or -1 while the ring turns
  uint8_t slots[kSoundTestItems];  // each item's place on the ring, 0 in front
  uint8_t playing;       // the CD track playing, 0 none
  uint8_t cursor;        // the button chosen: 0 PLAY, 1 EXIT
  int16_t mouseX, mouseY;  // the mouse's movement summed on each axis
  uint8_t reloaded[2];   // a light gun reloaded in this frame (its sound is asked for)
};
extern SoundTestState g_SoundTest;

// The texts of the pages.
extern const char* const kDifficultyNames[9];
extern const char* const kMainLabels[11];
extern const uint8_t kMainRows[11];

void Opm_Setup();
void Opm_Step();
void Opm_ReadInputs();
void Opm_MenuInput(GunContext* gun);
void Opm_PadInput(GunContext* gun, OptionInput* input);
void Opm_MouseInput(GunContext* gun, OptionInput* input);
void Opm_GunInput(GunContext* gun, OptionInput* input);
// value += the record's value step; above max it becomes 0, below 0 max.
void Opm_StepValue(const OptionInput* input, int8_t* value, int8_t max);
// The option screen's cell and colour tables from OPTION.BIN put in place.
void Opm_ScreenTables();

void Opm_MainSetup();
void Opm_MainStep();
void Opm_DrawMain();
void Opm_SoundTestSetup();
void Opm_SoundTestStep();
void Opm_SoundTestPadInput(GunContext* gun, OptionInput* input);
void Opm_SoundTestMouseInput(GunContext* gun, OptionInput* input);
void Opm_SoundTestGunInput(GunContext* gun, OptionInput* input);
// The buttons: PLAY plays the item in front looped, or stops it when it is the one
// playing; EXIT goes back to the main page.
void Opm_SoundTestPlay();
void Opm_SoundTestExit();
void Opm_DrawSoundTest();
void Opm_PlusSetup();
void Opm_PlusStep();
void Opm_DrawPlus();
void Opm_DrawBookkeeping();
void Opm_Leave();

// Carrying the options into a game.
void Opm_CopyOptions();
void Opm_ApplyPlayerOptions(PlayerRecord* player);
void Opm_ApplyGunSettings(GunContext* gun);

}  // namespace lorv
