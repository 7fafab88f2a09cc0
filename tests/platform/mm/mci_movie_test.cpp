// The movie device: an AVI opened under an alias in a child window of the
// program's, played on the virtual clock with its end notified after the movie's
// length, and, when decoded, its frames shown in the window's rectangle and its
// sound heard through the mixer.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mm/ffmpeg.h"
#include "platform/mm/mci.h"
#include "platform/mm/mixer.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "content/formats/movie.h"
#include "tests/platform/mm/media_files.h"
#include "tests/support/process.h"

namespace {

using namespace plat::mm;
using plat::win::HWND;
using plat::win::RECT;

// The program's window needs nothing beyond the default handling: it is the parent of the movie's
// window and the target of the notifications.
plat::win::LRESULT plainProc(HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// The headless backend that also keeps what is shown over a window.
class OverlayBackend final : public plat::backend::Backend {
 public:
  plat::BackendKind kind() const override { return plat::BackendKind::Headless; }
  // Gives the clocked sources their turn, which this backend has to do itself as it stands in for
  // the installed one.
  void pump() override { plat::backend::pollClockedSources(); }
  // Waiting moves the virtual clock instead of sleeping. The milliseconds are widened first, since
  // in 32 bits the product would overflow after about 71 minutes.
  void wait(uint32_t ms) override { plat::clock::advanceUs(uint64_t(ms) * 1000); }
  int messageBox(HWND, const std::string&, const std::string&, unsigned, int answer) override { return answer; }
  // A null picture takes the overlay away. The rectangle and pixels of the last picture are then
  // kept, so a test has to look at shown to know whether they are still on view. The pixels are
  // copied, as the tests read them after the call has returned.
  void overlay(HWND hwnd, const plat::backend::Picture* picture, const RECT* rect) override {
    ++calls;
    window = hwnd;
    shown = picture != nullptr;
    if (!picture) return;
    this->rect = *rect;
    width = picture->width;
    height = picture->height;
    // Reads the picture as rows of 32-bit pixels that follow each other without padding.
    pixels.assign(reinterpret_cast<const uint32_t*>(picture->pixels),
                  reinterpret_cast<const uint32_t*>(picture->pixels) + width * height);
  }
  // The top byte is dropped, so the comparison is about colour alone. A picture must have been
  // shown, and x and y must lie inside it.
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }

  // Counts the calls that hide the overlay as well as those that show a picture.
  int calls = 0;
  HWND window = nullptr;
  bool shown = false;
  RECT rect{};
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Each test starts with one small movie on disk and a visible program window to open it in. The
// helpers send the commands as a program would, and the notifications are gathered by a message
// loop that a test turns by hand after it has advanced the clock.
class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "MovieTest";
    plat::win::RegisterClassA(&wc);
    game_ = plat::win::CreateWindowExA(0, "MovieTest", "MovieTest", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr,
                                       nullptr, nullptr, nullptr);
    // A child counts as visible only when its parent is, so the parent is shown first. The checks
    // on the movie's window then tell about that window itself.
    plat::win::ShowWindow(game_, plat::win::SW_SHOW);
    mediatest::AviDesc d;  // 32 x 16, 10 frames at 10 a second: 1 s
    // A pixel's colour says where it belongs: red is the frame times 20, green the column times 4,
    // blue the row times 8. The largest values are 180, 124 and 120, so no part spills into its
    // neighbour.
    d.pixel = [](int n, int x, int y) { return (uint32_t(n * 20) << 16) | (uint32_t(x * 4) << 8) | uint32_t(y * 8); };
    // The file is written in mixed case and opened in lower case, so each open of it also checks
    // that case does not matter.
    ASSERT_TRUE(mediatest::writeAvi(dir_.file("Open320.AVI"), d));
  }
  void TearDown() override {
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
  }

  // No device type is given, so the device is found by the file's extension. The alias is the same
  // for every call, hence a second open while one movie is open is refused. The id is written on
  // failure too, and comes from a block that starts zeroed.
  MCIERROR open(MCIDEVICEID* id, const std::string& file = "open320.avi") {
    std::string name = dir_.path() + "/" + file;
    MCI_ANIM_OPEN_PARMSA p{};
    p.lpstrElementName = name.c_str();
    p.lpstrAlias = "movie";
    p.dwStyle = plat::win::WS_CHILD;
    p.hWndParent = game_;
    MCIERROR r = mciSendCommandA(0, MCI_OPEN,
                                 MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT,
                                 reinterpret_cast<DWORD_PTR>(&p));
    *id = p.wDeviceID;
    return r;
  }
  // For queries that must succeed: an error fails the test here, so callers need to check just the
  // value.
  DWORD status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&s)), 0u);
    return static_cast<DWORD>(s.dwReturn);
  }
  // Plays from where the movie stands, as neither a start nor an end is given, with the
  // notification going to the program's window.
  MCIERROR play(MCIDEVICEID id) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(game_);
    return mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY | MCI_MCIAVI_PLAY_WINDOW, reinterpret_cast<DWORD_PTR>(&p));
  }
  MCIERROR simple(MCIDEVICEID id, UINT command) {
    MCI_GENERIC_PARMS g{};
    return mciSendCommandA(id, command, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
  }
  // The notifications so far (after a turn of the message loop).
  std::vector<unsigned> notes() {
    // The turn of the loop comes first, so that an end which is due by now is among the messages
    // returned.
    look();
    std::vector<unsigned> out;
    // Swapping empties the store, so each call returns what came since the last one, including
    // what earlier calls of look() had gathered.
    out.swap(notes_);
    return out;
  }
  // A turn of a program's message loop: every message dispatched (the movie
  // notifications kept) until the queue is empty.
  void look() {
    plat::win::MSG m;
    // No filter: window messages are handled along with the notifications, and the loop ends when
    // a look finds the queue empty.
    while (plat::win::PeekMessageA(&m, nullptr, 0, 0, plat::win::PM_REMOVE)) {
      if (m.message == plat::win::MM_MCINOTIFY) {
        notes_.push_back(static_cast<unsigned>(m.wParam));
      } else {
        plat::win::DispatchMessageA(&m);
      }
    }
  }
  static void advanceMs(uint64_t ms) { plat::clock::advanceUs(ms * 1000); }

  testsupport::TempDir dir_{"movie"};
  HWND game_ = nullptr;
  std::vector<unsigned> notes_;
};

TEST_F(MovieTest, OpensUnderItsAliasInAHiddenChildWindowAndNotifiesTheEnd) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(open(&id), 0u);
  EXPECT_EQ(mciGetDeviceIDA("Movie"), id);
  // The handle comes back as a status value, which the helper cuts to 32 bits, and is widened
  // again before it is made a pointer.
  HWND w = reinterpret_cast<HWND>(static_cast<uintptr_t>(status(id, MCI_ANIM_STATUS_HWND)));
  ASSERT_TRUE(plat::win::IsWindow(w));
  EXPECT_EQ(plat::win::GetParent(w), game_);
  EXPECT_FALSE(plat::win::IsWindowVisible(w));
  RECT r;
  plat::win::GetClientRect(w, &r);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 16);
  // A freshly opened movie counts in frames, so the length is 10 until the format is set to
  // milliseconds.
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 10u);  // frames
  MCI_SET_PARMS s{};
  s.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  ASSERT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&s)), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 1000u);

  MCI_ANIM_WINDOW_PARMSA wp{};
  // The window is told to stay hidden before the play, and the play must show it all the same.
  wp.nCmdShow = plat::win::SW_HIDE;
  ASSERT_EQ(mciSendCommandA(id, MCI_WINDOW, MCI_ANIM_WINDOW_STATE, reinterpret_cast<DWORD_PTR>(&wp)), 0u);
  ASSERT_EQ(play(id), 0u);
  EXPECT_TRUE(plat::win::IsWindowVisible(w));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  advanceMs(600);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 600u);
  // Stopped, it plays on from where it stood.
  ASSERT_EQ(simple(id, MCI_STOP), 0u);
  EXPECT_EQ(notes(), std::vector<unsigned>{MCI_NOTIFY_ABORTED});
  // Time that passes while the movie is stopped does not count: the play resumes at 600 ms, with
  // 400 ms left.
  advanceMs(5000);
  ASSERT_EQ(play(id), 0u);
  // 390 ms after the restart the movie stands at 990 of 1000 ms, and the next 20 ms take it past
  // the end.
  advanceMs(390);
  EXPECT_TRUE(notes().empty());
  advanceMs(20);
  EXPECT_EQ(notes(), std::vector<unsigned>{MCI_NOTIFY_SUCCESSFUL});
  // Closing takes the window with it.
  ASSERT_EQ(simple(id, MCI_CLOSE), 0u);
  EXPECT_FALSE(plat::win::IsWindow(w));
  EXPECT_EQ(mciGetDeviceIDA("movie"), 0u);
}

TEST_F(MovieTest, FilesThatCannotBePlayed) {
  MCIDEVICEID id = 0;
  EXPECT_EQ(open(&id, "missing.avi"), MCIERR_FILE_NOT_FOUND);
  {
    FILE* f = std::fopen(dir_.file("broken.avi").c_str(), "wb");
    // The right first four letters, but no movie after them: the contents have to be read to
    // refuse this file.
    std::fputs("RIFF not a movie at all", f);
    std::fclose(f);
  }
  EXPECT_EQ(open(&id, "broken.avi"), MCIERR_INVALID_FILE);
  // There is no such file either, yet the error is about the extension, so that is looked at
  // before the file.
  EXPECT_EQ(open(&id, "open320.mov"), MCIERR_EXTENSION_NOT_FOUND);
  // None of the failed opens may leave the alias taken, or the good open that follows would be
  // refused.
  EXPECT_EQ(mciGetDeviceIDA("movie"), 0u);
  ASSERT_EQ(open(&id), 0u);
  MCIDEVICEID again = 0;
  EXPECT_EQ(open(&again), MCIERR_DUPLICATE_ALIAS);
}

TEST_F(MovieTest, DecodedFramesAreShownInTheWindowsRectangle) {
  auto* backend = new OverlayBackend;
  plat::backend::install(backend);
  plat::mm::testing::setMediaDecoding(true);
  MCIDEVICEID id = 0;
  ASSERT_EQ(open(&id), 0u);
  HWND w = reinterpret_cast<HWND>(static_cast<uintptr_t>(status(id, MCI_ANIM_STATUS_HWND)));
  // Moved before the play, so the first picture already has to use the new rectangle.
  plat::win::MoveWindow(w, 0, 40, 640, 400, plat::win::TRUE);
  EXPECT_EQ(backend->calls, 0);  // nothing shows before the play
  ASSERT_EQ(play(id), 0u);
  ASSERT_TRUE(backend->shown);
  // The overlay belongs to the program's window, not to the movie's child window, and its
  // rectangle is given in the parent's coordinates: a height of 400 from 40 down ends at 440.
  EXPECT_EQ(backend->window, game_);
  EXPECT_EQ(backend->rect.left, 0);
  EXPECT_EQ(backend->rect.top, 40);
  EXPECT_EQ(backend->rect.right, 640);
  EXPECT_EQ(backend->rect.bottom, 440);
  ASSERT_EQ(backend->width, 32);
  ASSERT_EQ(backend->height, 16);
  // Frame 0, the right way up.
  EXPECT_EQ(backend->at(0, 0), 0x000000u);
  // Row 3 and column 5 give blue 24 and green 20. Were the rows upside down, this would be row 12
  // and blue 96.
  EXPECT_EQ(backend->at(5, 3), (5u * 4) << 8 | 3u * 8);
  // At 10 frames a second, 350 ms lies in the middle of frame 3, which is shown from 300 to 400
  // ms. The turn of the message loop then lets the device bring the new frame up.
  advanceMs(350);
  look();
  EXPECT_EQ(backend->at(0, 0) >> 16, 3u * 20);  // frame 3
  plat::win::MoveWindow(w, 160, 100, 320, 200, plat::win::TRUE);
  look();
  EXPECT_EQ(backend->rect.left, 160);
  // The overlay follows the window while the movie plays: 100 + 200 = 300.
  EXPECT_EQ(backend->rect.bottom, 300);
  // Takes the clock to 1350 ms, beyond the movie's one second, so the position has to be held at
  // frame 9 and not run on to a frame that does not exist.
  advanceMs(1000);
  look();
  EXPECT_EQ(backend->at(0, 0) >> 16, 9u * 20);  // the last frame stays
  EXPECT_EQ(notes(), std::vector<unsigned>{MCI_NOTIFY_SUCCESSFUL});
  ASSERT_EQ(simple(id, MCI_CLOSE), 0u);
  // Closing has to take the picture away, or it would stay over the program's window.
  EXPECT_FALSE(backend->shown);
}

// A palette movie in run-length frames (long runs, pairs, lone pixels and stretches of
// pixels that all differ, on an odd width) shows every pixel in its palette colour.
TEST_F(MovieTest, RunLengthPaletteFramesDecodeToTheirColours) {
  constexpr int kW = 37, kH = 9;
  // Gives the palette index of a pixel. The columns fall into a run of 12, 11 that differ, 8 in
  // pairs and 6 that alternate. Multiplying by 7 modulo 16 gives no value twice within 16 columns,
  // so the second stretch holds no run at all. The frame number goes into each formula, so every
  // stretch changes from frame to frame.
  auto index = [](int n, int x, int y) -> uint32_t {
    if (x < 12) return static_cast<uint32_t>((n + y) % 4);                 // runs
    if (x < 23) return static_cast<uint32_t>(16 + (x * 7 + y + n) % 16);   // all different
    if (x < 31) return static_cast<uint32_t>(40 + ((x - 23) / 2 + n) % 3);  // pairs
    return static_cast<uint32_t>(60 + (x + n) % 2);                          // alternating
  };
  content::formats::AviMovie m;
  m.width = kW;
  m.height = kH;
  m.fps = 10;
  m.frames = 5;
  // 64 entries cover the highest index used, 61. Red alone differs for every entry, so a wrong
  // index cannot pass as the right colour.
  for (uint32_t i = 0; i < 64; ++i) m.palette.push_back((i * 4) << 16 | (255 - i * 3) << 8 | (i * 7 % 256));
  m.frame = [&](int n, std::vector<uint32_t>* px) {
    for (int y = 0; y < kH; ++y) {
      // With a palette the frame holds indices, not colours. It is written by position, so the
      // vector must already have room for all 333 pixels.
      for (int x = 0; x < kW; ++x) (*px)[static_cast<size_t>(y * kW + x)] = index(n, x, y);
    }
  };
  {
    const std::string bytes = content::formats::writeAvi(m);
    FILE* f = std::fopen(dir_.file("rle.avi").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  auto* backend = new OverlayBackend;
  plat::backend::install(backend);
  plat::mm::testing::setMediaDecoding(true);
  MCIDEVICEID id = 0;
  ASSERT_EQ(open(&id, "rle.avi"), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 5u);
  ASSERT_EQ(play(id), 0u);
  // Frame 0 is there as soon as the play starts; 350 ms later it is frame 3, at 10 frames a
  // second.
  for (int n : {0, 3}) {
    if (n) {
      advanceMs(350);
      look();
    }
    ASSERT_EQ(backend->width, kW);
    ASSERT_EQ(backend->height, kH);
    // The wrong pixels are counted and checked once, so a bad frame gives one failure with a
    // number instead of hundreds.
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) wrong += backend->at(x, y) != m.palette[index(n, x, y)];
    }
    EXPECT_EQ(wrong, 0) << "frame " << n;
  }
  ASSERT_EQ(simple(id, MCI_CLOSE), 0u);
}

TEST_F(MovieTest, DecodedSoundPlaysThroughTheMixer) {
  mediatest::AviDesc d;
  d.audioRate = 11025;
  // A constant sample value, so any sample taken from the mix can be compared with it, whatever
  // its place in the sound.
  d.audioValue = 1234;
  d.frames = 5;
  ASSERT_TRUE(mediatest::writeAvi(dir_.file("sound.avi"), d));
  plat::mm::testing::setMediaDecoding(true);
  plat::mixer::start();
  MCIDEVICEID id = 0;
  ASSERT_EQ(open(&id, "sound.avi"), 0u);
  std::vector<int16_t> out(2 * 100);
  plat::mixer::testing::mixInto(out.data(), 100);
  // Opening the movie, even with decoding on and the mixer running, must not make it sound.
  EXPECT_EQ(out[50], 0);  // silent until played
  ASSERT_EQ(play(id), 0u);
  plat::mixer::testing::mixInto(out.data(), 100);
  EXPECT_NEAR(out[50], 1234, 2);
  // The samples are interleaved: 50 is left and 51 right, and both channels have to carry the
  // sound.
  EXPECT_NEAR(out[51], 1234, 2);
  ASSERT_EQ(simple(id, MCI_PAUSE), 0u);
  plat::mixer::testing::mixInto(out.data(), 100);
  // The paused movie falls silent with the next mix, without any step of the clock in between.
  EXPECT_EQ(out[50], 0);
}

// FFmpeg is not linked into the programs: the first movie opened loads it.
bool ffmpegLoaded() {
  // The walk over the loaded libraries stops at the first callback that returns other than 0 and
  // hands that value back, so the result is 1 if the name was found and 0 if the walk ran to its
  // end.
  return dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) {
    return info->dlpi_name && std::strstr(info->dlpi_name, "libavformat.so") ? 1 : 0;
  }, nullptr) != 0;
}

TEST_F(MovieTest, FfmpegIsLoadedWhenTheFirstMovieOpens) {
  // A fresh process of its own, in which no test before has opened a movie.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends without unwinding, so it removes its own media folder first.
  const auto end = [this](int code) {
    // The error goes into ec and is ignored: a folder that cannot be removed must not throw and
    // change the exit code under test.
    std::error_code ec;
    std::filesystem::remove_all(dir_.path(), ec);
    std::_Exit(code);
  };
  // The exit code tells which step failed: 1 if the library was there from the start, 2 if the
  // missing file gave another error or caused a load, 3 if the good movie did not open, 4 if it
  // opened without the load. A missing file is thus refused before FFmpeg is needed.
  EXPECT_EXIT(
      {
        if (ffmpegLoaded()) end(1);
        MCIDEVICEID id = 0;
        if (open(&id, "missing.avi") != MCIERR_FILE_NOT_FOUND || ffmpegLoaded()) end(2);
        if (open(&id) != 0) end(3);
        end(ffmpegLoaded() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Ffmpeg, LoadsEveryCallOrSaysWhatIsMissing) {
  namespace ff = plat::mm::ffmpeg;
  // Three good libraries and a last one that does not exist, so the load fails after others have
  // already been opened.
  const char* const noFormat[] = {ff::kLibraries[0], ff::kLibraries[1], ff::kLibraries[2], "libnot-there.so.1"};
  // The same library four times: every one opens, but the scaling call is not in it, so this load
  // fails on a name and not on a file.
  const char* const utilOnly[] = {ff::kLibraries[0], ff::kLibraries[0], ff::kLibraries[0], ff::kLibraries[0]};
  struct Case {
    const char* const* libraries;
    bool loads;
    const char* why;
  } cases[] = {
      {ff::kLibraries, true, ""},
      {noFormat, false, "cannot open libnot-there.so.1"},
      {utilOnly, false, "no call sws_getCachedContext"},
  };
  for (const Case& c : cases) {
    // Names the case by its last library, which is different in each of the three.
    SCOPED_TRACE(c.libraries[3]);
    ff::Api api;
    std::string why;
    EXPECT_EQ(ff::load(c.libraries, &api, &why), c.loads);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    if (c.loads) {
      EXPECT_NE(api.avformat_open_input, nullptr);
      EXPECT_NE(api.sws_scale, nullptr);
    } else {
      // A failed load leaves the table empty, even for calls it could have found, so a caller
      // never sees a mix of set and null pointers.
      EXPECT_EQ(api.avformat_open_input, nullptr);  // nothing half filled
    }
  }
  // The programs' own table must load as well, not just one filled by hand here.
  EXPECT_NE(ff::api(), nullptr);
}

}  // namespace
