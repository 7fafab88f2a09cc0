// The shell: LORV.INI, the game CD, MENUS.TXT, the sight bitmaps, the window
// procedure with its commands and the mouse as a gun.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "lorvantis/ddraw/setup.h"
#include "lorvantis/ddraw/texts.h"
#include "platform/win/backend.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"
#include "tests/platform/mm/media_files.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/netplay.h"
#include "lorvantis/game/system.h"

using namespace lorv;
using namespace plat::win;
namespace cl = content::lorvantis;

namespace {

// Tests that call the loading routines directly and need no window; the WindowProcedure fixture
// further down adds one.
class Shell : public lorvtest::ShellTest {};

// --- LORV.INI ------------------------------------------------------------------------------

TEST_F(Shell, IniValuesAreUpperCasedBeforeTheyAreCompared) {
  // Section names, keys and values match in upper or lower case, but a value must match as a
  // whole. Mode=full in the Install section gives fromCd 0, while FULLY, an empty value, another
  // section or no file at all leaves it at 1.
  struct Case {
    const char* ini;  // nullptr: no file
    int japanese, fromCd, counters;
  } cases[] = {
      {nullptr, 0, 1, 0},
      {"", 0, 1, 0},
      {"[Country]\r\nLanguage=JAPANESE\r\n[Install]\r\nMode=FULL\r\n", 1, 0, 0},
      {"[country]\r\nlanguage=japanese\r\n[install]\r\nmode=full\r\n", 1, 0, 0},
      {"[Country]\r\nLanguage=English\r\n[Install]\r\nMode=Full\r\n", 0, 0, 0},
      {"[Install]\r\nMode=CD\r\n", 0, 1, 0},
      {"[Install]\r\nMode=\r\n", 0, 1, 0},
      {"[Install]\r\nMode=FULLY\r\n", 0, 1, 0},
      {"[Debug]\r\nUser=RODIRUVIVAV\r\n", 0, 1, 1},
      {"[Debug]\r\nUser=rodiruvivav\r\n", 0, 1, 1},
      {"[Debug]\r\nUser=RODIRUVIVA\r\n", 0, 1, 0},
      {"[Debug]\r\nUser=RODIRUVIVAVX\r\n", 0, 1, 0},
      {"[Other]\r\nUser=RODIRUVIVAV\r\nMode=FULL\r\n", 0, 1, 0},
      // The access word is built in: no other key of the file changes it.
      {"[Debug]\r\nUserWord=open\r\nUser=OPEN\r\n", 0, 1, 0},
      {"[Debug]\r\nUserWord=open\r\nUser=RODIRUVIVAV\r\n", 0, 1, 1},
      {"[Debug]\r\nUserWord=\r\nUser=\r\n", 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Clears away the file of the previous row, so that the nullptr row really runs without one.
    std::remove(file("LORV.INI").c_str());
    if (c.ini) write("LORV.INI", c.ini);
    // 7 is not a valid result for these flags, so a row passes only if Host_ReadIni writes all
    // three values, even when the file or the key is absent.
    g_IniJapanese = g_ShowFrameCounters = 7;
    g_InstallFromCd = 7;
    Host_ReadIni();
    EXPECT_EQ(g_IniJapanese, c.japanese) << (c.ini ? c.ini : "(none)");
    EXPECT_EQ(g_InstallFromCd, c.fromCd) << (c.ini ? c.ini : "(none)");
    EXPECT_EQ(g_ShowFrameCounters, c.counters) << (c.ini ? c.ini : "(none)");
  }
  EXPECT_STREQ(kDebugUserWord, "RODIRUVIVAV");
}

TEST_F(Shell, RegisteringTheClassReadsTheIniFirst) {
  // resetShell leaves g_InstallFromCd at 1, so the 0 below can only come from this file being read
  // during registration.
  write("LORV.INI", cl::writeIni({{"Install", "Mode", "full"}}));
  ASSERT_NE(Host_RegisterClass(GetModuleHandleA(nullptr)), 0);
  EXPECT_EQ(g_InstallFromCd, 0);
}

// --- The game CD -----------------------------------------------------------------------------

TEST_F(Shell, TheCdIsTheFolderThePlatformNames) {
  testsupport::TempDir cd("cd");
  char path[kHostPathChars];
  Host_FindCd();
  EXPECT_EQ(g_CdDrive, -1) << "no CD folder set";
  // The result is 1 on failure and 0 on success. A failure also leaves an empty string in the
  // buffer, so no half-built path remains.
  EXPECT_EQ(Host_MakeCdPath("STG1.TEX", path, 0), 1);
  EXPECT_STREQ(path, "");
  plat::settings().cdFolder = cd.path();
  Host_FindCd();
  EXPECT_EQ(g_CdDrive, -1) << "a folder without game data";
  mkdir(cd.file("NATIVE").c_str(), 0755);
  // The folders are made in mixed case while the built path is lower case, so the search for the
  // CD has to ignore case.
  mkdir(cd.file("NATIVE/Lorv").c_str(), 0755);
  Host_FindCd();
  // Drives are numbered from A = 0, which makes Z number 25; -1 means that no CD was found.
  EXPECT_EQ(g_CdDrive, 'Z' - 'A');
  std::string root = WindowsPath(cd.path());
  ASSERT_EQ(Host_MakeCdPath("STG1.TEX", path, 0), 0);
  EXPECT_EQ(std::string(path), root + "\\native\\lorv\\STG1.TEX");
  // The third argument picks the folder: 0 gives native\lorv and 1 gives common.
  ASSERT_EQ(Host_MakeCdPath("open320.avi", path, 1), 0);
  EXPECT_EQ(std::string(path), root + "\\common\\open320.avi");
  // The part after the root, \native\lorv\STG1.TEX, is already 21 characters long, so 16 are too
  // few whatever the root is.
  char small[16];
  EXPECT_EQ(Host_MakeCdPath("STG1.TEX", small, 0, sizeof small), 1) << "a path that does not fit";
  EXPECT_STREQ(small, "");
  // The path reaches the file whatever its case on the host.
  testsupport::writeFile(cd.file("NATIVE/Lorv/stg1.tex"), "tex");
  ASSERT_EQ(Host_MakeCdPath("STG1.TEX", path, 0), 0);
  EXPECT_EQ(testsupport::readFile(HostPath(path)), "tex");
  rmdir(cd.file("NATIVE/Lorv").c_str());
  rmdir(cd.file("NATIVE").c_str());
  mkdir(cd.file("common").c_str(), 0755);
  std::remove(cd.file("NATIVE/Lorv/stg1.tex").c_str());
  Host_FindCd();
  EXPECT_EQ(g_CdDrive, 'Z' - 'A') << "the common folder alone also marks the CD";
  rmdir(cd.file("common").c_str());
}

// --- MENUS.TXT ---------------------------------------------------------------------------------

struct MenuCase {
  const char* name;
  std::string file;
  int result;
  std::vector<std::string> slots;  // expected line slots from 0
  const char* box;                 // expected message text, or nullptr
};

// Every line gets an end, the last one too, so lines(99) holds 99 line ends and a text added after
// it is an open 100th line.
std::string lines(int n, const char* end = "\r\n") {
  std::string s;
  for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + end;
  return s;
}

TEST_F(Shell, MenuTextsParsing) {
  // The two lengths stand on either side of the cut. 79 characters are kept whole; of 100 the
  // first 79 are kept and the rest dropped, so that the following "z" still lands in slot 1.
  const std::string l79(79, 'x'), l100(100, 'y');
  MenuCase cases[] = {
      {"plain", "0\r\nFace\r\n20\r\nText\r\n", 0, {"0", "Face", "20", "Text"}, nullptr},
      {"comments", "// header\r\n128 // charset\r\nIPA Gothic\r\n  24px\r\ntext //c\r\n", 0,
       {"128 ", "IPA Gothic", "  24px", "text "}, nullptr},
      {"comment lines take no slot", "//\r\nA\r\n// only a comment\r\n///x\r\nB\r\n", 0, {"A", "B"}, nullptr},
      {"empty lines", "\r\n\r\nA\r\n\r\n\nB\n\r", 0, {"A", "B"}, nullptr},
      {"single slash", "a/b\r\nc/\r\n/d\r\n", 0, {"a/b", "c/", "/d"}, nullptr},
      {"line ends", "A\rB\nC\r\n", 0, {"A", "B", "C"}, nullptr},
      {"79 characters", l79 + "\r\nz\r\n", 0, {l79, "z"}, nullptr},
      {"longer lines are cut at 79", l100 + "\r\nz\r\n", 0, {std::string(79, 'y'), "z"}, nullptr},
      {"last line without an end", "A\r\nB", 0, {"A", "B"}, nullptr},
      {"99 lines", lines(99), 0, {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
                                  "line 9", "line 10"}, nullptr},
      {"99 lines and an open last line", lines(99) + "last", 0, {"line 0", "line 1", "line 2", "line 3", "line 4",
                                                                  "line 5", "line 6", "line 7", "line 8", "line 9"}, nullptr},
      {"100 lines", lines(100), 1, {}, "Data Error."},
      {"100 lines with LF ends", lines(100, "\n"), 1, {}, "Data Error."},
      {"too big", std::string(4001, 'a'), 1, {}, "Data Load Error."},
  };
  for (const MenuCase& c : cases) {
    write("MENUS.TXT", c.file);
    // The log keeps growing, so it is emptied for each row and boxes() then sees only the box of
    // this load.
    log_.clear();
    EXPECT_EQ(Host_LoadMenuTexts(), c.result) << c.name;
    std::vector<std::string> b = boxes();
    if (c.box) {
      ASSERT_EQ(b.size(), 1u) << c.name;
      EXPECT_EQ(b[0], std::string("File Error.|") + c.box) << c.name;
      // After a refused load the slots are not checked, only the result and the box.
      continue;
    }
    EXPECT_TRUE(b.empty()) << c.name;
    for (size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(g_MenuTexts.line[i], c.slots[i]) << c.name << " slot " << i;
    // The slot after the last expected one must be empty, which catches both an extra line and
    // text left by the previous row. The 99-line rows list only their first 10 or 11 slots, so the
    // check does not apply to them.
    if (c.slots.size() < 10) {
      EXPECT_EQ(g_MenuTexts.line[c.slots.size()][0], 0) << c.name << ": no further slot";
    }
  }
  // The last unterminated line is stored in the slot after the 99th.
  write("MENUS.TXT", lines(99) + "last");
  // The 99 ended lines fill slots 0 to 98, and the open line then takes slot 99. A 100th line that
  // does have an end is refused, as the table above shows.
  ASSERT_EQ(Host_LoadMenuTexts(), 0);
  EXPECT_STREQ(g_MenuTexts.line[99], "last");
}

TEST_F(Shell, FontNumbersComeFromTheFirstRunOfDigits) {
  // Slot 0 gives the charset and slot 2 the height. Leading text is skipped and reading stops at
  // the first character after the digits: "x1y2" gives 1, "h=24px 30" gives 24, and a text without
  // digits gives 0.
  struct Case {
    const char* slot0;
    const char* slot2;
    int charset, height;
  } cases[] = {{"0", "28", 0, 28}, {"charset 128", "h=24px 30", 128, 24}, {"none", "", 0, 0}, {"x1y2", "007", 1, 7}};
  for (const Case& c : cases) {
    // An empty line takes no slot, so an empty slot2 is written as "-", which keeps its place and
    // still holds no digit.
    write("MENUS.TXT", cl::writeMenus({c.slot0, "Face", c.slot2[0] ? c.slot2 : "-"}));
    ASSERT_EQ(Host_LoadMenuTexts(), 0);
    EXPECT_EQ(FontCharset, c.charset) << c.slot0;
    EXPECT_EQ(FontHeight, c.height) << c.slot2;
  }
}

TEST_F(Shell, MissingMenuFileAndJapaneseBoxes) {
  // Nothing has been written to the temporary folder yet, so the file is missing.
  EXPECT_EQ(Host_LoadMenuTexts(), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"File Error.|Data Load Error."});
  // The flag changes the language of the caption and of the text; the result stays 1.
  g_IniJapanese = 1;
  log_.clear();
  EXPECT_EQ(Host_LoadMenuTexts(), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"ファイルエラー|データロードエラー。"});
}

TEST_F(Shell, TheDataSetMenusHaveEveryScreenSlot) {
  write("MENUS.TXT", cl::defaultMenus());
  ASSERT_EQ(Host_LoadMenuTexts(), 0);
  EXPECT_STREQ(g_MenuTexts.line[1], "DejaVu Sans");
  EXPECT_EQ(FontHeight, 28);
  EXPECT_STREQ(g_MenuTexts.line[3], "INFORMATION");
  EXPECT_STREQ(g_MenuTexts.line[64], "DISPLAY SETTINGS");
  // Slot 84 is the last one in use, so the data set fills 85 slots counted from 0 and the next is
  // empty.
  EXPECT_NE(g_MenuTexts.line[84][0], 0);
  EXPECT_EQ(g_MenuTexts.line[85][0], 0);
}

// --- Sight bitmaps ---------------------------------------------------------------------------------

std::string sight(int w, int h, uint8_t fill, uint8_t topLeft = 0) {
  // Negative or zero sizes give no pixels, which also keeps the write to pixels[0] from running on
  // an empty vector.
  std::vector<uint8_t> pixels(size_t(w > 0 ? w : 0) * (h > 0 ? h : 0), fill);
  if (!pixels.empty()) pixels[0] = topLeft;
  std::vector<cl::Bgr> palette(16, cl::Bgr{0, 0, 0});
  // Entries 1 and 2 differ in every component, so a test can tell from the decoded colour which
  // entry was taken.
  palette[1] = cl::Bgr{10, 20, 30};
  palette[2] = cl::Bgr{40, 50, 60};
  return cl::writeBmp4(w, h, palette, pixels);
}

// Overwrites four bytes in place, lowest byte first as BMP headers store numbers, and keeps the
// length. The tests use the standard offsets 18 for the width, 22 for the height and 28 for the
// bits per pixel. That last field has only two bytes, so the write also puts zeros in the two
// bytes after it.
std::string patched(std::string bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

TEST_F(Shell, SightBitmapsDecodeToTheSightColoursAndMasks) {
  // Value 1 is player 1's sight value and 3 is an ordinary pixel. They must decode to different
  // bytes, 158 and 255, while the mask is 255 for the sight pixel.
  write("S1P.BMP", sight(8, 2, 3, 1));
  write("S2P.BMP", sight(16, 4, 1, 2));
  ASSERT_EQ(Host_LoadSightBitmaps(), 0);
  const SightImage& a = g_SightImages[0];
  EXPECT_EQ(a.width, 8);
  EXPECT_EQ(a.height, 2);
  EXPECT_EQ(a.image8[0], 158) << "the top-left pixel is row 0 although rows are stored bottom first";
  EXPECT_EQ(a.image8[1], 255);
  // The image is 8 wide, so index 8 is the first pixel of the second row.
  EXPECT_EQ(a.image8[8], 255);
  EXPECT_EQ(a.mask8[0], 255);
  // Player 1's colour is palette entry 1, with its components in the order in which the palette
  // was given.
  EXPECT_EQ(a.colour[0], 10);
  EXPECT_EQ(a.colour[1], 20);
  EXPECT_EQ(a.colour[2], 30);
  const SightImage& b = g_SightImages[1];
  EXPECT_EQ(b.image8[0], 159);
  EXPECT_EQ(b.image8[1], 255) << "player 2's sight value is 2; 1 is any other pixel";
  EXPECT_EQ(b.colour[0], 40) << "player 2's colour is palette entry 2";
  EXPECT_EQ(b.colour[2], 60);
  // Transparent pixels and the nibble order.
  std::vector<uint8_t> px(8 * 1, 0);
  // Only column 1 is set, so the first stored byte is 0x01: column 0 comes from the high nibble
  // and stays transparent, and column 1 comes from the low one.
  px[1] = 1;
  write("S1P.BMP", cl::writeBmp4(8, 1, {{0, 0, 0}, {1, 2, 3}}, px));
  ASSERT_EQ(Host_LoadSightBitmaps(), 0);
  EXPECT_EQ(g_SightImages[0].image8[0], 0);
  EXPECT_EQ(g_SightImages[0].mask8[0], 0);
  EXPECT_EQ(g_SightImages[0].image8[1], 158) << "the odd column is the low nibble";
}

TEST_F(Shell, SightBitmapChecksAndTheirBoxes) {
  // With 54 bytes of headers, 16 palette entries of 4 bytes and 32 * 32 / 2 = 512 bytes of pixels,
  // this file has 630 bytes. Cut to 400 it lacks pixels, cut to 60 it ends inside the palette, and
  // with 400 more it passes 1000.
  std::string good = sight(32, 32, 1);
  // The box names the check that failed. 32 x 40 is 1280 pixels and over the limit, while 64 x 16
  // is exactly 1024 and loads. In the huge case 0x10000 * 0x10000 is 0 in 32 bits, so a size check
  // on a wrapped product would let it through.
  struct Case {
    const char* name;
    std::string s1, s2;
    const char* box;
  } cases[] = {
      {"32 x 32 loads", good, good, nullptr},
      {"32 x 40 is too big", sight(32, 40, 1), good, "Data Over."},
      {"64 x 16 is 1024 pixels", sight(64, 16, 1), good, nullptr},
      {"not BM", "XM" + good.substr(2), good, "Data Error."},
      {"8 bits per pixel", patched(good, 28, 8), good, "Data Error."},
      {"width not a multiple of 8", sight(12, 8, 1), good, "Data Error."},
      {"negative height", patched(good, 22, static_cast<uint32_t>(-32)), good, "Data Error."},
      {"zero width", patched(good, 18, 0), good, "Data Error."},
      {"pixels missing", good.substr(0, 400), good, "Data Error."},
      {"header cut short", good.substr(0, 60), good, "Data Error."},
      {"over 1000 bytes", good + std::string(400, '\0'), good, "Data Load Error."},
      {"huge size in the header", patched(patched(good, 18, 0x10000), 22, 0x10000), good, "Data Over."},
      {"the second one fails", good, sight(32, 40, 2), "Data Over."},
      {"the second one is missing", good, "", "Data Load Error."},
  };
  for (const Case& c : cases) {
    write("S1P.BMP", c.s1);
    // For the row with an empty s2 the second file must be absent, not empty or left over from the
    // row before.
    std::remove(file("S2P.BMP").c_str());
    if (!c.s2.empty()) write("S2P.BMP", c.s2);
    log_.clear();
    EXPECT_EQ(Host_LoadSightBitmaps(), c.box ? 1 : 0) << c.name;
    std::vector<std::string> b = boxes();
    if (c.box) {
      ASSERT_EQ(b.size(), 1u) << c.name;
      EXPECT_EQ(b[0], std::string("File Error.|") + c.box) << c.name;
    } else {
      EXPECT_TRUE(b.empty()) << c.name;
    }
  }
}

// --- The window procedure ------------------------------------------------------------------------

class WindowProcedure : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because it sets g_GameWindow to null and would otherwise
    // lose the window made below.
    lorvtest::ShellTest::SetUp();
    makeWindow();
    // Drops whatever was recorded while the window was made, so tests see only the calls their own
    // messages cause.
    recorder_.clear();
  }
  // Calls the procedure directly instead of going through the message queue, so a test gets the
  // return value and sees the effects at once.
  LRESULT send(UINT message, WPARAM w = 0, LPARAM l = 0) { return Host_WndProc(g_GameWindow, message, w, l); }
  // The 1 in the high word marks the command as coming from an accelerator, not a menu.
  LRESULT command(unsigned id) { return send(WM_COMMAND, MAKEWPARAM(id, 1)); }
  // A CD whose track 1 loops and a movie, opened as the game opens them; their MCI
  // commands are recorded under the names of the routines that send them.
  void openMedia() {
    // The track has to be in the folder before Music_Open looks for a CD there.
    ASSERT_TRUE(mediatest::writeTrack(cd_.file("track01.wav"), 10.0));
    plat::settings().cdFolder = cd_.path();
    Music_Open();
    ASSERT_EQ(g_CdOpen, 1);
    Music_PlayTrack(1, kMusicLoop);
    ASSERT_TRUE(mediatest::writeAvi(file("MOVIE.AVI"), mediatest::AviDesc{}));
    ASSERT_EQ(Avi_Open(g_GameWindow, "MOVIE.AVI"), 0);
    // The device numbers are known only after both opens, which is why these log patterns are set
    // here and not in SetUp.
    const std::string cd = std::to_string(g_CdDevice), movie = std::to_string(g_MovieDevice);
    recorder_.recordLog(" mci pause device=" + cd + " ", "Music_Pause");
    recorder_.recordLog(" mci play device=" + cd + " ", "Music_Replay");
    recorder_.recordLog(" mci close device=" + cd, "Music_Close");
    recorder_.recordLog(" mci play device=" + movie + " ", "Avi_Play");
    recorder_.recordLog(" mci stop device=" + movie + " ", "Avi_Stop");
    recorder_.recordLog(" mci close device=" + movie, "Avi_Close");
    // The opening itself sends MCI commands; clearing leaves the list empty for the test.
    recorder_.clear();
  }
  // The CD has its own folder, apart from dir_ where the movie is written.
  testsupport::TempDir cd_{"cd"};
};

TEST_F(WindowProcedure, PowerAndScreenSaverAreRefused) {
  // -1 refuses the suspend request; any other power message gets 0.
  EXPECT_EQ(send(WM_POWER, PWR_SUSPENDREQUEST), -1);
  EXPECT_EQ(send(WM_POWER, 2), 0);
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE), 1);
  // Windows uses the low four bits of a system command for itself, so they must be masked off
  // before the comparison.
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE | 3), 1);
}

TEST_F(WindowProcedure, CommandsWaitForTheFirstFrame) {
  // g_LoopStarted is still 0 here, so each command returns 0 and has no effect; even the close
  // command leaves the window open.
  for (unsigned id : {kCmdHelp, kCmdPause, kCmdInformation, kCmdDevices, kCmdDisplay, kCmdClose}) {
    EXPECT_EQ(command(id), 0);
  }
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_EQ(g_PauseRequest, 0);
  EXPECT_EQ(g_SettingsScreenOpen, 0);
  EXPECT_TRUE(IsWindow(g_GameWindow));
  // Command 50001 is not gated.
  writeDataSet();
  // The wait page is drawn on the display, so DirectDraw has to be up before the command is sent.
  ASSERT_EQ(Dd_Init(), 0);
  g_NetplayActive = 1;
  command(kCmdNetplayWait);
  EXPECT_EQ(g_WaitShown, 1) << "the wait page was drawn";
  g_NetplayActive = 0;
  // The flag stays up once it is set, so it is lowered by hand to show that the second command
  // does not raise it again.
  g_WaitShown = 0;
  command(kCmdNetplayWait);
  EXPECT_EQ(g_WaitShown, 0) << "without netplay the wait page is not drawn";
}

TEST_F(WindowProcedure, CommandsAfterTheFirstFrame) {
  g_LoopStarted = 1;
  std::vector<std::string> help;
  // The recorder does not record help calls, so the test reads them from the log itself. The
  // listener holds a reference to the local vector and is removed right after the command.
  int listener = plat::addLogListener([&](const std::string& line) {
    if (line.find(" help ") != std::string::npos) help.push_back(line);
  });
  command(kCmdHelp);
  plat::removeLogListener(listener);
  ASSERT_EQ(help.size(), 1u) << "F1 opens the help file and the game goes on";
  EXPECT_NE(help[0].find("file=\"lorv.hlp\" command=11 context=0"), std::string::npos) << help[0];
  EXPECT_TRUE(IsWindow(g_GameWindow));
  recorder_.clear();
  command(kCmdNothing);
  EXPECT_TRUE(recorder_.calls().empty());
  // Pause: raises the request; during the movie nothing; during netplay the netplay request.
  command(kCmdPause);
  EXPECT_EQ(g_PauseRequest, 1);
  // Lowered by hand, since a request still standing from the first command would hide whether the
  // next one raised it.
  g_PauseRequest = 0;
  g_DisplayState = kDisplayMovie;
  command(kCmdPause);
  EXPECT_EQ(g_PauseRequest, 0);
  EXPECT_TRUE(recorder_.calls().empty());
  g_DisplayState = kDisplayNormal;
  // A netplay pause has its own flag, and the local pause request must stay down.
  g_NetplayActive = 1;
  command(kCmdPause);
  EXPECT_EQ(g_PauseRequest, 0);
  EXPECT_EQ(g_NetPauseRequest, 1);
  g_NetplayActive = 0;
}

TEST_F(WindowProcedure, SettingsScreensOpenOnceAndReadTheKeys) {
  g_LoopStarted = 1;
  struct Case {
    unsigned id;
    int32_t* page;
    std::vector<std::string> calls;
  } cases[] = {
      {kCmdInformation, &g_InfoPageOpen, {"SendDirectPlayWaitMessage"}},
      {kCmdDevices, &g_DevicePageOpen, {"SendDirectPlayWaitMessage"}},
      {kCmdDisplay, &g_DisplayPageOpen, {"SendDirectPlayWaitMessage"}},
  };
  for (const Case& c : cases) {
    g_SettingsScreenOpen = g_InfoPageOpen = g_DevicePageOpen = g_DisplayPageOpen = 0;
    // 7 and 3 are marks: opening a page sets only its own cursor to 0, so the other one must keep
    // its mark.
    g_DeviceScreen.cursor = 7;
    g_DisplayScreenCursor = 3;
    // A Return pressed and let go before the screen opened is not taken as new.
    plat::input::keyEvent(VK_RETURN, true);
    plat::input::keyEvent(VK_RETURN, false);
    recorder_.clear();
    command(c.id);
    EXPECT_EQ(g_SettingsScreenOpen, 1);
    EXPECT_EQ(*c.page, 1);
    // A sum of 1 together with the check above shows that this page is open and the other two are
    // not.
    EXPECT_EQ(g_InfoPageOpen + g_DevicePageOpen + g_DisplayPageOpen, 1);
    EXPECT_EQ(recorder_.calls(), c.calls) << c.id;
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0) << c.id;
    EXPECT_EQ(g_DeviceScreen.cursor, c.id == kCmdDevices ? 0u : 7u) << c.id;
    EXPECT_EQ(g_DisplayScreenCursor, c.id == kCmdDisplay ? 0u : 3u) << c.id;
  }
  // A screen already open is not replaced.
  recorder_.clear();
  // The display page is still open from the last row. The wait message is sent all the same, but
  // the page does not change.
  command(kCmdInformation);
  EXPECT_EQ(g_DisplayPageOpen, 1);
  EXPECT_EQ(g_InfoPageOpen, 0);
  EXPECT_EQ(recorder_.calls(), (std::vector<std::string>{"SendDirectPlayWaitMessage"}));
}

TEST_F(WindowProcedure, AltF2ResetsOrEndsTheMovieOnlyAfterTheFirstFrame) {
  // Bit 29 of the key message's lParam is set while Alt is held down.
  const LPARAM alt = 1 << 29;
  EXPECT_EQ(send(WM_SYSKEYDOWN, VK_F2, alt), 0);
  EXPECT_TRUE(recorder_.calls().empty()) << "before the first frame the key is swallowed";
  g_LoopStarted = 1;
  EXPECT_EQ(send(WM_SYSKEYDOWN, VK_F2, 0), 0);
  EXPECT_TRUE(recorder_.calls().empty()) << "without the Alt bit the key is swallowed";
  send(WM_SYSKEYDOWN, VK_F2, alt);
  EXPECT_EQ(recorder_.calls(), std::vector<std::string>{"Sys_SoftReset"});
  recorder_.clear();
  // During the movie the same key ends the movie and does not reset the game.
  g_DisplayState = kDisplayMovie;
  send(WM_SYSKEYDOWN, VK_F2, alt);
  EXPECT_EQ(g_DisplayState, kDisplayMovieEnded) << "the movie was ended";
  EXPECT_EQ(recorder_.count("Sys_SoftReset"), 0);
  g_DisplayState = kDisplayMovie;
  recorder_.clear();
  g_NetplayActive = 1;
  // The key is tried both during the movie and on the normal display, since outside netplay each
  // takes its own branch.
  send(WM_SYSKEYDOWN, VK_F2, alt);
  g_DisplayState = kDisplayNormal;
  send(WM_SYSKEYDOWN, VK_F2, alt);
  EXPECT_TRUE(recorder_.calls().empty()) << "Alt+F2 does nothing during netplay";
  g_NetplayActive = 0;
}

// The commands the accelerator table sends, seen on their way to the window
// procedure.
std::vector<WPARAM> g_commands;
WNDPROC g_hostProc = nullptr;
// Stands in front of the window's own procedure, notes each WM_COMMAND and passes every message
// on, so behaviour stays the same. g_hostProc must be set before this is installed.
LRESULT recordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.push_back(wParam);
  return g_hostProc(window, message, wParam, lParam);
}

TEST_F(WindowProcedure, AcceleratorTableAndTheF9Key) {
  HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kAcceleratorResource));
  ASSERT_NE(table, nullptr);
  g_hostProc = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(GetWindowLongA(g_GameWindow, GWL_WNDPROC)));
  ASSERT_NE(g_hostProc, nullptr);
  SetWindowLongA(g_GameWindow, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<intptr_t>(&recordCommands)));
  struct Case {
    int vk;
    bool alt;
    unsigned id;  // 0: no accelerator
  } cases[] = {{VK_F1, false, kCmdHelp},    {VK_F1, true, kCmdInformation}, {VK_F3, false, kCmdPause},
               {VK_F4, false, kCmdNothing}, {VK_F4, true, kCmdClose},       {VK_F5, false, kCmdDevices},
               {VK_F6, false, kCmdDisplay}, {VK_F2, false, 0},              {VK_F3, true, 0},
               {VK_F7, false, 0},           {VK_F9, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.alt ? "Alt+F" : "F") + std::to_string(c.vk - VK_F1 + 1));
    g_commands.clear();
    // A key pressed with Alt arrives as WM_SYSKEYDOWN with bit 29 set, a plain key as WM_KEYDOWN.
    MSG msg{g_GameWindow, UINT(c.alt ? WM_SYSKEYDOWN : WM_KEYDOWN), WPARAM(c.vk), c.alt ? LPARAM(1 << 29) : 0, 0, {0, 0}};
    // Not started yet: translated, and the command does nothing.
    EXPECT_EQ(TranslateAcceleratorA(g_GameWindow, table, &msg), c.id != 0 ? 1 : 0);
    if (c.id != 0) {
      EXPECT_EQ(g_commands, std::vector<WPARAM>{MAKEWPARAM(c.id, 1)}) << "the command, marked as an accelerator's";
    } else {
      EXPECT_TRUE(g_commands.empty());
    }
  }
  // Puts the window's own procedure back, so the messages below no longer pass through the
  // recorder.
  SetWindowLongA(g_GameWindow, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<intptr_t>(g_hostProc)));
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_TRUE(IsWindow(g_GameWindow));
  // F9 is not in the accelerator table; the window procedure handles the key message itself.
  // resetShell leaves the mode at kSysIdle, where the key is ignored.
  EXPECT_EQ(send(WM_KEYDOWN, VK_F9), 0);
  EXPECT_TRUE(recorder_.calls().empty()) << "F9 where the game does not allow netplay does nothing";
  // The same key now starts the search, because it is the attract mode that allows it.
  g_SystemMode = kSysAttract;
  EXPECT_EQ(send(WM_KEYDOWN, VK_F9), 0);
  EXPECT_EQ(recorder_.only({"InitialDirectPlay", "Sys_SoftReset"}),
            (std::vector<std::string>{"InitialDirectPlay", "Sys_SoftReset"}))
      << "F9 in the attract looks for a partner (there is none) and resets";
  EXPECT_EQ(g_NetplayActive, 0);
}

TEST_F(WindowProcedure, TimerOneLoopsTheCdTrack) {
  openMedia();
  // Only timer 1 belongs to the CD loop; another timer number must not touch the music.
  send(WM_TIMER, 3);
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_EQ(send(WM_TIMER, 1), 0);
  // The order matters: the track is paused before it is played again.
  EXPECT_EQ(recorder_.calls(), (std::vector<std::string>{"Music_Pause", "Music_Replay"}));
}

TEST_F(WindowProcedure, MouseButtonsAndTheMovieNotice) {
  send(WM_LBUTTONDOWN);
  send(WM_RBUTTONDOWN);
  EXPECT_EQ(g_MouseLeft, 1);
  EXPECT_EQ(g_MouseRight, 1);
  send(WM_LBUTTONUP);
  send(WM_RBUTTONUP);
  EXPECT_EQ(g_MouseLeft, 0);
  EXPECT_EQ(g_MouseRight, 0);
  g_DisplayState = kDisplayMovie;
  send(MM_MCINOTIFY, 4);  // aborted, not successful
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_EQ(g_DisplayState, kDisplayMovie);
  // The value 1 reports a successful end, and only that moves the state on from the movie.
  send(MM_MCINOTIFY, 1);
  EXPECT_EQ(g_DisplayState, kDisplayMovieEnded) << "the movie was ended";
}

TEST_F(WindowProcedure, ActivationRestartsTheDeadlineAndDeactivationAsksForThePause) {
  openMedia();
  // Raised beforehand, so the check below shows that activation clears it.
  g_PauseRequest = 1;
  uint32_t before = Frm_Now();
  send(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_EQ(g_PauseRequest, 0);
  // The new deadline is the current time plus 33 ms. The clock runs on during the call, so the
  // value is held between the times read before and after it.
  EXPECT_GE(g_FrameDeadline, before + 33);
  EXPECT_LE(g_FrameDeadline, Frm_Now() + 33);
  send(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_EQ(g_PauseRequest, 1);
  g_PauseRequest = 0;
  // A latch that is not 0 means the pause is already on, and no second request is raised.
  g_PauseLatch = 4;  // already paused
  send(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_EQ(g_PauseRequest, 0);
  g_PauseLatch = 0;
  // During the movie, deactivation pauses the movie instead.
  g_DisplayState = kDisplayMovie;
  send(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_EQ(g_PauseRequest, 0);
  EXPECT_EQ(recorder_.calls(), std::vector<std::string>{"Avi_Play"});
}

TEST_F(WindowProcedure, AppActivationNeedsTheDisplay) {
  openMedia();
  send(WM_ACTIVATEAPP, FALSE);
  EXPECT_EQ(g_AppActive, 1) << "ignored before DirectDraw exists";
  EXPECT_TRUE(recorder_.calls().empty());
  writeDataSet();
  ASSERT_EQ(Dd_Init(), 0);
  recorder_.clear();
  EXPECT_EQ(send(WM_ACTIVATEAPP, FALSE), 0);
  EXPECT_EQ(g_AppActive, 0);
  EXPECT_EQ(recorder_.calls(), std::vector<std::string>{"SendDirectPlayWaitMessage"});
  recorder_.clear();
  // The number of display lines so far; a higher count after activation shows that the mode was
  // set again.
  size_t modesSet = log_.of("display").size();
  send(WM_ACTIVATEAPP, TRUE);
  EXPECT_EQ(g_AppActive, 1);
  EXPECT_NE(g_Screen.primary, nullptr);
  EXPECT_GT(log_.of("display").size(), modesSet) << "the display mode and surfaces were made again";
  // During the movie: deactivation stops it, activation plays it on.
  g_DisplayState = kDisplayMovie;
  recorder_.clear();
  send(WM_ACTIVATEAPP, FALSE);
  EXPECT_EQ(g_MovieStopped, 1);
  send(WM_ACTIVATEAPP, FALSE);  // already stopped: not stopped again
  modesSet = log_.of("display").size();
  send(WM_ACTIVATEAPP, TRUE);
  EXPECT_EQ(g_MovieStopped, 0);
  // Two deactivations and one activation were sent, yet only one stop and one play are listed, so
  // g_MovieStopped guards against stopping twice.
  EXPECT_EQ(recorder_.only({"Avi_Stop", "Avi_Play"}), (std::vector<std::string>{"Avi_Stop", "Avi_Play"}));
  EXPECT_EQ(log_.of("display").size(), modesSet) << "the movie keeps its display";
}

TEST_F(WindowProcedure, DestroyingSavesReleasesAndQuits) {
  writeDataSet();
  ASSERT_EQ(Dd_Init(), 0);
  openMedia();
  // Netplay is on so that the destroy path also has to end it and restore the save.
  g_NetplayActive = 1;
  DestroyWindow(g_GameWindow);
  // The order is part of the check: netplay ends and the player's own save is restored before the
  // save is written, and only then are sound, music and movie closed.
  EXPECT_EQ(recorder_.only({"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sav_Write", "Wave_Shutdown", "Music_Close",
                           "Avi_Close"}),
            (std::vector<std::string>{"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sav_Write", "Wave_Shutdown",
                                      "Music_Close", "Avi_Close"}));
  EXPECT_EQ(g_NetplayActive, 0);
  EXPECT_EQ(g_Screen.directDraw, nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Other messages may stand in the queue before WM_QUIT. The loop also ends when the queue is
  // empty, and then the check below fails instead of hanging.
  while (msg.message != WM_QUIT && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(msg.message, WM_QUIT);
}

// --- The mouse as a gun ------------------------------------------------------------------------------

TEST_F(WindowProcedure, MouseMovesAreAddedToTheAim) {
  // The move is the distance from the centre of the picture, scaled by the speed and added to the
  // aim. At 640 with speed 1, x 330 is 10 right of 320, so 160 becomes 170. With speed 0, y 235 is
  // 5 above 240 and half of that toward zero is 2, so 120 becomes 118. At 320 the centre is 160,
  // 120.
  struct Case {
    int render;   // g_RenderHiRes
    uint32_t speed;
    int x, y;     // the move (client)
    uint32_t startX, startY;
    uint32_t endX, endY;
  } cases[] = {
      {1, 1, 330, 235, 160, 120, 170, 115},   // shift 1 at 640: one pixel per pixel
      {1, 0, 330, 235, 160, 120, 165, 118},   // shift 0: half (toward zero)
      {1, 2, 330, 235, 160, 120, 180, 110},   // shift 2: twice
      {1, 7, 330, 235, 160, 120, 170, 115},   // a stored speed above 2 counts as 1
      {0, 1, 168, 112, 160, 120, 164, 116},   // 320 rendering: half
      {1, 1, 0, 0, 10, 10, 0, 0},             // clamped at 0
      {1, 1, 639, 479, 600, 400, 640, 480},   // clamped at twice the centre
      {0, 1, 0, 0, 10, 300, 0, 240},
  };
  for (const Case& c : cases) {
    g_RenderHiRes = c.render;
    g_DeviceSettings.mouseSpeed = c.speed;
    // Each row sets its own start, because a move adds to the aim the last one left.
    g_MousePosition = (c.startY << 16) | c.startX;
    send(WM_MOUSEMOVE, 0, MAKELPARAM(unsigned(c.x), unsigned(c.y)));
    EXPECT_EQ(g_MousePosition & 0xFFFF, c.endX) << c.x << "," << c.y << " speed " << c.speed;
    EXPECT_EQ(g_MousePosition >> 16, c.endY) << c.x << "," << c.y << " speed " << c.speed;
  }
}

TEST_F(WindowProcedure, MouseIsRecentredAndIgnoredWhilePaused) {
  g_RenderHiRes = 1;
  g_MousePosition = (100u << 16) | 200u;
  send(WM_MOUSEMOVE, 0, MAKELPARAM(320, 240));  // the echo of the re-centring
  EXPECT_EQ(g_MousePosition, (100u << 16) | 200u);
  POINT centre{320, 240};
  // GetCursorPos works in screen coordinates, so the centre of the client area is converted before
  // it is compared.
  ClientToScreen(g_GameWindow, &centre);
  g_PauseLatch = 3;
  send(WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
  EXPECT_EQ(g_MousePosition, (100u << 16) | 200u) << "paused: the aim does not move";
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, centre.x);
  EXPECT_EQ(cursor.y, centre.y);
  g_PauseLatch = 0;
  // Moves the cursor away first, so finding it at the centre afterwards proves that the message
  // put it back.
  SetCursorPos(0, 0);
  send(WM_MOUSEMOVE, 0, MAKELPARAM(300, 250));
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, centre.x) << "every move puts the cursor back at the aim centre";
  // 300 is 20 left of 320 and 250 is 10 below 240, so the aim goes from 200, 100 to 180, 110.
  EXPECT_EQ(g_MousePosition, (110u << 16) | 180u);
}

TEST_F(WindowProcedure, TestKeysNeedAltAndF10AndNoNetplay) {
  EXPECT_EQ(Host_TestKeysHeld(), 0);
  plat::input::keyEvent(VK_MENU, true);
  // Alt alone is not enough; the result turns 1 only once F10 is held as well.
  EXPECT_EQ(Host_TestKeysHeld(), 0);
  plat::input::keyEvent(VK_F10, true);
  EXPECT_EQ(Host_TestKeysHeld(), 1);
  g_NetplayActive = 1;
  EXPECT_EQ(Host_TestKeysHeld(), 0);
  g_NetplayActive = 0;
  // The key state belongs to the platform, not to this window, so held keys are let go before the
  // test ends.
  plat::input::releaseAll();
}

TEST_F(WindowProcedure, CountsOnlyWindowsTitledLorvantis) {
  int count = 0;
  // The callback gets the address of count through the LPARAM and adds to it, so the variable must
  // live through the call and be set to 0 before each one.
  EnumWindows(Host_CountGameWindows, reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 1);
  // The title has to match as a whole; one that only begins with the game's name is not counted.
  SetWindowTextA(g_GameWindow, "Lorvantis 2");
  count = 0;
  EnumWindows(Host_CountGameWindows, reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 0);
}

}  // namespace
