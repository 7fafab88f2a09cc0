// The data sets' media as the platform plays them: the CD music of both games read as a
// CD by the CD-audio device, its looping tracks coming round again where the games
// restart them; the opening movie decoded by the movie player; and the help files of
// both builds holding the topics their commands open.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "content/arena/cd_music.h"
#include "content/lorvantis/help.h"
#include "content/lorvantis/media.h"
#include "platform/help/help.h"
#include "platform/mm/mci.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/support/process.h"

namespace {

using content::formats::CdTrack;
using namespace plat::mm;

// The samples of a 16-bit mono RIFF WAVE file of the canonical 44-byte header.
std::vector<int16_t> samplesOf(const std::string& wav) {
  std::vector<int16_t> out;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    out.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8));
  }
  return out;
}

DWORD cdStatus(MCIDEVICEID id, DWORD item, DWORD track) {
  MCI_STATUS_PARMS s{};
  s.dwItem = item;
  s.dwTrack = track;
  EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&s)), 0u);
  return static_cast<DWORD>(s.dwReturn);
}

struct Cd {
  const char* game;
  std::vector<CdTrack> (*tracks)();
  int rate;
  int lastTrack;
  // Per track from 2 on: how long past its loop it runs (ms), 0 for a track that is not
  // started again before its end.
  std::vector<int> extraMs;
  bool wholeSeconds;  // the game plays a track to its last whole second
};

void PrintTo(const Cd& c, std::ostream* os) { *os << c.game; }

class CdMusic : public ::testing::TestWithParam<Cd> {};

// The CD folder holds tracks 2 to the last (track 1 is the data), each an audio track
// of the length its file gives; a track the game loops by restarting it two seconds (or,
// arena's themes, four) before its end repeats its start in those seconds, so that the
// restart is not heard, and a looping track outlasts the restart lead, or it would play
// only once.
TEST_P(CdMusic, TheTracksPlayAsACdAndComeRoundAgainWhereTheGameRestartsThem) {
  const Cd& cd = GetParam();
  const std::vector<CdTrack> tracks = cd.tracks();
  ASSERT_EQ(tracks.size(), static_cast<size_t>(cd.lastTrack - 1));
  testsupport::TempDir folder("cd");
  for (const CdTrack& t : tracks) testsupport::writeFile(folder.file(content::formats::cdTrackFileName(t.number)), t.file);

  plat::testing::resetPlatform(0);
  plat::mm::testing::reset();
  plat::settings().cdFolder = folder.path();
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  const MCIDEVICEID id = open.wDeviceID;
  MCI_SET_PARMS ms{};
  ms.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  ASSERT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&ms)), 0u);
  MCI_STATUS_PARMS count{};
  count.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  ASSERT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&count)), 0u);
  EXPECT_EQ(count.dwReturn, static_cast<DWORD_PTR>(cd.lastTrack));
  EXPECT_NE(cdStatus(id, MCI_CDA_STATUS_TYPE_TRACK, 1), MCI_CDA_TRACK_AUDIO) << "the data track";

  for (size_t i = 0; i < tracks.size(); ++i) {
    const CdTrack& t = tracks[i];
    const int extra = cd.extraMs[i];
    EXPECT_EQ(t.number, static_cast<int>(i) + 2);
    EXPECT_EQ(cdStatus(id, MCI_CDA_STATUS_TYPE_TRACK, static_cast<DWORD>(t.number)), MCI_CDA_TRACK_AUDIO) << t.number;
    const std::vector<int16_t> s = samplesOf(t.file);
    const int64_t lengthMs = static_cast<int64_t>(s.size()) * 1000 / cd.rate;
    EXPECT_NEAR(cdStatus(id, MCI_STATUS_LENGTH, static_cast<DWORD>(t.number)), lengthMs, 14) << t.number;
    if (cd.wholeSeconds) {
      EXPECT_EQ(s.size() % static_cast<size_t>(cd.rate), 0u) << t.number;
    }
    int loud = 0;
    for (int16_t v : s) loud += v > 2000 || v < -2000;
    EXPECT_GT(loud, static_cast<int>(s.size() / 20)) << "track " << t.number << " is music, not silence";
    if (extra == 0) continue;
    EXPECT_GT(lengthMs, extra + 2000) << "track " << t.number << " lasts past the restart";
    // The notes of the loop's end ring out into its start again for a few ms.
    const size_t loop = s.size() - static_cast<size_t>(extra) * static_cast<size_t>(cd.rate) / 1000;
    int differ = 0;
    for (size_t k = static_cast<size_t>(cd.rate) * 30 / 1000; loop + k < s.size(); ++k) differ += s[k] != s[loop + k];
    EXPECT_EQ(differ, 0) << "track " << t.number << ": its last " << extra << " ms are its first";
  }
  plat::mm::testing::reset();
}

INSTANTIATE_TEST_SUITE_P(
    BothGames, CdMusic,
    ::testing::Values(
        // Lorvantis loops the attract, the select, the stages, the bosses, the name entry,
        // training and versus (3, 5-12, 16-18) two seconds before their end.
        Cd{"lorvantis", content::lorvantis::cdTracks, content::lorvantis::kCdRate, 18,
           {0, 2000, 0, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 0, 0, 0, 2000, 2000, 2000}, false},
        // arena plays its fighters' themes (7-15) again from four seconds in.
        Cd{"arena", content::arena::cdTracks, content::arena::kCdRate, 21,
           {0, 0, 0, 0, 0, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 0, 0, 0, 0, 0, 0}, true}),
    [](const ::testing::TestParamInfo<Cd>& i) { return std::string(i.param.game); });

// The headless backend that keeps the picture the movie player shows.
class OverlayBackend final : public plat::backend::Backend {
 public:
  plat::BackendKind kind() const override { return plat::BackendKind::Headless; }
  void pump() override { plat::backend::pollClockedSources(); }
  void wait(uint32_t ms) override { plat::clock::advanceUs(uint64_t(ms) * 1000); }
  int messageBox(plat::win::HWND, const std::string&, const std::string&, unsigned, int answer) override { return answer; }
  void overlay(plat::win::HWND, const plat::backend::Picture* picture, const plat::win::RECT*) override {
    if (!picture) return;
    width = picture->width;
    height = picture->height;
    pixels.assign(reinterpret_cast<const uint32_t*>(picture->pixels),
                  reinterpret_cast<const uint32_t*>(picture->pixels) + width * height);
  }
  // Pixels of the shown frame for which `test`(red, green, blue) holds.
  template <class Test>
  int count(Test test) const {
    int n = 0;
    for (uint32_t p : pixels) n += test(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
    return n;
  }
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// The movie player decodes the opening movie: five seconds of 320 x 200 that open on the
// city at night (dark blue above the street, the patrol car's lights red or blue) and
// end on the game's name in gold, with its sound.
TEST(OpeningMovie, ThePlayerDecodesTheCityAtNightAndEndsOnTheName) {
  testsupport::TempDir dir("movie");
  testsupport::writeFile(dir.file("open320.avi"), content::lorvantis::openingMovie());
  plat::testing::resetPlatform(0);
  plat::mm::testing::reset();
  auto* backend = new OverlayBackend;
  plat::backend::install(backend);
  plat::mm::testing::setMediaDecoding(true);
  plat::win::WNDCLASSA wc{};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = "OpeningMovieTest";
  plat::win::RegisterClassA(&wc);
  plat::win::HWND game = plat::win::CreateWindowExA(0, "OpeningMovieTest", "game", plat::win::WS_POPUP, 0, 0, 640, 480,
                                                    nullptr, nullptr, nullptr, nullptr);
  plat::win::ShowWindow(game, plat::win::SW_SHOW);
  const std::string path = dir.file("open320.avi");
  MCI_ANIM_OPEN_PARMSA p{};
  p.lpstrElementName = path.c_str();
  p.lpstrAlias = "movie";
  p.dwStyle = plat::win::WS_CHILD;
  p.hWndParent = game;
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT,
                            reinterpret_cast<DWORD_PTR>(&p)),
            0u);
  MCI_SET_PARMS ms{};
  ms.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  ASSERT_EQ(mciSendCommandA(p.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&ms)), 0u);
  EXPECT_EQ(cdStatus(p.wDeviceID, MCI_STATUS_LENGTH, 0), 5000u);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(game);
  ASSERT_EQ(mciSendCommandA(p.wDeviceID, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  ASSERT_EQ(backend->width, content::lorvantis::kMovieWidth);
  ASSERT_EQ(backend->height, content::lorvantis::kMovieHeight);
  const int all = backend->width * backend->height;
  EXPECT_GT(backend->count([](int r, int g, int b) { return b > r + 8 && b > g && r + g + b < 300; }), all / 3)
      << "the night";
  EXPECT_GT(backend->count([](int r, int g, int b) { return (r > 200 && g < 80 && b < 80) || (b > 200 && r < 100); }), 50)
      << "the light bar";
  auto gold = [](int r, int g, int b) { return r > 220 && g > 170 && g < 210 && b < 70; };
  EXPECT_EQ(backend->count(gold), 0) << "no name yet";
  plat::clock::advanceUs(4950 * 1000);
  plat::win::MSG m;
  while (plat::win::PeekMessageA(&m, nullptr, 0, 0, plat::win::PM_REMOVE)) plat::win::DispatchMessageA(&m);
  EXPECT_GT(backend->count(gold), 2000) << "the name";
  MCI_GENERIC_PARMS close{};
  EXPECT_EQ(mciSendCommandA(p.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close)), 0u);
  plat::mm::testing::reset();
}

// Each help command of both builds finds its topic, with text: `patrol`'s F1 opens the
// contents of lorv.hlp, which say how to play; `patrolnv`'s help menu opens lv.hlp's
// contexts 101, 102, 103, 109 and 112, and its device dialog's Help button 103.
TEST(HelpFiles, EveryTopicTheBuildsOpenIsThereWithItsText) {
  plat::testing::resetPlatform(0);
  testsupport::TempDir dir("help");
  testsupport::writeFile(dir.file("lorv.hlp"), content::lorvantis::patrolHelp());
  testsupport::writeFile(dir.file("lv.hlp"), content::lorvantis::defaultHelp());
  ASSERT_TRUE(plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir.path()).c_str()));
  struct Case {
    const char* file;
    unsigned command;
    unsigned long context;
    const char* says;
  } cases[] = {
      {"lorv.hlp", plat::help::HELP_FINDER, 0, "HOW TO PLAY"},
      {"lorv.hlp", plat::help::HELP_CONTEXT, 1, "Player 2"},
      {"lorv.hlp", plat::help::HELP_CONTEXT, 2, "LIFE"},
      {"lorv.hlp", plat::help::HELP_CONTEXT, 3, "F9"},
      {"lv.hlp", plat::help::HELP_CONTEXT, 101, "How to Play"},
      {"lv.hlp", plat::help::HELP_CONTEXT, 102, "shoot"},
      {"lv.hlp", plat::help::HELP_CONTEXT, 103, "Mouse"},
      {"lv.hlp", plat::help::HELP_CONTEXT, 109, "support"},
      {"lv.hlp", plat::help::HELP_CONTEXT, 112, "NV1"},
  };
  for (const Case& c : cases) {
    std::string caption, text;
    ASSERT_TRUE(plat::help::HelpTopic(c.file, c.command, c.context, &caption, &text)) << c.file << " " << c.context;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.file << " " << c.context << ":\n" << text;
    // The box wraps each line itself, so a line of the file is a whole paragraph: one
    // that begins in the middle of a sentence was cut where the box would not cut it.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_FALSE(!line.empty() && std::islower(static_cast<unsigned char>(line[0])))
          << c.file << " " << c.context << ": a sentence cut at \"" << line << "\"";
    }
  }
  // The contents F1 shows say how to aim, shoot and reload.
  std::string caption, contents;
  ASSERT_TRUE(plat::help::HelpTopic("lorv.hlp", plat::help::HELP_FINDER, 0, &caption, &contents));
  for (const char* word : {"Aim", "shoot", "reload", "bystanders"}) {
    EXPECT_NE(contents.find(word), std::string::npos) << word;
  }
  // The mouse reloads with two quick right clicks; pointing off the window does not.
  EXPECT_NE(contents.find("right button twice"), std::string::npos) << contents;
  EXPECT_EQ(contents.find("edge"), std::string::npos) << contents;
}

}  // namespace
