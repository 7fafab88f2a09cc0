#include "content/arena/ring_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace content::arena {

namespace {

constexpr int kFloor = kRingTiles * 32;  // texels across the floor

// --- Small helpers --------------------------------------------------------------------------

double hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0;
}
// Smooth noise in [0, 1) with features `size` texels apart.
double noise(double x, double y, double size, int seed) {
  const double fx = x / size, fy = y / size;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  const double a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed), c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * s(tx)) + ((c + (d - c) * s(tx)) - (a + (b - a) * s(tx))) * s(ty);
}
uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}
uint32_t scale(uint32_t c, double k) {
  return rgb(static_cast<int>(((c >> 16) & 0xFF) * k), static_cast<int>(((c >> 8) & 0xFF) * k), static_cast<int>((c & 0xFF) * k));
}
// Texels from the floor's outer edge, and the place along the nearest edge.
int fromEdge(int x, int y) { return std::min(std::min(x, y), std::min(kFloor - 1 - x, kFloor - 1 - y)); }
int alongEdge(int x, int y) { return std::min(y, kFloor - 1 - y) <= std::min(x, kFloor - 1 - x) ? x : y; }

struct Ring {
  std::array<uint32_t, 32> colours{};
  std::function<uint8_t(int x, int y)> floor;  // inner tiles and the border, by floor texel
  std::function<uint8_t(int x, int y)> border;  // the border tile of the flat floor
  std::function<uint8_t(int x, int y)> side;    // the ring's sides (row 0 at the top)
};

// The two things every border tile of the flat floor has: the apron's colour
// and, round its edge, its line.
std::function<uint8_t(int, int)> framedTile(uint8_t apron, uint8_t line, int width) {
  return [apron, line, width](int x, int y) {
    const int d = std::min(std::min(x, y), std::min(31 - x, 31 - y));
    return d < width ? line : apron;
  };
}

// --- The flat patterns ----------------------------------------------------------------------

int pattern(int stage, int r, int c) {
  switch (stage) {
    case 1: return (r - 1 + c - 1) % 3 + 1;
    case 2:
    case 9: {
      const bool square = ((r == 4 || r == 11) && c >= 4 && c <= 11) || ((c == 4 || c == 11) && r >= 4 && r <= 11);
      const bool cross = ((r == 7 || r == 8) && (c <= 4 || c >= 11)) || ((c == 7 || c == 8) && (r <= 4 || r >= 11));
      if (square || cross) return 3;
      static const int kPatches[15][2] = {{1, 13}, {2, 5}, {3, 2}, {3, 11}, {5, 3}, {5, 9}, {5, 14}, {7, 6},
                                          {9, 8},  {10, 13}, {11, 12}, {12, 1}, {13, 4}, {13, 9}, {14, 12}};
      for (const auto& p : kPatches) {
        if (p[0] == r && p[1] == c) return 2;
      }
      return 1;
    }
    case 3: {
      const bool lineR = (r - 1) % 3 == 2, lineC = (c - 1) % 3 == 2;
      if (lineR && lineC) return 4;
      if (lineR || lineC) return 3;
      return ((r - 1) / 3 + (c - 1) / 3) % 2 + 1;
    }
    case 4: {
      const int band = (r <= 3 || r >= 12) ? 0 : (r == 7 || r == 8) ? 2 : 1;
      if (band == 0) return c <= 7 ? 1 : 2;
      if (band == 1) return c <= 4 ? 2 : c <= 10 ? 3 : 1;
      return c <= 4 ? 3 : c <= 7 ? 2 : c <= 10 ? 1 : 3;
    }
    case 5: {
      const int R = (r - 1) / 2, C = (c - 1) / 2;
      if (R % 2 == 0) return C % 2 == 0 ? 1 : (C == 3 ? 3 : 2);
      if (R == 3) return C % 2 == 0 ? 3 : 1;
      return C % 2 == 0 ? 2 : 1;
    }
    case 6: return (c - 1 + (r - 1) / 2) % 2 + 1;
    case 7: {
      const int pr = (r - 1) % 5, pc = (c - 1) % 5;
      if (pr == 4) return pc == 4 ? 1 : 2;
      if (pc == 4) return 2;
      return (pr == 1 || pr == 2) && (pc == 1 || pc == 2) ? 3 : 1;
    }
    case 8: {
      static const int kRows[4][4] = {{1, 1, 2, 3}, {4, 4, 2, 3}, {2, 3, 1, 1}, {2, 3, 4, 4}};
      return kRows[(r - 1) % 4][(c - 1) % 4];
    }
    default: return 1;
  }
}

// The flat pattern's colour (0-3) under a floor texel of the inner tiles.
int flatUnder(int stage, int x, int y) { return pattern(stage, std::clamp(y / 32, 1, 14), std::clamp(x / 32, 1, 14)) - 1; }

// --- Stage 1: boards of a temple's courtyard, laid corner to corner ---------------------------------

Ring templeBoards() {
  Ring g;
  const uint32_t boards[3] = {rgb(180, 132, 80), rgb(200, 154, 96), rgb(148, 100, 52)};
  for (int i = 0; i < 3; ++i) {
    g.colours[i] = boards[i];
    g.colours[10 + i] = scale(boards[i], 0.82);  // grain
    g.colours[20 + i] = scale(boards[i], 1.1);   // shine
  }
  g.colours[3] = rgb(74, 48, 24);  // seams
  const uint32_t lacquer[4] = {rgb(90, 20, 16), rgb(122, 28, 20), rgb(154, 40, 24), rgb(184, 58, 36)};
  for (int i = 0; i < 4; ++i) g.colours[4 + i] = lacquer[i];
  g.colours[8] = rgb(216, 176, 72);
  g.colours[9] = rgb(160, 124, 40);
  for (int i = 0; i < 4; ++i) g.colours[14 + i] = rgb(58 + 18 * i, 36 + 12 * i, 20 + 8 * i);
  g.colours[18] = rgb(20, 12, 8);
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 3) return 4;
      if (d >= 27) return d >= 30 ? 9 : 8;
      return noise(alongEdge(x, y), d, 30, 7) > 0.78 ? 7 : 6;
    }
    // The boards run corner to corner, one a tile wide, centred on the tiles'
    // diagonals (so that a tile is mostly of one board, as its flat colour).
    const int band = ((x + y - 16) / 32 + 1) % 3;
    const int across = (x + y - 16) % 32;
    if (across == 0 || across == 31) return 3;
    // Board ends, staggered along each board.
    const int along = (x - y + 1024 + band * 41 + ((x + y - 16) / 32) * 67) % 160;
    if (along == 0) return 3;
    if (along == 6 && (across == 8 || across == 23)) return 18;  // nails
    const double grain = std::sin((across + 3.0 * noise(x - y, x + y, 40, band)) * 1.3);
    if (grain > 0.86) return static_cast<uint8_t>(10 + band);
    if (grain < -0.95) return static_cast<uint8_t>(20 + band);
    return static_cast<uint8_t>(band);
  };
  g.border = framedTile(6, 8, 2);
  g.side = [](int x, int y) -> uint8_t {
    if (y < 3) return 8;
    if (y < 5) return 9;
    if (x % 8 == 0) return 14;
    return static_cast<uint8_t>(15 + (x / 8) % 2 + (y > 27 ? -1 : 0));
  };
  return g;
}

// --- Stage 2 (and the last stage): a ring of raked sand in a stone kerb ---------------------------------

Ring sandRing() {
  Ring g;
  g.colours[0] = rgb(214, 182, 124);
  g.colours[1] = rgb(186, 154, 98);
  g.colours[2] = rgb(236, 228, 208);
  g.colours[3] = rgb(200, 188, 160);
  const uint32_t grains[4] = {rgb(226, 198, 140), rgb(204, 172, 112), rgb(176, 144, 88), rgb(156, 126, 76)};
  for (int i = 0; i < 4; ++i) g.colours[4 + i] = grains[i];
  for (int i = 0; i < 4; ++i) g.colours[8 + i] = rgb(92 + 24 * i, 86 + 24 * i, 80 + 22 * i);
  g.colours[12] = rgb(58, 54, 48);
  for (int i = 0; i < 3; ++i) g.colours[13 + i] = rgb(74 + 22 * i, 70 + 22 * i, 64 + 20 * i);
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      // Kerb stones, a joint every 48 texels along the edge.
      const int along = alongEdge(x, y) % 48;
      if (d < 2 || d > 29) return 12;
      if (along == 0 && d < 28) return 12;
      const double n = noise(x, y, 6, 3);
      return static_cast<uint8_t>(n > 0.72 ? 11 : n > 0.4 ? 10 : 9);
    }
    const int flat = flatUnder(2, x, y);
    if (flat == 2) {
      // Painted lines: the square's sides along their tiles' middles, the
      // cross along the ring's middle, wide enough to fill most of their tiles.
      const int r = y / 32, c = x / 32;
      int dist = 99, half = 10;
      if ((r == 4 || r == 11) && c >= 4 && c <= 11) dist = std::min(dist, std::abs(y - (r * 32 + 16)));
      if ((c == 4 || c == 11) && r >= 4 && r <= 11) dist = std::min(dist, std::abs(x - (c * 32 + 16)));
      if ((r == 7 || r == 8) && (c <= 4 || c >= 11)) {
        dist = std::min(dist, std::abs(2 * y - 511) / 2);
        half = 18;
      }
      if ((c == 7 || c == 8) && (r <= 4 || r >= 11)) {
        dist = std::min(dist, std::abs(2 * x - 511) / 2);
        half = 18;
      }
      if (dist < half) return dist >= half - 2 ? 3 : 2;
    }
    // Sand, raked in arcs round the middle, and patches of darker sand.
    const double dx = x - 255.5, dy = y - 255.5;
    const double rake = std::sin(std::sqrt(dx * dx + dy * dy) * 0.45 + noise(x, y, 50, 1) * 3.0);
    const double h = hash(x, y, 11);
    if (flat == 1) {
      const double cx = (x % 32) - 15.5, cy = (y % 32) - 15.5;
      if (cx * cx + cy * cy < 180 + 120 * noise(x, y, 7, 5)) return h > 0.9 ? 7 : 1;
    }
    if (h > 0.985) return 7;
    if (h < 0.05) return 6;
    if (rake > 0.75) return 4;
    if (rake < -0.8) return 5;
    return 0;
  };
  g.border = framedTile(10, 12, 2);
  g.side = [](int x, int y) -> uint8_t {
    if (y < 2 || (x % 16 == 0) || y % 16 == 0) return 12;
    return static_cast<uint8_t>(13 + static_cast<int>(noise(x, y, 5, 9) * 2.99));
  };
  return g;
}

// --- Stage 3: panels of lit glass at night (their lights pulse) ----------------------------------------

Ring lightPanels() {
  Ring g;
  // Colours 0, 1, 3, 5, 7 and 9 are the stage's cycling lights; their set 0 here.
  const uint32_t lights[6] = {0xF8F8F0, 0xF8F0E8, 0xF8E8E0, 0xF0E0D0, 0xE0C8C0, 0xC8B0A8};
  const int lightAt[6] = {0, 1, 3, 5, 7, 9};
  for (int i = 0; i < 6; ++i) g.colours[lightAt[i]] = lights[i];
  g.colours[2] = rgb(46, 48, 64);  // the frames between the panels
  g.colours[4] = rgb(30, 32, 44);
  g.colours[6] = rgb(70, 74, 96);
  g.colours[8] = rgb(100, 106, 132);
  g.colours[10] = rgb(16, 16, 24);
  g.colours[11] = rgb(232, 196, 40);  // hazard yellow
  g.colours[12] = rgb(24, 24, 24);
  g.colours[13] = rgb(120, 210, 255);  // edge lamps
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 3 || d > 28) return 10;
      if (d > 24) return 8;
      if ((x + y) % 64 < 6 && d > 10 && d < 18) return 13;  // lamps along the edge
      return ((x + y + 2048) / 12) % 2 ? 11 : 12;          // hazard stripes
    }
    const int flat = flatUnder(3, x, y);
    // Every 3 tiles from the first inner tile: a panel two tiles across, then
    // a frame one tile across; a light where two frames cross.
    const int px = (x - 32 + 960) % 96, py = (y - 32 + 960) % 96;
    if (px >= 64 && py >= 64) {
      const int cx = px - 80, cy = py - 80;
      const int r2 = cx * cx + cy * cy;
      if (r2 < 230) return r2 < 150 ? 3 : 9;
      return 4;
    }
    if (px >= 64 || py >= 64) {
      const int f = std::abs((px >= 64 ? px : py) - 80);
      if (f == 0) return 4;
      if (f < 3) return 8;
      if (f > 13) return 4;
      return f < 6 ? 6 : 2;
    }
    // A panel: bright in the middle, dimmer to its rim.
    const int rim = std::min(std::min(px, py), std::min(63 - px, 63 - py));
    if (rim < 2) return 4;
    if (rim < 4) return 7;
    if (rim < 6) return 5;
    if (rim < 9) return flat == 0 ? 3 : 5;
    return static_cast<uint8_t>(flat == 0 ? 0 : 1);
  };
  g.border = [](int x, int y) -> uint8_t {
    const int d = std::min(std::min(x, y), std::min(31 - x, 31 - y));
    if (d < 2) return 10;
    return ((x + y) / 8) % 2 ? 11 : 12;
  };
  g.side = [](int x, int y) -> uint8_t {
    if (y < 3) return 8;
    if (y > 12 && y < 17) return x % 8 < 4 ? 13 : 10;
    return y < 12 ? 6 : 4;
  };
  return g;
}

// --- Stage 4: the slabs of a castle's yard -----------------------------------------------------------

Ring castleSlabs() {
  Ring g;
  const uint32_t stones[3] = {rgb(150, 144, 132), rgb(126, 120, 110), rgb(172, 166, 150)};
  for (int i = 0; i < 3; ++i) {
    g.colours[i] = stones[i];
    g.colours[10 + i] = scale(stones[i], 0.86);
    g.colours[14 + i] = scale(stones[i], 1.08);
  }
  g.colours[3] = rgb(60, 56, 50);  // mortar
  for (int i = 0; i < 3; ++i) g.colours[4 + i] = rgb(56 + 20 * i, 54 + 20 * i, 58 + 20 * i);  // the kerb's granite
  g.colours[7] = rgb(176, 132, 60);                                                        // a bronze line
  g.colours[8] = rgb(120, 86, 36);
  g.colours[9] = rgb(36, 34, 32);
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 2) return 9;
      if (d > 27) return d > 29 ? 8 : 7;
      if (alongEdge(x, y) % 64 == 0) return 9;
      return static_cast<uint8_t>(4 + static_cast<int>(noise(x, y, 5, 2) * 2.99));
    }
    const int flat = flatUnder(4, x, y);
    // Joints where the flat colour changes, and inside the big blocks every 2-3 tiles.
    auto at = [&](int xx, int yy) { return flatUnder(4, std::clamp(xx, 32, kFloor - 33), std::clamp(yy, 32, kFloor - 33)); };
    if (at(x + 2, y) != flat || at(x, y + 2) != flat) return 3;
    // Slabs two tiles square, every other row shifted by one tile.
    if ((y - 32) % 64 == 0) return 3;
    if ((x - 32 + ((y - 32) / 64 % 2) * 32) % 64 == 0) return 3;
    const double n = noise(x, y, 9, flat + 20) + 0.35 * noise(x, y, 3, flat + 30);
    if (n > 1.05) return static_cast<uint8_t>(14 + flat);
    if (n < 0.38) return static_cast<uint8_t>(10 + flat);
    if (hash(x, y, 3) > 0.992) return 3;  // pits
    return static_cast<uint8_t>(flat);
  };
  g.border = framedTile(5, 7, 2);
  g.side = [](int x, int y) -> uint8_t {
    if (y < 2 || y % 12 == 0 || (x + (y / 12) * 16) % 32 == 0) return 9;
    return static_cast<uint8_t>(4 + static_cast<int>(noise(x, y, 4, 6) * 2.99));
  };
  return g;
}

// --- Stage 5: a palace's marble squares -----------------------------------------------------------

Ring marbleSquares() {
  Ring g;
  g.colours[0] = rgb(232, 228, 218);  // white marble
  g.colours[1] = rgb(110, 130, 120);  // green marble
  g.colours[2] = rgb(170, 60, 50);    // red marble
  g.colours[3] = rgb(206, 168, 70);   // gold joints
  g.colours[4] = rgb(196, 190, 180);  // the white's veins
  g.colours[5] = rgb(80, 98, 90);     // the green's veins
  g.colours[6] = rgb(132, 40, 34);    // the red's veins
  for (int i = 0; i < 3; ++i) g.colours[7 + i] = rgb(90 + 30 * i, 20 + 10 * i, 24 + 10 * i);  // the border's dark red
  g.colours[10] = rgb(240, 210, 110);
  g.colours[11] = rgb(40, 10, 12);
  g.colours[12] = rgb(246, 244, 236);  // shine
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 2) return 11;
      if (d > 26) return d > 29 ? 3 : 10;
      const double v = std::sin((x - y) * 0.08 + noise(x, y, 20, 4) * 6.0);
      return v > 0.9 ? 9 : v < -0.7 ? 7 : 8;
    }
    const int flat = flatUnder(5, x, y);
    const int sx = (x - 32 + 1024) % 64, sy = (y - 32 + 1024) % 64;  // squares of two tiles from the first inner tile
    if (sx == 0 || sy == 0 || sx == 63 || sy == 63) return 3;
    // Veins: thin lines where the marble's wavy pattern passes one phase.
    const double phase = (x * 0.7 + y * 0.4) * 0.014 + noise(x, y, 26, flat + 8) * 2.2;
    if (std::fabs(phase - std::floor(phase) - 0.5) < 0.035) return static_cast<uint8_t>(4 + flat);
    if (flat == 0 && sx + sy < 14 && sx + sy > 8) return 12;
    return static_cast<uint8_t>(flat);
  };
  g.border = framedTile(8, 3, 2);
  g.side = [](int x, int y) -> uint8_t {
    if (y < 3) return 3;
    const double v = std::sin(x * 0.3 + noise(x, y, 8, 2) * 5.0);
    return v > 0.8 ? 9 : 8;
  };
  return g;
}

// --- Stage 6: the mats of a dojo -------------------------------------------------------------------

Ring dojoMats() {
  Ring g;
  g.colours[0] = rgb(200, 192, 118);  // mats, woven one way
  g.colours[1] = rgb(166, 160, 90);   // and the other
  g.colours[2] = rgb(40, 60, 44);     // the mats' cloth edges
  g.colours[3] = rgb(172, 164, 92);   // the weave's lines
  g.colours[4] = rgb(160, 152, 86);
  g.colours[5] = rgb(60, 84, 62);
  for (int i = 0; i < 4; ++i) g.colours[6 + i] = rgb(62 + 22 * i, 38 + 14 * i, 22 + 8 * i);  // polished boards
  g.colours[10] = rgb(236, 232, 220);  // a white line
  g.colours[11] = rgb(28, 18, 10);
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 2) return 11;
      if (d > 27) return d > 29 ? 11 : 10;
      if (alongEdge(x, y) % 96 == 0) return 6;
      return static_cast<uint8_t>(7 + (noise(x + y, x - y, 30, 5) > 0.6 ? 1 : 0) + (hash(x, y, 2) > 0.97 ? 1 : 0));
    }
    const int flat = flatUnder(6, x, y);
    // A mat is one tile across and two long (the rows run in pairs): its long
    // sides have the cloth edge, the weave runs along it.
    const int mx = x % 32, my = (y - 32 + 1024) % 64;
    if (mx < 3 || mx > 28) return mx == 0 || mx == 31 ? 11 : (flat == 0 ? 2 : 5);
    if (my < 2 || my > 61) return 11;
    if (my % 4 == 0) return 3;
    return static_cast<uint8_t>(flat);
  };
  g.border = framedTile(8, 10, 2);
  g.side = [](int x, int y) -> uint8_t {
    if (y < 2) return 10;
    if (x % 10 == 0) return 6;
    return static_cast<uint8_t>(7 + (x / 10) % 2);
  };
  return g;
}

// --- Stage 7: the steel deck of a harbour's pier ---------------------------------------------------

Ring steelDeck() {
  Ring g;
  g.colours[0] = rgb(128, 134, 142);  // tread plate
  g.colours[1] = rgb(84, 90, 100);    // seams
  g.colours[2] = rgb(176, 96, 48);    // hatches, rust-red
  g.colours[3] = rgb(160, 166, 176);  // the tread's raised marks
  g.colours[4] = rgb(104, 110, 120);
  g.colours[5] = rgb(140, 74, 36);
  g.colours[6] = rgb(212, 128, 70);
  g.colours[7] = rgb(48, 50, 56);     // bolts
  g.colours[8] = rgb(236, 196, 32);   // hazard yellow
  g.colours[9] = rgb(26, 26, 26);
  g.colours[10] = rgb(70, 74, 82);
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 2 || d > 29) return 9;
      return ((x + y + 2048) / 10) % 2 ? 8 : 9;
    }
    const int flat = flatUnder(7, x, y);
    const int tx = x % 32, ty = y % 32;
    if (flat == 1) {
      // A girder between the plates: darker steel, its bolts in two rows.
      const bool alongX = (((y / 32) - 1) % 5 == 4);
      const int across = alongX ? ty : tx, along = alongX ? tx : ty;
      if (across < 2 || across > 29) return 4;
      if ((across == 8 || across == 23) && along % 16 > 5 && along % 16 < 10) return 7;
      if (across == 15 || across == 16) return 10;
      return 1;
    }
    if (flat == 2) {
      const int hx = (x - 32) % 160, hy = (y - 32) % 160;  // the hatch covers 32-95
      const int e = std::min(std::min(hx - 32, hy - 32), std::min(95 - hx, 95 - hy));
      if (e < 2) return 7;
      if (e < 4) return 6;
      if (e > 8 && (hx + hy) % 14 == 0) return 5;
      return 2;
    }
    // Tread plate: raised marks in rows, turned every other mark.
    const int cx = tx % 8, cy = ty % 8;
    const bool turn = ((tx / 8) + (ty / 8)) % 2;
    if ((turn ? cx : cy) == 3 && (turn ? cy : cx) > 1 && (turn ? cy : cx) < 6) return 3;
    if ((turn ? cx : cy) == 4 && (turn ? cy : cx) > 1 && (turn ? cy : cx) < 6) return 4;
    return 0;
  };
  g.border = [](int x, int y) -> uint8_t {
    const int d = std::min(std::min(x, y), std::min(31 - x, 31 - y));
    if (d < 2) return 9;
    return ((x + y) / 6) % 2 ? 8 : 9;
  };
  g.side = [](int x, int y) -> uint8_t {
    if (y < 2 || y > 29) return 9;
    if ((x % 16 == 8) && (y == 6 || y == 25)) return 7;
    return x % 16 == 0 ? 1 : 10;
  };
  return g;
}

// --- Stage 8: brick pavers of a mountain monastery, woven in pairs ---------------------------------------

Ring brickPavers() {
  Ring g;
  const uint32_t bricks[4] = {rgb(168, 86, 60), rgb(144, 70, 50), rgb(188, 110, 76), rgb(120, 60, 46)};
  for (int i = 0; i < 4; ++i) {
    g.colours[i] = bricks[i];
    g.colours[10 + i] = scale(bricks[i], 0.84);
    g.colours[14 + i] = scale(bricks[i], 1.1);
  }
  g.colours[4] = rgb(92, 86, 80);  // the joints' mortar
  for (int i = 0; i < 3; ++i) g.colours[5 + i] = rgb(60 + 24 * i, 64 + 24 * i, 72 + 24 * i);  // the kerb's basalt
  g.colours[8] = rgb(236, 240, 248);  // snow on the kerb
  g.colours[9] = rgb(34, 36, 40);
  g.floor = [](int x, int y) -> uint8_t {
    const int d = fromEdge(x, y);
    if (d < 32) {
      if (d < 2) return 9;
      if (d < 9 && noise(x + y, x - y, 14, 6) > 0.42) return 8;  // snow drifted on the kerb's outer side
      if (alongEdge(x, y) % 64 == 0) return 9;
      return static_cast<uint8_t>(5 + static_cast<int>(noise(x, y, 5, 7) * 2.99));
    }
    const int flat = flatUnder(8, x, y);
    // Pairs of pavers: a horizontal pair (two tiles long, one across, split
    // lengthwise) or a vertical pair, following the weave.
    const int r = ((y / 32) - 1) % 4, c = ((x / 32) - 1) % 4;
    const bool horizontal = (r < 2) ? (c < 2) : (c >= 2);
    const int tx = x % 32, ty = y % 32;
    const int along = horizontal ? x % 64 : y % 64, across = horizontal ? ty : tx;
    (void)along;
    if (across == 0 || across == 31 || across == 15 || across == 16) return 4;
    if ((horizontal ? tx : ty) == 0 && ((horizontal ? c : r) % 2 == 0)) return 4;
    const double n = noise(x, y, 6, flat + 3);
    if (n > 0.78) return static_cast<uint8_t>(14 + flat);
    if (n < 0.2) return static_cast<uint8_t>(10 + flat);
    return static_cast<uint8_t>(flat);
  };
  g.border = framedTile(6, 8, 2);
  g.side = [](int x, int y) -> uint8_t {
    if (y < 4) return 8;
    if (y % 10 == 4 || (x + (y / 10) * 12) % 24 == 0) return 9;
    return static_cast<uint8_t>(5 + static_cast<int>(noise(x, y, 4, 8) * 2.99));
  };
  return g;
}

Ring ringOf(int stage) {
  switch (stage) {
    case 1: return templeBoards();
    case 2: return sandRing();
    case 3: return lightPanels();
    case 4: return castleSlabs();
    case 5: return marbleSquares();
    case 6: return dojoMats();
    case 7: return steelDeck();
    default: return brickPavers();
  }
}

}  // namespace

int ringFlatColour(int stage, int row, int column) { return pattern(stage, row, column); }

std::vector<uint8_t> ringTexels(int stage) {
  const Ring g = ringOf(stage);
  std::vector<uint8_t> texels(kStageTexels);
  for (int t = 0; t < kRingTiles * kRingTiles; ++t) {
    const int r = t / kRingTiles, c = t % kRingTiles;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) texels[static_cast<size_t>(t * kTileTexels + y * 32 + x)] = g.floor(c * 32 + x, r * 32 + y) & 31;
    }
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      texels[static_cast<size_t>(kRingBorderTile * kTileTexels + y * 32 + x)] = g.border(x, y) & 31;
      texels[static_cast<size_t>(kRingSideTile * kTileTexels + y * 32 + x)] = g.side(x, y) & 31;
    }
  }
  return texels;
}

std::array<uint32_t, 32> ringColours(int stage) { return ringOf(stage).colours; }

Bytes makeRingTexture(int stage) {
  const std::array<uint32_t, 32> colours = ringColours(stage);
  return writeStageTexture(ringTexels(stage), colours.data(), static_cast<uint8_t>(stage << 5));
}

}  // namespace content::arena
