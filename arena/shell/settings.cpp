/*
 * Turns the text of a Windows profile file into GameSettings, the option globals, KeyTable and
 * JoyButtonMasks, and turns most of them back into text when saving. Reads and writes go through
 * small helpers that share the path in g_iniPath, so Cfg_IniPath has to run first; it also sets
 * SmallScreen, which the window position depends on. Cfg_LoadAll then fills nearly everything in
 * one pass. The players' devices, the screen mode and the pad modes have readers of their own that
 * the caller runs separately. Choices are stored as indices into word lists, so a list's order is
 * part of the meaning of the stored byte.
 */
#include "arena/shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/sound.h"

namespace arena {

using namespace plat::win;

GameSettingsRecord GameSettings;
uint32_t g_DitherMode = 0;
uint32_t g_StageTexOff = 0;
uint32_t g_GameSound = 0;
uint32_t g_MotionSmooth = 0;
int32_t g_AdjustValues[kAdjustValueCount] = {};
uint32_t g_FpsDisp = 0;
uint32_t g_CaptureKey = 0;
int32_t KeyTable[2][kKeyControlCount] = {};
uint16_t JoyButtonMasks[2][4] = {};

// Searched from the top both by name and by code; names and codes are each unique, so a key
// survives a save and a load. "(None)" has the code -1, which differs from the 0 that Cfg_KeyCode
// returns for an unknown name.
const KeyNameEntry KeyNames[kKeyNameCount] = {
    {"(None)", -1},
    {"0(NumPad)", 0x60}, {"1(NumPad)", 0x61}, {"2(NumPad)", 0x62}, {"3(NumPad)", 0x63}, {"4(NumPad)", 0x64},
    {"5(NumPad)", 0x65}, {"6(NumPad)", 0x66}, {"7(NumPad)", 0x67}, {"8(NumPad)", 0x68}, {"9(NumPad)", 0x69},
    {"A", 0x41}, {"B", 0x42}, {"C", 0x43}, {"D", 0x44}, {"E", 0x45}, {"F", 0x46}, {"G", 0x47},
    {"H", 0x48}, {"I", 0x49}, {"J", 0x4A}, {"K", 0x4B}, {"L", 0x4C}, {"M", 0x4D}, {"N", 0x4E},
    {"O", 0x4F}, {"P", 0x50}, {"Q", 0x51}, {"R", 0x52}, {"S", 0x53}, {"T", 0x54}, {"U", 0x55},
    {"V", 0x56}, {"W", 0x57}, {"X", 0x58}, {"Y", 0x59}, {"Z", 0x5A},
    {";", 0xBA}, {"'", 0xDE}, {",", 0xBC}, {".", 0xBE}, {"[", 0xDB}, {"]", 0xDD},
    {"Up", 0x26}, {"Down", 0x28}, {"Left", 0x25}, {"Right", 0x27},
    {"Return", 0x0D}, {"Space", 0x20}, {"Tab", 0x09},
    {"Insert", 0x2D}, {"Delete", 0x2E}, {"Home", 0x24}, {"End", 0x23}, {"PageUp", 0x21}, {"PageDown", 0x22},
    {"\\", 0xDC}, {"/", 0xBF}, {"BackSpace", 0x08},
};

namespace {

constexpr size_t kPathChars = 1024;
constexpr DWORD kWordChars = 64;
// The 16 extra characters leave room for the backslash, the 8 characters of the file name and the
// terminator behind the longest folder that Cfg_IniPath can produce. Until that runs, the bare
// name stands here, which the Windows profile functions look for in the Windows directory.
char g_iniPath[kPathChars + 16] = "kvpc.ini";

// The index is the device number that Key_PollDevices switches on: 0 and 1 pick a keyboard pad
// word, 2 and 3 go to Joy_Read as joystick 0 and 1.
constexpr const char* kDeviceWords[] = {"KeyBoard1", "KeyBoard2", "SolvarPad1", "SolvarPad2"};
constexpr const char* kShadingTypeWords[] = {"Off", "Flat", "Gouraud"};
constexpr const char* kShadingLevelWords[] = {"Level1", "Level2"};
constexpr const char* kStageTextureWords[] = {"Texture", "Flat"};
constexpr const char* kBackgroundWords[] = {"Off", "Normal", "Hireso"};
constexpr const char* kCharacterWords[] = {"Normal", "Hireso"};
constexpr const char* kShadowWords[] = {"Texture", "Flat"};
constexpr const char* kScreenModeWords[] = {"Default", "640x400"};
constexpr const char* kOnOffWords[] = {"Off", "On"};

// Same order as the columns of KeyTable and kDefaultKeys, since one index runs through all three.
// Moving an entry in only one of them would swap controls.
constexpr const char* kKeyConfigKeys[kKeyControlCount] = {"Up",      "Down",    "Left",    "Right",  "AButton",
                                                          "BButton", "CButton", "XButton", "YButton", "ZButton",
                                                          "Start",   "LButton", "RButton"};
// The keyboard sets' defaults: W S A D V G H T Y U Z Tab Tab, and the arrows,
// Delete, End, Page Down, Insert, Home, Page Up, Return, Tab, Tab.
constexpr int32_t kDefaultKeys[2][kKeyControlCount] = {
    {'W', 'S', 'A', 'D', 'V', 'G', 'H', 'T', 'Y', 'U', 'Z', VK_TAB, VK_TAB},
    {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_DELETE, VK_END, VK_NEXT, VK_INSERT, VK_HOME, VK_PRIOR, VK_RETURN, VK_TAB,
     VK_TAB},
};

// Entry 0 belongs to music kCdMusicFirst, so music n has its key at n - 2: "LOGO" is music 2 and
// "ENDING" music 21.
constexpr const char* kCdKeys[kCdMusicLast - kCdMusicFirst + 1] = {
    "LOGO",  "WIN", "LOSE", "CONTINUE", "SELECTOR", "DORIN", "HOLGAR", "LINNE", "SIRO", "VUN",
    "TAVO",  "OSK", "RENKO", "ZEKRA",   "NAME",     "???",   "????",   "?????", "ADVERTISE", "ENDING"};

constexpr const char* kPadButtonKeys[4] = {"Abutton", "Bbutton", "Cbutton", "Start"};
constexpr const char* kPadButtonDefaults[4] = {"Guard", "Punch", "Kick", "Start"};
constexpr uint16_t kMaskGuard = 0x0400;
constexpr uint16_t kMaskPunch = 0x0100;
constexpr uint16_t kMaskKick = 0x0200;
constexpr uint16_t kMaskStart = 0x0800;

// The buffer behind out must hold kWordChars characters. A longer value is cut to 63 characters
// and still terminated, and a missing key yields defaultWord.
void readWord(const char* section, const char* key, const char* defaultWord, char* out) {
  GetPrivateProfileStringA(section, key, defaultWord, out, kWordChars, g_iniPath);
}

// Windows adds the section or key when it does not exist yet. The value must not be null, because
// a null value deletes the key instead.
void write(const char* section, const char* key, const char* value) {
  WritePrivateProfileStringA(section, key, value, g_iniPath);
}

// 24 characters hold even a 64-bit long, whose longest text is 20 characters plus the terminator.
void writeNumber(const char* section, const char* key, long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  write(section, key, text);
}

// The word of a choice index; an index outside the list writes the first word.
template <size_t N>
const char* wordOf(const char* const (&words)[N], unsigned index) {
  // N is taken from the array itself, so a word added to a list is covered here without a count to
  // change. The index is unsigned, so one comparison checks the whole range.
  return index < N ? words[index] : words[0];
}

// A device byte outside 0-3 is written as the player's own keyboard set.
const char* deviceWord(uint8_t device, int player) { return device < 4 ? kDeviceWords[device] : kDeviceWords[player]; }

// The default stands in for a missing key only. Text that is not a number reads as 0, so callers
// check the range themselves.
int readNumber(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, g_iniPath));
}

// The number is cut to its low byte and read as signed before the range check. So 259 becomes 3
// and is accepted, while 200 becomes -56 and gives 5, as does 12.
int8_t readVolume(const char* key) {
  int8_t v = static_cast<int8_t>(static_cast<uint8_t>(readNumber("Sound", key, 5) & 0xFF));
  return (v < 0 || v > 11) ? 5 : v;
}

// A word that matches nothing counts as Start. The reverse, padWordOf, falls back to "Guard" for a
// mask it does not know, such as the 0 of an unfilled table.
uint16_t padMaskOf(const char* word) {
  if (std::strcmp(word, "Guard") == 0) return kMaskGuard;
  if (std::strcmp(word, "Punch") == 0) return kMaskPunch;
  if (std::strcmp(word, "Kick") == 0) return kMaskKick;
  return kMaskStart;
}

const char* padWordOf(uint16_t mask) {
  switch (mask) {
    case kMaskGuard: return "Guard";
    case kMaskPunch: return "Punch";
    case kMaskKick: return "Kick";
    case kMaskStart: return "Start";
    default: return "Guard";
  }
}

// Needs SmallScreen from Cfg_IniPath. On a small screen the window sits at the origin and the file
// is not consulted.
void readWindowPosition() {
  if (GameSettings.SmallScreen) {
    GameSettings.WindowPosX = 0;
    GameSettings.WindowPosY = 0;
    return;
  }
  char word[kWordChars];
  readWord("Window", "WindowPosX", "-1", word);
  int32_t x = static_cast<int32_t>(std::strtol(word, nullptr, 10));
  readWord("Window", "WindowPosY", "-1", word);
  int32_t y = static_cast<int32_t>(std::strtol(word, nullptr, 10));
  int32_t width = GetSystemMetrics(SM_CXFULLSCREEN);
  int32_t height = GetSystemMetrics(SM_CYFULLSCREEN);
  // At least 30 pixels must stay inside the screen in both directions: with a height of 1080, y =
  // 1050 is kept and 1051 is not. If one coordinate fails, both are dropped and Windows places the
  // window. The default of -1 fails on purpose, so a file without a position takes that path too.
  if (y >= 0 && y <= height - 30 && x >= 0 && x <= width - 30) {
    GameSettings.WindowPosX = x;
    GameSettings.WindowPosY = y;
  } else {
    GameSettings.WindowPosX = CW_USEDEFAULT;
    GameSettings.WindowPosY = CW_USEDEFAULT;
  }
}

}  // namespace

// --- Path -----------------------------------------------------------------------------------------

void Cfg_IniPath() {
  char module[kPathChars];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  // When the call fails the buffer was not filled, so it is searched only for a non-zero length.
  // Cutting at the last backslash turns C:\Game\arena.exe into C:\Game, to which the file name is
  // then added.
  char* slash = n > 0 ? std::strrchr(module, '\\') : nullptr;
  if (!slash) {
    std::snprintf(g_iniPath, sizeof g_iniPath, "%s", "kvpc.ini");
  } else {
    *slash = 0;
    std::snprintf(g_iniPath, sizeof g_iniPath, "%s\\%s", module, "kvpc.ini");
  }
  // The limit of 400 must match the one in Cfg_WindowMetrics, which picks the borderless style;
  // otherwise style and position would disagree.
  GameSettings.SmallScreen = GetSystemMetrics(SM_CYFULLSCREEN) <= 400 ? 1 : 0;
}

const char* Cfg_Path() { return g_iniPath; }

// --- Small readers ---------------------------------------------------------------------------------

int Cfg_KeyCode(const char* name) {
  for (const KeyNameEntry& e : KeyNames) {
    if (std::strcmp(e.name, name) == 0) return e.code;
  }
  // Cfg_ReadKeyConfig takes 0 as "not set", unlike the -1 of "(None)", which is a deliberate
  // choice.
  return 0;
}

// Only the exact spelling "On" gives 1. The keys read in Cfg_ReadOptions are spelled "ON" instead,
// so the two spellings are not interchangeable.
int Cfg_ReadOnOff(const char* section, const char* key, const char* defaultWord) {
  char word[kWordChars];
  readWord(section, key, defaultWord, word);
  return std::strcmp(word, "On") == 0 ? 1 : 0;
}

// The list arrives as a bare pointer, so count must not exceed its length. Returns the index of
// the matching word; for no match it returns 0, the first word, which need not be defaultWord.
int Cfg_ReadChoice(const char* section, const char* key, const char* const* words, const char* defaultWord,
                   int count) {
  char word[kWordChars];
  readWord(section, key, defaultWord, word);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(word, words[i]) == 0) return i;
  }
  return 0;
}

int Cfg_ReadKey(const char* section, const char* key) {
  char word[kWordChars];
  // "--" is not in KeyNames, so a missing key ends up as 0, just like a misspelled one.
  readWord(section, key, "--", word);
  return Cfg_KeyCode(word);
}

// A code without a name, 0 included, is written as "(None)" and therefore comes back as -1 on the
// next load.
void Cfg_WriteKey(const char* section, const char* key, int32_t code) {
  const char* name = "(None)";
  for (const KeyNameEntry& e : KeyNames) {
    if (e.code == code) {
      name = e.name;
      break;
    }
  }
  write(section, key, name);
}

// --- Sections -------------------------------------------------------------------------------------------

int Cfg_ReadScreenMode() { return Cfg_ReadChoice("Window", "ScreenMode", kScreenModeWords, "640x400", 2); }

// set is 1 or 2 and selects row set - 1. The defaults replace the row only when all 13 codes are
// 0. One valid key, or one "(None)" with its -1, keeps the row as read, with 0 for the controls
// that are missing.
void Cfg_ReadKeyConfig(int set) {
  char section[16];
  std::snprintf(section, sizeof section, "KeyConfig%1d", set);
  int32_t* keys = KeyTable[set - 1];
  bool any = false;
  for (int i = 0; i < kKeyControlCount; ++i) {
    keys[i] = Cfg_ReadKey(section, kKeyConfigKeys[i]);
    any = any || keys[i] != 0;
  }
  if (!any) Cfg_DefaultKeys(set);
}

void Cfg_DefaultKeys(int set) {
  for (int i = 0; i < kKeyControlCount; ++i) KeyTable[set - 1][i] = kDefaultKeys[set - 1][i];
}

void Cfg_WriteKeyConfig(int set) {
  char section[16];
  std::snprintf(section, sizeof section, "KeyConfig%1d", set);
  for (int i = 0; i < kKeyControlCount; ++i) Cfg_WriteKey(section, kKeyConfigKeys[i], KeyTable[set - 1][i]);
}

// The default track equals the music number: i = 0 gives track 2 for music 2. Tracks 1 to 99 are
// accepted; 0, 100 and text that is not a number fall back to the default.
void Cfg_ReadCdTracks() {
  for (int i = 0; i <= kCdMusicLast - kCdMusicFirst; ++i) {
    int defaultTrack = i + 2;
    int track = readNumber("CD Audio", kCdKeys[i], defaultTrack);
    if (track <= 0 || track >= 100) track = defaultTrack;
    GameSettings.CdTrack[i + kCdMusicFirst] = track;
  }
}

void Cfg_ReadOptions() {
  char word[kWordChars];
  readWord("Option", "Model", "Pravo", word);
  g_ModelSet = std::strcmp(word, "Pravo") == 0 ? 0 : 1;
  readWord("Option", "Dither", "ON", word);
  g_DitherMode = std::strcmp(word, "ON") == 0 ? 0x21 : 0x20;
  // Model set 0 overrides the Dither word, so Model has to be read before this line.
  if (g_ModelSet == 0) g_DitherMode = 0;
  readWord("Option", "StageTex", "OFF", word);
  // The global is the inverse of the word: "ON" stores 0.
  g_StageTexOff = std::strcmp(word, "ON") == 0 ? 0 : 1;
  readWord("Option", "GameSound", "ON", word);
  g_GameSound = std::strcmp(word, "ON") == 0 ? 1 : 0;
  readWord("Option", "Motion", "Fast", word);
  g_MotionSmooth = std::strcmp(word, "Fast") == 0 ? 0 : 1;

  const char* padSections[2] = {"PadConfig1", "PadConfig2"};
  for (int j = 0; j < 2; ++j) {
    for (int b = 0; b < 4; ++b) {
      readWord(padSections[j], kPadButtonKeys[b], kPadButtonDefaults[b], word);
      JoyButtonMasks[j][b] = padMaskOf(word);
    }
  }

  for (int i = 0; i < kAdjustValueCount; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "Debug%d", i);
    // Rows 0 to 6 start at 50 and row 7 at 0 when the file has no value for them.
    readWord("DebugDisp", key, i < 7 ? "50" : "0", word);
    g_AdjustValues[i] = static_cast<int32_t>(std::strtol(word, nullptr, 10));
  }
  readWord("DebugDisp", "FPSDisp", "Off", word);
  // Everything but the exact word "Off" turns this on, "OFF" included.
  g_FpsDisp = std::strcmp(word, "Off") == 0 ? 0 : 1;
  readWord("SPECIAL", "CAPTURE", "", word);
  g_CaptureKey = std::strcmp(word, "ON") == 0 ? 1 : 0;
}

// Each word written must be one that Cfg_ReadOptions compares with, in the same spelling and case.
// FPSDisp and CAPTURE are not written here.
void Cfg_SaveOptions() {
  write("Option", "Model", g_ModelSet == 0 ? "Pravo" : "Original");
  write("Option", "Dither", g_DitherMode == 0x21 ? "ON" : "OFF");
  write("Option", "StageTex", g_StageTexOff == 0 ? "ON" : "OFF");
  write("Option", "GameSound", g_GameSound ? "ON" : "OFF");
  write("Option", "Motion", g_MotionSmooth == 0 ? "Fast" : "Smooth");
  const char* padSections[2] = {"PadConfig1", "PadConfig2"};
  for (int j = 0; j < 2; ++j) {
    for (int b = 0; b < 4; ++b) write(padSections[j], kPadButtonKeys[b], padWordOf(JoyButtonMasks[j][b]));
  }
  for (int i = 0; i < kAdjustValueCount; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "Debug%d", i);
    writeNumber("DebugDisp", key, g_AdjustValues[i]);
  }
}

// The outer size is built so that 640 x 400 remains inside the frame. With a border of 1, a
// caption of 23 and a menu of 20 it is 642 x 445. A screen height of 400 or less gets a bare popup
// at the origin, with nothing added.
void Cfg_WindowMetrics() {
  if (GetSystemMetrics(SM_CYFULLSCREEN) > 400) {
    GameSettings.WindowStyle = WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX;
    GameSettings.WindowWidth = 640 + 2 * GetSystemMetrics(SM_CXBORDER);
    GameSettings.WindowHeight =
        400 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
  } else {
    GameSettings.WindowStyle = WS_POPUP;
    GameSettings.WindowWidth = 640;
    GameSettings.WindowHeight = 400;
    GameSettings.WindowPosX = 0;
    GameSettings.WindowPosY = 0;
  }
}

// ScreenMode, Player1 and Player2 are not filled here; Cfg_ReadScreenMode only returns its index
// and the caller has to store it.
void Cfg_ReadMain() {
  GameSettings.ShadingType = static_cast<uint8_t>(Cfg_ReadChoice("Detail", "ShadingType", kShadingTypeWords, "Off", 3));
  GameSettings.ShadingLevel =
      static_cast<uint8_t>(Cfg_ReadChoice("Detail", "ShadingLevel", kShadingLevelWords, "Level1", 2));
  GameSettings.WaveSound = static_cast<uint8_t>(Cfg_ReadOnOff("Sound", "WaveSound", "On"));
  GameSettings.CDAudio = static_cast<uint8_t>(Cfg_ReadOnOff("Sound", "CDAudio", "On"));
  GameSettings.CDRepeat = static_cast<uint8_t>(Cfg_ReadOnOff("Sound", "CDRepeat", "Off"));
  GameSettings.Forced30Frame = static_cast<uint8_t>(Cfg_ReadOnOff("Control", "Forced30Frame", "On"));
  GameSettings.DisplayFPS = static_cast<uint8_t>(Cfg_ReadOnOff("Debug", "DisplayFPS", "Off"));
  GameSettings.Background = static_cast<uint8_t>(Cfg_ReadChoice("Detail", "Background", kBackgroundWords, "Normal", 3));
  GameSettings.Character = static_cast<uint8_t>(Cfg_ReadChoice("Detail", "Character", kCharacterWords, "Hireso", 2));
  GameSettings.Shadow = static_cast<uint8_t>(Cfg_ReadChoice("Detail", "Shadow", kShadowWords, "Texture", 2));
  GameSettings.StageTexture =
      static_cast<uint8_t>(Cfg_ReadChoice("Detail", "StageTexture", kStageTextureWords, "Texture", 2));
  GameSettings.WaveVolume = readVolume("WaveVolume");
  GameSettings.CDVolume = readVolume("CDVolume");
  Cfg_ReadKeyConfig(1);
  Cfg_ReadKeyConfig(2);
  readWindowPosition();
  Cfg_ReadOptions();
  Cfg_ReadCdTracks();
}

// Cfg_IniPath must have run before. The requests are cleared last, so one raised during the load
// does not reach the next Key_PollDevices.
void Cfg_LoadAll() {
  Cfg_WindowMetrics();
  Cfg_ReadMain();
  Cd_ReadToc();
  Snd_Init();
  GameSettings.ResetRequest = 0;
  GameSettings.StartRequest = 0;
}

// JoystickPresent must be set before this call, as it decides when the word names no device. With
// the value 2, player 1 gets (2 >> 1) & 1 = 1 and so device 3, while player 0 gets device 0. A
// named joystick is stored even if it is absent; Key_PollDevices then uses the keyboard set.
void Cfg_ReadControl(int player) {
  char word[kWordChars];
  readWord("Control", player == 0 ? "Player1" : "Player2", "", word);
  int device = -1;
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(word, kDeviceWords[i]) == 0) device = i;
  }
  if (device < 0) device = (GameSettings.JoystickPresent >> player) & 1 ? player + 2 : player;
  if (player == 0) {
    GameSettings.Player1 = static_cast<uint8_t>(device);
  } else {
    GameSettings.Player2 = static_cast<uint8_t>(device);
  }
}

void Cfg_ApplyScreenMode() {}

// Call this only after the load, Cfg_ReadControl for both players and the storing of ScreenMode,
// or zeros are saved as if chosen: "KeyBoard1" for both players and "Default" for the screen.
// Window position, Forced30Frame, DisplayFPS and the CD tracks are not written here, so their
// entries in the file stay untouched.
void Cfg_SaveAll() {
  write("Control", "Player1", deviceWord(GameSettings.Player1, 0));
  write("Control", "Player2", deviceWord(GameSettings.Player2, 1));
  write("Detail", "ShadingType", wordOf(kShadingTypeWords, GameSettings.ShadingType));
  write("Detail", "ShadingLevel", wordOf(kShadingLevelWords, GameSettings.ShadingLevel));
  write("Detail", "StageTexture", wordOf(kStageTextureWords, GameSettings.StageTexture));
  write("Detail", "Background", wordOf(kBackgroundWords, GameSettings.Background));
  write("Detail", "Character", wordOf(kCharacterWords, GameSettings.Character));
  write("Detail", "Shadow", wordOf(kShadowWords, GameSettings.Shadow));
  write("Sound", "WaveSound", kOnOffWords[GameSettings.WaveSound ? 1 : 0]);
  write("Sound", "CDAudio", kOnOffWords[GameSettings.CDAudio ? 1 : 0]);
  write("Sound", "CDRepeat", kOnOffWords[GameSettings.CDRepeat ? 1 : 0]);
  write("Window", "ScreenMode", wordOf(kScreenModeWords, GameSettings.ScreenMode));
  writeNumber("Sound", "WaveVolume", GameSettings.WaveVolume);
  writeNumber("Sound", "CDVolume", GameSettings.CDVolume);
  Cfg_WriteKeyConfig(1);
  Cfg_WriteKeyConfig(2);
  Cfg_SaveOptions();
}

// These two live in the game's work RAM instead of GameSettings and are not part of Cfg_LoadAll or
// Cfg_SaveAll. Only the low two bits count, so 5 in the file becomes 1.
void Cfg_ReadPadModes() {
  SetRam8(wram::kPadMode1, static_cast<uint8_t>(readNumber("Control", "PadMode1", 0) & 3));
  SetRam8(wram::kPadMode2, static_cast<uint8_t>(readNumber("Control", "PadMode2", 0) & 3));
}

void Cfg_WritePadModes() {
  writeNumber("Control", "PadMode1", Ram8(wram::kPadMode1));
  writeNumber("Control", "PadMode2", Ram8(wram::kPadMode2));
}

// Sets zeros, not the file's defaults; those appear only after a read. The path is reset as well,
// so Cfg_SetPathForTests has to come after this call.
void Cfg_ResetForTests() {
  std::memset(&GameSettings, 0, sizeof GameSettings);
  g_ModelSet = g_DitherMode = g_StageTexOff = g_GameSound = g_MotionSmooth = 0;
  for (int32_t& v : g_AdjustValues) v = 0;
  g_FpsDisp = g_CaptureKey = 0;
  std::memset(KeyTable, 0, sizeof KeyTable);
  std::memset(JoyButtonMasks, 0, sizeof JoyButtonMasks);
  std::snprintf(g_iniPath, sizeof g_iniPath, "%s", "kvpc.ini");
}

void Cfg_SetPathForTests(const char* windowsPath) { std::snprintf(g_iniPath, sizeof g_iniPath, "%s", windowsPath); }

}  // namespace arena
