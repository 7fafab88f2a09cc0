#include "content/lorvantis/media.h"

#include <algorithm>

#include "content/formats/movie.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

namespace {

using content::formats::CdTrack;
using content::formats::TuneStyle;

// The movie's colours.
enum : uint8_t {
  kBlack = 0,
  kSky = 1,        // 1-16, darker upward
  kFar = 17,       // 17-18 the far skyline
  kNear = 19,      // 19-22 the near buildings
  kCar = 23,
  kCarLight = 24,  // the car's windows
  kLit = 25,       // 25-28 lit windows
  kRoad = 29,
  kLine = 30,
  kRed = 31,       // 31-32 the light bar's red, dim and bright
  kBlue = 33,      // 33-34 its blue
  kGold = 35,
  kWhite = 36,
  kStar = 37,
  kShadow = 38,
};

std::vector<uint32_t> moviePalette() {
  std::vector<uint32_t> p(39, 0);
  auto rgb = [](int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); };
  for (int i = 0; i < 16; ++i) p[kSky + i] = rgb(4 + i, 6 + i * 2, 24 + i * 4);
  p[kFar] = rgb(20, 24, 52);
  p[kFar + 1] = rgb(26, 30, 62);
  for (int i = 0; i < 4; ++i) p[kNear + i] = rgb(12 + i * 6, 14 + i * 6, 30 + i * 8);
  p[kCar] = rgb(36, 38, 46);
  p[kCarLight] = rgb(120, 150, 190);
  for (int i = 0; i < 4; ++i) p[kLit + i] = rgb(200 + i * 15, 150 + i * 20, 60 + i * 15);
  p[kRoad] = rgb(22, 22, 28);
  p[kLine] = rgb(170, 170, 150);
  p[kRed] = rgb(110, 10, 10);
  p[kRed + 1] = rgb(255, 40, 40);
  p[kBlue] = rgb(10, 20, 110);
  p[kBlue + 1] = rgb(60, 110, 255);
  p[kGold] = rgb(240, 190, 50);
  p[kWhite] = rgb(235, 235, 245);
  p[kStar] = rgb(150, 150, 190);
  p[kShadow] = rgb(0, 0, 0);
  return p;
}

uint32_t hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  return h ^ (h >> 13);
}

void movieFrame(int n, std::vector<uint32_t>* out) {
  constexpr int W = kMovieWidth, H = kMovieHeight, kHorizon = 150;
  std::vector<uint8_t> px(static_cast<size_t>(W * H), kBlack);
  auto set = [&](int x, int y, uint8_t c) {
    if (x >= 0 && x < W && y >= 0 && y < H) px[static_cast<size_t>(y * W + x)] = c;
  };
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < W; ++x) set(x, y, static_cast<uint8_t>(kSky + y * 16 / kHorizon));
  }
  for (int i = 0; i < 24; ++i) set(static_cast<int>(hash(i, 1) % W), static_cast<int>(hash(i, 2) % 70), kStar);
  // Two layers of buildings sliding past at their own speeds, the near one with windows.
  for (int layer = 0; layer < 2; ++layer) {
    const int speed = layer == 0 ? 1 : 4, unit = layer == 0 ? 24 : 40;
    const int shift = n * speed;
    for (int x = 0; x < W; ++x) {
      const int wx = x + shift, block = wx / unit, within = wx % unit;
      const uint32_t h = hash(static_cast<uint32_t>(block), static_cast<uint32_t>(layer + 7));
      if (within >= unit - (layer == 0 ? 2 : 4)) continue;  // the gap between two buildings
      const int top = layer == 0 ? 70 + static_cast<int>(h % 40) : 50 + static_cast<int>(h % 70);
      const uint8_t wall = layer == 0 ? static_cast<uint8_t>(kFar + h % 2) : static_cast<uint8_t>(kNear + h % 4);
      for (int y = top; y < kHorizon; ++y) {
        uint8_t c = wall;
        if (layer == 1 && within % 8 >= 3 && within % 8 < 6 && (y - top) % 10 >= 4 && (y - top) % 10 < 8 &&
            within < unit - 6 && hash(static_cast<uint32_t>(block * 64 + within / 8), static_cast<uint32_t>((y - top) / 10)) % 3 == 0) {
          c = static_cast<uint8_t>(kLit + h % 4);
        }
        set(x, y, c);
      }
    }
  }
  // The road, its centre line running toward the viewer.
  for (int y = kHorizon; y < H; ++y) {
    for (int x = 0; x < W; ++x) set(x, y, kRoad);
  }
  for (int x = -40; x < W + 40; x += 40) {
    const int at = x - (n * 8) % 40;
    for (int y = 182; y < 186; ++y) {
      for (int k = 0; k < 20; ++k) set(at + k, y, kLine);
    }
  }
  // The patrol car at the kerb, its light bar flashing red and blue in turn.
  for (int y = 156; y < 178; ++y) {
    for (int x = 110; x < 210; ++x) set(x, y, kCar);
  }
  for (int y = 160; y < 168; ++y) {
    for (int x = 122; x < 198; ++x) set(x, y, kCarLight);
  }
  const bool redOn = (n / 2) % 2 == 0;
  for (int y = 150; y < 156; ++y) {
    for (int x = 136; x < 160; ++x) set(x, y, redOn ? kRed + 1 : kRed);
    for (int x = 160; x < 184; ++x) set(x, y, redOn ? kBlue : kBlue + 1);
  }
  // The name, a letter every two frames from frame 20, then the line under it.
  const std::string name = "LORVANTIS";
  const int letters = std::clamp((n - 18) / 2, 0, static_cast<int>(name.size()));
  if (letters > 0) {
    constexpr int kScale = 5;
    const int full = static_cast<int>(name.size()) * 6 * kScale - kScale;
    const std::string shown = name.substr(0, static_cast<size_t>(letters));
    const int width = static_cast<int>(shown.size()) * 6 * kScale - kScale;
    pictureText(px, W, H, (W - full) / 2 + width / 2, 24, shown, kScale, kGold, kShadow);
  }
  if (n >= 40) pictureText(px, W, H, W / 2, 72, "CITY PATROL", 2, kWhite, kShadow);
  out->assign(px.begin(), px.end());
}

// The movie's sound: the siren as the car passes, then a chord under the name. One step
// is one frame (150 quarters a minute, four steps a quarter).
std::vector<int16_t> movieSound() {
  content::formats::Tune t;
  t.bpm = 150;
  t.steps = 200;  // played once
  content::formats::Voice siren{content::formats::Wave::Square, 40, 0, {}};
  for (int k = 0; k < 5; ++k) siren.notes.push_back({k * 4, 4, k % 2 ? 79 : 83, 120 - k * 18});
  content::formats::Voice chord{content::formats::Wave::Saw, 50, 900, {}};
  for (int p : {45, 57, 61, 64, 69}) chord.notes.push_back({20, 28, p, 110});
  content::formats::Voice lead{content::formats::Wave::Square, 40, 300, {}};
  lead.notes = {{20, 6, 69, 110}, {26, 4, 73, 100}, {30, 4, 76, 105}, {34, 14, 81, 115}};
  content::formats::Voice kick{content::formats::Wave::Kick, 120, 0, {{20, 1, 0, 127}, {34, 1, 0, 127}}};
  t.voices = {siren, chord, lead, kick};
  constexpr int kRate = 11025;
  return content::formats::renderTune(t, kRate, int64_t{kRate} * kMovieFrames / kMovieFps);
}

}  // namespace

std::string openingMovie() {
  content::formats::AviMovie m;
  m.width = kMovieWidth;
  m.height = kMovieHeight;
  m.fps = kMovieFps;
  m.frames = kMovieFrames;
  m.palette = moviePalette();
  m.frame = movieFrame;
  m.audioRate = 11025;
  m.audio = movieSound();
  return content::formats::writeAvi(m);
}

std::vector<CdTrack> cdTracks() {
  struct Piece {
    int track;
    TuneStyle style;
  };
  // bpm, root, minor, chords, seed, drums, lead, arpeggio, pad, ending
  const Piece pieces[] = {
      {2, {120, 60, false, {4, 0}, 2, 0, 1, true, true, true}},                 // the maker logo
      {3, {128, 57, true, {0, 5, 3, 4}, 3, 2, 2, true, false, false}},          // the attract
      {4, {100, 62, true, {0, 5, 2, 6, 4, 0}, 4, 1, 1, false, true, true}},     // the opening cut-scene
      {5, {112, 52, true, {0, 0, 5, 4}, 5, 1, 0, true, true, false}},           // the stage select
      {6, {140, 57, true, {0, 5, 6, 4}, 6, 2, 2, true, false, false}},          // stage 1
      {7, {132, 52, true, {0, 3, 5, 4}, 7, 2, 2, true, false, false}},          // stage 2
      {8, {148, 60, true, {0, 6, 5, 6}, 8, 2, 2, true, false, false}},          // stage 3
      {9, {156, 50, true, {0, 1, 0, 6}, 9, 2, 2, true, false, false}},          // GORM
      {10, {150, 53, true, {0, 5, 1, 4}, 10, 2, 2, true, false, false}},        // VARK
      {11, {160, 55, true, {0, 6, 5, 4}, 11, 2, 2, true, false, false}},        // BOSS
      {12, {164, 58, true, {0, 1, 5, 4}, 12, 2, 2, true, true, false}},         // SKAR
      {13, {96, 53, false, {0, 4, 5, 3, 4, 0}, 13, 1, 1, true, true, true}},    // the ending
      {14, {132, 55, false, {3, 4, 0}, 14, 1, 2, true, false, true}},           // the stage clear
      {15, {84, 57, true, {5, 4, 0}, 15, 0, 1, false, true, true}},             // the game over
      {16, {120, 60, false, {0, 5, 3, 4}, 16, 1, 1, true, true, false}},        // the name entry
      {17, {124, 62, false, {0, 4, 5, 3}, 17, 1, 1, true, false, false}},       // training
      {18, {144, 55, true, {0, 3, 4, 4}, 18, 2, 2, true, false, false}},        // versus
  };
  std::vector<CdTrack> out;
  for (const Piece& p : pieces) out.push_back(content::formats::cdTrack(p.track, p.style, kCdRate, 2000));
  return out;
}

}  // namespace content::lorvantis
