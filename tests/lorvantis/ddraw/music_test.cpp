// CD music and the opening movie over the platform's MCI: opening the CD once, a
// looping track and its timer, the replays of each tick, tracks played once, the
// failures that close the CD for good; the movie's hidden child window, its size,
// play with end notification, stop and play on, and the close that leaves another
// program's "movie" alone.
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mm/testing.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"
#include "tests/platform/mm/media_files.h"

using namespace lorv;
using namespace plat::mm;
using namespace plat::win;

namespace {

class Music : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    lorvtest::ShellTest::SetUp();
    makeWindow();
    plat::settings().cdFolder = cd_.path();
  }
  void TearDown() override {
    plat::clearInjectedFailures();
    lorvtest::ShellTest::TearDown();
  }
  // Tracks 1 to `lengths.size()`, of those lengths in seconds.
  void disc(const std::vector<double>& lengths) {
    for (size_t i = 0; i < lengths.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "track%02d.wav", int(i + 1));
      ASSERT_TRUE(mediatest::writeTrack(cd_.file(name), lengths[i], 1000));
    }
  }
  std::vector<std::string> mci() const { return log_.of("mci"); }
  // The MCI commands logged so far, as "<command> <details>" without the time.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const std::string& l : mci()) out.push_back(l.substr(l.find(" mci ") + 5));
    return out;
  }
  // Whether timer 1 reaches the game window within `ms` from now (the clock moves on).
  bool timerWithin(uint32_t ms) {
    plat::clock::advanceUs(static_cast<uint64_t>(ms) * 1000);
    MSG m;
    bool fired = false;
    while (PeekMessageA(&m, g_GameWindow, WM_TIMER, WM_TIMER, PM_REMOVE)) fired = fired || m.wParam == kMusicTimer;
    return fired;
  }
  testsupport::TempDir cd_{"cd"};
};

TEST_F(Music, WithoutAnAudioCdEveryCallDoesNothing) {
  for (bool folder : {false, true}) {
    plat::settings().cdFolder = folder ? cd_.path() : "";  // a folder without tracks: no audio CD
    log_.clear();
    Music_Open();
    EXPECT_EQ(g_CdOpen, 0);
    ASSERT_EQ(mci().size(), 1u);
    EXPECT_NE(mci()[0].find("open error="), std::string::npos) << mci()[0];
    Music_PlayTrack(1, kMusicLoop);
    Music_Pause();
    Music_Replay();
    Music_Close();
    EXPECT_EQ(mci().size(), 1u) << "nothing is sent to a device that is not open";
    EXPECT_EQ(g_CdTimer, 0);
  }
}

TEST_F(Music, TheCdOpensOnce) {
  disc({5});
  Music_Open();
  Music_Open();
  EXPECT_EQ(g_CdOpen, 1);
  std::vector<std::string> c = commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NE(c[0].find("open device="), std::string::npos);
  EXPECT_NE(c[0].find("type=cdaudio"), std::string::npos) << c[0];
}

TEST_F(Music, ALoopingTrackOfSixtySecondsArmsTimerOneAt58000) {
  disc({3, 60, 4});
  Music_Open();
  plat::clock::advanceUs(5000000);
  log_.clear();
  g_FrameDeadline = 0;
  Music_PlayTrack(2, kMusicLoop);
  std::vector<std::string> c = commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_NE(c[0].find("set device=1 timeformat=ms"), std::string::npos) << c[0];
  EXPECT_NE(c[1].find("status device=1 item=length track=2 value=0xea60"), std::string::npos) << c[1];
  EXPECT_NE(c[2].find("set device=1 timeformat=tmsf"), std::string::npos) << c[2];
  EXPECT_NE(c[3].find("play device=1 from="), std::string::npos) << c[3];
  EXPECT_EQ(g_CdTrack, 2);
  EXPECT_EQ(g_CdLoopMs, 58000);
  EXPECT_NE(g_CdTimer, 0);
  EXPECT_GE(g_FrameDeadline, 5000u) << "the frame deadline restarts now";
  EXPECT_LE(g_FrameDeadline, Frm_Now());
  EXPECT_FALSE(timerWithin(57990));
  EXPECT_TRUE(timerWithin(20));
}

TEST_F(Music, EachTickOfTimerOnePlaysTheTrackAgain) {
  disc({60, 5});
  Music_Open();
  Music_PlayTrack(1, kMusicLoop);
  const std::vector<std::string> firstPlay = commands();
  ASSERT_TRUE(timerWithin(58001));
  for (int tick = 0; tick < 3; ++tick) {
    log_.clear();
    Host_WndProc(g_GameWindow, WM_TIMER, kMusicTimer, 0);
    std::vector<std::string> c = commands();
    ASSERT_EQ(c.size(), 2u) << tick;
    EXPECT_EQ(c[0].rfind("pause device=1", 0), 0u) << c[0];
    EXPECT_EQ(c[1].rfind("play device=1 from=", 0), 0u) << c[1];
    EXPECT_EQ(c[1].substr(0, c[1].find(" notify")), firstPlay.back().substr(0, firstPlay.back().find(" notify")))
        << "the same track from its start to the next";
    EXPECT_NE(g_CdTimer, 0) << "armed again";
    EXPECT_FALSE(timerWithin(57990)) << tick;
    EXPECT_TRUE(timerWithin(20)) << tick;
  }
}

TEST_F(Music, ATrackPlayedOnceStopsTheLoop) {
  disc({60, 30});
  Music_Open();
  Music_PlayTrack(1, kMusicLoop);
  ASSERT_NE(g_CdTimer, 0);
  log_.clear();
  Music_PlayTrack(2, 0);
  std::vector<std::string> c = commands();
  ASSERT_EQ(c.size(), 2u) << "no length is asked for";
  EXPECT_NE(c[0].find("timeformat=tmsf"), std::string::npos);
  EXPECT_EQ(g_CdTimer, 0);
  EXPECT_FALSE(timerWithin(70000));
}

TEST_F(Music, ShortLoopingTracks) {
  struct Case {
    double seconds;
    int32_t period;
    bool armed, armedAgain;
  } cases[] = {
      {1.5, 0, false, false},      // no time to restart before the end: plays once
      {2.0, 0, false, false},
      {3.0, 1000, true, false},    // the replay re-arms only for periods above 2000
      {5.0, 3000, true, true},
  };
  for (const Case& c : cases) {
    plat::mm::testing::resetMci();
    g_CdOpen = 0;
    g_CdTimer = 0;
    std::remove(cd_.file("track01.wav").c_str());
    disc({c.seconds});
    Music_Open();
    Music_PlayTrack(1, kMusicLoop);
    EXPECT_EQ(g_CdLoopMs, c.period) << c.seconds;
    EXPECT_EQ(g_CdTimer != 0, c.armed) << c.seconds;
    Music_Pause();
    Music_Replay();
    EXPECT_EQ(g_CdTimer != 0, c.armedAgain) << c.seconds;
  }
}

TEST_F(Music, TheLastTrackPlaysToTheEndOfTheDisc) {
  disc({5, 5});
  Music_Open();
  Music_PlayTrack(2, kMusicLoop);
  EXPECT_EQ(g_CdOpen, 1);
  Music_Replay();
  EXPECT_EQ(g_CdOpen, 1);
}

TEST_F(Music, AFailingCommandClosesTheCdForTheRestOfTheRun) {
  struct Case {
    const char* failure;
    int step;  // 0 the looping play, 1 the pause, 2 the replay
  } cases[] = {{"MCI_SET", 0}, {"MCI_STATUS", 0}, {"MCI_PLAY", 0}, {"MCI_PAUSE", 1}, {"MCI_PLAY", 2}};
  disc({60});
  for (const Case& c : cases) {
    plat::mm::testing::resetMci();
    g_CdOpen = 0;
    Music_Open();
    ASSERT_EQ(g_CdOpen, 1);
    if (c.step > 0) Music_PlayTrack(1, kMusicLoop);
    if (c.step == 2) Music_Pause();  // a tick pauses before it plays again
    log_.clear();
    plat::injectFailure(c.failure, 1);
    if (c.step == 0) Music_PlayTrack(1, kMusicLoop);
    if (c.step == 1) Music_Pause();
    if (c.step == 2) Music_Replay();
    plat::clearInjectedFailures();
    EXPECT_EQ(g_CdOpen, 0) << c.failure;
    ASSERT_FALSE(commands().empty());
    EXPECT_EQ(commands().back().rfind("close device=", 0), 0u) << c.failure << ": " << commands().back();
    if (c.step != 1) {
      EXPECT_EQ(g_CdTimer, 0) << c.failure << ": no loop without a device";
    }
    log_.clear();
    Music_PlayTrack(1, kMusicLoop);
    Music_Replay();
    EXPECT_TRUE(commands().empty()) << c.failure << ": nothing more reaches the CD";
  }
}

// The failures that are not a failing command of the music: a close that fails
// still leaves the CD closed for the game (nothing more is sent to it), and a loop
// timer that cannot be set leaves the track playing once, the CD open.
TEST_F(Music, FailingClosesAndTimers) {
  struct Case {
    const char* what;
    std::vector<const char*> failures;  // each on its next call
    bool closeAtTheEnd;                 // Music_Close, else a looping play
    int open;                           // the open flag after
    bool timer;                         // timer 1 armed after
  } cases[] = {
      {"a close that fails", {"MCI_CLOSE"}, true, 0, false},
      {"a close after a failing command that fails too", {"MCI_PLAY", "MCI_CLOSE"}, false, 0, false},
      {"a loop timer that cannot be set", {"SetTimer"}, false, 1, false},
      {"the same play with its timer", {}, false, 1, true},
  };
  disc({60});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::mm::testing::resetMci();
    g_CdOpen = 0;
    g_CdTimer = 0;
    Music_Open();
    ASSERT_EQ(g_CdOpen, 1);
    log_.clear();
    for (const char* f : c.failures) plat::injectFailure(f, 1);
    if (c.closeAtTheEnd) {
      Music_Close();
    } else {
      Music_PlayTrack(1, kMusicLoop);
    }
    plat::clearInjectedFailures();
    EXPECT_EQ(g_CdOpen, c.open);
    EXPECT_EQ(g_CdTimer != 0, c.timer);
    EXPECT_EQ(timerWithin(58100), c.timer);
    if (!c.open) {
      log_.clear();
      Music_PlayTrack(1, kMusicLoop);
      Music_Replay();
      EXPECT_TRUE(commands().empty()) << "nothing more reaches the CD";
    } else {
      ASSERT_FALSE(commands().empty());
      EXPECT_EQ(commands().back().rfind("play device=", 0), 0u) << commands().back();
    }
  }
}

TEST_F(Music, CloseStopsAndClosesTheCd) {
  disc({5});
  Music_Open();
  Music_PlayTrack(1, 0);
  log_.clear();
  EXPECT_EQ(Music_Close(), 0);
  std::vector<std::string> c = commands();
  // (The device's close logs a stop of its own.)
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c.front().rfind("stop device=1", 0), 0u);
  EXPECT_EQ(c.back().rfind("close device=1", 0), 0u);
  EXPECT_EQ(g_CdOpen, 0);
  Music_Close();
  EXPECT_EQ(commands().size(), c.size());
}

// --- The movie ------------------------------------------------------------------------------

class Movie : public Music {
 protected:
  void SetUp() override {
    Music::SetUp();
    mediatest::AviDesc d;  // 10 frames at 10 a second: 1 s
    ASSERT_TRUE(mediatest::writeAvi(file("open320.avi"), d));
  }
  // The movie window's place in the game window's client area, and its size.
  RECT movieRect() const {
    RECT r{};
    GetWindowRect(g_MovieWindow, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(g_GameWindow, &a);
    ScreenToClient(g_GameWindow, &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
};

TEST_F(Movie, OpenMakesAHiddenChildWindowOfTheMovieSize) {
  for (int32_t size : {kMovieLarge, kMovieSmall}) {
    plat::mm::testing::resetMci();
    g_MovieSize = size;
    ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
    EXPECT_NE(g_MovieDevice, 0u);
    EXPECT_EQ(g_MovieAliasDevice, mciGetDeviceIDA("movie"));
    ASSERT_NE(g_MovieWindow, nullptr);
    EXPECT_EQ(GetParent(g_MovieWindow), g_GameWindow);
    EXPECT_FALSE(IsWindowVisible(g_MovieWindow)) << "hidden until it plays";
    RECT r = movieRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, size == kMovieLarge ? 640 : 320);
    EXPECT_EQ(r.bottom - r.top, size == kMovieLarge ? 400 : 200);
  }
  Avi_MoveWindow(g_GameWindow, 100, 50);
  RECT r = movieRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 90);
  // Sizes other than 7 and 8 leave the window where it is.
  g_MovieSize = 3;
  Avi_FitWindow();
  EXPECT_EQ(movieRect().right, 100);
}

TEST_F(Movie, OpenFailuresAreTheMciErrors) {
  EXPECT_EQ(Avi_Open(g_GameWindow, "missing.avi"), static_cast<int32_t>(MCIERR_FILE_NOT_FOUND));
  EXPECT_EQ(g_MovieDevice, 0u);
  plat::injectFailure("MCI_OPEN", 1);
  EXPECT_EQ(Avi_Open(g_GameWindow, "open320.avi"), static_cast<int32_t>(MCIERR_CANNOT_LOAD_DRIVER));
  EXPECT_EQ(g_MovieDevice, 0u);
  EXPECT_EQ(Avi_Close(g_GameWindow), 0) << "nothing to close";
}

TEST_F(Movie, PlayShowsTheMovieAndNotifiesTheGameWindowAtItsEnd) {
  ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
  ASSERT_EQ(Avi_Play(g_GameWindow, 0), 0);
  EXPECT_TRUE(IsWindowVisible(g_MovieWindow));
  plat::clock::advanceUs(1100000);
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, g_GameWindow, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  EXPECT_EQ(m.wParam, MCI_NOTIFY_SUCCESSFUL);
  recorder_.clear();
  g_DisplayState = kDisplayMovie;
  DispatchMessageA(&m);
  EXPECT_EQ(g_DisplayState, kDisplayMovieEnded) << "the game ends the movie";
  // With wait, the play returns at the end.
  log_.clear();
  ASSERT_EQ(Avi_Close(g_GameWindow), 0);
  ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
  const uint32_t before = Frm_Now();
  ASSERT_EQ(Avi_Play(g_GameWindow, 1), 0);
  EXPECT_GE(Frm_Now() - before, 1000u);
}

TEST_F(Movie, AStoppedMoviePlaysOnFromWhereItStood) {
  ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
  Avi_Play(g_GameWindow, 0);
  plat::clock::advanceUs(400000);
  g_MovieStopped = 0;
  Avi_Stop();
  EXPECT_EQ(g_MovieStopped, 1);
  log_.clear();
  Avi_Play(g_GameWindow, 0);
  std::vector<std::string> c = commands();
  ASSERT_FALSE(c.empty());
  const std::string& play = c.back();
  ASSERT_EQ(play.rfind("play device=", 0), 0u) << play;
  const long from = std::stol(play.substr(play.find("from=") + 5));
  EXPECT_GE(from, 350);
  EXPECT_LT(from, 600);
}

// A window command that fails does not stop the movie from opening (the window is
// only hidden by it); a close that fails answers its error and keeps the movie's
// ids, so a later close can end it.
TEST_F(Movie, FailingWindowAndCloseCommands) {
  plat::injectFailure("MCI_WINDOW", 1);
  ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
  EXPECT_NE(g_MovieDevice, 0u);
  EXPECT_NE(g_MovieWindow, nullptr);
  ASSERT_EQ(Avi_Play(g_GameWindow, 0), 0);
  EXPECT_TRUE(IsWindowVisible(g_MovieWindow));
  const MCIDEVICEID device = g_MovieDevice;
  plat::injectFailure("MCI_CLOSE", 1);
  EXPECT_EQ(Avi_Close(g_GameWindow), static_cast<int32_t>(MCIERR_HARDWARE));
  EXPECT_EQ(g_MovieDevice, device);
  EXPECT_EQ(mciGetDeviceIDA("movie"), device) << "the movie is still open";
  EXPECT_EQ(Avi_Close(g_GameWindow), 0);
  EXPECT_EQ(g_MovieDevice, 0u);
  EXPECT_EQ(g_MovieWindow, nullptr);
  EXPECT_EQ(mciGetDeviceIDA("movie"), 0u);
}

TEST_F(Movie, CloseLeavesAMovieOfAnotherOwnerAlone) {
  ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
  const MCIDEVICEID mine = g_MovieDevice;
  // Someone else closes this movie and opens their own under the same alias.
  MCI_GENERIC_PARMS close{};
  ASSERT_EQ(mciSendCommandA(mine, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close)), 0u);
  MCI_OPEN_PARMSA other{};
  other.lpstrElementName = "open320.avi";
  other.lpstrAlias = "movie";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS, reinterpret_cast<DWORD_PTR>(&other)), 0u);
  ASSERT_NE(other.wDeviceID, mine);
  log_.clear();
  EXPECT_EQ(Avi_Close(g_GameWindow), 0);
  EXPECT_TRUE(commands().empty()) << "the other movie is not touched";
  EXPECT_EQ(mciGetDeviceIDA("movie"), other.wDeviceID);
  mciSendCommandA(other.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
  // Its own movie: stopped and closed, the ids forgotten.
  ASSERT_EQ(Avi_Open(g_GameWindow, "open320.avi"), 0);
  log_.clear();
  EXPECT_EQ(Avi_Close(g_GameWindow), 0);
  std::vector<std::string> c = commands();
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c.front().rfind("stop device=", 0), 0u) << c.front();
  EXPECT_EQ(c.back().rfind("close device=", 0), 0u) << c.back();
  EXPECT_EQ(g_MovieDevice, 0u);
  EXPECT_EQ(g_MovieAliasDevice, 0u);
  EXPECT_EQ(mciGetDeviceIDA("movie"), 0u);
}

}  // namespace
