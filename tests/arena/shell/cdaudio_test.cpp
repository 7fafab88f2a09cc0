// CD music: the table of contents, plays by music number with their start
// offsets by screen, the replays the window procedure asks for on a successful
// end, and the failures that close the device until a later request.
#include <string>
#include <vector>

#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/settings.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"
#include "tests/arena/shell/sound_fixture.h"

namespace arenasound {
namespace {

using namespace arena;
using plat::mm::MCI_MAKE_TMSF;

class CdTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    GameSettings.CDAudio = 1;
    GameSettings.CDRepeat = 0;
    for (int m = kCdMusicFirst; m <= kCdMusicLast; ++m) GameSettings.CdTrack[m] = m;
  }
  // The plays sent to the device: "from to" in the log's T:MM:SS:FF form.
  std::vector<std::string> plays() const {
    std::vector<std::string> out;
    for (const std::string& l : log_.of("mci")) {
      size_t at = l.find(" play device=");
      if (at == std::string::npos || l.find("error=") != std::string::npos) continue;
      size_t from = l.find("from=", at) + 5;
      size_t to = l.find(" to=", from);
      size_t end = l.find(' ', to + 4);
      out.push_back(l.substr(from, to - from) + " " + l.substr(to + 4, end - to - 4));
    }
    return out;
  }
  int countOf(const std::string& part) const {
    int n = 0;
    for (const std::string& l : log_.of("mci")) n += l.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(CdTest, TheTableOfContents) {
  writeTrack(2, 3000);
  writeTrack(3, 65500);
  Cd_ReadToc();
  ASSERT_EQ(g_CdOpen, 1);
  EXPECT_EQ(g_CdTrackCount, 3);
  EXPECT_EQ(CdTrackTable[1], 1u | 0u << 8 | 2u << 16);   // a data track of 2 seconds
  EXPECT_EQ(CdTrackTable[2], 2u | 0u << 8 | 3u << 16);
  EXPECT_EQ(CdTrackTable[3], 3u | 1u << 8 | 5u << 16);   // 1:05, the frames left out
  EXPECT_EQ(countOf("timeformat=tmsf"), 1);
  EXPECT_EQ(recorder_.names(), std::vector<std::string>{});

  // A CD of more than 99 tracks is read as 99.
  Cd_Close();
  EXPECT_EQ(g_CdOpen, 0);
  writeTrack(100, 1000);
  Cd_ReadToc();
  EXPECT_EQ(g_CdTrackCount, 99);
  EXPECT_EQ(countOf("item=length track=99"), 1);
  EXPECT_EQ(countOf("item=length track=100"), 0);
}

TEST_F(CdTest, NoCdMeansNoMusicAndNothingShown) {
  plat::settings().cdFolder = "";
  Cd_ReadToc();
  EXPECT_EQ(g_CdOpen, 0);
  Cd_PlayMusic(6, 6, 1);
  EXPECT_EQ(g_CdMusic, 6);  // remembered
  EXPECT_TRUE(plays().empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(CdTest, MusicNumbersOutsideTheRangeChangeNothing) {
  writeTrack(6, 2000);
  Cd_ReadToc();
  Cd_PlayMusic(6, 6, 1);
  for (int m : {1, 23, 0, -4}) {
    Cd_PlayMusic(m, m, 0);
    EXPECT_EQ(g_CdMusic, 6) << m;
    EXPECT_EQ(g_CdRepeat, 1) << m;
  }
  EXPECT_EQ(plays().size(), 1u);
}

TEST_F(CdTest, FighterThemesStartIntoTheirTrackByScreen) {
  writeTrack(9, 8000);
  writeTrack(6, 8000);
  Cd_ReadToc();
  struct Case {
    uint32_t mode;
    int music;
    const char* play;
  } cases[] = {
      {17, 9, "9:00:04:00 9:00:08:00"}, {11, 9, "9:00:01:00 9:00:08:00"}, {3, 9, "9:00:00:00 9:00:08:00"},
      {17, 6, "6:00:00:00 7:00:00:00"},  // not a fighter's theme (its end is where track 7 starts)
  };
  for (const Case& c : cases) {
    log_.clear();
    SetRam32(wram::kMainMode, c.mode);
    Cd_PlayMusic(c.music, c.music, 0);
    ASSERT_EQ(plays().size(), 1u) << c.mode;
    EXPECT_EQ(plays()[0], c.play) << c.mode;
    EXPECT_EQ(g_CdTrack, c.music);
  }
  // The configured track, not the music number, is played.
  GameSettings.CdTrack[20] = 6;
  log_.clear();
  Snd_PlayCdMusic20();
  EXPECT_EQ(plays(), std::vector<std::string>{"6:00:00:00 7:00:00:00"});
  EXPECT_EQ(g_CdRepeat, 0);
}

TEST_F(CdTest, LoopingMusicInAMatch) {
  writeTrack(7, 6000);
  Cd_ReadToc();
  SetRam32(wram::kMainMode, 11);
  // CDRepeat off and nobody paused: it plays once.
  Cd_PlayMusic(7, 7, 1);
  advanceMs(5100);
  dispatchAll();
  EXPECT_EQ(countOf("result=successful"), 1);
  EXPECT_EQ(plays().size(), 1u);
  // A paused match plays it again, 4 seconds into the track.
  SetRam8(kMatchPauseByte, 1);
  log_.clear();
  Cd_PlayMusic(7, 7, 15);
  advanceMs(5100);
  dispatchAll();
  EXPECT_EQ(plays(), (std::vector<std::string>{"7:00:01:00 7:00:06:00", "7:00:04:00 7:00:06:00"}));
  // With CDRepeat on it goes on restarting each time it ends.
  SetRam8(kMatchPauseByte, 0);
  GameSettings.CDRepeat = 1;
  advanceMs(2100);
  dispatchAll();
  advanceMs(2100);
  dispatchAll();
  EXPECT_EQ(plays().size(), 4u);
  EXPECT_EQ(plays().back(), "7:00:04:00 7:00:06:00");
  // Outside a match the repeat starts at the track's start.
  SetRam32(wram::kMainMode, 8);
  advanceMs(2100);
  dispatchAll();
  EXPECT_EQ(plays().back(), "7:00:00:00 7:00:06:00");
  // A stop gives an aborted notification: nothing restarts.
  EXPECT_EQ(Cd_Stop(), 0);
  dispatchAll();
  EXPECT_EQ(countOf("result=aborted"), 1);
  size_t n = plays().size();
  advanceMs(10000);
  dispatchAll();
  EXPECT_EQ(plays().size(), n);
  EXPECT_EQ(g_CdMusic, 0);
  EXPECT_EQ(g_CdRepeat, 0);
  EXPECT_EQ(g_CdOpen, 1);  // a stop leaves the device open
}

TEST_F(CdTest, FailuresCloseTheDeviceUntilTheNextRequest) {
  writeTrack(2, 3000);
  Cd_ReadToc();
  ASSERT_EQ(g_CdOpen, 1);
  // A track beyond the CD's last, and music 22 (no track): the play fails and
  // closes the device.
  Cd_PlayMusic(5, 5, 0);
  EXPECT_EQ(g_CdOpen, 0);
  EXPECT_EQ(countOf("close device="), 1);
  EXPECT_EQ(countOf("error=282"), 1);
  // The next request opens it and reads the table of contents again.
  Cd_PlayMusic(2, 2, 0);
  EXPECT_EQ(g_CdOpen, 1);
  EXPECT_EQ(plays(), std::vector<std::string>{"2:00:00:00 2:00:03:00"});
  Cd_PlayMusic(22, 22, 0);
  EXPECT_EQ(g_CdOpen, 0);
  EXPECT_EQ(g_CdMusic, 22);
  // A failing stop closes the device too.
  Cd_PlayMusic(2, 2, 0);
  plat::injectFailure("MCI_STOP", 1);
  EXPECT_EQ(Cd_Stop(), 0);
  EXPECT_EQ(g_CdOpen, 0);
  EXPECT_TRUE(boxes().empty());
}

// A stop or a close that fails still leaves the device closed: the next request
// opens it again. Cd_Stop answers 0, or the result of its close after a failed
// stop; the failures show nothing.
TEST_F(CdTest, FailingStopsAndClosesLeaveTheDeviceClosed) {
  writeTrack(2, 3000);
  struct Case {
    const char* what;
    std::vector<const char*> failures;  // each on its next call
    bool close;                         // Cd_Close, else Cd_Stop
    int result;                         // of Cd_Stop
    int open;                           // the open flag after
    int closes;                         // close commands sent
    bool closed;                        // the device really closed (the next request opens it)
  } cases[] = {
      {"a stop that works leaves it open", {}, false, 0, 1, 0, false},
      {"a failing stop closes it", {"MCI_STOP"}, false, 0, 0, 1, true},
      {"and a failing close after it is the answer", {"MCI_STOP", "MCI_CLOSE"}, false,
       static_cast<int>(plat::mm::MCIERR_HARDWARE), 0, 1, false},
      {"the close at exit", {}, true, 0, 0, 1, true},
      {"a close at exit that fails still clears the flag", {"MCI_CLOSE"}, true, 0, 0, 1, false},
      {"and so after a failing stop", {"MCI_STOP", "MCI_CLOSE"}, true, 0, 0, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::mm::testing::resetMci();
    g_CdOpen = 0;
    Cd_PlayMusic(2, 2, 0);
    ASSERT_EQ(g_CdOpen, 1);
    log_.clear();
    for (const char* f : c.failures) plat::injectFailure(f, 1);
    if (c.close) {
      Cd_Close();
    } else {
      EXPECT_EQ(Cd_Stop(), c.result);
    }
    plat::clearInjectedFailures();
    EXPECT_EQ(g_CdOpen, c.open);
    EXPECT_EQ(countOf(" close device="), c.closes);
    EXPECT_EQ(g_CdMusic, 0);
    EXPECT_TRUE(boxes().empty());
    // The next request plays again, opening the device first where it was closed.
    if (c.open || c.closed) {
      log_.clear();
      Cd_PlayMusic(2, 2, 0);
      EXPECT_EQ(g_CdOpen, 1);
      EXPECT_EQ(plays(), std::vector<std::string>{"2:00:00:00 2:00:03:00"});
    }
  }
}

TEST_F(CdTest, CdAudioOffRemembersButPlaysNothing) {
  writeTrack(6, 3000);
  Cd_ReadToc();
  GameSettings.CDAudio = 0;
  Cd_PlayMusic(6, 6, 1);
  EXPECT_EQ(g_CdMusic, 6);
  EXPECT_EQ(g_CdRepeat, 1);
  EXPECT_TRUE(plays().empty());
  // A notification does not replay either; stops still reach the device.
  Cd_Replay();
  EXPECT_TRUE(plays().empty());
  Cd_Stop();
  EXPECT_EQ(countOf("stop device="), 1);
  Cd_PollStatus();
  EXPECT_EQ(Cpu.r[0], 0u);
}

TEST_F(CdTest, CloseAtExit) {
  writeTrack(6, 3000);
  Cd_ReadToc();
  Cd_PlayMusic(6, 6, 1);
  Cd_Close();
  EXPECT_EQ(g_CdOpen, 0);
  EXPECT_EQ(plat::mm::mciGetDeviceIDA("cdaudio"), 0u);
  dispatchAll();
  EXPECT_EQ(countOf("result=aborted"), 1);
}

}  // namespace
}  // namespace arenasound
