// The CD-audio device: the tracks are audio files in the CD folder, read with
// libsndfile; plays run on the clock and, when media are decoded, sound through
// the mixer on the auxiliary line, one voice per track of the play.
#include <dirent.h>
#include <sndfile.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mm/mci_internal.h"
#include "platform/mm/mixer.h"
#include "platform/win/runtime.h"

namespace plat::mm::mci {

namespace {

constexpr int64_t kFramesPerSecond = 75;      // CD frames (sectors)
constexpr int64_t kDataTrackFrames = 2 * 75;  // a track without an audio file
constexpr int kMaxTracks = 999;
// The room made at once for a track's samples at most: a longer track grows its room
// as it is read.
constexpr int64_t kRoomSeconds = 600;

struct Track {
  std::string path;  // host path of the audio file; empty for a data track
  int64_t start = 0;   // CD frames from the start of track 1
  int64_t length = 0;  // CD frames
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;  // sample frames in the file
};

// The number of a file name "track<digits>.<wav|flac|ogg>" (any case), or 0.
int trackNumber(const char* name) {
  if (strncasecmp(name, "track", 5) != 0) return 0;
  const char* p = name + 5;
  int n = 0;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    n = n * 10 + (*p - '0');
    if (n > kMaxTracks) return 0;
    ++p;
    ++digits;
  }
  if (digits < 2 || n == 0) return 0;
  if (strcasecmp(p, ".wav") != 0 && strcasecmp(p, ".flac") != 0 && strcasecmp(p, ".ogg") != 0) return 0;
  return n;
}

// Which of several files of one track is used: wav, then flac, then ogg.
int extensionRank(const std::string& name) {
  std::string ext = name.substr(name.rfind('.') + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "wav" ? 0 : ext == "flac" ? 1 : 2;
}

class CdAudio final : public Device {
 public:
  std::vector<Track> tracks;  // tracks[0] is track 1
  int64_t discEnd = 0;
  DWORD format = MCI_FORMAT_MSF;
  Timeline tl;
  // The voice of the track that sounds now (decoding only).
  plat::mixer::Voice* voice = nullptr;
  int voiceTrack = 0;  // 1-based; 0 none
  int64_t voiceEnd = 0;
  int decodedTrack = 0;
  std::vector<int16_t> pcm;

  CdAudio() { tl.unitsPerSecond = kFramesPerSecond; }
  ~CdAudio() override { dropVoice(); }

  // --- Positions ---------------------------------------------------------------------

  int count() const { return static_cast<int>(tracks.size()); }

  // The track (1-based) that holds a position; the last track for the end.
  int trackAt(int64_t pos) const {
    int t = 1;
    for (int i = 0; i < count(); ++i) {
      if (tracks[i].start <= pos) t = i + 1;
    }
    return t;
  }

  static DWORD msf(int64_t frames) {
    int64_t seconds = frames / kFramesPerSecond;
    return MCI_MAKE_MSF(static_cast<unsigned>(seconds / 60), static_cast<unsigned>(seconds % 60),
                        static_cast<unsigned>(frames % kFramesPerSecond));
  }
  static DWORD ms(int64_t frames) { return static_cast<DWORD>((frames * 1000 + kFramesPerSecond / 2) / kFramesPerSecond); }

  // A position in the time format as the device reports it.
  DWORD positionValue(int64_t pos) const {
    switch (format) {
      case MCI_FORMAT_MILLISECONDS: return ms(pos);
      case MCI_FORMAT_TMSF: {
        int t = trackAt(pos);
        int64_t off = pos - tracks[t - 1].start;
        DWORD m = msf(off);
        return MCI_MAKE_TMSF(t, MCI_MSF_MINUTE(m), MCI_MSF_SECOND(m), MCI_MSF_FRAME(m));
      }
      default: return msf(pos);
    }
  }
  // A length: in TMSF as MSF.
  DWORD lengthValue(int64_t frames) const { return format == MCI_FORMAT_MILLISECONDS ? ms(frames) : msf(frames); }

  // A position the program gives, in CD frames; MCIERR_OUTOFRANGE when it is not
  // on the disc.
  MCIERROR toFrames(DWORD value, int64_t* out) const {
    int64_t pos = 0;
    switch (format) {
      case MCI_FORMAT_MILLISECONDS: pos = (int64_t(value) * kFramesPerSecond + 500) / 1000; break;
      case MCI_FORMAT_MSF:
        pos = (int64_t(MCI_MSF_MINUTE(value)) * 60 + MCI_MSF_SECOND(value)) * kFramesPerSecond + MCI_MSF_FRAME(value);
        break;
      case MCI_FORMAT_TMSF: {
        int t = static_cast<int>(MCI_TMSF_TRACK(value));
        int64_t off = (int64_t(MCI_TMSF_MINUTE(value)) * 60 + MCI_TMSF_SECOND(value)) * kFramesPerSecond +
                      MCI_TMSF_FRAME(value);
        if (t >= 1 && t <= count()) {
          pos = tracks[t - 1].start + off;
        } else if (t == count() + 1 && off == 0) {
          pos = discEnd;  // the track after the last: the end of the disc
        } else {
          return MCIERR_OUTOFRANGE;
        }
        break;
      }
      default: return MCIERR_BAD_TIME_FORMAT;
    }
    if (pos > discEnd) return MCIERR_OUTOFRANGE;
    *out = pos;
    return 0;
  }

  std::string tmsfText(int64_t pos) const {
    int t = trackAt(pos);
    int64_t off = pos - tracks[t - 1].start;
    int64_t s = off / kFramesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d:%02d", t, static_cast<int>(s / 60), static_cast<int>(s % 60),
                  static_cast<int>(off % kFramesPerSecond));
    return text;
  }

  // --- Commands ----------------------------------------------------------------------

  MCIERROR set(DWORD flags, MCI_SET_PARMS* p) override {
    if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_MISSING_PARAMETER;
    DWORD f = p->dwTimeFormat;
    if (f != MCI_FORMAT_MILLISECONDS && f != MCI_FORMAT_MSF && f != MCI_FORMAT_TMSF) return MCIERR_BAD_TIME_FORMAT;
    format = f;
    plat::logf("mci", "set device=%u timeformat=%s", id, formatName(f));
    return 0;
  }

  MCIERROR status(DWORD flags, MCI_STATUS_PARMS* p) override {
    if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
    const bool withTrack = (flags & MCI_TRACK) != 0;
    int t = withTrack ? static_cast<int>(p->dwTrack) : 0;
    if (withTrack && (p->dwTrack < 1 || p->dwTrack > static_cast<DWORD>(count()))) return MCIERR_OUTOFRANGE;
    DWORD_PTR value = 0;
    const char* item = "";
    uint64_t now = plat::clock::peekUs();
    switch (p->dwItem) {
      case MCI_STATUS_NUMBER_OF_TRACKS:
        item = "tracks";
        value = static_cast<DWORD>(count());
        break;
      case MCI_STATUS_LENGTH:
        item = "length";
        value = lengthValue(withTrack ? tracks[t - 1].length : discEnd);
        break;
      case MCI_STATUS_POSITION:
        item = "position";
        if (withTrack) {
          value = format == MCI_FORMAT_TMSF ? MCI_MAKE_TMSF(t, 0, 0, 0) : positionValue(tracks[t - 1].start);
        } else if (flags & MCI_STATUS_START) {
          value = positionValue(0);
        } else {
          value = positionValue(tl.at(now));
        }
        break;
      case MCI_STATUS_CURRENT_TRACK:
        item = "track";
        value = static_cast<DWORD>(trackAt(tl.at(now)));
        break;
      case MCI_STATUS_MODE:
        item = "mode";
        value = tl.playing ? MCI_MODE_PLAY : tl.paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
        break;
      case MCI_STATUS_MEDIA_PRESENT:
        item = "media";
        value = 1;
        break;
      case MCI_STATUS_READY:
        item = "ready";
        value = 1;
        break;
      case MCI_STATUS_TIME_FORMAT:
        item = "timeformat";
        value = format;
        break;
      case MCI_CDA_STATUS_TYPE_TRACK:
        if (!withTrack) return MCIERR_MISSING_PARAMETER;
        item = "type";
        value = tracks[t - 1].path.empty() ? MCI_CDA_TRACK_OTHER : MCI_CDA_TRACK_AUDIO;
        break;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
    p->dwReturn = value;
    if (withTrack) {
      plat::logf("mci", "status device=%u item=%s track=%d value=0x%x", id, item, t, static_cast<unsigned>(value));
    } else {
      plat::logf("mci", "status device=%u item=%s value=0x%x", id, item, static_cast<unsigned>(value));
    }
    return 0;
  }

  MCIERROR play(DWORD flags, MCI_PLAY_PARMS* p) override {
    uint64_t now = plat::clock::peekUs();
    int64_t from = tl.at(now);
    int64_t to = discEnd;
    if (flags & MCI_FROM) {
      if (MCIERROR r = toFrames(p->dwFrom, &from)) return r;
    }
    if (flags & MCI_TO) {
      if (MCIERROR r = toFrames(p->dwTo, &to)) return r;
    }
    // An empty range is refused, as a backwards one is: it would end (and notify)
    // the moment it starts, and a caller that replays on the notice would never rest.
    if (from >= to) return MCIERR_OUTOFRANGE;
    interrupt();
    dropVoice();
    tl.halt(now, false);
    tl.start(from, to, now);
    plat::logf("mci", "play device=%u from=%s to=%s notify=%d wait=%d", id, tmsfText(from).c_str(), tmsfText(to).c_str(),
               (flags & MCI_NOTIFY) ? 1 : 0, (flags & MCI_WAIT) ? 1 : 0);
    update(now);
    return 0;
  }

  MCIERROR pause() override {
    uint64_t now = plat::clock::peekUs();
    interrupt();
    dropVoice();
    tl.halt(now, true);
    plat::logf("mci", "pause device=%u at=%s", id, tmsfText(tl.position).c_str());
    return 0;
  }

  MCIERROR stop() override {
    uint64_t now = plat::clock::peekUs();
    interrupt();
    dropVoice();
    tl.halt(now, false);
    plat::logf("mci", "stop device=%u at=%s", id, tmsfText(tl.position).c_str());
    return 0;
  }

  void close() override {
    dropVoice();
    pcm.clear();
    pcm.shrink_to_fit();
  }

  bool playing() const override { return tl.playing; }

  uint64_t update(uint64_t now) override {
    if (!tl.playing) return UINT64_MAX;
    int64_t pos = tl.at(now);
    if (pos >= tl.to) {
      tl.halt(now, false);
      tl.position = tl.to;
      dropVoice();
      plat::logf("mci", "end device=%u at=%s", id, tmsfText(tl.position).c_str());
      finished();
      return UINT64_MAX;
    }
    if (decoding()) sound(pos);
    uint64_t due = tl.endUs();
    if (decoding() && voiceTrack != 0) {
      // The next track of the play starts its own voice.
      uint64_t next = tl.startUs + static_cast<uint64_t>((voiceEnd - tl.from) * 1000000 / kFramesPerSecond);
      due = std::min(due, next);
    }
    return due;
  }

 private:
  void dropVoice() {
    if (voice) plat::mixer::destroyVoice(voice);
    voice = nullptr;
    voiceTrack = 0;
  }

  // Reads a track's samples as 16-bit frames of one or two channels. The number of
  // frames the file's header claims is not trusted with the memory: a damaged header
  // may claim days of sound in a few bytes. A track that does not fit in the memory
  // is not decoded (it sounds as silence), and the program goes on.
  bool decode(int t) {
    if (decodedTrack == t) return true;
    decodedTrack = 0;
    pcm.clear();
    const Track& tr = tracks[t - 1];
    SF_INFO info{};
    SNDFILE* f = sf_open(tr.path.c_str(), SFM_READ, &info);
    if (!f) return false;
    const int ch = info.channels;
    const int outCh = ch >= 2 ? 2 : 1;
    try {
      std::vector<int16_t> block(static_cast<size_t>(4096) * ch);
      const int64_t claimed = std::min<int64_t>(info.frames, int64_t(info.samplerate) * kRoomSeconds);
      pcm.reserve(static_cast<size_t>(std::max<int64_t>(claimed, 0)) * outCh);
      for (;;) {
        sf_count_t n = sf_readf_short(f, block.data(), 4096);
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) {
          pcm.push_back(block[size_t(i) * ch]);
          if (outCh == 2) pcm.push_back(block[size_t(i) * ch + 1]);
        }
      }
    } catch (const std::bad_alloc&) {
      return tooLarge(f, tr);
    } catch (const std::length_error&) {
      return tooLarge(f, tr);
    }
    sf_close(f);
    decodedTrack = t;
    return true;
  }

  bool tooLarge(SNDFILE* f, const Track& tr) {
    sf_close(f);
    pcm.clear();
    pcm.shrink_to_fit();
    plat::logf("mci", "track too large file=%s", plat::quoted(tr.path).c_str());
    return false;
  }

  // The voice of the track under the position: made when the play enters a track.
  void sound(int64_t pos) {
    int t = trackAt(pos);
    if (voiceTrack == t) return;
    dropVoice();
    const Track& tr = tracks[t - 1];
    int64_t segmentEnd = std::min(tl.to, tr.start + tr.length);
    voiceTrack = t;
    voiceEnd = segmentEnd;
    if (tr.path.empty() || !decode(t)) return;  // a data track sounds as silence
    const int outCh = tr.channels >= 2 ? 2 : 1;
    int64_t total = static_cast<int64_t>(pcm.size()) / outCh;
    int64_t first = std::min<int64_t>(total, (pos - tr.start) * tr.rate / kFramesPerSecond);
    int64_t last = std::min<int64_t>(total, (segmentEnd - tr.start) * tr.rate / kFramesPerSecond);
    if (last <= first) return;
    plat::mixer::start();
    voice = plat::mixer::createVoice(reinterpret_cast<const uint8_t*>(pcm.data() + first * outCh),
                                     static_cast<uint32_t>(last - first), outCh, 16, static_cast<uint32_t>(tr.rate));
    if (!voice) return;
    plat::mixer::setAuxLine(voice, true);
    plat::mixer::play(voice, false);
  }
};

}  // namespace

MCIERROR openCdAudio(DWORD flags, const MCI_OPEN_PARMSA* p, std::unique_ptr<Device>* out) {
  const std::string& folder = plat::settings().cdFolder;
  if (folder.empty()) return MCIERR_CANNOT_LOAD_DRIVER;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return MCIERR_CANNOT_LOAD_DRIVER;
  std::map<int, std::string> files;
  while (dirent* e = readdir(dir)) {
    int n = trackNumber(e->d_name);
    if (!n) continue;
    auto it = files.find(n);
    if (it == files.end() || extensionRank(e->d_name) < extensionRank(it->second)) files[n] = e->d_name;
  }
  closedir(dir);
  if (files.empty()) return MCIERR_DEVICE_NOT_READY;

  auto cd = std::make_unique<CdAudio>();
  int last = files.rbegin()->first;
  cd->tracks.resize(static_cast<size_t>(last));
  int64_t at = 0;
  for (int t = 1; t <= last; ++t) {
    Track& tr = cd->tracks[t - 1];
    tr.start = at;
    tr.length = kDataTrackFrames;
    auto it = files.find(t);
    if (it != files.end()) {
      std::string path = folder + "/" + it->second;
      SF_INFO info{};
      if (SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info)) {
        sf_close(f);
        if (info.samplerate > 0 && info.channels > 0 && info.frames > 0) {
          tr.path = path;
          tr.rate = info.samplerate;
          tr.channels = info.channels;
          tr.frames = info.frames;
          tr.length = std::max<int64_t>(1, info.frames * kFramesPerSecond / info.samplerate);
        }
      } else {
        plat::logf("mci", "track unreadable file=%s", plat::quoted(path).c_str());
      }
    }
    at += tr.length;
  }
  cd->discEnd = at;
  *out = std::move(cd);
  return 0;
}

}  // namespace plat::mm::mci
