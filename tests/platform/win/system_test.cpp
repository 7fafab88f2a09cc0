// Profile strings, file names, folders, the clock, message boxes, libraries and
// the input script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <functional>
#include <string>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "tests/support/stand_in.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/support/process.h"

using namespace plat::win;
using testsupport::TempDir;

namespace {

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    dir_ = std::make_unique<TempDir>("sys");
    ini_ = WindowsPath(dir_->file("test.ini"));
    char cwd[1024];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    cwd_ = cwd;
  }
  // Runs before the fixture's members are destroyed, so the process has left the temporary folder
  // by the time dir_ goes.
  void TearDown() override { SetCurrentDirectoryA(cwd_.c_str()); }
  // Reads one value from test.ini and returns exactly as many characters as the call reports, not
  // those up to the terminator, so a wrong count shows as a wrong string. A size above 256 would
  // promise the call more room than buf has.
  std::string get(const char* section, const char* key, const char* def = "dflt", DWORD size = 64,
                  DWORD* count = nullptr) {
    char buf[256];
    // With the buffer filled beforehand, characters that were counted but never written come out
    // as x in the result.
    std::memset(buf, 'x', sizeof buf);
    DWORD n = GetPrivateProfileStringA(section, key, def, buf, size, ini_.c_str());
    if (count) *count = n;
    return std::string(buf, n);
  }
  // Held by pointer so that the folder is made in SetUp, after the platform reset, and not when
  // the fixture is constructed.
  std::unique_ptr<TempDir> dir_;
  std::string ini_;
  std::string cwd_;
};

TEST_F(SystemTest, ProfileStringsReadLikeTheSystem) {
  // The last section ends its lines with a bare line feed, the others with both characters.
  // [sound] differs from [Sound] in case alone, which makes it a second section of the same name:
  // its key Late must stay out of reach.
  testsupport::writeFile(dir_->file("test.ini"),
                         "; a comment\r\n"
                         "[Sound]\r\n"
                         "SEVolume = 50 \r\n"
                         "CDAudio=On\r\n"
                         "Quoted=\"  spaced  \"\r\n"
                         "Empty=\r\n"
                         "Bare\r\n"
                         "  Padded bare  \r\n"
                         "CDAudio=Off\r\n"
                         "[sound]\r\n"
                         "Late=1\r\n"
                         "[Window]\n"
                         "ScreenMode=640x400\n");
  // The size is passed on to the call as the buffer's length, terminator included: with 4, the
  // value 640x400 comes back as the three characters 640.
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    std::string expected;
    const char* why;
  } cases[] = {
      {"Sound", "SEVolume", "x", 64, "50", "blanks around the value go"},
      {"SOUND", "sevolume", "x", 64, "50", "section and key names match whatever their case"},
      {"Sound", "CDAudio", "x", 64, "On", "the first of two equal keys wins"},
      {"Sound", "Quoted", "x", 64, "  spaced  ", "one pair of quotes goes, what is inside stays"},
      {"Sound", "Empty", "x", 64, "", "an empty value is not the default"},
      {"Sound", "Bare", "dflt", 64, "dflt", "a line without '=' is a key without a value: the default"},
      {"Sound", "padded bare", "dflt", 64, "dflt", "whatever its blanks and case"},
      {"Sound", "Late", "no", 64, "no", "only the first section of a name counts"},
      {"Sound", "Missing", "deflt", 64, "deflt", "a missing key gives the default"},
      {"Nope", "SEVolume", "d", 64, "d", "a missing section gives the default"},
      {"Window", "ScreenMode", "x", 64, "640x400", "plain line ends work too"},
      {"Window", "ScreenMode", "x", 4, "640", "the result is cut to the buffer"},
      {"Window", "Missing", "  padded  ", 64, "  padded", "the default loses its trailing blanks"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get(c.section, c.key, c.def, c.size), c.expected) << c.why;
  }
  // The number call trims the stored value as the string call does, and its own default, 7, comes
  // back for a missing key.
  EXPECT_EQ(GetPrivateProfileIntA("Sound", "SEVolume", 7, ini_.c_str()), 50u);
  EXPECT_EQ(GetPrivateProfileIntA("Sound", "Nope", 7, ini_.c_str()), 7u);
}

// Numbers as the system reads them: an optional sign and the decimal digits up to
// the first other character, in 32 bits with wrap-around; the default only where
// there is no value at all.
TEST_F(SystemTest, ProfileNumbersReadAsTheSystemReadsThem) {
  // The expected values are unsigned, so a negative number appears as its distance below 2^32: -5
  // is 0xFFFFFFFB. Larger numbers keep their remainder: 99999999999 less 23 times 4294967296 is
  // 1215752191.
  struct Case {
    const char* line;  // in section [Window]; "" for no line at all
    UINT expected;
    const char* why;
  } cases[] = {
      {"Width=640", 640u, "a plain number"},
      {"Width = 640 ", 640u, "blanks around it"},
      {"Width=\"320\"", 320u, "in quotes"},
      {"Width=+12", 12u, "a plus sign"},
      {"Width=-5", 0xFFFFFFFBu, "a minus sign, in 32 bits"},
      {"Width=640x480", 640u, "up to the first other character"},
      {"Width=0x10", 0u, "decimal only"},
      {"Width=abc", 0u, "no digits are 0, not the default"},
      {"Width=4294967295", 4294967295u, "the largest 32-bit value"},
      {"Width=4294967296", 0u, "2^32 wraps to 0"},
      {"Width=4294967297", 1u, "and 2^32 + 1 to 1"},
      {"Width=99999999999", 1215752191u, "eleven digits wrap, they do not saturate"},
      {"Width=2147483648", 2147483648u, "past the signed range"},
      {"Width=-2147483649", 0x7FFFFFFFu, "a negative number wraps too"},
      {"Width=", 77u, "an empty value gives the default"},
      {"Width", 77u, "a key without a value gives the default (not 0)"},
      {"", 77u, "no key gives the default"},
  };
  for (const Case& c : cases) {
    // Each case writes the file anew. Height follows the line under test to show that an odd,
    // empty or missing Width line does not disturb the reading of the next one. The default 77 is
    // no case's own value, so it can't be mistaken for a number that was read.
    testsupport::writeFile(dir_->file("test.ini"), std::string("[Window]\r\n") + c.line + "\r\nHeight=480\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("Window", "Width", 77, ini_.c_str()), c.expected) << c.line << ": " << c.why;
    EXPECT_EQ(GetPrivateProfileIntA("Window", "Height", 77, ini_.c_str()), 480u) << c.line;
  }
}

// Writing a key that stands without a value gives it one, in its place.
TEST_F(SystemTest, ProfileWriteGivesAKeyWithoutAValueItsValue) {
  testsupport::writeFile(dir_->file("test.ini"), "[Window]\nWidth\nHeight=480\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "Width", "640", ini_.c_str()));
  // The whole file is compared: the bare line is replaced where it stands, no second Width is
  // added further down, and the new line ends in a bare line feed like its neighbours.
  EXPECT_EQ(testsupport::readFile(dir_->file("test.ini")), "[Window]\nWidth=640\nHeight=480\n");
  EXPECT_EQ(GetPrivateProfileIntA("Window", "Width", 77, ini_.c_str()), 640u);
}

TEST_F(SystemTest, ProfileStringsFromAMissingFileAreDefaults) {
  std::string missing = WindowsPath(dir_->file("none.ini"));
  char buf[16];
  // The returned count leaves out the terminator, hence 3 for "def".
  EXPECT_EQ(GetPrivateProfileStringA("A", "B", "def", buf, sizeof buf, missing.c_str()), 3u);
  EXPECT_STREQ(buf, "def");
  // A null default acts as an empty one: the count is 0 and the buffer still gets its terminator.
  EXPECT_EQ(GetPrivateProfileStringA("A", "B", nullptr, buf, sizeof buf, missing.c_str()), 0u);
  EXPECT_STREQ(buf, "");
}

TEST_F(SystemTest, ProfileWritesCreateReplaceAndKeepTheRest) {
  // The folder is new, so there is no test.ini yet and this first write has to create it.
  ASSERT_TRUE(WritePrivateProfileStringA("Control", "PadMode1", "1", ini_.c_str()));
  EXPECT_EQ(get("Control", "PadMode1"), "1");
  // Section and key are matched whatever their case, so this replaces the value written above
  // instead of adding a key. The key takes the spelling of the latest write, while the section
  // header keeps its first one, as the full text below shows.
  ASSERT_TRUE(WritePrivateProfileStringA("control", "PADMODE1", "3", ini_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Control", "PadMode2", "2", ini_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Sound", "CDAudio", "Off", ini_.c_str()));
  EXPECT_EQ(get("Control", "PadMode1"), "3");
  EXPECT_EQ(get("Control", "PadMode2"), "2");
  EXPECT_EQ(get("Sound", "CDAudio"), "Off");
  std::string text = testsupport::readFile(dir_->file("test.ini"));
  // A file made by these calls has carriage return and line feed at each line end, and a blank
  // line before a section that is added later.
  EXPECT_EQ(text, "[Control]\r\nPADMODE1=3\r\nPadMode2=2\r\n\r\n[Sound]\r\nCDAudio=Off\r\n");
  // A null value removes the key alone; a null key, as in the next write, removes the section with
  // the keys left in it. The other section must survive both.
  ASSERT_TRUE(WritePrivateProfileStringA("Control", "PadMode2", nullptr, ini_.c_str()));
  EXPECT_EQ(get("Control", "PadMode2"), "dflt");
  ASSERT_TRUE(WritePrivateProfileStringA("Control", nullptr, nullptr, ini_.c_str()));
  EXPECT_EQ(get("Control", "PadMode1"), "dflt");
  EXPECT_EQ(get("Sound", "CDAudio"), "Off");
}

TEST_F(SystemTest, ProfileWriteKeepsCommentsAndAddsKeysAtTheEndOfTheirSection) {
  testsupport::writeFile(dir_->file("test.ini"), "[A]\nx=1\n; note\n\n[B]\ny=2\n");
  // The new key goes right behind x, the last key of its section, and so before the comment and
  // the blank line that separates the sections. It also takes over the file's bare line feeds.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "z", "3", ini_.c_str()));
  EXPECT_EQ(testsupport::readFile(dir_->file("test.ini")), "[A]\nx=1\nz=3\n; note\n\n[B]\ny=2\n");
}

// Every call the platform's sources make fail by name is one PLAT_FAIL takes, and
// every name it takes is listed in the README.
TEST_F(SystemTest, TheFailureNamesAreTheOnesTheCodeInjects) {
  // The sources are read while the test runs, so the environment has to name their root. The
  // assertion must come before the first use, since a std::string can't be built from a null
  // pointer.
  const char* root = std::getenv("PROJ_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  // The raw string needs its own delimiter because the pattern contains a closing parenthesis
  // followed by a quote, which would end a plain one. Only calls that pass the name as a literal
  // are matched.
  const std::regex call(R"re(shouldFail\("([^"]+)"\))re");
  std::set<std::string> injected;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(root) + "/platform")) {
    if (entry.path().extension() != ".cpp") continue;
    // The match iterators point into this string, so it has to be a variable that outlives the
    // loop over them.
    const std::string text = testsupport::readFile(entry.path().string());
    for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m) {
      injected.insert((*m)[1]);
    }
  }
  // Keeps the test from passing with nothing to check, as it would if the calls were written
  // differently and the pattern no longer matched them.
  EXPECT_GT(injected.size(), 20u);
  for (const std::string& name : injected) EXPECT_TRUE(plat::isFailureName(name)) << name << " is not in the list";
  const std::string readme = testsupport::readFile(std::string(root) + "/README.md");
  for (const std::string& name : plat::failureNames()) {
    // The backquotes are part of the search, so a name that only occurs inside a longer one does
    // not count as listed.
    EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " is not in the README";
  }
}

TEST_F(SystemTest, NamesResolveWhateverTheirCaseWithBackslashes) {
  mkdir(dir_->file("Data").c_str(), 0755);
  testsupport::writeFile(dir_->file("Data/SND_MAP.BIN"), "abc");
  SetCurrentDirectoryA(WindowsPath(dir_->path()).c_str());
  // The names mix case, both kinds of slash, and the parts "." and "..". The last one has the
  // right folder and file but stands on drive C:, where it must not be found.
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"data\\snd_map.bin", true},  {".\\DATA\\Snd_Map.Bin", true}, {"Data/SND_MAP.BIN", true},
               {"data\\..\\data\\snd_map.bin", true}, {"data\\missing.bin", false}, {"C:\\data\\snd_map.bin", false}};
  for (const Case& c : cases) {
    HANDLE f = CreateFileA(c.name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(f != INVALID_HANDLE_VALUE, c.found) << c.name;
    if (f != INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetFileSize(f, nullptr), 3u);
      char buf[8];
      DWORD n = 0;
      // Asking for 8 bytes of a 3-byte file succeeds with a count of 3: a short read at the end of
      // the file is no error.
      EXPECT_TRUE(ReadFile(f, buf, sizeof buf, &n, nullptr));
      EXPECT_EQ(n, 3u);
      CloseHandle(f);
    }
  }
  // The C runtime calls must resolve names by the same rules as CreateFileA, here with a full path
  // and below with relative ones.
  std::string full = WindowsPath(dir_->file("DATA\\snd_map.bin"));
  FILE* f = plat::crt::fopen(full.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(plat::crt::fileSize("data\\SND_MAP.bin"), 3);
  // A new file keeps the case it was given; its folder is found whatever its case.
  FILE* w = plat::crt::fopen("DATA\\New.Txt", "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  // Looked up by its host path, with the exact case: the file went into the existing folder Data,
  // and no second folder DATA was needed.
  EXPECT_TRUE(testsupport::fileExists(dir_->file("Data/New.Txt")));
}

TEST_F(SystemTest, FoldersAreHandedOutInWindowsForm) {
  SetCurrentDirectoryA(WindowsPath(dir_->path()).c_str());
  char buf[512];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  std::string expected = WindowsPath(dir_->path());
  EXPECT_EQ(std::string(buf, n), expected);
  // Drive Z: stands for the host's root folder, so the full path of a host file begins with it;
  // the two conversions of the bare root below show the same in both directions.
  EXPECT_EQ(expected.substr(0, 3), "Z:\\");
  // One more than the path's length, because the size needed includes the terminator, which the
  // count returned on success leaves out.
  EXPECT_EQ(GetCurrentDirectoryA(3, buf), expected.size() + 1);  // too small: the size needed
  EXPECT_EQ(WindowsPath("/"), "Z:\\");
  EXPECT_EQ(HostPath("Z:\\"), "/");
  plat::settings().systemFolder = dir_->path();
  n = GetSystemDirectoryA(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), expected);
  n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // Only the last part of the path is compared, so the program may be built in any folder, but
  // renaming the test program means changing this line.
  EXPECT_EQ(HostPath(buf).substr(HostPath(buf).rfind('/') + 1), "platform_win_tests");
}

TEST_F(SystemTest, FileOpensAreLoggedAndFailuresCanBeInjected) {
  // The capture has to start before the first open, since the numbers of opens and closes are
  // compared exactly below.
  plat::testing::LogCapture log;
  SetCurrentDirectoryA(WindowsPath(dir_->path()).c_str());
  testsupport::writeFile(dir_->file("a.bin"), "x");
  HANDLE f = CreateFileA("A.BIN", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  // The count of 1 makes just the next CreateFileA fail; the same call right after it succeeds
  // again.
  plat::injectFailure("CreateFileA", 1);
  EXPECT_EQ(CreateFileA("A.BIN", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  f = CreateFileA("A.BIN", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  auto opens = log.of("fileopen");
  // The failed open is logged too, so there are three opens but only two closes: the failed one
  // gave no handle to close. The log shows the name as the program asked for it, A.BIN, not as the
  // file is spelled on disk.
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_NE(opens[0].find("name=\"A.BIN\" mode=r ok=1"), std::string::npos);
  EXPECT_NE(opens[1].find("ok=0"), std::string::npos);
  EXPECT_EQ(log.of("fileclose").size(), 2u);
}

// A folder where a file is looked for is refused by every way of opening a file, as
// a file that cannot be opened, never read as an empty file.
TEST_F(SystemTest, AFolderIsNoFile) {
  SetCurrentDirectoryA(WindowsPath(dir_->path()).c_str());
  ASSERT_EQ(mkdir(dir_->file("SAVE.DAT").c_str(), 0755), 0);
  // The folder is asked for in another case, so its name must be resolved before it is refused;
  // otherwise "wb" and "ab" could create a new file beside it on a host that tells case apart. The
  // read modes need the refusal as well, because Linux lets a folder be opened for reading and
  // fails only at the read.
  for (const char* mode : {"rb", "r", "r+b", "wb", "ab"}) {
    EXPECT_EQ(plat::crt::fopen("save.dat", mode), nullptr) << mode;
  }
  EXPECT_EQ(CreateFileA("save.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenFile("save.dat", nullptr, OF_READ), HFILE_ERROR);
  struct stat st;
  EXPECT_TRUE(stat(dir_->file("SAVE.DAT").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << "the folder is left as it was";
}

// A closed file handle is refused by every file call with ERROR_INVALID_HANDLE,
// also once its table entry names a newer file, and the calls read nothing of the
// closed file (the sanitizer build would report it).
TEST_F(SystemTest, ClosedFileHandlesAreRefused) {
  SetCurrentDirectoryA(WindowsPath(dir_->path()).c_str());
  testsupport::writeFile(dir_->file("a.bin"), "abcdef");
  HANDLE f = CreateFileA("a.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(f));
  // A newer file may take the closed one's entry: the old handle still names nothing.
  HANDLE g = CreateFileA("a.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(g, INVALID_HANDLE_VALUE);
  // The closed handle's value must not come back for the new file. If it did, the calls below
  // would act on g while seeming to test f.
  ASSERT_NE(g, f);
  char buf[8] = {};
  // Starts at a value other than 0 so that the refused ReadFile is seen to set the count itself.
  DWORD n = 99;
  struct Case {
    const char* call;
    std::function<bool()> refused;
  } cases[] = {
      {"CloseHandle", [&] { return !CloseHandle(f); }},
      {"ReadFile", [&] { return !ReadFile(f, buf, 4, &n, nullptr) && n == 0; }},
      {"WriteFile", [&] { return !WriteFile(f, "zz", 2, &n, nullptr) && n == 0; }},
      {"GetFileSize", [&] { return GetFileSize(f, nullptr) == INVALID_FILE_SIZE; }},
      {"SetFilePointer", [&] { return SetFilePointer(f, 1, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER; }},
      {"CloseHandle of nothing", [&] { return !CloseHandle(nullptr); }},
      {"CloseHandle of INVALID_HANDLE_VALUE", [&] { return !CloseHandle(INVALID_HANDLE_VALUE); }},
  };
  for (const Case& c : cases) {
    // Cleared on each turn, so that each call has to set the error itself and can't pass on what
    // the one before it left.
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(c.refused()) << c.call;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.call;
  }
  // The newer file is untouched by all of that.
  ASSERT_TRUE(ReadFile(g, buf, 6, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "abcdef");
  EXPECT_TRUE(CloseHandle(g));
  EXPECT_FALSE(CloseHandle(g));
}

TEST_F(SystemTest, VirtualClockAdvancesOnEveryReadingAndWraps) {
  // Starts the clock 16 ms before its 32-bit count wraps, so that the 33 ms wait below crosses the
  // wrap.
  plat::testing::resetPlatform(0xFFFFFFF0u);
  uint32_t first = plat::clock::nowMs();
  // The sum may wrap: from a first reading of 0xFFFFFFF0 the deadline is 0x11. The loop therefore
  // tests the sign of the difference, here -33; comparing the two values directly would end the
  // wait at once.
  uint32_t deadline = first + 33;
  int readings = 0;
  // A busy wait on the clock ends after a bounded number of readings.
  while (static_cast<int32_t>(plat::clock::nowMs() - deadline) < 0) ++readings;
  // More than 100 and fewer than 140 readings in 33 ms mean that each one moves the clock by
  // roughly a quarter to a third of a millisecond.
  EXPECT_GT(readings, 100);
  EXPECT_LT(readings, 140);
  EXPECT_LT(plat::clock::nowMs(), first);  // wrapped past 2^32
  // Measured with peekUs because nowMs moves the clock by being read, and the difference has to be
  // exactly the 250 ms slept.
  uint64_t before = plat::clock::peekUs();
  Sleep(250);
  EXPECT_EQ(plat::clock::peekUs() - before, 250000u);
}

TEST_F(SystemTest, MessageBoxesAreLoggedAndAnsweredWithTheirDefault) {
  plat::testing::LogCapture log;
  // The answer is the box's default button: the first one, or the second or third where the type
  // asks for it. The third button of yes, no and cancel is cancel.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNO, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_RETRYCANCEL, IDRETRY}};
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
  // A queued answer goes before the default, which would be IDOK for this type.
  plat::input::queueBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "scripted", "c", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "file access error", "Korvane Pravo", MB_OK), IDOK);
  // Shift-JIS text is logged as UTF-8.
  const char sjis[] = "\x92\xca\x90\x4d";  // "通信"
  MessageBoxA(nullptr, sjis, nullptr, MB_OK);
  auto boxes = log.of("msgbox");
  // Seven boxes from the table and three after it. The last two, at 8 and 9, are the ones whose
  // text is checked.
  ASSERT_EQ(boxes.size(), 10u);
  EXPECT_NE(boxes[8].find("caption=\"Korvane Pravo\" text=\"file access error\" type=0x0 owner=none answer=1"),
            std::string::npos);
  // The box was opened with a null caption, which is logged as "Error".
  EXPECT_NE(boxes[9].find("caption=\"Error\" text=\"\xe9\x80\x9a\xe4\xbf\xa1\""), std::string::npos);
}

TEST_F(SystemTest, LibrariesMapToHostNamesAndBuiltins) {
  // A library's host name drops the folder, goes to lower case and has .so in place of .dll. An
  // empty host name marks a library that is built in and needs no file, while names ending in .exe
  // stay as they are.
  struct Case {
    const char* windows;
    const char* host;
  } cases[] = {{"nvapi.dll", "nvapi.so"},     {"C:\\WINDOWS\\SYSTEM\\NVAPI.DLL", "nvapi.so"},
               {"USER32", ""},                {"padsetup.dll", "padsetup.so"},
               {"Other.DLL", "other.so"},     {"native.exe", "native.exe"},
               {"nv_setup.exe", "nv_setup.exe"}};
  for (const Case& c : cases) EXPECT_EQ(LibraryHostName(c.windows), c.host) << c.windows;
  HMODULE user = LoadLibraryA("USER32");
  ASSERT_NE(user, nullptr);
  using Ime = int (*)(void*, int);
  // GetProcAddress returns a general function pointer, so it has to be cast to the function's real
  // signature before the call.
  auto ime = reinterpret_cast<Ime>(GetProcAddress(user, "WINNLSEnableIME"));
  ASSERT_NE(ime, nullptr);
  EXPECT_EQ(ime(nullptr, 0), 0);
  EXPECT_EQ(GetProcAddress(user, "NoSuchExport"), nullptr);
  FreeLibrary(user);
  // The temporary folder is still empty, so the bare library name must fail here, before the copy
  // below is put into it.
  plat::settings().systemFolder = dir_->path();
  EXPECT_EQ(LoadLibraryA("nvapi.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  std::string lib = testsupport::libPath("nvapi.so");
  ASSERT_TRUE(testsupport::fileExists(lib));
  // The copy is named in capitals while the name asked for maps to nvapi.so, so loading it by its
  // full path also needs the lookup that ignores case.
  std::string copy = dir_->file("NVAPI.SO");
  testsupport::writeFile(copy, testsupport::readFile(lib));
  HMODULE nv = LoadLibraryA((WindowsPath(dir_->path()) + "\\nvapi.dll").c_str());
  ASSERT_NE(nv, nullptr);
  EXPECT_NE(GetProcAddress(nv, "NvOpen"), nullptr);
  FreeLibrary(nv);
}

TEST_F(SystemTest, InputScriptRunsEventsByTurnAndByTime) {
  std::string error;
  // Events are due either at an idle turn, as with f2, or at a time, as with 10ms. Key names work
  // with and without VK_, and the answer line queues a reply for a message box instead of sending
  // a message.
  ASSERT_TRUE(plat::script::load("# comment\n"
                                 "f2 keydown VK_RETURN\n"
                                 "f3 keyup RETURN\n"
                                 "10ms key a\n"
                                 "20ms answer IDNO\n",
                                 &error))
      << error;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "S";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "S", "S", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOW);
  // Leaves nothing to paint, so that no WM_PAINT joins the four key messages counted below.
  ValidateRect(h, nullptr);
  std::vector<std::pair<long, UINT>> seen;  // (idle turn, message)
  MSG m;
  // The number of rounds is fixed, so a script event that never arrives makes the test fail
  // instead of hang.
  for (int i = 0; i < 200; ++i) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      seen.push_back({plat::win::detail::idleTurns(), m.message});
    } else {
      // The clock is virtual, so an idle round moves it on by 1 ms; that makes the events at 10
      // and 20 ms fall due well within the 200 rounds.
      plat::clock::advanceUs(1000);
    }
  }
  // One message from each of the two f lines and two from "key a", which presses and then
  // releases.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::pair<long, UINT>{2, WM_KEYDOWN}));
  EXPECT_EQ(seen[1], (std::pair<long, UINT>{3, WM_KEYUP}));
  EXPECT_EQ(seen[2].second, WM_KEYDOWN);
  EXPECT_EQ(seen[3].first, seen[2].first + 1);  // "key" releases on the next turn
  // Without the script this box would answer IDYES, its first button, so IDNO shows that the
  // answer line was run.
  EXPECT_EQ(MessageBoxA(nullptr, "q", "q", MB_YESNO), IDNO);
  // One fault each: an unknown time, an unknown key, an unknown action, no action at all, and a
  // number without its unit. The error must name the line, counted from 1.
  for (const char* bad : {"x keydown A\n", "f1 keydown NOSUCHKEY\n", "f1 frobnicate\n", "f1\n", "5 key A\n"}) {
    EXPECT_FALSE(plat::script::load(bad, &error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos);
  }
}

TEST(StandInTest, StandInsReportToTheHookOrEndTheProgram) {
  // Static because the hook is a lambda without captures, which can't reach a local variable of
  // the test otherwise.
  static std::vector<std::string> reached;
  standin::setHook([](const char* name) { reached.push_back(name); });
  standin::reached("Some_Routine");
  standin::setHook(nullptr);
  EXPECT_EQ(reached, (std::vector<std::string>{"Some_Routine"}));
  EXPECT_EXIT(standin::reached("Other_Routine"), ::testing::ExitedWithCode(standin::kExitCode),
              "test stand-in reached: Other_Routine");
}

// --- Picture conversion ---------------------------------------------------------------------------

// Every width, a padded source pitch and a padded destination pitch: each pixel
// gets its own palette entry (never the flags byte) and the padding is left alone.
TEST(PictureConversion, EightBitPixelsTakeTheirPaletteEntryAtEveryWidth) {
  uint8_t palette[256 * 4];
  for (int i = 0; i < 256; ++i) {
    palette[4 * i] = uint8_t(i);
    palette[4 * i + 1] = uint8_t(255 - i);
    // Cut to 8 bits like the other two colours: entry 40 gives 280, stored as 24.
    palette[4 * i + 2] = uint8_t(i * 7);
    palette[4 * i + 3] = 0xEE;  // flags: never part of the colour
  }
  for (int width : {1, 2, 3, 4, 5, 7, 8, 13, 640}) {
    SCOPED_TRACE(width);
    // The source pitch counts bytes and the output pitch 32-bit words, hence the factor 4 in the
    // call below. At width 4, source rows lie 9 bytes apart and output rows 6 words, or 24 bytes.
    const int height = 3, pitch = width + 5, outPitchWords = width + 2;
    std::vector<uint8_t> src(size_t(pitch) * height, 0xAB);
    for (int y = 0; y < height; ++y) {
      // The index wraps at 256, and the third pixel of each row gets 255 more, which is one less
      // after the wrap: in the first row 62 becomes 61.
      for (int x = 0; x < width; ++x) src[size_t(y) * pitch + x] = uint8_t(x * 31 + y * 17 + 255 * (x == 2));
    }
    plat::backend::Picture p;
    p.pixels = src.data();
    p.width = width;
    p.height = height;
    p.pitch = pitch;
    p.bpp = 8;
    p.palette = palette;
    std::vector<uint32_t> out(size_t(outPitchWords) * height, 0xDEADBEEF);
    plat::backend::toXrgb8888(p, out.data(), outPitchWords * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < outPitchWords; ++x) {
        uint32_t got = out[size_t(y) * outPitchWords + x];
        if (x >= width) {
          ASSERT_EQ(got, 0xDEADBEEFu) << "padding at " << x << "," << y;
          continue;
        }
        uint8_t i = src[size_t(y) * pitch + x];
        // Worked out from the formulas that filled the palette, not read back from it. Index 1
        // gives red 1, green 254 and blue 7, so 0x0001FE07; the top byte stays 0, which shows that
        // the flags were left out.
        uint32_t want = (uint32_t(i) << 16) | (uint32_t(uint8_t(255 - i)) << 8) | uint8_t(i * 7);
        ASSERT_EQ(got, want) << "pixel " << x << "," << y;
      }
    }
  }
}

// The conversion keeps what it worked out from a palette between calls: a palette
// changed in place, one entry at a time, and then another palette, each show at
// once; no palette shows black.
TEST(PictureConversion, EachConversionShowsThePaletteAsItIsThen) {
  constexpr int kWidth = 19, kHeight = 2;
  std::vector<uint8_t> src(size_t(kWidth) * kHeight);
  // The 38 pixels get 38 different indices, so changing one palette entry changes the colour of
  // exactly one pixel.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 13 + 5);
  std::vector<uint8_t> palette(256 * 4, 0);
  for (int i = 0; i < 256; ++i) palette[size_t(4 * i)] = uint8_t(i);
  auto convert = [&](const uint8_t* pal) {
    plat::backend::Picture p;
    p.pixels = src.data();
    p.width = kWidth;
    p.height = kHeight;
    p.pitch = kWidth;
    p.bpp = 8;
    p.palette = pal;
    std::vector<uint32_t> out(src.size());
    plat::backend::toXrgb8888(p, out.data(), kWidth * 4);
    return out;
  };
  // A failed ASSERT returns from this lambda only, so the conversions after it are still run and
  // checked.
  auto expect = [&](const std::vector<uint32_t>& out, const uint8_t* pal, const char* what) {
    for (size_t i = 0; i < src.size(); ++i) {
      const uint8_t* e = pal ? pal + 4 * src[i] : nullptr;
      const uint32_t want = e ? uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2] : 0;
      ASSERT_EQ(out[i], want) << what << ", pixel " << i;
    }
  };
  expect(convert(palette.data()), palette.data(), "first palette");
  // One entry that the picture uses changes; then one that only a pixel's pair
  // partner uses.
  palette[size_t(4 * src[7] + 1)] = 0x99;
  // The palette is still at the same address, so comparing pointers would not reveal the change.
  // Pixel 7 has index 96, and the byte changed is 385, the green of that entry.
  expect(convert(palette.data()), palette.data(), "one entry changed");
  palette[size_t(4 * src[8] + 2)] = 0x42;
  expect(convert(palette.data()), palette.data(), "its neighbour's entry changed");
  std::vector<uint8_t> other(256 * 4);
  for (size_t i = 0; i < other.size(); ++i) other[i] = uint8_t(255 - i);
  expect(convert(other.data()), other.data(), "another palette");
  expect(convert(nullptr), nullptr, "no palette");
  // The same buffer as before, after another palette and none at all: nothing kept from those two
  // calls may show.
  expect(convert(palette.data()), palette.data(), "the first palette again");
}

// The number settings are read whole: a value that is not one is told and ignored,
// never read as the number its first digits make.
TEST(PlatformSettings, ANumberSettingThatCannotBeReadIsToldAndIgnored) {
  // Each case sets one variable, and the other fields must hold their defaults: -1 frames, clock
  // start 0 and desktop 0 by 0. A refused value leaves its own field at the default too. -7 is a
  // whole number, so it is not reported, but it reads as -1.
  struct Case {
    const char* name;
    const char* value;
    long frames;
    uint32_t clockStart;
    int desktopWidth, desktopHeight;
    bool told;
  } cases[] = {
      {"PLAT_FRAMES", "200", 200, 0, 0, 0, false},
      {"PLAT_FRAMES", "0", 0, 0, 0, 0, false},
      {"PLAT_FRAMES", "-1", -1, 0, 0, 0, false},
      {"PLAT_FRAMES", "-7", -1, 0, 0, 0, false},
      {"PLAT_FRAMES", "2OO", -1, 0, 0, 0, true},
      {"PLAT_FRAMES", "abc", -1, 0, 0, 0, true},
      {"PLAT_FRAMES", " 5", -1, 0, 0, 0, true},
      {"PLAT_FRAMES", "99999999999999999999", -1, 0, 0, 0, true},
      {"PLAT_CLOCK_START", "4294967295", -1, 4294967295u, 0, 0, false},
      {"PLAT_CLOCK_START", "0x100", -1, 256, 0, 0, false},
      {"PLAT_CLOCK_START", "4294967296", -1, 0, 0, 0, true},
      {"PLAT_CLOCK_START", "-1", -1, 0, 0, 0, true},
      {"PLAT_CLOCK_START", "10s", -1, 0, 0, 0, true},
      {"PLAT_DESKTOP", "581x400", -1, 0, 581, 400, false},
      {"PLAT_DESKTOP", "800x600junk", -1, 0, 0, 0, true},
      {"PLAT_DESKTOP", "0x480", -1, 0, 0, 0, true},
      {"PLAT_DESKTOP", "640*480", -1, 0, 0, 0, true},
      {"PLAT_DESKTOP", "9000x480", -1, 0, 0, 0, true},
      {"PLAT_BACKEND", "headles", -1, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    // All four are cleared first, since a value from the environment the tests run in would change
    // a field that the case expects at its default.
    for (const char* n : {"PLAT_FRAMES", "PLAT_CLOCK_START", "PLAT_DESKTOP", "PLAT_BACKEND"}) unsetenv(n);
    setenv(c.name, c.value, 1);
    ::testing::internal::CaptureStderr();
    const plat::Settings s = plat::readSettings(false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv(c.name);
    const std::string what = std::string(c.name) + "=" + c.value;
    EXPECT_EQ(s.frames, c.frames) << what;
    EXPECT_EQ(s.clockStart, c.clockStart) << what;
    EXPECT_EQ(s.desktopWidth, c.desktopWidth) << what;
    EXPECT_EQ(s.desktopHeight, c.desktopHeight) << what;
    EXPECT_EQ(s.backend, plat::BackendKind::Headless) << what;
    // A refusal counts as told when standard error names the variable; for an accepted value the
    // name must not appear there.
    EXPECT_EQ(err.find(c.name) != std::string::npos, c.told) << what << ": " << err;
  }
}

}  // namespace
