#include "content/arena/panorama_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace content::arena {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Of the picture's height: the screen's centre row (291 of 480) over the
// picture's 416 rows, where the view's horizon lies when the camera looks level.
constexpr double kHorizon = 0.70;

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}
uint32_t mix(uint32_t a, uint32_t b, double t) {
  auto ch = [&](int s) {
    const int x = static_cast<int>((a >> s) & 0xFF), y = static_cast<int>((b >> s) & 0xFF);
    return static_cast<int>(std::lround(x + (y - x) * t));
  };
  return rgb(ch(16), ch(8), ch(0));
}

double hash1(int i, int seed) {
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(seed) * 40503u;
  h = (h ^ (h >> 15)) * 2246822519u;
  h ^= h >> 13;
  return (h & 0xFFFFFF) / 16777216.0;
}
double hash2(int x, int y, int seed) {
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  return hash1(static_cast<int>(h), seed);
}
// Periodic smooth noise round the turn: `cells` features per turn, 0-1.
double waveAt(double u, int cells, int seed) {
  const double f = u * cells;
  const int i = static_cast<int>(std::floor(f));
  const double t = f - i;
  const double a = hash1(((i % cells) + cells) % cells, seed), b = hash1((((i + 1) % cells) + cells) % cells, seed);
  const double s = t * t * (3 - 2 * t);
  return a + (b - a) * s;
}
// The same, remembered for the column being drawn (the picture is drawn column
// by column, and most shapes ask the same of every pixel of a column).
double wave(double u, int cells, int seed) {
  struct Slot {
    double u = -1;
    int cells = 0, seed = 0;
    double value = 0;
  };
  static Slot slots[128];
  Slot& s = slots[static_cast<uint32_t>(cells * 131 + seed * 7) & 127];
  if (s.u != u || s.cells != cells || s.seed != seed) s = {u, cells, seed, waveAt(u, cells, seed)};
  return s.value;
}
double ridge(double u, int cells, int seed) {
  return 0.55 * wave(u, cells, seed) + 0.3 * wave(u, cells * 3, seed + 1) + 0.15 * wave(u, cells * 9, seed + 2);
}
// Ordered dither, 4 x 4, -0.5 to 0.5.
double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}

// The picture's palette entries, by purpose (relative to entry 54).
enum : int { kSky = 0, kSkyShades = 16, kFar = 16, kMid = 24, kNear = 32, kGround = 40, kShades = 8, kAccent = 48 };

struct Where {
  double u, v;  // round the turn (0-1) and down the picture (0-1)
  int x, y;     // the pixel
  int w, h;     // the picture's size
};

// A ramp's entry for a level 0-1 (dithered).
int level(int first, int count, double t, const Where& p) {
  const int i = static_cast<int>(std::floor(std::clamp(t, 0.0, 1.0) * (count - 1) + 0.5 + bayer(p.x, p.y) * 0.9));
  return kPanoramaFirstColour + first + std::clamp(i, 0, count - 1);
}
int accent(int k) { return kPanoramaFirstColour + kAccent + k; }

struct Scene {
  ColourTable colours{};
  // A layer answers the entry it shows at a place, or -1; it draws nothing
  // higher than `top` above the horizon (fractions of the picture's height).
  struct Layer {
    double top;
    std::function<int(const Where&)> draw;
  };
  std::vector<Layer> layers;  // nearest first
  void add(double top, std::function<int(const Where&)> draw) { layers.push_back({top, std::move(draw)}); }
};

void ramp(ColourTable& t, int first, int count, uint32_t from, uint32_t to) {
  for (int i = 0; i < count; ++i) t[static_cast<size_t>(kPanoramaFirstColour + first + i)] = mix(from, to, count > 1 ? double(i) / (count - 1) : 0.0);
}

// The sky from its top to the horizon, and the ground from the horizon down,
// its last rows one colour (the floor fill's).
int skyOf(const Where& p) { return level(kSky, kSkyShades, p.v / kHorizon, p); }
int groundOf(const Where& p) {
  if (p.v > 0.93) return kPanoramaFirstColour + kGround + kShades - 1;
  return level(kGround, kShades, (p.v - kHorizon) / (0.93 - kHorizon), p);
}

// A silhouette's top above the horizon (fraction of the height) at u.
bool below(const Where& p, double top) { return p.v >= kHorizon - top && p.v < kHorizon + 0.002; }

// --- Stage 1: a temple at dusk ----------------------------------------------------------------------

Scene templeDusk() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(44, 30, 92), rgb(250, 156, 76));
  ramp(s.colours, kFar, 8, rgb(72, 52, 104), rgb(140, 96, 132));
  ramp(s.colours, kMid, 8, rgb(40, 18, 18), rgb(112, 46, 34));
  ramp(s.colours, kNear, 8, rgb(70, 60, 56), rgb(214, 204, 184));
  ramp(s.colours, kGround, 8, rgb(132, 120, 104), rgb(92, 84, 76));
  s.colours[accent(0)] = rgb(255, 236, 170);
  s.colours[accent(1)] = rgb(255, 196, 110);
  s.colours[accent(2)] = rgb(28, 46, 30);  // trees
  s.colours[accent(3)] = rgb(44, 70, 40);
  s.colours[accent(4)] = rgb(230, 180, 60);  // lanterns
  // The wall along the courtyard, its tiled roof and posts.
  s.add(0.08, [](const Where& p) {
    if (!below(p, 0.075)) return -1;
    const double t = (kHorizon - p.v) / 0.075;
    if (t > 0.8) return kPanoramaFirstColour + kMid + 1;  // roof tiles
    if (t > 0.72) return kPanoramaFirstColour + kMid;
    const double post = std::fmod(p.u * 48.0, 1.0);
    if (post < 0.05) return kPanoramaFirstColour + kMid + 2;
    if (t > 0.3 && t < 0.55 && std::fabs(post - 0.5) < 0.03) return accent(4);
    return level(kNear, kShades, 0.55 + 0.4 * t, p);
  });
  // Pagodas and the trees between them.
  s.add(0.43, [](const Where& p) {
    for (int k = 0; k < 5; ++k) {
      const double uc = 0.08 + 0.2 * k + 0.04 * hash1(k, 3);
      double du = std::fabs(std::remainder(p.u - uc, 1.0)) * p.w / p.h;  // in heights
      const int tiers = 3 + k % 3;
      const double tier = 0.07;
      const double t = (kHorizon - p.v) / tier;  // tiers from the ground
      if (t < 0 || t > tiers + 0.8) continue;
      const int n = static_cast<int>(t);
      const double in = t - n;
      const double width = 0.12 - 0.016 * n;
      if (n >= tiers) {
        if (du < 0.008) return kPanoramaFirstColour + kMid + 3;  // the spire
        continue;
      }
      const double roof = width * (1.0 - 0.6 * (in - 0.55) / 0.45);
      if (in > 0.55 && du < roof) return kPanoramaFirstColour + kMid + (in > 0.9 ? 4 : 1);
      if (in <= 0.55 && du < width * 0.55) {
        return (std::fmod(du * 80.0, 1.0) < 0.2 && in > 0.15) ? accent(4) : kPanoramaFirstColour + kMid + 2;
      }
      (void)du;
    }
    const double trees = 0.07 + 0.06 * ridge(p.u, 40, 9);
    if (below(p, trees)) return ((kHorizon - p.v) / trees > 0.7 + 0.2 * wave(p.u, 300, 4)) ? accent(3) : accent(2);
    return -1;
  });
  // Mountains far off, and the sun.
  s.add(0.36, [](const Where& p) {
    const double top = 0.16 + 0.18 * ridge(p.u, 6, 21);
    if (below(p, top)) return level(kFar, kShades, 1.0 - (kHorizon - p.v) / top * 0.8, p);
    const double dx = std::remainder(p.u - 0.3, 1.0) * p.w / p.h, dy = p.v - 0.42;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r < 0.05) return accent(0);
    if (r < 0.075) return accent(1);
    return -1;
  });
  return s;
}

// --- Stage 2: the walls of a desert arena ------------------------------------------------------------

Scene desertArena() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(64, 116, 204), rgb(198, 214, 230));
  ramp(s.colours, kFar, 8, rgb(150, 84, 58), rgb(214, 146, 100));
  ramp(s.colours, kMid, 8, rgb(96, 66, 44), rgb(226, 196, 142));
  ramp(s.colours, kNear, 8, rgb(40, 30, 24), rgb(120, 90, 60));
  ramp(s.colours, kGround, 8, rgb(210, 178, 118), rgb(170, 138, 90));
  s.colours[accent(0)] = rgb(200, 40, 36);   // banners
  s.colours[accent(1)] = rgb(40, 70, 170);
  s.colours[accent(2)] = rgb(240, 200, 60);
  s.colours[accent(3)] = rgb(70, 46, 30);    // the arches' shade
  // Poles with banners before the wall.
  s.add(0.28, [](const Where& p) {
    const double cell = std::fmod(p.u * 24.0, 1.0);
    const int k = static_cast<int>(p.u * 24.0);
    if (std::fabs(cell - 0.5) * p.w / 24.0 < 1.5 * p.w / 2560.0 && below(p, 0.27)) return kPanoramaFirstColour + kNear + 1;
    const double fx = (cell - 0.5) * p.w / 24.0 / p.h;  // across, in heights
    if (fx > 0 && fx < 0.045 && p.v > kHorizon - 0.26 && p.v < kHorizon - 0.2 + 0.01 * std::sin(fx * 120.0)) {
      return accent(k % 3);
    }
    return -1;
  });
  // The arena's wall: two storeys of arches, a cornice.
  s.add(0.21, [](const Where& p) {
    if (!below(p, 0.2)) return -1;
    const double t = (kHorizon - p.v) / 0.2;
    if (t > 0.92) return kPanoramaFirstColour + kMid + 6;
    if (t > 0.86) return kPanoramaFirstColour + kMid + 3;
    const double a = std::fmod(p.u * 64.0, 1.0);
    const double storey = t > 0.45 ? (t - 0.45) / 0.41 : t / 0.45;
    const double arch = 0.62 + 0.25 * std::sqrt(std::max(0.0, 1.0 - std::pow((a - 0.5) / 0.3, 2.0)));
    if (std::fabs(a - 0.5) < 0.3 && storey < arch && storey > 0.1) return t > 0.45 ? accent(3) : kPanoramaFirstColour + kMid;
    return level(kMid, kShades, 0.55 + 0.4 * storey + 0.08 * wave(p.u, 500, 2), p);
  });
  // Mesas far off: flat tops over steep flanks that rise out of the hills.
  s.add(0.37, [](const Where& p) {
    const double hills = 0.21 + 0.06 * ridge(p.u, 20, 5);
    const double f = std::clamp((wave(p.u, 9, 31) - 0.52) / 0.06, 0.0, 1.0);
    const double top = hills + (0.3 + 0.008 * wave(p.u, 40, 3) - hills) * f * f * (3 - 2 * f);
    if (below(p, top)) return level(kFar, kShades, 0.2 + 0.8 * (p.v - (kHorizon - top)) / top, p);
    return -1;
  });
  return s;
}

// --- Stage 3: the city at night ----------------------------------------------------------------------

Scene cityNight() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(6, 8, 26), rgb(60, 40, 92));
  ramp(s.colours, kFar, 8, rgb(18, 22, 48), rgb(40, 46, 84));
  ramp(s.colours, kMid, 8, rgb(8, 10, 22), rgb(26, 30, 52));
  ramp(s.colours, kNear, 8, rgb(4, 4, 10), rgb(40, 40, 56));
  ramp(s.colours, kGround, 8, rgb(44, 42, 56), rgb(24, 24, 32));
  s.colours[accent(0)] = rgb(250, 250, 255);  // stars
  s.colours[accent(1)] = rgb(255, 214, 110);  // windows
  s.colours[accent(2)] = rgb(190, 220, 255);
  s.colours[accent(3)] = rgb(255, 70, 170);   // neon
  s.colours[accent(4)] = rgb(60, 230, 250);
  s.colours[accent(5)] = rgb(240, 236, 210);  // the moon
  s.colours[accent(6)] = rgb(255, 60, 40);    // aircraft lights
  // A railing before the city.
  s.add(0.05, [](const Where& p) {
    if (!below(p, 0.04)) return -1;
    const double t = (kHorizon - p.v) / 0.04;
    if (t > 0.86 || std::fmod(p.u * 160.0, 1.0) < 0.12) return kPanoramaFirstColour + kNear + 2;
    return -1;
  });
  auto buildings = [](const Where& p, int cells, int seed, double lo, double hi, int ramp0, bool neon) -> int {
    const double f = p.u * cells;
    const int i = static_cast<int>(f);
    const double in = f - i;
    const double top = lo + (hi - lo) * hash1(i, seed);
    const double margin = 0.08 * hash1(i, seed + 5);
    if (in < margin || in > 1 - margin || !below(p, top)) return -1;
    const double above = (kHorizon - p.v) * p.h;     // pixels above the horizon
    const double across = (in - margin) / (1 - 2 * margin) * p.w / cells;  // pixels across
    const int scale = p.h > 300 ? 2 : 1;
    if (neon && i % 3 == 0 && above > top * p.h * 0.7 && above < top * p.h * 0.8) return accent(3 + i % 2);
    const int wx = static_cast<int>(across) / (4 * scale), wy = static_cast<int>(above) / (5 * scale);
    const bool pane = static_cast<int>(across) % (4 * scale) < 2 * scale && static_cast<int>(above) % (5 * scale) < 3 * scale;
    if (pane && above > 3 * scale && hash2(wx + i * 31, wy, seed) > 0.55) return accent(hash2(wx, wy + i, seed + 1) > 0.7 ? 2 : 1);
    if (above > top * p.h - scale && hash1(i, seed + 9) > 0.6 && std::fabs(in - 0.5) < 0.04) return accent(6);
    return kPanoramaFirstColour + ramp0 + static_cast<int>(hash1(i, seed + 2) * 5);
  };
  s.add(0.27, [buildings](const Where& p) { return buildings(p, 60, 41, 0.1, 0.26, kMid, true); });
  s.add(0.44, [buildings](const Where& p) { return buildings(p, 110, 43, 0.18, 0.42, kFar, false); });
  s.add(1.0, [](const Where& p) {
    const double dx = std::remainder(p.u - 0.62, 1.0) * p.w / p.h, dy = p.v - 0.14;
    if (dx * dx + dy * dy < 0.045 * 0.045) return accent(5);
    if (p.v < 0.5 && hash2(p.x, p.y, 7) > 0.9975) return accent(0);
    return -1;
  });
  return s;
}

// --- Stage 4: a castle on the hills -----------------------------------------------------------------

Scene castleHills() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(100, 126, 164), rgb(206, 210, 214));
  ramp(s.colours, kFar, 8, rgb(84, 104, 88), rgb(146, 162, 136));
  ramp(s.colours, kMid, 8, rgb(74, 72, 72), rgb(176, 170, 160));
  ramp(s.colours, kNear, 8, rgb(60, 50, 40), rgb(120, 100, 80));
  ramp(s.colours, kGround, 8, rgb(146, 136, 118), rgb(110, 102, 90));
  s.colours[accent(0)] = rgb(232, 234, 238);  // clouds
  s.colours[accent(1)] = rgb(218, 222, 228);
  s.colours[accent(2)] = rgb(60, 70, 96);     // roofs
  s.colours[accent(3)] = rgb(90, 100, 128);
  s.colours[accent(4)] = rgb(180, 30, 30);    // banners
  s.colours[accent(5)] = rgb(220, 180, 60);
  s.add(1.0, [](const Where& p) {
    // Towers with pointed roofs over a wall with battlements.
    const double f = p.u * 7.0;
    const int i = static_cast<int>(f);
    const double in = (f - i - 0.5) * p.w / 7.0 / p.h;  // across the tower, in heights
    const double towerTop = 0.3 + 0.05 * hash1(i, 12);
    if (std::fabs(in) < 0.05) {
      if (below(p, towerTop)) {
        if (std::fabs(in) < 0.008 && p.v > kHorizon - towerTop + 0.05 && p.v < kHorizon - towerTop + 0.09) return kPanoramaFirstColour + kMid;
        return level(kMid, kShades, 0.5 + 0.4 * (in + 0.05) / 0.1, p);
      }
      const double roof = towerTop + 0.12 * (1.0 - std::fabs(in) / 0.058);
      if (p.v >= kHorizon - roof) return in < 0 ? accent(3) : accent(2);
    }
    if (std::fabs(in) < 0.058 && p.v >= kHorizon - towerTop - 0.002 && p.v < kHorizon - towerTop + 0.003) return accent(2);
    if (std::fabs(in - 0.03) < 0.004 && p.v < kHorizon - towerTop - 0.1 && p.v > kHorizon - towerTop - 0.16) return kPanoramaFirstColour + kNear;
    if (in > 0.034 && in < 0.07 && p.v > kHorizon - towerTop - 0.16 && p.v < kHorizon - towerTop - 0.13) return accent(4 + i % 2);
    const double wall = 0.17;
    const bool merlon = std::fmod(p.u * 300.0, 1.0) < 0.5;
    if (below(p, wall + (merlon ? 0.02 : 0.0))) {
      const double t = (kHorizon - p.v) / wall;
      if (std::fmod(p.u * 300.0 + std::floor(t * 9) * 0.5, 1.0) < 0.06 || std::fmod(t * 9, 1.0) < 0.1) return kPanoramaFirstColour + kMid + 1;
      return level(kMid, kShades, 0.45 + 0.35 * t, p);
    }
    return -1;
  });
  s.add(1.0, [](const Where& p) {
    const double top = 0.1 + 0.1 * ridge(p.u, 5, 51);
    if (below(p, top)) return level(kFar, kShades, 0.3 + 0.7 * (kHorizon - p.v) / top * 0.6, p);
    // Clouds.
    const double c = wave(p.u, 30, 61) * 0.6 + wave(p.u + p.v * 0.3, 90, 62) * 0.4;
    const double band = std::exp(-std::pow((p.v - 0.2 - 0.08 * wave(p.u, 8, 63)) / 0.06, 2.0));
    if (c * band > 0.42) return c * band > 0.52 ? accent(0) : accent(1);
    return -1;
  });
  return s;
}

// --- Stage 5: a palace's colonnade at sunset ---------------------------------------------------------

Scene palaceColonnade() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(96, 62, 118), rgb(252, 196, 118));
  ramp(s.colours, kFar, 8, rgb(120, 76, 76), rgb(188, 128, 104));
  ramp(s.colours, kMid, 8, rgb(150, 140, 126), rgb(244, 238, 224));
  ramp(s.colours, kNear, 8, rgb(110, 96, 80), rgb(220, 206, 180));
  ramp(s.colours, kGround, 8, rgb(196, 166, 124), rgb(152, 124, 92));
  s.colours[accent(0)] = rgb(232, 186, 72);  // gilding
  s.colours[accent(1)] = rgb(180, 132, 40);
  s.colours[accent(2)] = rgb(84, 50, 60);    // shade behind the columns
  // A balustrade.
  s.add(0.06, [](const Where& p) {
    if (!below(p, 0.05)) return -1;
    const double t = (kHorizon - p.v) / 0.05;
    if (t > 0.8) return kPanoramaFirstColour + kNear + 6;
    if (t < 0.15) return kPanoramaFirstColour + kNear + 3;
    const double b = std::fmod(p.u * 400.0, 1.0);
    if (std::fabs(b - 0.5) < 0.2 + 0.1 * std::sin(t * kPi)) return level(kNear, kShades, 0.5 + 0.4 * (1 - std::fabs(b - 0.5) * 3), p);
    return -1;
  });
  // Columns under an entablature with a gilded frieze.
  s.add(0.35, [](const Where& p) {
    const double top = 0.34;
    if (!below(p, top)) return -1;
    const double t = (kHorizon - p.v) / top;
    if (t > 0.84) {
      if (t > 0.9 && t < 0.94) return accent(static_cast<int>(p.u * 600.0) % 2);
      return level(kMid, kShades, 0.7 + 0.3 * (t - 0.84) / 0.16, p);
    }
    const double c = std::fmod(p.u * 40.0, 1.0);
    const double d = std::fabs(c - 0.5);
    const double half = (t > 0.78 || t < 0.05) ? 0.16 : 0.11;
    if (d < half) return level(kMid, kShades, 1.0 - d / half * 0.7 - (std::fmod(d * 60.0, 1.0) < 0.2 ? 0.15 : 0.0), p);
    if (t > 0.62) return accent(2);
    return -1;
  });
  // Domes and towers beyond.
  s.add(0.62, [](const Where& p) {
    const double f = p.u * 5.0;
    const int i = static_cast<int>(f);
    const double in = (f - i - 0.5) * p.w / 5.0 / p.h;
    const double dome = 0.34 + 0.04 * hash1(i, 4);
    const double r = 0.11;
    if (std::fabs(in) < r) {
      const double h = dome - 0.1 + std::sqrt(r * r - in * in);
      if (below(p, h)) return level(kFar, kShades, 0.4 + 0.5 * (1 - std::fabs(in) / r), p);
    }
    if (std::fabs(in) < 0.004 && below(p, dome + 0.06)) return kPanoramaFirstColour + kFar + 2;
    const double tower = std::fabs(in - 0.2);
    if (tower < 0.018 && below(p, 0.42)) return level(kFar, kShades, 0.5, p);
    if (tower < 0.03 && below(p, 0.44) && p.v > kHorizon - 0.44) return kPanoramaFirstColour + kFar + 1;
    const double low = 0.2 + 0.03 * wave(p.u, 50, 7);
    if (below(p, low)) return level(kFar, kShades, 0.3, p);
    return -1;
  });
  return s;
}

// --- Stage 6: a grove of bamboo by the dojo -----------------------------------------------------------

Scene bambooGrove() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(160, 196, 150), rgb(230, 238, 206));
  ramp(s.colours, kFar, 8, rgb(132, 156, 128), rgb(196, 208, 176));
  ramp(s.colours, kMid, 8, rgb(44, 92, 38), rgb(146, 190, 92));
  ramp(s.colours, kNear, 8, rgb(48, 30, 18), rgb(132, 92, 56));
  ramp(s.colours, kGround, 8, rgb(92, 98, 58), rgb(62, 62, 40));
  s.colours[accent(0)] = rgb(34, 70, 30);  // leaves
  s.colours[accent(1)] = rgb(70, 120, 50);
  s.colours[accent(2)] = rgb(30, 50, 26);  // the stalks' nodes, the dark leaves' lower halves
  // The dojo's fence: posts and two rails.
  s.add(0.1, [](const Where& p) {
    if (!below(p, 0.09)) return -1;
    const double t = (kHorizon - p.v) / 0.09;
    const double post = std::fmod(p.u * 36.0, 1.0);
    if (post < 0.04) return level(kNear, kShades, 0.6 + (post < 0.02 ? 0.2 : 0.0), p);
    if (std::fabs(t - 0.75) < 0.07 || std::fabs(t - 0.35) < 0.06) return level(kNear, kShades, 0.45 + 0.3 * (t > 0.5 ? 1 : 0), p);
    return -1;
  });
  // Leaves at the top of the grove, before the stalks: sprays of narrow
  // pointed blades that hang down and out from the twigs at every angle, each
  // folded along its midrib (its upper half in the light).
  s.add(1.0, [](const Where& p) {
    const double x = p.u * 2560.0, y = p.v * 416.0;  // in the high picture's pixels
    constexpr int kCell = 20, kAcross = 2560 / kCell;
    if (y > 190.0) return -1;  // below the lowest sprays
    const int cx = static_cast<int>(x) / kCell, cy = static_cast<int>(y) / kCell;
    for (int gy = cy - 2; gy <= cy + 1; ++gy) {
      if (gy < 0) continue;
      for (int gx = cx - 2; gx <= cx + 2; ++gx) {
        const int j = ((gx % kAcross) + kAcross) % kAcross;
        // Fewer sprays further down: the canopy thins out above the hills.
        const double density = std::clamp(1.15 - gy * kCell / 125.0, 0.0, 1.0);
        for (int leaf = 0; leaf < 3; ++leaf) {
          const int id = (j * 16 + gy) * 4 + leaf;
          if (hash1(id, 170) > density) continue;
          const double bx = (gx + hash1(id, 171)) * kCell, by = (gy + hash1(id, 172)) * kCell;
          const double side = hash1(id, 173) < 0.5 ? -1.0 : 1.0;
          const double angle = (0.25 + 0.9 * hash1(id, 174));  // below the level
          const double dx = side * std::cos(angle), dy = std::sin(angle);
          const double length = 22.0 + 18.0 * hash1(id, 175), width = 2.6 + 1.6 * hash1(id, 176);
          const double rx = std::remainder(x - bx, 2560.0), ry = y - by;
          const double along = rx * dx + ry * dy, across = -rx * dy + ry * dx;
          if (along < 0 || along > length) continue;
          const double at = along / length;
          const double half = width * std::sin(kPi * std::pow(at, 0.55));  // widest a third along, a long point
          if (std::fabs(across) > half) continue;
          const bool upper = across * side < 0;  // the half that faces the sky
          const bool dark = hash1(id, 177) < 0.45;
          if (dark) return upper ? accent(0) : accent(2);
          return upper ? accent(1) : accent(0);
        }
      }
    }
    return -1;
  });
  // Bamboo: stalks of every thickness, their nodes.
  s.add(1.0, [](const Where& p) {
    const int cells = 180;
    const double f = p.u * cells;
    const int i = static_cast<int>(f);
    for (int k = -1; k <= 1; ++k) {
      const int cell = i + k;  // a stalk of the next or the last cell may reach over
      const int j = (cell % cells + cells) % cells;
      const double centre = cell + hash1(j, 71);
      const double width = 0.15 + 0.25 * hash1(j, 72);
      const double in = f - centre;
      if (std::fabs(in) < width * 0.5) {
        const double shade = 0.25 + 0.65 * (0.5 + in / width);
        const double node = std::fmod(p.v * (18.0 + 6.0 * hash1(j, 73)) + hash1(j, 74), 1.0);
        if (node < 0.05) return accent(2);
        return level(kMid, kShades, shade * (0.6 + 0.4 * hash1(j, 75)), p);
      }
    }
    return -1;
  });
  s.add(0.33, [](const Where& p) {
    const double top = 0.16 + 0.16 * ridge(p.u, 7, 81);
    if (below(p, top)) return level(kFar, kShades, 0.2 + 0.8 * (p.v - (kHorizon - top)) / top, p);
    return -1;
  });
  return s;
}

// --- Stage 7: a harbour with its cranes ---------------------------------------------------------------

// Fair-weather clouds over the harbour: heaps of round puffs on a flat base,
// white where the sun falls on their tops, in the pale blue of the sky's
// lightest shades on their undersides, blended between. The pale blues lie
// nearer the horizon than the clouds do, so in the clouds' rows they are the
// clouds' own.
int heapedCloud(const Where& p) {
  constexpr int kClouds = 9, kPuffs = 7;
  const double x = p.u * 2560.0, y = p.v * 416.0;  // in the high picture's pixels
  if (y > 150.0) return -1;                        // below the lowest base
  double best = -1.0, shade = 0.0;
  for (int c = 0; c < kClouds; ++c) {
    const double cx = (c + 0.2 + 0.6 * hash1(c, 130)) * 2560.0 / kClouds;
    const double base = 92.0 + 48.0 * hash1(c, 131);
    const double width = 80.0 + 150.0 * hash1(c, 132);
    const double dx = std::remainder(x - cx, 2560.0);
    if (std::fabs(dx) > width * 0.5 + 40.0 || y > base) continue;
    for (int k = 0; k < kPuffs; ++k) {
      const double along = (k + 0.5) / kPuffs - 0.5;  // -0.5 to 0.5 across the cloud
      const double px = along * width + 14.0 * (hash1(c * kPuffs + k, 133) - 0.5);
      // The biggest puffs in the middle: the heap rises to a crown.
      const double r = (0.14 + 0.1 * hash1(c * kPuffs + k, 134)) * width * (1.0 - 2.2 * along * along) + 6.0;
      const double py =
          base - r * (0.3 + 0.4 * hash1(c * kPuffs + k, 135)) - 0.12 * width * (1.0 - 4.0 * along * along);
      const double ex = dx - px, ey = y - py;
      const double d2 = ex * ex + ey * ey;
      if (d2 >= r * r) continue;
      const double in = 1.0 - std::sqrt(d2) / r;
      if (in > best) {
        best = in;
        // Lit towards the top of each puff and away from the base.
        const double facing = ey / r;  // -1 at the puff's top, 1 at its foot
        shade = std::clamp(0.45 * facing + 1.25 - (base - y) / (0.16 * width), 0.0, 1.0);
      }
    }
  }
  if (best < 0) return -1;
  if (shade < 0.5 + bayer(p.x, p.y)) return accent(6);
  return kPanoramaFirstColour + kSky + 13 + std::clamp(static_cast<int>(shade * 3.0 - 0.5 + bayer(p.y, p.x)), 0, 2);
}

Scene harbourCranes() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(72, 136, 210), rgb(206, 224, 236));
  ramp(s.colours, kFar, 8, rgb(34, 80, 128), rgb(96, 144, 178));  // the sea
  ramp(s.colours, kMid, 8, rgb(60, 64, 72), rgb(170, 176, 184));
  ramp(s.colours, kNear, 8, rgb(30, 30, 34), rgb(90, 90, 96));
  ramp(s.colours, kGround, 8, rgb(134, 134, 128), rgb(102, 102, 98));
  s.colours[accent(0)] = rgb(210, 86, 40);   // cranes
  s.colours[accent(1)] = rgb(160, 56, 28);
  s.colours[accent(2)] = rgb(180, 40, 40);   // containers
  s.colours[accent(3)] = rgb(40, 90, 170);
  s.colours[accent(4)] = rgb(60, 140, 70);
  s.colours[accent(5)] = rgb(220, 180, 40);
  s.colours[accent(6)] = rgb(240, 246, 250);  // sparkle, clouds
  // Bollards along the quay.
  s.add(0.04, [](const Where& p) {
    const double b = std::fmod(p.u * 30.0, 1.0);
    if (below(p, 0.03) && std::fabs(b - 0.5) < 0.03) return kPanoramaFirstColour + kNear + 3;
    return -1;
  });
  // Cranes and stacks of containers, sheds.
  s.add(0.46, [](const Where& p) {
    const double f = p.u * 6.0;
    const int i = static_cast<int>(f);
    const double in = (f - i - 0.5) * p.w / 6.0 / p.h;  // in heights
    const double legs = 0.06, top = 0.42;
    // Two legs, cross bracing, the boom reaching out to the sea side.
    if (below(p, top)) {
      const double h = (kHorizon - p.v);
      if (std::fabs(std::fabs(in) - legs) < 0.006) return accent(0);
      if (std::fabs(in) < legs && std::fabs(std::fabs(in) - std::fmod(h * 3.0, legs * 2) + legs) < 0.004) return accent(1);
      if (h > top - 0.03 && in > -0.1 && in < 0.3) return accent(h > top - 0.015 ? 0 : 1);
      if (in > 0.1 && in < 0.104 && h > 0.15) return kPanoramaFirstColour + kNear;  // the hook's cable
    }
    const double c = p.u * 70.0;
    const int k = static_cast<int>(c);
    const int stack = 1 + static_cast<int>(hash1(k, 91) * 3.99);
    const double boxes = (kHorizon - p.v) / 0.045;
    if (boxes >= 0 && boxes < stack && hash1(k, 92) > 0.35) {
      if (std::fmod(c, 1.0) < 0.04 || std::fmod(boxes, 1.0) < 0.08) return kPanoramaFirstColour + kNear + 1;
      return accent(2 + static_cast<int>(hash1(k * 7 + static_cast<int>(boxes), 93) * 3.99));
    }
    const double shed = 0.14 + 0.04 * hash1(static_cast<int>(p.u * 12.0), 94);
    if (hash1(static_cast<int>(p.u * 12.0), 95) > 0.5 && below(p, shed)) {
      return level(kMid, kShades, 0.4 + 0.4 * std::fmod((kHorizon - p.v) * 60.0, 1.0) * 0.5 + (std::fmod(p.u * 300, 1.0) < 0.1 ? -0.2 : 0), p);
    }
    return -1;
  });
  // The sea to the horizon, a ship or two, clouds.
  s.add(1.0, [](const Where& p) {
    if (below(p, 0.07)) {
      const double f = p.u * 3.0;
      const int i = static_cast<int>(f);
      const double in = (f - i - 0.4) * p.w / 3.0 / p.h;
      if (std::fabs(in) < 0.09 && p.v < kHorizon - 0.05 && p.v > kHorizon - 0.075 + std::fabs(in) * 0.1) return kPanoramaFirstColour + kMid + 1;
      if (hash2(p.x / 3, p.y, 5) > 0.985) return accent(6);
      return level(kFar, kShades, 0.3 + 0.7 * (p.v - (kHorizon - 0.07)) / 0.07, p);
    }
    return heapedCloud(p);
  });
  return s;
}

// --- Stage 8: snowy mountains round a monastery ------------------------------------------------------

Scene snowPeaks() {
  Scene s;
  ramp(s.colours, kSky, 16, rgb(46, 96, 188), rgb(176, 206, 238));
  ramp(s.colours, kFar, 8, rgb(96, 110, 140), rgb(236, 242, 250));
  ramp(s.colours, kMid, 8, rgb(22, 48, 36), rgb(70, 108, 78));
  ramp(s.colours, kNear, 8, rgb(70, 50, 40), rgb(200, 190, 176));
  ramp(s.colours, kGround, 8, rgb(232, 238, 248), rgb(198, 210, 228));
  s.colours[accent(0)] = rgb(248, 250, 255);  // snow
  s.colours[accent(1)] = rgb(210, 222, 240);
  s.colours[accent(2)] = rgb(120, 40, 30);    // the monastery's roofs
  // The monastery's wall with a snowy roof.
  s.add(0.13, [](const Where& p) {
    const double top = 0.06 + (std::fmod(p.u * 3.0, 1.0) < 0.12 ? 0.06 : 0.0);
    if (!below(p, top)) return -1;
    const double t = (kHorizon - p.v) / top;
    if (t > 0.86) return accent(0);
    if (t > 0.72) return accent(2);
    return level(kNear, kShades, 0.4 + 0.5 * t, p);
  });
  // Pines with snow on their branches.
  s.add(0.17, [](const Where& p) {
    const double f = p.u * 220.0;
    const int i = static_cast<int>(f);
    for (int k = -1; k <= 1; ++k) {
      const int j = i + k;
      const double centre = j + hash1((j % 220 + 220) % 220, 101);
      const double height = 0.08 + 0.08 * hash1((j % 220 + 220) % 220, 102);
      const double across = std::fabs(f - centre) / 220.0 * p.w / p.h;  // in heights
      const double up = kHorizon - p.v;
      if (up < 0 || up > height) continue;
      const double half = (height - up) * 0.32;
      if (across < half) {
        if (std::fmod(up / height * 5.0, 1.0) > 0.82) return accent(0);
        return level(kMid, kShades, 0.3 + 0.5 * (1 - across / std::max(half, 1e-6)), p);
      }
    }
    return -1;
  });
  // Snow peaks: the snow lit on the faces that turn to the left (the crest
  // rising), in the blue shade on those that fall away, blended where a face
  // turns.
  s.add(0.45, [](const Where& p) {
    auto topAt = [](double u) {
      const double r = ridge(u, 8, 111);
      return 0.12 + 0.3 * r * r + 0.02 * wave(u, 160, 112);
    };
    const double top = topAt(p.u);
    if (!below(p, top)) return -1;
    const double up = (kHorizon - p.v);
    if (up > top * 0.55 + 0.03 * wave(p.u, 90, 113)) {
      constexpr double kAcross = 1.0 / 200;  // the slope over a stretch wider than the ridge's small bumps
      // A face's shade runs down from the crest to the right, as ridges do.
      const double u = p.u + 1.0 - (top - up) * 0.16;
      const double slope = (topAt(std::fmod(u + kAcross, 1.0)) - topAt(std::fmod(u - kAcross, 1.0))) / (2 * kAcross);
      const double lit = std::clamp(0.5 + slope * 4.0, 0.0, 1.0);
      return lit > 0.5 + bayer(p.x, p.y) ? accent(0) : accent(1);
    }
    return level(kFar, kShades, 0.1 + 0.5 * up / top, p);
  });
  return s;
}

Scene sceneOf(int stage) {
  switch (stage) {
    case 1: return templeDusk();
    case 2: return desertArena();
    case 3: return cityNight();
    case 4: return castleHills();
    case 5: return palaceColonnade();
    case 6: return bambooGrove();
    case 7: return harbourCranes();
    default: return snowPeaks();
  }
}

}  // namespace

ColourTable panoramaColours(int stage) { return sceneOf(stage).colours; }

namespace {

IndexPicture drawPanorama(int stage) {
  const Scene s = sceneOf(stage);
  const int w = 2560, h = 416;
  IndexPicture pic{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const Where p{(x + 0.5) / w, (y + 0.5) / h, x, y, w, h};
      int index = -1;
      if (p.v >= kHorizon) {
        index = groundOf(p);
      } else {
        const double height = kHorizon - p.v;
        for (const Scene::Layer& layer : s.layers) {
          if (height > layer.top) continue;
          index = layer.draw(p);
          if (index >= 0) break;
        }
        if (index < 0) index = skyOf(p);
      }
      pic.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
    }
  }
  return pic;
}

}  // namespace

IndexPicture panoramaPicture(int stage, bool high) {
  // The low picture is the high one's every other pixel (the last one drawn
  // is kept: the data set asks for both of a stage in turn).
  static int last = 0;
  static IndexPicture drawn;
  if (last != stage) {
    drawn = drawPanorama(stage);
    last = stage;
  }
  IndexPicture pic = drawn;
  const int w = pic.width, h = pic.height;
  if (!high) {
    IndexPicture low{w / 2, h / 2, std::vector<uint8_t>(static_cast<size_t>(w / 2) * (h / 2))};
    for (int y = 0; y < low.height; ++y) {
      for (int x = 0; x < low.width; ++x) low.at(x, y) = pic.at(2 * x + (y & 1), 2 * y);
    }
    pic = std::move(low);
  }
  // The fills' colours: the ground's for the bottom-left pixel, the sky's top
  // for the top-right one.
  pic.pixels[static_cast<size_t>(pic.height - 1) * pic.width] = static_cast<uint8_t>(kPanoramaFirstColour + kGround + kShades - 1);
  pic.pixels[static_cast<size_t>(pic.width - 1)] = static_cast<uint8_t>(kPanoramaFirstColour + kSky);
  return pic;
}

}  // namespace content::arena
