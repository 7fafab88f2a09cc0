// The movie device: an AVI file read with FFmpeg (libavformat, libavcodec,
// libswscale). The movie has a window of its own (a child of the program's when a
// parent is named); plays run on the clock and, when media are decoded, its frames
// are shown inside that window's rectangle (the backend's overlay) and its sound
// goes through the mixer.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mm/ffmpeg.h"
#include "platform/mm/mci_internal.h"
#include "platform/mm/mixer.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::mm::mci {

namespace {

using win::HWND;
using win::RECT;

// openMovie registers this class at every open and makes each movie's window from it.
constexpr char kWindowClass[] = "PlatMovieWindow";

// The window draws nothing of the movie itself: the picture arrives through the backend's overlay,
// and show() picks up a move or a resize at the next update.
win::LRESULT movieWindowProc(HWND hwnd, UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// FFmpeg, set when the first movie opens (every Movie is made after it).
const ffmpeg::Api* ff = nullptr;

// Samples of any decoded audio format as 16-bit frames of `channels` (1 or 2).
void appendSamples(const AVFrame* f, int channels, std::vector<int16_t>* out) {
  // `ff` must be set before this runs. Each source frame yields exactly `channels` values, even in
  // an unknown format, so the sound keeps its length.
  const int n = f->nb_samples;
  const int srcCh = f->ch_layout.nb_channels;
  const AVSampleFormat fmt = static_cast<AVSampleFormat>(f->format);
  const bool planar = ff->av_sample_fmt_is_planar(fmt) != 0;
  const AVSampleFormat packed = ff->av_get_packed_sample_fmt(fmt);
  auto sample = [&](int i, int c) -> int32_t {
    // A mono source asked for two channels repeats its only channel, and with more than two source
    // channels just the first ones asked for are used.
    c = std::min(c, srcCh - 1);
    const uint8_t* base = planar ? f->extended_data[c] : f->extended_data[0];
    // Planar formats keep one buffer per channel, packed ones interleave: in packed stereo, frame
    // 10 of channel 1 is at index 10 * 2 + 1 = 21.
    size_t index = planar ? size_t(i) : size_t(i) * srcCh + c;
    switch (packed) {
      // Unsigned 8-bit sound has its silence at 128, so 128 becomes 0 and 200 becomes 72 * 256 =
      // 18432.
      case AV_SAMPLE_FMT_U8: return (int32_t(base[index]) - 128) << 8;
      case AV_SAMPLE_FMT_S16: {
        int16_t v;
        std::memcpy(&v, base + index * 2, 2);
        return v;
      }
      case AV_SAMPLE_FMT_S32: {
        int32_t v;
        std::memcpy(&v, base + index * 4, 4);
        // Keeps the upper 16 of the 32 bits.
        return v >> 16;
      }
      case AV_SAMPLE_FMT_FLT: {
        float v;
        std::memcpy(&v, base + index * 4, 4);
        // The clamp comes before the scaling because decoded floats may go beyond 1.0, and the
        // later cast to 16 bits would wrap them into loud noise.
        return static_cast<int32_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
      }
      case AV_SAMPLE_FMT_DBL: {
        double v;
        std::memcpy(&v, base + index * 8, 8);
        return static_cast<int32_t>(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0));
      }
      default: return 0;
    }
  };
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < channels; ++c) out->push_back(static_cast<int16_t>(sample(i, c)));
  }
}

// A movie keeps time in milliseconds on `tl`, and the picture follows that clock: update() asks
// advanceVideo() for the frame due now, convert() turns it into `rgb`, and show() hands `rgb` to
// the overlay. The sound is one voice over the whole track, repositioned by play(). Without
// decoding the same clock still runs, so positions, ends and notifications work with no picture or
// sound.
class Movie final : public Device {
 public:
  std::string hostPath;
  // Affects only the values exchanged with the program (toValue, toMs); a change in mid-play
  // leaves the timeline alone.
  DWORD format = MCI_FORMAT_FRAMES;
  Timeline tl;  // milliseconds
  int64_t lengthMs = 0;
  // Stays at this value when the file gives no usable rate, as with a sound-only file, so the
  // frame conversions never divide by zero.
  double fps = 15.0;
  int width = 0;
  int height = 0;
  HWND wnd = nullptr;  // the movie's window

  // Decoding (only when media are decoded).
  AVFormatContext* fmt = nullptr;
  int videoStream = -1;
  AVCodecContext* video = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* pending = nullptr;  // decoded, not yet due
  // True while `pending` holds a frame that advanceVideo() has not taken; `pendingMs` is
  // meaningful only then.
  bool havePending = false;
  int64_t pendingMs = 0;
  bool videoEnded = false;
  // -1 means that no frame has been taken since the open or the last seek; advanceVideo() then
  // accepts the next frame whatever its time.
  int64_t shownMs = -1;  // the frame in `rgb`
  std::vector<uint32_t> rgb;
  // These three remember the last overlay call, so that show() can skip a call that would change
  // nothing.
  bool shownVisible = false;
  RECT shownRect{};
  HWND shownTop = nullptr;
  std::vector<int16_t> pcm;
  int audioRate = 0;
  int audioChannels = 0;
  plat::mixer::Voice* voice = nullptr;

  Movie() { tl.unitsPerSecond = 1000; }
  ~Movie() override { release(); }

  // Rounded to the nearest frame: 10010 ms at 30000/1001 frames per second gives 300.
  int64_t frames() const { return static_cast<int64_t>(std::llround(lengthMs * fps / 1000.0)); }
  DWORD toValue(int64_t msValue) const {
    if (format == MCI_FORMAT_MILLISECONDS) return static_cast<DWORD>(msValue);
    // Rounds down, since a frame lasts until the next one begins: at 15 fps, 1050 ms is 15.75 and
    // reports frame 15. The minimum keeps the result within the frame count.
    return static_cast<DWORD>(std::min<int64_t>(frames(), static_cast<int64_t>(std::floor(msValue * fps / 1000.0))));
  }
  MCIERROR toMs(DWORD value, int64_t* out) const {
    int64_t v = format == MCI_FORMAT_MILLISECONDS ? int64_t(value)
                                                   : static_cast<int64_t>(std::llround(double(value) * 1000.0 / fps));
    // Frames are checked against the frame count and not the milliseconds, because rounding can
    // put the last frame just past the end. With 990 ms at 15 fps there are 15 frames, and frame
    // 15 works out at 1000 ms; it is accepted and cut to 990 below.
    if (format == MCI_FORMAT_FRAMES && int64_t(value) > frames()) return MCIERR_OUTOFRANGE;
    if (v > lengthMs) {
      if (format == MCI_FORMAT_FRAMES) v = lengthMs;
      else return MCIERR_OUTOFRANGE;
    }
    *out = v;
    return 0;
  }

  // --- Commands ----------------------------------------------------------------------

  MCIERROR set(DWORD flags, MCI_SET_PARMS* p) override {
    if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_MISSING_PARAMETER;
    if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS && p->dwTimeFormat != MCI_FORMAT_FRAMES) {
      return MCIERR_BAD_TIME_FORMAT;
    }
    format = p->dwTimeFormat;
    plat::logf("mci", "set device=%u timeformat=%s", id, formatName(format));
    return 0;
  }

  MCIERROR status(DWORD flags, MCI_STATUS_PARMS* p) override {
    if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
    uint64_t now = plat::clock::peekUs();
    DWORD_PTR value = 0;
    const char* item = "";
    switch (p->dwItem) {
      case MCI_STATUS_LENGTH:
        item = "length";
        value = toValue(lengthMs);
        break;
      case MCI_STATUS_POSITION:
        item = "position";
        value = (flags & MCI_STATUS_START) ? 0 : toValue(tl.at(now));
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
      case MCI_ANIM_STATUS_HWND:
      case MCI_DGV_STATUS_HWND:
        item = "window";
        // The program can destroy the window itself, or lose it along with the parent, so the
        // handle is checked before it is given out.
        value = reinterpret_cast<DWORD_PTR>(win::IsWindow(wnd) ? wnd : nullptr);
        break;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
    p->dwReturn = value;
    plat::logf("mci", "status device=%u item=%s value=0x%x", id, item, static_cast<unsigned>(value));
    return 0;
  }

  MCIERROR play(DWORD flags, MCI_PLAY_PARMS* p) override {
    uint64_t now = plat::clock::peekUs();
    // Without MCI_FROM the play goes on from the current position, which is how a paused movie
    // resumes.
    int64_t from = tl.at(now);
    int64_t to = lengthMs;
    if (flags & MCI_FROM) {
      if (MCIERROR r = toMs(p->dwFrom, &from)) return r;
    }
    if (flags & MCI_TO) {
      if (MCIERROR r = toMs(p->dwTo, &to)) return r;
    }
    // All checks come before interrupt(), so a refused play leaves the running one and its
    // notification untouched. An equal `from` and `to` is accepted here, unlike on the CD device,
    // and the update() below ends that play at once.
    if (from > to) return MCIERR_OUTOFRANGE;
    interrupt();
    tl.halt(now, false);
    tl.start(from, to, now);
    // Shows the window without activating it, so the program keeps the focus.
    if (win::IsWindow(wnd)) win::ShowWindow(wnd, win::SW_SHOWNA);
    plat::logf("mci", "play device=%u from=%lldms to=%lldms notify=%d wait=%d", id, static_cast<long long>(from),
               static_cast<long long>(to), (flags & MCI_NOTIFY) ? 1 : 0, (flags & MCI_WAIT) ? 1 : 0);
    if (decoding()) {
      // Must come before update(), which would otherwise judge the frames left from the old
      // position against the new time.
      seekVideo(from);
      if (voice) {
        // The voice counts in sample frames: 1500 ms at 44100 Hz is frame 66150.
        plat::mixer::setPosition(voice, static_cast<uint32_t>(from * audioRate / 1000));
        plat::mixer::play(voice, false);
      }
    }
    update(now);
    return 0;
  }

  MCIERROR pause() override { return halt(true); }
  MCIERROR stop() override { return halt(false); }

  MCIERROR window(DWORD flags, MCI_ANIM_WINDOW_PARMSA* p) override {
    if (!(flags & MCI_ANIM_WINDOW_STATE)) return MCIERR_UNSUPPORTED_FUNCTION;
    if (!win::IsWindow(wnd)) return MCIERR_NO_WINDOW;
    win::ShowWindow(wnd, static_cast<int>(p->nCmdShow));
    plat::logf("mci", "window device=%u state=%u", id, p->nCmdShow);
    // Brings the overlay in line with the new window state at once, also when nothing is playing.
    update(plat::clock::peekUs());
    return 0;
  }

  // The overlay goes first, while the window handles it was placed by still exist. The destructor
  // calls only release(), so the window is destroyed here and not there.
  void close() override {
    hideOverlay();
    if (win::IsWindow(wnd)) win::DestroyWindow(wnd);
    wnd = nullptr;
    release();
  }

  bool playing() const override { return tl.playing; }

  uint64_t update(uint64_t now) override {
    uint64_t due = UINT64_MAX;
    if (tl.playing) {
      int64_t pos = tl.at(now);
      if (pos >= tl.to) {
        tl.halt(now, false);
        // The clock is usually a little past the end by now; this puts the position exactly on
        // `to`, for status and for a next play without MCI_FROM.
        tl.position = tl.to;
        if (voice) plat::mixer::stop(voice);
        plat::logf("mci", "end device=%u at=%lldms", id, static_cast<long long>(tl.position));
        if (decoding()) advanceVideo(tl.position);
        show();
        // Comes last, when the timeline, sound and picture have all settled in their final state.
        finished();
        return UINT64_MAX;
      }
      due = tl.endUs();
      if (decoding()) {
        advanceVideo(pos);
        // Wakes when the waiting frame is due: a play from 2000 ms with a frame at 2066 ms asks
        // for 66000 us after its start. The max keeps a frame that lies before `from` from
        // becoming a huge unsigned time.
        if (havePending) due = std::min(due, tl.startUs + static_cast<uint64_t>(std::max<int64_t>(0, pendingMs - tl.from)) * 1000);
      }
    }
    // Runs even when nothing plays, so the still picture follows its window when that is moved,
    // hidden or shown.
    show();
    return due;
  }

  // --- Decoding ----------------------------------------------------------------------

  bool openDecoder() {
    // A failure may leave some of the members allocated; release() frees whatever was reached.
    if (ff->avformat_open_input(&fmt, hostPath.c_str(), nullptr, nullptr) != 0) return false;
    if (ff->avformat_find_stream_info(fmt, nullptr) < 0) return false;
    videoStream = ff->av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    packet = ff->av_packet_alloc();
    pending = ff->av_frame_alloc();
    if (!packet || !pending) return false;
    // A file with sound only is fine: `video` stays null, and seekVideo(), advanceVideo() and
    // decodeNext() then do nothing.
    if (videoStream < 0) return true;
    const AVCodecParameters* par = fmt->streams[videoStream]->codecpar;
    const AVCodec* codec = ff->avcodec_find_decoder(par->codec_id);
    if (!codec) return false;
    video = ff->avcodec_alloc_context3(codec);
    if (!video || ff->avcodec_parameters_to_context(video, par) < 0 ||
        ff->avcodec_open2(video, codec, nullptr) < 0) {
      return false;
    }
    return true;
  }

  // The whole sound track, decoded once, as one voice.
  void loadSound() {
    // Opens the file a second time, because reading to the end for the sound would use up the
    // packets that `fmt` has yet to deliver for the picture. Any failure leaves `voice` null, and
    // the movie plays silently.
    AVFormatContext* afmt = nullptr;
    if (ff->avformat_open_input(&afmt, hostPath.c_str(), nullptr, nullptr) != 0) return;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = ff->av_packet_alloc();
    AVFrame* frame = ff->av_frame_alloc();
    int stream = -1;
    if (ff->avformat_find_stream_info(afmt, nullptr) >= 0 && pkt && frame) {
      stream = ff->av_find_best_stream(afmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (stream >= 0) {
      const AVCodecParameters* par = afmt->streams[stream]->codecpar;
      const AVCodec* codec = ff->avcodec_find_decoder(par->codec_id);
      if (codec) dec = ff->avcodec_alloc_context3(codec);
      if (dec && (ff->avcodec_parameters_to_context(dec, par) < 0 || ff->avcodec_open2(dec, codec, nullptr) < 0)) {
        ff->avcodec_free_context(&dec);
      }
    }
    if (dec) {
      audioRate = dec->sample_rate;
      audioChannels = dec->ch_layout.nb_channels >= 2 ? 2 : 1;
      auto drain = [&] {
        while (ff->avcodec_receive_frame(dec, frame) == 0) {
          appendSamples(frame, audioChannels, &pcm);
          ff->av_frame_unref(frame);
        }
      };
      while (ff->av_read_frame(afmt, pkt) >= 0) {
        // Draining after each packet empties the decoder's output, so it can take the next packet.
        if (pkt->stream_index == stream && ff->avcodec_send_packet(dec, pkt) == 0) drain();
        ff->av_packet_unref(pkt);
      }
      // A null packet tells the decoder that the input is over, and the last drain collects the
      // frames it still held.
      ff->avcodec_send_packet(dec, nullptr);
      drain();
      ff->avcodec_free_context(&dec);
    }
    ff->av_frame_free(&frame);
    ff->av_packet_free(&pkt);
    ff->avformat_close_input(&afmt);
    if (audioRate > 0 && pcm.size() >= static_cast<size_t>(audioChannels)) {
      plat::mixer::start();
      voice = plat::mixer::createVoice(reinterpret_cast<const uint8_t*>(pcm.data()),
                                       static_cast<uint32_t>(pcm.size() / audioChannels), audioChannels, 16,
                                       static_cast<uint32_t>(audioRate));
    }
  }

  int64_t frameMs(const AVFrame* f) const {
    const AVStream* s = fmt->streams[videoStream];
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = f->pts;
    // With no timestamp at all, the frame is placed one frame time after the last one taken: at 15
    // fps, 66 ms later.
    if (ts == AV_NOPTS_VALUE) return shownMs + static_cast<int64_t>(1000.0 / fps);
    // Streams may begin at a time other than zero; subtracting the start makes the first frame
    // match position 0 of the timeline. seekVideo() adds the same start back.
    int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    return ff->av_rescale_q(ts - start, s->time_base, AVRational{1, 1000});
  }

  // The next decoded frame into `pending`; false at the end of the video.
  bool decodeNext() {
    if (!video || videoEnded) return false;
    for (;;) {
      int r = ff->avcodec_receive_frame(video, pending);
      if (r == 0) return true;
      // EAGAIN means that the decoder wants more input. Any other result, the end or an error,
      // finishes the video until a seek clears `videoEnded`.
      if (r != AVERROR(EAGAIN)) {
        videoEnded = true;
        return false;
      }
      int got = ff->av_read_frame(fmt, packet);
      if (got < 0) {
        ff->avcodec_send_packet(video, nullptr);  // drain what the decoder holds
        // The decoder now hands out its remaining frames one per call and then reports the end,
        // which leaves the loop above.
        continue;
      }
      // Packets of other streams are dropped here; loadSound() reads the sound on its own.
      if (packet->stream_index == videoStream) ff->avcodec_send_packet(video, packet);
      ff->av_packet_unref(packet);
    }
  }

  // Shows the last frame due at `targetMs`.
  void advanceVideo(int64_t targetMs) {
    if (!video) return;
    bool fresh = false;
    // `take` holds the newest frame that is due while `pending` looks one ahead. When several are
    // due, all are decoded but only the last is converted: with frames at 0, 66 and 133 ms and a
    // target of 100, the one at 66 is shown and 133 stays pending.
    AVFrame* take = ff->av_frame_alloc();
    if (!take) return;
    for (;;) {
      if (!havePending) {
        if (!decodeNext()) break;
        havePending = true;
        pendingMs = frameMs(pending);
      }
      if (pendingMs > targetMs && shownMs >= 0) break;
      // av_frame_move_ref needs an empty destination, so the frame passed over is let go first.
      ff->av_frame_unref(take);
      ff->av_frame_move_ref(take, pending);
      havePending = false;
      shownMs = pendingMs;
      fresh = true;
      if (pendingMs > targetMs) break;  // the very first frame shows at once
    }
    if (fresh) convert(take);
    ff->av_frame_free(&take);
  }

  void seekVideo(int64_t targetMs) {
    if (!video) return;
    int64_t ahead = havePending ? pendingMs : shownMs;
    // Seeking is skipped for a short step forward: with 4000 shown and 4066 pending, a target of
    // 4900 is reached by decoding on, while 3000 or 6000 needs a seek.
    if (shownMs >= 0 && targetMs >= shownMs && targetMs <= ahead + 1000) return;  // decoding forward is enough
    const AVStream* s = fmt->streams[videoStream];
    int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    int64_t ts = start + ff->av_rescale_q(targetMs, AVRational{1, 1000}, s->time_base);
    // Lands on a key frame at or before the target, since decoding can only begin there.
    // advanceVideo() then decodes up to the target itself.
    ff->av_seek_frame(fmt, videoStream, ts, AVSEEK_FLAG_BACKWARD);
    // The decoder still holds frames and references from the old place, which must not mix with
    // the new packets.
    ff->avcodec_flush_buffers(video);
    havePending = false;
    videoEnded = false;
    shownMs = -1;
  }

  void convert(const AVFrame* f) {
    if (f->width <= 0 || f->height <= 0) return;
    // The context is reused while size and format stay the same and replaced when they change, so
    // the result must go back into `sws`.
    sws = ff->sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                   f->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) return;
    rgb.assign(static_cast<size_t>(f->width) * f->height, 0);
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(rgb.data()), nullptr, nullptr, nullptr};
    // Four bytes per pixel with no padding between rows; show() relies on the same pitch.
    int dstPitch[4] = {f->width * 4, 0, 0, 0};
    ff->sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstPitch);
    // Set together with `rgb`, so the size given to the overlay fits the buffer even if the video
    // changes its size midway.
    width = f->width;
    height = f->height;
    shownTop = nullptr;  // forces the overlay to be handed over again
  }

  // --- The window ----------------------------------------------------------------------

  // The top-level window above the movie window and the movie window's client
  // rectangle in that window's client coordinates.
  bool placement(HWND* top, RECT* rect) const {
    if (!win::IsWindow(wnd) || !win::IsWindowVisible(wnd)) return false;
    HWND t = wnd;
    while (win::GetParent(t)) t = win::GetParent(t);
    win::RECT client;
    win::GetClientRect(wnd, &client);
    win::POINT a{0, 0}, b{0, 0};
    // Both client origins are taken in screen coordinates and subtracted. With the movie at (110,
    // 130) and the top window at (100, 100), a 320x240 client area gives the rectangle 10, 30,
    // 330, 270.
    win::ClientToScreen(wnd, &a);
    win::ClientToScreen(t, &b);
    *top = t;
    *rect = RECT{a.x - b.x, a.y - b.y, a.x - b.x + client.right, a.y - b.y + client.bottom};
    return true;
  }

  void show() {
    if (!decoding()) return;
    HWND top = nullptr;
    RECT rect{};
    bool visible = !rgb.empty() && placement(&top, &rect);
    if (!visible) {
      hideOverlay();
      return;
    }
    // Same window, same rectangle and no new frame: nothing to hand over. A new frame gets past
    // this because convert() clears `shownTop`.
    if (shownVisible && top == shownTop && std::memcmp(&rect, &shownRect, sizeof rect) == 0) return;
    // The movie window now sits under another top-level window, so the picture is taken off the
    // former one first.
    if (shownVisible && top != shownTop && shownTop) plat::backend::current().overlay(shownTop, nullptr, nullptr);
    plat::backend::Picture pic;
    pic.pixels = reinterpret_cast<const uint8_t*>(rgb.data());
    pic.width = width;
    pic.height = height;
    pic.pitch = width * 4;
    pic.bpp = 32;
    plat::backend::current().overlay(top, &pic, &rect);
    shownVisible = true;
    shownTop = top;
    shownRect = rect;
  }

  void hideOverlay() {
    if (shownVisible && shownTop && win::IsWindow(shownTop)) plat::backend::current().overlay(shownTop, nullptr, nullptr);
    shownVisible = false;
    shownTop = nullptr;
  }

 private:
  // Pause and stop differ only in the flag kept for the status mode and in the log. Both keep the
  // position and leave the last picture on view.
  MCIERROR halt(bool pause) {
    uint64_t now = plat::clock::peekUs();
    interrupt();
    tl.halt(now, pause);
    if (voice) plat::mixer::stop(voice);
    plat::logf("mci", "%s device=%u at=%lldms", pause ? "pause" : "stop", id, static_cast<long long>(tl.position));
    return 0;
  }

  void release() {
    // The voice was made from a pointer into `pcm`, so it goes before the samples do. The function
    // may run twice, from close() and then the destructor, and also before `ff` is set; both work
    // because each freed pointer is null afterwards and null ones are skipped.
    if (voice) plat::mixer::destroyVoice(voice);
    voice = nullptr;
    if (sws) ff->sws_freeContext(sws);
    sws = nullptr;
    if (video) ff->avcodec_free_context(&video);
    if (pending) ff->av_frame_free(&pending);
    if (packet) ff->av_packet_free(&packet);
    if (fmt) ff->avformat_close_input(&fmt);
    pcm.clear();
    rgb.clear();
  }
};

}  // namespace

// Checks go from cheap to costly, and `*out` is set only at the very end. An early return lets the
// Movie's destructor clean up, except for the window, which has to be destroyed by hand.
MCIERROR openMovie(DWORD flags, const MCI_ANIM_OPEN_PARMSA* p, std::unique_ptr<Device>* out) {
  auto m = std::make_unique<Movie>();
  m->hostPath = win::HostPath(p->lpstrElementName);
  if (access(m->hostPath.c_str(), R_OK) != 0) return MCIERR_FILE_NOT_FOUND;
  ff = ffmpeg::api();
  if (!ff) return MCIERR_CANNOT_LOAD_DRIVER;
  HWND parent = (flags & MCI_ANIM_OPEN_PARENT) ? p->hWndParent : nullptr;
  if ((flags & MCI_ANIM_OPEN_PARENT) && !win::IsWindow(parent)) return MCIERR_NO_WINDOW;

  // What the file holds: its size and length (read in every backend).
  AVFormatContext* info = nullptr;
  if (ff->avformat_open_input(&info, m->hostPath.c_str(), nullptr, nullptr) != 0) return MCIERR_INVALID_FILE;
  if (ff->avformat_find_stream_info(info, nullptr) < 0) {
    ff->avformat_close_input(&info);
    return MCIERR_INVALID_FILE;
  }
  int vs = ff->av_find_best_stream(info, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int as = ff->av_find_best_stream(info, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (vs < 0 && as < 0) {
    ff->avformat_close_input(&info);
    return MCIERR_INVALID_FILE;
  }
  int64_t lengthMs = -1;
  if (vs >= 0) {
    const AVStream* s = info->streams[vs];
    m->width = s->codecpar->width;
    m->height = s->codecpar->height;
    // The average rate is preferred, with the stream's base rate as the substitute; 30000/1001
    // becomes about 29.97.
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) m->fps = av_q2d(rate);
    // The length comes from the first source that has one: the stream's duration, its frame count
    // (150 frames at 15 fps are 10000 ms), then the duration of the whole file.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
      lengthMs = ff->av_rescale_q(s->duration, s->time_base, AVRational{1, 1000});
    } else if (s->nb_frames > 0) {
      lengthMs = static_cast<int64_t>(std::llround(s->nb_frames * 1000.0 / m->fps));
    }
  }
  if (lengthMs < 0 && info->duration != AV_NOPTS_VALUE && info->duration > 0) {
    // The container's duration is in microseconds: 12500000 becomes 12500 ms.
    lengthMs = ff->av_rescale(info->duration, 1000, AV_TIME_BASE);
  }
  ff->avformat_close_input(&info);
  // A file of unknown length still opens, but a play of it ends as soon as it starts.
  if (lengthMs < 0) lengthMs = 0;
  m->lengthMs = lengthMs;

  // The window the movie plays in, hidden until a play shows it.
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = movieWindowProc;
  wc.lpszClassName = kWindowClass;
  // The result is ignored because registering fails from the second movie on, and the class from
  // the first one serves as well.
  win::RegisterClassA(&wc);  // it may exist already
  DWORD style = (flags & MCI_ANIM_OPEN_WS) ? p->dwStyle : 0;
  // Child and popup styles exclude each other, so whichever the program passed, the parent
  // decides: a child with one, a popup without.
  style = parent ? ((style | win::WS_CHILD) & ~win::WS_POPUP) : ((style | win::WS_POPUP) & ~win::WS_CHILD);
  int w = m->width > 0 ? m->width : 320;
  int h = m->height > 0 ? m->height : 240;
  // Created without WS_VISIBLE even when the program asked for it; the next step then shows the
  // window without taking the focus.
  m->wnd = win::CreateWindowExA(0, kWindowClass, "", style & ~win::WS_VISIBLE, 0, 0, w, h, parent, nullptr, nullptr,
                                   nullptr);
  if (!m->wnd) return MCIERR_CREATEWINDOW;
  if (style & win::WS_VISIBLE) win::ShowWindow(m->wnd, win::SW_SHOWNA);

  if (decoding()) {
    if (!m->openDecoder()) {
      win::DestroyWindow(m->wnd);
      m->wnd = nullptr;
      return MCIERR_INVALID_FILE;
    }
    m->loadSound();
  }
  plat::logf("mci", "movie file=%s size=%dx%d length=%lldms frames=%lld", plat::quoted(m->hostPath).c_str(), m->width,
             m->height, static_cast<long long>(m->lengthMs), static_cast<long long>(m->frames()));
  *out = std::move(m);
  return 0;
}

}  // namespace plat::mm::mci
