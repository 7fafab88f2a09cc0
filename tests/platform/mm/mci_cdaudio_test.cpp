// The CD-audio device: the disc read from the track files of the CD folder, its
// time formats, plays on the virtual clock with their notifications, the sound of
// the tracks through the mixer on the auxiliary line, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/mm/mci.h"
#include "platform/mm/mixer.h"
#include "platform/mm/mm.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/platform/mm/media_files.h"
#include "tests/support/process.h"

namespace {

using namespace plat::mm;
using plat::win::HWND;

// Hands every message to the default handling: the test's window is there to own the queue the
// notifications are posted to, and has no behaviour of its own.
plat::win::LRESULT plainProc(HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// One notification as a test compares it: how the command ended and the id of the device that
// posted it. Lists of these are compared whole, so their order and number count too.
struct Note {
  unsigned result;
  unsigned device;
  bool operator==(const Note& o) const { return result == o.result && device == o.device; }
};
// Lets googletest print the fields when two lists differ, instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Note& n) { return o << "{" << n.result << ", " << n.device << "}"; }

// Each test gets a fresh disc folder, window and log capture, and speaks to the device through
// mciSendCommandA by way of the small helpers here. Time moves when a test advances the virtual
// clock or a waiting play does, so the checks can lie within milliseconds of an end without real
// delays.
class CdAudioTest : public ::testing::Test {
 protected:
  // The platform, the device and the mixer are reset before the CD folder is set and the window
  // made, so neither is lost to a reset. The folder is still empty here: a test has to write its
  // track files before it opens the device.
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::settings().cdFolder = cd_.path();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "CdTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "CdTest", "CdTest", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                         nullptr, nullptr);
  }
  void TearDown() override {
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::clearInjectedFailures();
  }

  // Tracks 2 (3.0 s) and 3 (1.5 s) as files; track 1 is a data track.
  void standardDisc() {
    // The two names differ in case on purpose, as both have to be found. At 75 frames a second the
    // disc is 150 frames for the fileless track 1, 225 for track 2 and 112 for track 3, 487 in
    // all; the positions in the tests below follow from these numbers.
    ASSERT_TRUE(mediatest::writeTrack(cd_.file("Track02.wav"), 3.0));
    ASSERT_TRUE(mediatest::writeTrack(cd_.file("track03.wav"), 1.5, 8000, 1, 2000));
  }

  // A failed open is recorded but does not end the test, and the zeroed block then gives id 0
  // unless the device wrote one. Callers that cannot go on without a device assert on the id
  // themselves.
  MCIDEVICEID open() {
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = "cdaudio";
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&p)), 0u);
    return p.wDeviceID;
  }
  MCIERROR setFormat(MCIDEVICEID id, DWORD format) {
    MCI_SET_PARMS s{};
    s.dwTimeFormat = format;
    return mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&s));
  }
  // Track 0 asks about the whole disc, since MCI_TRACK is set just for other numbers. The error is
  // handed out through the pointer when a test gives one; without it a failed query is seen only
  // through its value.
  DWORD status(MCIDEVICEID id, DWORD item, int track = 0, MCIERROR* error = nullptr, DWORD extra = 0) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    s.dwTrack = static_cast<DWORD>(track);
    DWORD flags = MCI_STATUS_ITEM | (track ? MCI_TRACK : 0) | extra;
    MCIERROR r = mciSendCommandA(id, MCI_STATUS, flags, reinterpret_cast<DWORD_PTR>(&s));
    if (error) *error = r;
    return static_cast<DWORD>(s.dwReturn);
  }
  // The window goes into every block, but a notification is asked for by MCI_NOTIFY. In the same
  // way from and to count only with MCI_FROM and MCI_TO in the flags; otherwise the device has to
  // ignore them.
  MCIERROR play(MCIDEVICEID id, DWORD flags, DWORD from = 0, DWORD to = 0) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    p.dwFrom = from;
    p.dwTo = to;
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
  }
  // For commands that need no more than the callback window, such as stop, pause and close.
  MCIERROR command(MCIDEVICEID id, UINT cmd, DWORD flags = 0) {
    MCI_GENERIC_PARMS g{reinterpret_cast<DWORD_PTR>(window_)};
    return mciSendCommandA(id, cmd, flags, reinterpret_cast<DWORD_PTR>(&g));
  }
  // The notifications waiting in the queue (taken out).
  std::vector<Note> notes() {
    std::vector<Note> out;
    plat::win::MSG m;
    // The filter takes out MCI notifications alone and leaves other messages queued. Looking at
    // the queue also gives the devices their turn, so an end that has come due on the clock is
    // posted by this very call. As messages are removed, each call returns what came since the
    // last one.
    while (plat::win::PeekMessageA(&m, nullptr, plat::win::MM_MCINOTIFY, plat::win::MM_MCINOTIFY,
                                   plat::win::PM_REMOVE)) {
      EXPECT_EQ(m.hwnd, window_);
      out.push_back({static_cast<unsigned>(m.wParam), static_cast<unsigned>(m.lParam)});
    }
    return out;
  }
  static void advanceMs(uint64_t ms) { plat::clock::advanceUs(ms * 1000); }

  testsupport::TempDir cd_{"cd"};
  HWND window_ = nullptr;
  plat::testing::LogCapture log_;
};

// A folder that does not exist fails as a driver that cannot be loaded, while a folder without
// track files has a driver but no disc, so the device is not ready.
TEST_F(CdAudioTest, NoFolderOrNoTrackFilesIsNoAudioCd) {
  MCI_OPEN_PARMSA p{};
  p.lpstrDeviceType = "cdaudio";
  plat::settings().cdFolder = "";
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&p)), MCIERR_CANNOT_LOAD_DRIVER);
  plat::settings().cdFolder = cd_.file("missing");
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&p)), MCIERR_CANNOT_LOAD_DRIVER);
  plat::settings().cdFolder = cd_.path();
  ASSERT_TRUE(mediatest::writeTrack(cd_.file("song.wav"), 1.0));  // not a track name
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&p)), MCIERR_DEVICE_NOT_READY);
  // The refused opens must leave no device behind under the name.
  EXPECT_EQ(mciGetDeviceIDA("cdaudio"), 0u);
}

TEST_F(CdAudioTest, TableOfContentsInEachTimeFormat) {
  standardDisc();
  MCIDEVICEID id = open();
  ASSERT_NE(id, 0u);
  // Device names are matched without regard to case.
  EXPECT_EQ(mciGetDeviceIDA("CDAudio"), id);
  // Two files make three tracks: the count follows the highest track number, and the gap at 1 is
  // filled by a track that is not audio.
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3u);
  EXPECT_EQ(status(id, MCI_STATUS_TIME_FORMAT), MCI_FORMAT_MSF);  // the default
  EXPECT_EQ(status(id, MCI_CDA_STATUS_TYPE_TRACK, 1), MCI_CDA_TRACK_OTHER);
  EXPECT_EQ(status(id, MCI_CDA_STATUS_TYPE_TRACK, 2), MCI_CDA_TRACK_AUDIO);

  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  // Lengths come back as minutes, seconds and frames even in TMSF.
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 1), MCI_MAKE_MSF(0, 2, 0));
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 2), MCI_MAKE_MSF(0, 3, 0));
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 3), MCI_MAKE_MSF(0, 1, 37));  // 1.5 s = 112 frames
  // The frames are added up before they are split: 150 + 225 + 112 = 487, which is 6 seconds (450)
  // and 37 frames.
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), MCI_MAKE_MSF(0, 6, 37));
  // Unlike a length, a position in TMSF names its track, so a track's start is its number and
  // zeros.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 3), MCI_MAKE_TMSF(3, 0, 0, 0));

  ASSERT_EQ(setFormat(id, MCI_FORMAT_MILLISECONDS), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 2), 3000u);
  // The fileless track 1 takes 2000 ms and track 2 another 3000 ms, so track 3 starts at 5000.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 3), 5000u);

  ASSERT_EQ(setFormat(id, MCI_FORMAT_MSF), 0u);
  // Positions count from 0 at the start of track 1, so track 2 starts after that track's two
  // seconds.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 2), MCI_MAKE_MSF(0, 2, 0));

  EXPECT_EQ(setFormat(id, MCI_FORMAT_FRAMES), MCIERR_BAD_TIME_FORMAT);
  MCIERROR e = 0;
  // The disc ends with track 3, so asking for track 4 is out of range rather than a length of
  // zero.
  status(id, MCI_STATUS_LENGTH, 4, &e);
  EXPECT_EQ(e, MCIERR_OUTOFRANGE);
  EXPECT_EQ(command(id, MCI_CLOSE), 0u);
  EXPECT_EQ(mciGetDeviceIDA("cdaudio"), 0u);
  // Closing ends the id as well as the name: a later command with the old id finds no device.
  EXPECT_EQ(command(id, MCI_STOP), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(CdAudioTest, FlacAndOggTracksAreRead) {
  ASSERT_TRUE(mediatest::writeTrack(cd_.file("track01.flac"), 2.0, 44100, 2, 100, "flac"));
  ASSERT_TRUE(mediatest::writeTrack(cd_.file("track02.ogg"), 1.0, 22050, 1, 100, "ogg"));
  ASSERT_TRUE(mediatest::writeTrack(cd_.file("track02.wav"), 4.0));  // wav is taken first
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_MILLISECONDS), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 1), 2000u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 2), 4000u);
  // The folder is read again on the next open, so with the wav gone the same track number now
  // comes from the ogg file.
  std::remove(cd_.file("track02.wav").c_str());
  command(id, MCI_CLOSE);
  id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_MILLISECONDS), 0u);
  // The length read from the ogg file may be off by up to 30 ms, whereas the wav and flac lengths
  // have to match exactly.
  EXPECT_NEAR(static_cast<double>(status(id, MCI_STATUS_LENGTH, 2)), 1000.0, 30.0);
}

TEST_F(CdAudioTest, APlayRunsOnTheClockAndNotifiesItsEnd) {
  standardDisc();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  // Two seconds of track 2, from 1 s to 3 s. As the track is 3 s long, this end is the same frame
  // as the start of track 3.
  ASSERT_EQ(play(id, MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(2, 0, 1, 0), MCI_MAKE_TMSF(2, 0, 3, 0)), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  advanceMs(1000);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), MCI_MAKE_TMSF(2, 0, 2, 0));
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 2u);
  EXPECT_TRUE(notes().empty());
  // The play lasts 2000 ms. At 1990 ms nothing may have been posted yet, and the next step to 2010
  // ms crosses the end.
  advanceMs(990);
  EXPECT_TRUE(notes().empty());
  advanceMs(20);
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_SUCCESSFUL, id}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // The stop position is the shared frame between the tracks, and it is read as the start of track
  // 3, not as 3 s into track 2.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), MCI_MAKE_TMSF(3, 0, 0, 0));
  EXPECT_FALSE(log_.of("mci").empty());
  bool logged = false;
  // The log writes the end in the same normal form, 3:00:00:00 for the 2:00:03:00 that was asked
  // for. Device 1 is the first one opened since the reset.
  for (const std::string& l : log_.of("mci")) logged = logged || l.find("play device=1 from=2:00:01:00 to=3:00:00:00") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(CdAudioTest, InterruptedAndReplacedNotifications) {
  standardDisc();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  const DWORD flags = MCI_FROM | MCI_TO | MCI_NOTIFY;
  // A new play aborts the old one's notification (and is not superseded too).
  ASSERT_EQ(play(id, flags, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  ASSERT_EQ(play(id, flags, MCI_MAKE_TMSF(3, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 1, 0)), 0u);
  // Exactly one message: the old play's abort. The new play has a second to run and the clock has
  // not moved.
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_ABORTED, id}}));
  // A status with a notification of its own supersedes the play's.
  MCI_STATUS_PARMS s{};
  s.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
  s.dwItem = MCI_STATUS_MODE;
  ASSERT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&s)), 0u);
  // Well past the new play's one second. Its end must add no third message, because its
  // notification was already used up when the status superseded it.
  advanceMs(2000);
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_SUPERSEDED, id}, {MCI_NOTIFY_SUCCESSFUL, id}}));
  // A stop aborts; a stop with a notification also succeeds itself.
  ASSERT_EQ(play(id, flags, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  ASSERT_EQ(command(id, MCI_STOP, MCI_NOTIFY), 0u);
  // The order matters: the play is told of its abort before the stop reports its own success.
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_ABORTED, id}, {MCI_NOTIFY_SUCCESSFUL, id}}));
  // Longer than the stopped play would have lasted, so an end still scheduled for it would show up
  // here.
  advanceMs(5000);
  EXPECT_TRUE(notes().empty());
  // Closing aborts a pending play notification.
  ASSERT_EQ(play(id, flags, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  ASSERT_EQ(command(id, MCI_CLOSE), 0u);
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_ABORTED, id}}));
}

TEST_F(CdAudioTest, PauseKeepsThePositionAndAPlayWithoutStartGoesOn) {
  standardDisc();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  ASSERT_EQ(play(id, MCI_FROM | MCI_TO, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  advanceMs(1200);
  ASSERT_EQ(command(id, MCI_PAUSE), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
  advanceMs(5000);
  // 1200 ms are 90 frames, that is 1 second and 15 frames. The five seconds spent in pause do not
  // count.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), MCI_MAKE_TMSF(2, 0, 1, 15));
  // No MCI_FROM, so the 0 given as the start is ignored and the play goes on from the pause. Of
  // the 3000 ms, 1800 are left: nothing may come after 1790, and the end must after 1810.
  ASSERT_EQ(play(id, MCI_TO | MCI_NOTIFY, 0, MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  advanceMs(1790);
  EXPECT_TRUE(notes().empty());
  advanceMs(20);
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_SUCCESSFUL, id}}));
}

TEST_F(CdAudioTest, PositionsOffTheDiscAreRefused) {
  standardDisc();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  struct Case {
    DWORD from, to;
    MCIERROR expected;
  };
  // The disc has three tracks, so the start of track 4 stands for its end: it is allowed as the
  // end of a play, but a second beyond it is not. A range must also run forward and hold at least
  // something.
  const Case cases[] = {
      {MCI_MAKE_TMSF(0, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 0, 0), MCIERR_OUTOFRANGE},  // track 0
      {MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(4, 0, 0, 0), 0},                  // to the end of the disc
      {MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(4, 0, 1, 0), MCIERR_OUTOFRANGE},
      {MCI_MAKE_TMSF(5, 0, 0, 0), MCI_MAKE_TMSF(5, 0, 0, 0), MCIERR_OUTOFRANGE},
      {MCI_MAKE_TMSF(3, 0, 1, 0), MCI_MAKE_TMSF(2, 0, 0, 0), MCIERR_OUTOFRANGE},  // backwards
      {MCI_MAKE_TMSF(2, 0, 1, 0), MCI_MAKE_TMSF(2, 0, 1, 0), MCIERR_OUTOFRANGE},  // empty
      {MCI_MAKE_TMSF(3, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0), MCIERR_OUTOFRANGE},  // empty, a track's start
      {MCI_MAKE_TMSF(3, 0, 2, 0), MCI_MAKE_TMSF(3, 0, 2, 0), MCIERR_OUTOFRANGE},  // past the disc's end
  };
  for (const Case& c : cases) {
    // Prints the failing case's positions in hexadecimal, where the track, minute, second and
    // frame stand in separate bytes.
    SCOPED_TRACE(::testing::Message() << std::hex << c.from << " " << c.to);
    EXPECT_EQ(play(id, MCI_FROM | MCI_TO, c.from, c.to), c.expected);
  }
  // Without a start or an end: from where it stands to the end of the disc.
  ASSERT_EQ(command(id, MCI_STOP), 0u);
  ASSERT_EQ(setFormat(id, MCI_FORMAT_MILLISECONDS), 0u);
  // The waiting play returns when the disc has run out, so no clock step is needed before the
  // position is checked.
  ASSERT_EQ(play(id, MCI_FROM | MCI_WAIT, 4000), 0u);
  // The disc's 487 frames at 75 a second are 6493.3 ms, rounded down.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 6493u);
  // At the end of the disc there is nothing left to play: no play starts, and no
  // end is notified.
  EXPECT_EQ(play(id, MCI_NOTIFY, 0), MCIERR_OUTOFRANGE);
  advanceMs(100);
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
}

TEST_F(CdAudioTest, WaitingPlaysLetTheVirtualClockRun) {
  standardDisc();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  uint32_t before = plat::clock::nowMs();
  ASSERT_EQ(play(id, MCI_FROM | MCI_TO | MCI_WAIT | MCI_NOTIFY, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)),
            0u);
  uint32_t after = plat::clock::nowMs();
  EXPECT_GE(after - before, 3000u);
  // The call itself must move the clock by the length of track 2, with less than 100 ms to spare
  // for the steps of the waiting.
  EXPECT_LT(after - before, 3100u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // Waiting does not replace the notification: it is posted as well and found in the queue after
  // the call.
  EXPECT_EQ(notes(), (std::vector<Note>{{MCI_NOTIFY_SUCCESSFUL, id}}));
}

TEST_F(CdAudioTest, TracksSoundOnTheAuxiliaryLineWhenDecoded) {
  standardDisc();
  // Decoding is switched on and the mixer started before the play, as this test checks samples and
  // not just times.
  plat::mm::testing::setMediaDecoding(true);
  plat::mixer::start();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  // The wave output volume does not touch CD audio; the auxiliary volume does.
  ASSERT_EQ(waveOutSetVolume(nullptr, 0), 0u);
  // The two 16-bit halves are the two channels, and 0x8000 of 0xFFFF is about half volume.
  ASSERT_EQ(auxSetVolume(0, 0x80008000), 0u);
  // From the last frame of track 2, 224 of 0 to 224, to ten frames into track 3: eleven frames or
  // about 147 ms, so both tracks are heard in one short play.
  ASSERT_EQ(play(id, MCI_FROM | MCI_TO, MCI_MAKE_TMSF(2, 0, 2, 74), MCI_MAKE_TMSF(3, 0, 0, 10)), 0u);
  std::vector<int16_t> out(2 * 200);
  // The output is interleaved, so out[100] and out[101] are the left and right samples of the 50th
  // frame counted from 0.
  plat::mixer::testing::mixInto(out.data(), 200);
  EXPECT_NEAR(out[100], 500, 2);  // track 2 at half volume
  EXPECT_NEAR(out[101], 500, 2);
  // Once the play is into track 3, its own samples sound.
  advanceMs(100);
  plat::win::MSG m;
  plat::win::PeekMessageA(&m, nullptr, 0, 0, plat::win::PM_NOREMOVE);  // the queue's look runs the devices
  plat::mixer::testing::mixInto(out.data(), 200);
  // Track 3 was written with the value 2000, which half volume makes 1000. After 100 ms the play
  // is about 87 ms into the track's 133 ms.
  EXPECT_NEAR(out[100], 1000, 2);
  ASSERT_EQ(command(id, MCI_STOP), 0u);
  plat::mixer::testing::mixInto(out.data(), 200);
  // The play had some time left on the clock, so the silence comes from the stop and not from its
  // end.
  EXPECT_EQ(out[100], 0);
}

// A damaged FLAC header may claim far more sound than the file holds (here 2^36
// frames, days of it): the play makes no room for the claim and sounds what the file
// does hold.
TEST_F(CdAudioTest, ATrackThatClaimsDaysOfSoundPlaysWhatItHolds) {
  const std::string path = cd_.file("track01.flac");
  ASSERT_TRUE(mediatest::writeTrack(path, 1.0, 8000, 2, 700, "flac"));
  std::string bytes = testsupport::readFile(path);
  // The stream information block follows "fLaC" and its 4-byte header; its frame
  // count is the low 36 bits of its bytes 10-17.
  ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
  // Byte 13 of the block shares its upper four bits with another field, so just the lower four are
  // set. With the 32 bits of bytes 14-17 this makes 2^36 - 1 frames, about 99 days at 8000 a
  // second.
  bytes[8 + 13] = static_cast<char>(bytes[8 + 13] | 0x0F);
  for (int i = 14; i < 18; ++i) bytes[static_cast<size_t>(8 + i)] = static_cast<char>(0xFF);
  testsupport::writeFile(path, bytes);
  plat::mm::testing::setMediaDecoding(true);
  plat::mixer::start();
  MCIDEVICEID id = open();
  ASSERT_EQ(setFormat(id, MCI_FORMAT_TMSF), 0u);
  // Without an end the play goes to the end of the disc, so the whole claimed length is asked for.
  ASSERT_EQ(play(id, MCI_FROM, MCI_MAKE_TMSF(1, 0, 0, 0)), 0u);
  std::vector<int16_t> out(2 * 200);
  plat::mixer::testing::mixInto(out.data(), 200);
  EXPECT_NEAR(out[100], 700, 2);
  // The second channel is written with the opposite sign, which shows that left and right are not
  // swapped or mixed together.
  EXPECT_NEAR(out[101], -700, 2);
  ASSERT_EQ(command(id, MCI_STOP), 0u);
}

TEST_F(CdAudioTest, ANameIsOpenOnceAndFailuresCanBeInjected) {
  standardDisc();
  MCIDEVICEID id = open();
  MCI_OPEN_PARMSA p{};
  p.lpstrDeviceType = "cdaudio";
  // Without an alias a device is known by its type name, and that name is already taken by the
  // first open.
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&p)), MCIERR_DEVICE_OPEN);
  p.lpstrAlias = "music";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS, reinterpret_cast<DWORD_PTR>(&p)), 0u);
  EXPECT_EQ(mciGetDeviceIDA("MUSIC"), p.wDeviceID);
  // An alias gives a second device on the same disc, with an id of its own.
  EXPECT_NE(p.wDeviceID, id);
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS, reinterpret_cast<DWORD_PTR>(&p)),
            MCIERR_DUPLICATE_ALIAS);
  p.lpstrDeviceType = "waveaudio";
  p.lpstrAlias = "other";
  // The alias is new, so the refusal can only be about the device type.
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS, reinterpret_cast<DWORD_PTR>(&p)),
            MCIERR_INVALID_DEVICE_NAME);

  // The count of 1 makes just the next play fail. The device stays stopped and usable, as the
  // second play shows.
  plat::injectFailure("MCI_PLAY", 1);
  EXPECT_EQ(play(id, 0), MCIERR_HARDWARE);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(play(id, 0), 0u);
  plat::injectFailure("MCI_OPEN", 1);
  p.lpstrDeviceType = "cdaudio";
  p.lpstrAlias = "third";
  // Both the type and the alias would be accepted, so the error comes from the injected failure.
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS, reinterpret_cast<DWORD_PTR>(&p)),
            MCIERR_CANNOT_LOAD_DRIVER);
  // The parameter block is null here too, yet the unknown command is what gets reported.
  EXPECT_EQ(mciSendCommandA(id, 0x0999, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, 0), MCIERR_NULL_PARAMETER_BLOCK);
}

TEST(MciErrorText, KnownCodesHaveATextOthersNone) {
  char text[128];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_DEVICE_NOT_READY, text, sizeof text));
  EXPECT_GT(std::string(text).size(), 5u);
  // Too small for the text: the call still succeeds, and cuts it to seven characters and the
  // terminating zero.
  char small[8];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_OUTOFRANGE, small, sizeof small));
  EXPECT_EQ(std::string(small).size(), 7u);
  EXPECT_FALSE(mciGetErrorStringA(12345, text, sizeof text));
  EXPECT_EQ(std::string(text), "");
}

}  // namespace
