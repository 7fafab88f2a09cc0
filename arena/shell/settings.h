// The settings file kvpc.ini (next to the executable, Windows profile format):
// read at start-up into GameSettings and the option globals, written back at
// exit. Values are words compared exactly and case-sensitively; a word that
// matches none takes the first choice of its key, a missing key its default.
//
// Sections: [Control] [Detail] [Sound] [Debug] [Window] [KeyConfig1]
// [KeyConfig2] [CD Audio] [Option] [PadConfig1] [PadConfig2] [DebugDisp] [SPECIAL].
#pragma once

#include <cstddef>
#include <cstdint>

#include "arena/data/hooks.h"  // g_ModelSet

namespace arena {

// --- GameSettings (fields at fixed offsets; bytes unless said otherwise) ---------------------
constexpr int kCdMusicFirst = 2;
constexpr int kCdMusicLast = 21;
struct GameSettingsRecord {
  uint8_t Player1;          // 0: device 0-3 (KeyBoard1, KeyBoard2, SolvarPad1, SolvarPad2)
  uint8_t Player2;          // 1
  uint8_t ShadingType;      // 2: 0 Off, 1 Flat, 2 Gouraud
  uint8_t ShadingLevel;     // 3: 0 Level1, 1 Level2
  uint8_t StageTexture;     // 4: 0 Texture, 1 Flat
  uint8_t Background;       // 5: 0 Off, 1 Normal, 2 Hireso
  uint8_t Character;        // 6: 0 Normal, 1 Hireso
  uint8_t Shadow;           // 7: 0 Texture, 1 Flat
  uint8_t WaveSound;        // 8: 1 On
  uint8_t SoundDeviceState;  // 9: the sound start-up's
  uint8_t CDAudio;          // 10: 1 On
  uint8_t CDRepeat;         // 11: 1 On
  uint8_t DisplayFPS;       // 12: 1 On
  uint8_t reserved13[3];
  int32_t WindowPosX;       // 16
  int32_t WindowPosY;       // 20
  int32_t WindowWidth;      // 24
  int32_t WindowHeight;     // 28
  uint8_t SmallScreen;      // 32: 1 when the full-screen client height is 400 or less
  uint8_t Forced30Frame;    // 33: 1 On
  uint8_t ScreenMode;       // 34: 0 Default, 1 640x400
  int8_t WaveVolume;        // 35: 0-11
  int8_t CDVolume;          // 36: 0-11
  uint8_t ResetRequest;     // 37: non-zero injects a soft-reset chord
  uint8_t StartRequest;     // 38: 0, or the player (1, 2) whose Start is pressed once
  uint8_t JoystickPresent;  // 39: bit 0 joystick 1, bit 1 joystick 2
  uint32_t WindowStyle;     // 40
  uint32_t WindowStyleCreated;  // 44
  uint8_t reserved48[8];
  // Entry n (music n = 2-21) is the CD track of music n; entry 22 is the word
  // after the table and stays 0.
  int32_t CdTrack[23];      // 56
};
static_assert(offsetof(GameSettingsRecord, WindowPosX) == 16);
static_assert(offsetof(GameSettingsRecord, SmallScreen) == 32);
static_assert(offsetof(GameSettingsRecord, WaveVolume) == 35);
static_assert(offsetof(GameSettingsRecord, JoystickPresent) == 39);
static_assert(offsetof(GameSettingsRecord, WindowStyle) == 40);
static_assert(offsetof(GameSettingsRecord, WindowStyleCreated) == 44);
static_assert(offsetof(GameSettingsRecord, CdTrack) == 56);
static_assert(offsetof(GameSettingsRecord, CdTrack) + 4 * 21 == 140);
extern GameSettingsRecord GameSettings;

// --- Option globals ----------------------------------------------------------------------------
extern uint32_t g_DitherMode;   // [Option] Dither: 0x21 "ON", 0x20 other, 0 with model set 0
extern uint32_t g_StageTexOff;  // [Option] StageTex: 0 "ON", 1 other
extern uint32_t g_GameSound;    // [Option] GameSound: 1 "ON"
extern uint32_t g_MotionSmooth;  // [Option] Motion: 0 "Fast", 1 "Smooth"
// [DebugDisp] Debug0-Debug7: the values of the F7 overlay rows.
constexpr int kAdjustValueCount = 8;
extern int32_t g_AdjustValues[kAdjustValueCount];
extern uint32_t g_FpsDisp;      // [DebugDisp] FPSDisp: 0 "Off", 1 other
extern uint32_t g_CaptureKey;   // [SPECIAL] CAPTURE: 1 "ON" (F12 capture allowed)

// --- Input records filled from the file ----------------------------------------------------------
// Per keyboard set the 13 virtual-key codes in this order: Up, Down, Left, Right,
// A, B, C, X, Y, Z, Start, L, R. 0 and -1 never fire.
constexpr int kKeyControlCount = 13;
extern int32_t KeyTable[2][kKeyControlCount];
// Per joystick the button masks from [PadConfig1] / [PadConfig2], in the order
// Abutton, Bbutton, Cbutton, Start: 0x0400 "Guard", 0x0100 "Punch", 0x0200 "Kick",
// 0x0800 "Start".
extern uint16_t JoyButtonMasks[2][4];

// --- Key names --------------------------------------------------------------------------------------
struct KeyNameEntry {
  char name[16];
  int32_t code;
};
static_assert(sizeof(KeyNameEntry) == 20);
constexpr int kKeyNameCount = 59;
extern const KeyNameEntry KeyNames[kKeyNameCount];

// --- Operations ---------------------------------------------------------------------------------------
// The path of kvpc.ini: the executable's folder + "\kvpc.ini", or "kvpc.ini" when
// the module name cannot be had. Also sets the small-screen flag.
void Cfg_IniPath();
const char* Cfg_Path();
int Cfg_ReadScreenMode();
// Window metrics, every setting, the CD table of contents, the sound start;
// then the reset and start requests := 0.
void Cfg_LoadAll();
void Cfg_ReadMain();
void Cfg_WindowMetrics();
// The device byte of player 0 or 1.
void Cfg_ReadControl(int player);
void Cfg_ApplyScreenMode();
void Cfg_SaveAll();
// [Control] PadMode1 and PadMode2, with every save-file read and write; each
// value is kept to 0-3.
void Cfg_ReadPadModes();
void Cfg_WritePadModes();

int Cfg_KeyCode(const char* name);
int Cfg_ReadOnOff(const char* section, const char* key, const char* defaultWord);
int Cfg_ReadChoice(const char* section, const char* key, const char* const* words, const char* defaultWord, int count);
int Cfg_ReadKey(const char* section, const char* key);
void Cfg_WriteKey(const char* section, const char* key, int32_t code);
void Cfg_ReadKeyConfig(int set);
void Cfg_DefaultKeys(int set);
void Cfg_WriteKeyConfig(int set);
void Cfg_ReadCdTracks();
void Cfg_ReadOptions();
void Cfg_SaveOptions();

// Test support: the settings as at program start; and a file of the test's own
// in place of the one next to the executable.
void Cfg_ResetForTests();
void Cfg_SetPathForTests(const char* windowsPath);

}  // namespace arena
