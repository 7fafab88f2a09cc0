// A CD track file of the CD folder (PLAT_CD) through the MCI reader as `arena` and
// the Lorvantis builds use it: the table of contents (the number of tracks, each
// track's length and type, in each time format), then a play of the track decoded
// and mixed, as the sdl backend plays it. The input's first byte picks the file's
// kind (track02.wav, .flac or .ogg, or a track 1 beside a data set track 2); the rest
// is the file.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "content/formats/formats.h"
#include "fuzz/support.h"
#include "platform/mm/mci.h"
#include "platform/mm/mixer.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"

using namespace plat::mm;

namespace {

const char* const kNames[4] = {"track02.wav", "track02.flac", "track02.ogg", "track01.wav"};

std::string wave(int channels, uint32_t rate, int bits, size_t frames) {
  std::vector<uint8_t> samples(frames * static_cast<size_t>(channels) * static_cast<size_t>(bits / 8));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
  content::formats::WaveSound s;
  s.channels = channels;
  s.rate = rate;
  s.bits = bits;
  s.samples = samples.data();
  s.sampleBytes = samples.size();
  return content::formats::writeWave(s);
}

MCIERROR send(MCIDEVICEID id, UINT command, DWORD flags, void* parms) {
  return mciSendCommandA(id, command, flags, reinterpret_cast<DWORD_PTR>(parms));
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("mono8.bin", std::string(1, '\0') + wave(1, 8000, 8, 4000));
  seeds.add("stereo16.bin", std::string(1, '\0') + wave(2, 22050, 16, 3000));
  seeds.add("short.bin", std::string(1, '\3') + wave(1, 11025, 16, 500));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  static const std::string folder = [] {
    std::string f = fuzzsupport::scratch() + "/cd";
    mkdir(f.c_str(), 0700);
    return f;
  }();
  const int kind = data[0] % 4;
  for (const char* n : kNames) fuzzsupport::removeFile((std::string("cd/") + n).c_str());
  fuzzsupport::writeFile((std::string("cd/") + kNames[kind]).c_str(), data + 1, size - 1);
  if (kind == 3) fuzzsupport::writeFile("cd/track02.wav", wave(1, 8000, 16, 8000));
  plat::settings().cdFolder = folder;
  testing::resetMci();
  testing::setMediaDecoding(true);
  plat::mixer::start();
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  if (send(0, MCI_OPEN, MCI_OPEN_TYPE, &open) == 0) {
    const MCIDEVICEID id = open.wDeviceID;
    for (DWORD format : {MCI_FORMAT_MILLISECONDS, MCI_FORMAT_MSF, MCI_FORMAT_TMSF}) {
      MCI_SET_PARMS set{};
      set.dwTimeFormat = format;
      send(id, MCI_SET, MCI_SET_TIME_FORMAT, &set);
      MCI_STATUS_PARMS s{};
      s.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
      send(id, MCI_STATUS, MCI_STATUS_ITEM, &s);
      const DWORD tracks = static_cast<DWORD>(s.dwReturn);
      for (DWORD t = 1; t <= tracks && t <= 3; ++t) {
        for (DWORD item : {DWORD(MCI_STATUS_LENGTH), DWORD(MCI_STATUS_POSITION), DWORD(MCI_CDA_STATUS_TYPE_TRACK)}) {
          MCI_STATUS_PARMS st{};
          st.dwItem = item;
          st.dwTrack = t;
          send(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, &st);
        }
      }
    }
    // The first track with sound played from its start to the end of the disc, as
    // heard for a while, then paused and closed.
    MCI_PLAY_PARMS play{};
    play.dwFrom = MCI_MAKE_TMSF(kind == 3 ? 1 : 2, 0, 0, 0);
    if (send(id, MCI_PLAY, MCI_FROM, &play) == 0) {
      int16_t mixed[2 * 512];
      for (int i = 0; i < 8; ++i) {
        plat::clock::advanceUs(100000);
        plat::mixer::testing::mixInto(mixed, 512);
        MCI_STATUS_PARMS st{};
        st.dwItem = MCI_STATUS_MODE;
        send(id, MCI_STATUS, MCI_STATUS_ITEM, &st);
      }
    }
    MCI_GENERIC_PARMS g{};
    send(id, MCI_PAUSE, 0, &g);
    send(id, MCI_CLOSE, 0, &g);
  }
  testing::setMediaDecoding(false);
  testing::resetMci();
}
