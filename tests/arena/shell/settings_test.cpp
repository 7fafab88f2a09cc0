// kvpc.ini: what a table of files reads as, and what the exit writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena {
namespace {

using namespace plat::win;
using testsupport::TempDir;

// Each test works on a kvpc.ini in a temporary folder of its own. load() writes a text and runs
// the readers, after which the test looks at the globals they filled. For the way back, value()
// asks the profile API for single keys of the file, so what was written is judged without the
// settings readers.
class SettingsTest : public ::testing::Test {
 protected:
  // path_ has to be set before reset(), which hands it to the settings code as the file to use.
  void SetUp() override {
    plat::testing::resetPlatform();
    dir_ = std::make_unique<TempDir>("kvpc");
    path_ = dir_->file("kvpc.ini");
    reset();
  }
  // Everything back to the start, the file of this test kept.
  void reset() {
    // The path is given again after the game side is cleared, so the readers that follow use this
    // test's file whatever the clearing did to it.
    testing::resetArena();
    Cfg_SetPathForTests(WindowsPath(path_).c_str());
  }
  void TearDown() override { Cfg_ResetForTests(); }

  // Writes the file, then reads it as the start-up does.
  void load(const std::string& text) {
    // An empty text writes nothing and leaves the file as it is. In a fresh test that means no
    // file at all; after Cfg_SaveAll it means that the file just saved is read back.
    if (!text.empty()) testsupport::writeFile(path_, text);
    Cfg_WindowMetrics();
    Cfg_ReadMain();
    Cfg_ReadControl(0);
    Cfg_ReadControl(1);
  }
  // A value of the written file, or "<missing>".
  std::string value(const char* section, const char* key) {
    char buf[128];
    // The API returns "<missing>" as its default when the section or key is absent, which keeps an
    // absent key apart from one with an empty value.
    GetPrivateProfileStringA(section, key, "<missing>", buf, sizeof buf, WindowsPath(path_).c_str());
    return buf;
  }

  testing::CallRecorder recorder_;
  std::unique_ptr<TempDir> dir_;
  std::string path_;
};

TEST_F(SettingsTest, AMissingFileGivesEveryDefault) {
  load("");
  const GameSettingsRecord& g = GameSettings;
  EXPECT_EQ(g.ShadingType, 0);
  EXPECT_EQ(g.ShadingLevel, 0);
  EXPECT_EQ(g.StageTexture, 0);
  EXPECT_EQ(g.Background, 1);
  EXPECT_EQ(g.Character, 1);
  EXPECT_EQ(g.Shadow, 0);
  EXPECT_EQ(g.WaveSound, 1);
  EXPECT_EQ(g.CDAudio, 1);
  EXPECT_EQ(g.CDRepeat, 0);
  EXPECT_EQ(g.DisplayFPS, 0);
  EXPECT_EQ(g.Forced30Frame, 1);
  EXPECT_EQ(g.WaveVolume, 5);
  EXPECT_EQ(g.CDVolume, 5);
  EXPECT_EQ(g.Player1, 0);
  EXPECT_EQ(g.Player2, 1);
  EXPECT_EQ(g.WindowPosX, CW_USEDEFAULT);  // "-1" is not a position
  EXPECT_EQ(g.WindowPosY, CW_USEDEFAULT);
  // Tracks 2 to 21 stand for themselves by default; the entry after them stays 0.
  for (int n = 2; n <= 21; ++n) EXPECT_EQ(g.CdTrack[n], n);
  EXPECT_EQ(g.CdTrack[22], 0);
  // The order is that of the [KeyConfig] keys: index 0 is Up, 1 Down, 4 AButton, 7 XButton, 9
  // ZButton, 10 Start, 11 LButton and 12 RButton. Reordering the table would move the player's
  // keys to other controls.
  const int32_t keys1[] = {'W', 'S', 'A', 'D', 'V', 'G', 'H', 'T', 'Y', 'U', 'Z', VK_TAB, VK_TAB};
  const int32_t keys2[] = {VK_UP,     VK_DOWN, VK_LEFT,  VK_RIGHT,  VK_DELETE, VK_END, VK_NEXT,
                           VK_INSERT, VK_HOME, VK_PRIOR, VK_RETURN, VK_TAB,    VK_TAB};
  for (int i = 0; i < kKeyControlCount; ++i) {
    EXPECT_EQ(KeyTable[0][i], keys1[i]) << i;
    EXPECT_EQ(KeyTable[1][i], keys2[i]) << i;
  }
  EXPECT_EQ(g_ModelSet, 0u);
  EXPECT_EQ(g_DitherMode, 0u);  // "ON", then forced off by the model set "Pravo"
  EXPECT_EQ(g_StageTexOff, 1u);
  EXPECT_EQ(g_GameSound, 1u);
  EXPECT_EQ(g_MotionSmooth, 0u);
  // Columns 0 to 3 belong to Abutton, Bbutton, Cbutton and Start of a [PadConfig] section. The
  // masks stand for the words Guard (0x0400), Punch (0x0100), Kick (0x0200) and Start (0x0800).
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(JoyButtonMasks[j][0], 0x0400);
    EXPECT_EQ(JoyButtonMasks[j][1], 0x0100);
    EXPECT_EQ(JoyButtonMasks[j][2], 0x0200);
    EXPECT_EQ(JoyButtonMasks[j][3], 0x0800);
  }
  // Debug0 to Debug6 start in the middle at 50, while Debug7 starts at 0.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g_AdjustValues[i], 50);
  EXPECT_EQ(g_AdjustValues[7], 0);
  EXPECT_EQ(g_FpsDisp, 0u);
  EXPECT_EQ(g_CaptureKey, 0u);
  // The window metrics of a desktop taller than 400 pixels.
  EXPECT_EQ(g.WindowStyle, 0x8A0000u);
  // The window is sized around a 640 by 400 picture: a border on both sides, and for the height
  // the caption and the menu bar as well.
  EXPECT_EQ(g.WindowWidth, 640 + 2 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(g.WindowHeight, 400 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) +
                                GetSystemMetrics(SM_CYMENU));
}

TEST_F(SettingsTest, WordsAreComparedExactly) {
  struct Case {
    const char* text;
    // A pointer to member lets one table check different byte fields. Each row holds a single key,
    // so a row may also check a field whose key is absent, as the Player2 row does after setting
    // Player1.
    const uint8_t GameSettingsRecord::*field;
    int expect;
  } cases[] = {
      {"[Detail]\nShadingType=gouraud\n", &GameSettingsRecord::ShadingType, 0},
      {"[Detail]\nShadingType=Gouraud\n", &GameSettingsRecord::ShadingType, 2},
      {"[detail]\nshadingtype = Flat \n", &GameSettingsRecord::ShadingType, 1},  // names match any case
      {"[Detail]\nBackground=Bright\n", &GameSettingsRecord::Background, 0},     // no word: the first choice
      {"[Detail]\nBackground=Hireso\n", &GameSettingsRecord::Background, 2},
      {"[Detail]\nCharacter=hireso\n", &GameSettingsRecord::Character, 0},
      {"[Detail]\nShadow=Flat\n", &GameSettingsRecord::Shadow, 1},
      {"[Detail]\nStageTexture=Flat\n", &GameSettingsRecord::StageTexture, 1},
      {"[Detail]\nShadingLevel=Level2\n", &GameSettingsRecord::ShadingLevel, 1},
      {"[Sound]\nWaveSound=on\n", &GameSettingsRecord::WaveSound, 0},
      {"[Sound]\nCDRepeat=On\n", &GameSettingsRecord::CDRepeat, 1},
      {"[Sound]\nCDAudio=Off\n", &GameSettingsRecord::CDAudio, 0},
      {"[Debug]\nDisplayFPS=On\n", &GameSettingsRecord::DisplayFPS, 1},
      {"[Control]\nForced30Frame=ON\n", &GameSettingsRecord::Forced30Frame, 0},
      {"[Control]\nPlayer1=SolvarPad2\n", &GameSettingsRecord::Player1, 3},
      {"[Control]\nPlayer1=keyboard2\n", &GameSettingsRecord::Player1, 0},
      {"[Control]\nPlayer1=KeyBoard1\n", &GameSettingsRecord::Player2, 1},  // Player2 missing: KeyBoard2
      {"[Control]\nPlayer2=SolvarPad1\n", &GameSettingsRecord::Player2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without the reset, a value from the row before could remain and hide a reader that stored
    // nothing.
    reset();
    load(c.text);
    EXPECT_EQ(GameSettings.*c.field, c.expect);
  }
}

TEST_F(SettingsTest, NumbersOutOfRange) {
  // The results fit a reader that keeps the low byte and then accepts 0 to 11. 256 is 0x100, so
  // its low byte 0 is taken as volume 0; -3 becomes 253 and 12 stays 12, both too large, so the
  // default 5 is used. 261 gives 5 either way. "7x" counts up to its first non-digit.
  struct Case {
    const char* value;
    int volume;
  } volumes[] = {{"12", 5}, {"-3", 5}, {"256", 0}, {"11", 11}, {"0", 0}, {"261", 5}, {"7x", 7}, {"", 5}};
  for (const Case& c : volumes) {
    reset();
    load(std::string("[Sound]\nWaveVolume=") + c.value + "\nCDVolume=" + c.value + "\n");
    EXPECT_EQ(GameSettings.WaveVolume, c.volume) << c.value;
    EXPECT_EQ(GameSettings.CDVolume, c.volume) << c.value;
  }
  reset();
  // A volume writes its own byte only.
  GameSettings.Forced30Frame = 0x77;
  // A marker that reading the file must leave alone. 256 and 300 both need more than eight bits,
  // so a store wider than the volume's byte could spill into other fields.
  GameSettings.ResetRequest = 0x66;
  load("[Control]\nForced30Frame=Off\n[Sound]\nWaveVolume=256\nCDVolume=300\n");
  EXPECT_EQ(GameSettings.ResetRequest, 0x66);

  reset();
  // Tracks 1 to 99 are accepted; 0, 100 and -5 fall back to the entry's own number, such as 16 for
  // NAME. The backslashes in the last key stop the compiler from reading two question marks and
  // the equals sign as a trigraph.
  load("[CD Audio]\nNAME=0\nLOGO=100\nWIN=99\nLOSE=-5\nENDING=1\n?\?\?\?=x\n");
  EXPECT_EQ(GameSettings.CdTrack[16], 16);
  EXPECT_EQ(GameSettings.CdTrack[2], 2);
  EXPECT_EQ(GameSettings.CdTrack[3], 99);
  EXPECT_EQ(GameSettings.CdTrack[4], 4);
  EXPECT_EQ(GameSettings.CdTrack[21], 1);
  EXPECT_EQ(GameSettings.CdTrack[18], 18);  // not a number: 0, so the default

  reset();
  load("[DebugDisp]\nDebug3=abc\nDebug7=12\nDebug0=-20\nFPSDisp=On\n[SPECIAL]\nCAPTURE=ON\n");
  // A key that is present but not a number gives 0, not the default: Debug3=abc reads 0, while the
  // absent Debug1 keeps 50. Negative values are kept as they are.
  EXPECT_EQ(g_AdjustValues[3], 0);
  EXPECT_EQ(g_AdjustValues[7], 12);
  EXPECT_EQ(g_AdjustValues[0], -20);
  EXPECT_EQ(g_AdjustValues[1], 50);
  EXPECT_EQ(g_FpsDisp, 1u);
  EXPECT_EQ(g_CaptureKey, 1u);
  reset();
  load("[DebugDisp]\nFPSDisp=off\n[SPECIAL]\nCAPTURE=on\n");
  EXPECT_EQ(g_FpsDisp, 1u);  // anything but "Off" shows it
  // This switch works the other way round from FPSDisp: just the exact word "ON" sets it, so "on"
  // leaves it clear.
  EXPECT_EQ(g_CaptureKey, 0u);
}

// The two coordinates are taken or refused together: with X=5 and Y=-1, or with Y missing, the
// valid 5 is dropped too and the system places the window.
TEST_F(SettingsTest, WindowPosition) {
  struct Case {
    const char* text;
    int32_t x, y;
  } cases[] = {
      {"[Window]\nWindowPosX=100\nWindowPosY=50\n", 100, 50},
      {"[Window]\nWindowPosX=610\nWindowPosY=0\n", 610, 0},          // at most width - 30
      {"[Window]\nWindowPosX=611\nWindowPosY=0\n", CW_USEDEFAULT, CW_USEDEFAULT},
      {"[Window]\nWindowPosX=5\nWindowPosY=-1\n", CW_USEDEFAULT, CW_USEDEFAULT},
      {"[Window]\nWindowPosX=5\n", CW_USEDEFAULT, CW_USEDEFAULT},
  };
  for (const Case& c : cases) {
    reset();
    load(c.text);
    EXPECT_EQ(GameSettings.WindowPosX, c.x) << c.text;
    EXPECT_EQ(GameSettings.WindowPosY, c.y) << c.text;
  }
  reset();
  // The small screen overrides the file: 100 and 50 would be accepted otherwise, but the window
  // goes to 0, 0. The flag is set after reset() and before load(), since the position is settled
  // while reading.
  GameSettings.SmallScreen = 1;
  load("[Window]\nWindowPosX=100\nWindowPosY=50\n");
  EXPECT_EQ(GameSettings.WindowPosX, 0);
  EXPECT_EQ(GameSettings.WindowPosY, 0);
}

TEST_F(SettingsTest, KeyNames) {
  // Two results mean "no key" and must stay apart: -1 is the explicit "(None)", while 0 is a name
  // the table doesn't have, such as "q" or "F1".
  EXPECT_EQ(Cfg_KeyCode("(None)"), -1);
  EXPECT_EQ(Cfg_KeyCode("0(NumPad)"), 0x60);
  EXPECT_EQ(Cfg_KeyCode("9(NumPad)"), 0x69);
  EXPECT_EQ(Cfg_KeyCode("Q"), 'Q');
  EXPECT_EQ(Cfg_KeyCode("q"), 0);
  EXPECT_EQ(Cfg_KeyCode(";"), 0xBA);
  EXPECT_EQ(Cfg_KeyCode("'"), 0xDE);
  EXPECT_EQ(Cfg_KeyCode("\\"), 0xDC);
  EXPECT_EQ(Cfg_KeyCode("PageDown"), 0x22);
  EXPECT_EQ(Cfg_KeyCode("BackSpace"), 0x08);
  EXPECT_EQ(Cfg_KeyCode("F1"), 0);
  EXPECT_EQ(Cfg_KeyCode("--"), 0);
  // Ties kKeyNameCount to the real end of the table, so a count that is too small or a new last
  // entry shows up here.
  EXPECT_STREQ(KeyNames[kKeyNameCount - 1].name, "BackSpace");

  struct Case {
    const char* text;
    int set;
    // Defaults go to a whole set, not to single keys: they are used when all 13 codes read 0.
    // Up=F1 and Down=q both give 0, so that set becomes W, S, A, D and so on. One code other than
    // 0 is enough to prevent it, even the -1 of "(None)", and the keys not named then stay 0.
    std::vector<int32_t> keys;
  } cases[] = {
      {"[KeyConfig2]\nUp=(None)\n", 2, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"[KeyConfig1]\nUp=Q\nStart=Return\nRButton=F1\n", 1, {'Q', 0, 0, 0, 0, 0, 0, 0, 0, 0, VK_RETURN, 0, 0}},
      {"[KeyConfig1]\nUp=F1\nDown=q\n", 1, {'W', 'S', 'A', 'D', 'V', 'G', 'H', 'T', 'Y', 'U', 'Z', VK_TAB, VK_TAB}},
      {"[KeyConfig1]\nLButton=\\\nRButton=/\nXButton=5(NumPad)\n", 1, {0, 0, 0, 0, 0, 0, 0, 0x65, 0, 0, 0, 0xDC, 0xBF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset();
    load(c.text);
    // The sections count from 1 and KeyTable from 0, hence the minus one.
    std::vector<int32_t> got(KeyTable[c.set - 1], KeyTable[c.set - 1] + kKeyControlCount);
    EXPECT_EQ(got, c.keys);
  }
}

TEST_F(SettingsTest, OptionsAndPadButtons) {
  struct Case {
    const char* text;
    // Just the exact "Pravo" gives model 0, and it forces dither to 0 even with Dither=ON. With
    // another model, "ON" or a missing key gives 0x21 and any other word, such as "on", 0x20.
    // stageTexOff is inverted: StageTex=ON makes it 0. For motion, "fast" is not "Fast" and so
    // counts as smooth.
    uint32_t model, dither, stageTexOff, gameSound, motion;
  } cases[] = {
      {"[Option]\nModel=Original\n", 1, 0x21, 1, 1, 0},
      {"[Option]\nModel=Pravo\nDither=ON\n", 0, 0, 1, 1, 0},
      {"[Option]\nModel=Other\nDither=on\nStageTex=ON\nGameSound=OFF\nMotion=Smooth\n", 1, 0x20, 0, 0, 1},
      {"[Option]\nModel=pravo\nMotion=fast\n", 1, 0x21, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset();
    load(c.text);
    EXPECT_EQ(g_ModelSet, c.model);
    EXPECT_EQ(g_DitherMode, c.dither);
    EXPECT_EQ(g_StageTexOff, c.stageTexOff);
    EXPECT_EQ(g_GameSound, c.gameSound);
    EXPECT_EQ(g_MotionSmooth, c.motion);
  }
  reset();
  load("[PadConfig1]\nCbutton=Punch\nAbutton=guard\n[PadConfig2]\nStart=Kick\n");
  EXPECT_EQ(JoyButtonMasks[0][2], 0x0100);  // joystick 1's fourth button gives B
  EXPECT_EQ(JoyButtonMasks[0][0], 0x0800);  // any other word: Start
  EXPECT_EQ(JoyButtonMasks[1][3], 0x0200);
  // Keys missing from a section keep their own defaults, even when another key of that section is
  // set: Start=Kick leaves Abutton on Guard.
  EXPECT_EQ(JoyButtonMasks[1][0], 0x0400);
}

TEST_F(SettingsTest, JoystickPresentBitsChooseTheDefaultDevice) {
  // The devices are 0 KeyBoard1, 1 KeyBoard2, 2 SolvarPad1 and 3 SolvarPad2. Bit 0 changes player
  // 1's default from 0 to 2, and bit 1 changes player 2's from 1 to 3. The bits must be set before
  // load(), which picks the defaults.
  GameSettings.JoystickPresent = 1;
  load("");
  EXPECT_EQ(GameSettings.Player1, 2);
  EXPECT_EQ(GameSettings.Player2, 1);
  reset();
  GameSettings.JoystickPresent = 2;
  load("[Control]\nPlayer1=Nothing\n");
  EXPECT_EQ(GameSettings.Player1, 0);
  EXPECT_EQ(GameSettings.Player2, 3);
}

TEST_F(SettingsTest, TheExitWritesTheDefaultsBack) {
  load("");
  // No file exists before this call, so whatever is found afterwards was written by it, and
  // "<missing>" proves that a key was not.
  Cfg_SaveAll();
  // The rows turn the numbers of the defaults test back into words: Background 1 is "Normal",
  // Shadow 0 is "Texture". StageTex is "OFF" because g_StageTexOff is 1, and Dither is "OFF"
  // because the model cleared it.
  struct Expect {
    const char* section;
    const char* key;
    const char* value;
  } expects[] = {
      {"Control", "Player1", "KeyBoard1"}, {"Control", "Player2", "KeyBoard2"},
      {"Detail", "ShadingType", "Off"},    {"Detail", "ShadingLevel", "Level1"},
      {"Detail", "StageTexture", "Texture"}, {"Detail", "Background", "Normal"},
      {"Detail", "Character", "Hireso"},   {"Detail", "Shadow", "Texture"},
      {"Sound", "WaveSound", "On"},        {"Sound", "CDAudio", "On"},
      {"Sound", "CDRepeat", "Off"},        {"Sound", "WaveVolume", "5"},
      {"Sound", "CDVolume", "5"},          {"Window", "ScreenMode", "Default"},
      {"KeyConfig1", "Up", "W"},           {"KeyConfig1", "LButton", "Tab"},
      {"KeyConfig1", "RButton", "Tab"},    {"KeyConfig2", "AButton", "Delete"},
      {"KeyConfig2", "ZButton", "PageUp"}, {"KeyConfig2", "Start", "Return"},
      {"Option", "Model", "Pravo"},        {"Option", "Dither", "OFF"},
      {"Option", "StageTex", "OFF"},       {"Option", "GameSound", "ON"},
      {"Option", "Motion", "Fast"},        {"PadConfig1", "Abutton", "Guard"},
      {"PadConfig2", "Start", "Start"},    {"PadConfig2", "Cbutton", "Kick"},
      {"DebugDisp", "Debug0", "50"},       {"DebugDisp", "Debug7", "0"},
      // read only: never written
      {"Control", "Forced30Frame", "<missing>"}, {"Debug", "DisplayFPS", "<missing>"},
      {"Window", "WindowPosX", "<missing>"},     {"CD Audio", "LOGO", "<missing>"},
      {"DebugDisp", "FPSDisp", "<missing>"},     {"SPECIAL", "CAPTURE", "<missing>"},
  };
  for (const Expect& e : expects) EXPECT_EQ(value(e.section, e.key), e.value) << e.section << " " << e.key;
}

// The exit writes the settings key by key (in a fixed order: [Control] Player1 is
// the first write, [Sound] WaveVolume the thirteenth): a write that fails loses
// that key's new value only, the rest of the file is written and kept.
TEST_F(SettingsTest, AWriteThatFailsLosesOnlyItsOwnKey) {
  // The old values differ from those set before the save, so a lost write shows the old word:
  // Player1 stays SolvarPad1 instead of becoming KeyBoard1.
  const std::string before =
      "[Control]\r\nPlayer1=SolvarPad1\r\nPlayer2=SolvarPad2\r\n[Sound]\r\nWaveVolume=9\r\nCDVolume=9\r\n";
  struct Case {
    int nth;  // the write that fails; 0 every write
    std::vector<std::vector<std::string>> values;  // section, key, value after the exit
  } cases[] = {
      {1, {{"Control", "Player1", "SolvarPad1"}, {"Control", "Player2", "KeyBoard2"}, {"Sound", "WaveVolume", "3"}}},
      {13, {{"Sound", "WaveVolume", "9"}, {"Sound", "CDVolume", "4"}, {"Control", "Player1", "KeyBoard1"}}},
      {0, {{"Control", "Player1", "SolvarPad1"}, {"Sound", "WaveVolume", "9"}, {"Option", "Model", "<missing>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("write " + std::to_string(c.nth));
    reset();
    load(before);
    GameSettings.Player1 = 0;
    GameSettings.Player2 = 1;
    GameSettings.WaveVolume = 3;
    GameSettings.CDVolume = 4;
    // The failure is armed after load() and right before the save, so that the count starts at the
    // save's first write. It is cleared afterwards, or a case with 0 would go on failing writes.
    plat::injectFailure("WritePrivateProfileStringA", c.nth);
    Cfg_SaveAll();
    plat::clearInjectedFailures();
    for (const auto& v : c.values) EXPECT_EQ(value(v[0].c_str(), v[1].c_str()), v[2]) << v[0] << " " << v[1];
    if (c.nth == 0) {
      // With every write refused the file must be the same byte for byte, line ends included.
      EXPECT_EQ(testsupport::readFile(path_), before);
    }
  }
}

TEST_F(SettingsTest, WriteBackKeepsWhatWasRead) {
  load("[KeyConfig2]\nUp=(None)\n[Option]\nModel=Pravo\nDither=ON\n[Detail]\nBackground=Off\n"
       "[Sound]\nWaveVolume=9\nCDRepeat=On\n[Control]\nPlayer2=SolvarPad1\n[DebugDisp]\nDebug5=77\n"
       "[PadConfig1]\nBbutton=Kick\n; a comment that stays\n[Private]\nMine=1\n");
  // Mode 1 is written as "640x400", where the defaults test found "Default".
  GameSettings.ScreenMode = 1;
  Cfg_SaveAll();
  // Up was read as -1 and the other twelve keys as 0, yet both codes are written as "(None)".
  for (const char* key : {"Up", "Down", "XButton", "RButton"}) EXPECT_EQ(value("KeyConfig2", key), "(None)") << key;
  // The file said ON, but the exit writes the state in use, and the model "Pravo" had already
  // turned dither off.
  EXPECT_EQ(value("Option", "Dither"), "OFF");
  EXPECT_EQ(value("Detail", "Background"), "Off");
  EXPECT_EQ(value("Sound", "WaveVolume"), "9");
  EXPECT_EQ(value("Sound", "CDRepeat"), "On");
  EXPECT_EQ(value("Control", "Player2"), "SolvarPad1");
  EXPECT_EQ(value("DebugDisp", "Debug5"), "77");
  EXPECT_EQ(value("PadConfig1", "Bbutton"), "Kick");
  EXPECT_EQ(value("Window", "ScreenMode"), "640x400");
  // Saving replaces single keys in place, so sections and comments the game doesn't know survive.
  EXPECT_EQ(value("Private", "Mine"), "1");
  EXPECT_NE(testsupport::readFile(path_).find("; a comment that stays"), std::string::npos);

  // Read back, the written file gives the same settings.
  GameSettingsRecord before = GameSettings;
  int32_t keysBefore[2][kKeyControlCount];
  std::memcpy(keysBefore, KeyTable, sizeof keysBefore);
  uint32_t modelBefore = g_ModelSet, ditherBefore = g_DitherMode;
  reset();
  load("");
  EXPECT_EQ(GameSettings.Background, before.Background);
  EXPECT_EQ(GameSettings.WaveVolume, before.WaveVolume);
  EXPECT_EQ(GameSettings.CDRepeat, before.CDRepeat);
  EXPECT_EQ(GameSettings.Player2, before.Player2);
  EXPECT_EQ(g_ModelSet, modelBefore);
  EXPECT_EQ(g_DitherMode, ditherBefore);
  EXPECT_EQ(std::memcmp(KeyTable[0], keysBefore[0], sizeof keysBefore[0]), 0);
  // "(None)" reads as -1 for all 13 now: the set no longer takes its defaults.
  for (int i = 0; i < kKeyControlCount; ++i) EXPECT_EQ(KeyTable[1][i], -1) << i;
  EXPECT_EQ(g_AdjustValues[5], 77);
  EXPECT_EQ(JoyButtonMasks[0][1], 0x0200);
}

// A value with no word of its own must still be written as one the reader knows: key codes become
// "(None)", a pad mask "Guard" and a dither mode other than ON "OFF". The odd values are put in
// after load(), which would overwrite them.
TEST_F(SettingsTest, UnnamedCodesAndMasksAreWrittenAsTheirFallbacks) {
  load("");
  KeyTable[0][0] = 0x70;  // F1 has no name
  KeyTable[0][1] = 0;
  JoyButtonMasks[1][0] = 0x1234;
  g_DitherMode = 0x20;
  Cfg_SaveAll();
  EXPECT_EQ(value("KeyConfig1", "Up"), "(None)");
  EXPECT_EQ(value("KeyConfig1", "Down"), "(None)");
  EXPECT_EQ(value("PadConfig2", "Abutton"), "Guard");
  EXPECT_EQ(value("Option", "Dither"), "OFF");
}

TEST_F(SettingsTest, PadModesTravelWithTheSaveFile) {
  SetRam8(wram::kPadMode1, 2);
  SetRam8(wram::kPadMode2, 3);
  Cfg_WritePadModes();
  EXPECT_EQ(value("Control", "PadMode1"), "2");
  EXPECT_EQ(value("Control", "PadMode2"), "3");
  // The bytes are cleared first, so the 2 and 3 found below can only have come from the file.
  SetRam8(wram::kPadMode1, 0);
  SetRam8(wram::kPadMode2, 0);
  Cfg_ReadPadModes();
  EXPECT_EQ(Ram8(wram::kPadMode1), 2);
  EXPECT_EQ(Ram8(wram::kPadMode2), 3);
  // Values outside 0-3 keep their low two bits; missing ones read 0.
  testsupport::writeFile(path_, "[Control]\nPadMode1=7\n");
  // The new text has no PadMode2, so its byte must go from 3 to 0 rather than keep the earlier
  // value. For PadMode1, 7 is binary 111 and its low two bits give 3.
  Cfg_ReadPadModes();
  EXPECT_EQ(Ram8(wram::kPadMode1), 3);
  EXPECT_EQ(Ram8(wram::kPadMode2), 0);
}

TEST_F(SettingsTest, LoadAllStartsTheCdAndSoundAndClearsTheRequests) {
  // Both requests start out non-zero, so the zeros checked below show that loading cleared them.
  GameSettings.ResetRequest = 1;
  GameSettings.StartRequest = 2;
  plat::testing::LogCapture log;
  Cfg_LoadAll();
  // The CD's table of contents first (no CD here: the open fails), then the sound
  // start, which saves the system volumes and sets the wave volume.
  std::vector<std::string> events;
  // The log is walked in order and reduced to two kinds of event, so the comparison checks the
  // sequence and also that each happened exactly once.
  for (const std::string& l : log.lines()) {
    if (l.find(" mci open") != std::string::npos) events.push_back("cd");
    if (l.find(" volume wave") != std::string::npos) events.push_back("sound");
  }
  EXPECT_EQ(events, (std::vector<std::string>{"cd", "sound"}));
  EXPECT_EQ(g_CdOpen, 0);
  EXPECT_EQ(g_SavedWaveVolume, 0xFFFFFFFFu);
  EXPECT_TRUE(recorder_.names().empty());
  EXPECT_EQ(GameSettings.ResetRequest, 0);
  EXPECT_EQ(GameSettings.StartRequest, 0);
  testsupport::writeFile(path_, "[Window]\nScreenMode=Default\n");
  // A key that is present gives 0 for "Default" and for an unknown word alike; just a missing key
  // gives 1.
  EXPECT_EQ(Cfg_ReadScreenMode(), 0);
  testsupport::writeFile(path_, "[Window]\nScreenMode=Wide\n");
  EXPECT_EQ(Cfg_ReadScreenMode(), 0);
  testsupport::writeFile(path_, "");
  EXPECT_EQ(Cfg_ReadScreenMode(), 1);
}

TEST_F(SettingsTest, ThePathIsNextToTheExecutable) {
  // Replaces the path that reset() had set with the one used in normal running.
  Cfg_IniPath();
  char module[1024];
  GetModuleFileNameA(nullptr, module, sizeof module);
  std::string expect = module;
  // Cuts the module's path at its last backslash, so the expected folder follows from wherever the
  // test program lies.
  expect = expect.substr(0, expect.rfind('\\')) + "\\kvpc.ini";
  EXPECT_EQ(std::string(Cfg_Path()), expect);
  EXPECT_EQ(GameSettings.SmallScreen, 0);
}

}  // namespace
}  // namespace arena
