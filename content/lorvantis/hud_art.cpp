#include "content/lorvantis/hud_art.h"

#include <cmath>

#include "content/lorvantis/hud_blocks.h"

namespace content::lorvantis {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int cellsWide, int cellsHigh) : w(cellsWide * 16), h(cellsHigh * 16), px(static_cast<size_t>(w * h), 0) {}
  void set(int x, int y, uint8_t v) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<size_t>(y * w + x)] = v;
  }
  uint8_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  void disc(double cx, double cy, double r, uint8_t v) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
      for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) set(x, y, v);
      }
    }
  }
  void rect(int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) set(x, y, v);
    }
  }
  void line(double x0, double y0, double x1, double y1, double thickness, uint8_t v) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int steps = static_cast<int>(len * 2) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, v);
    }
  }
  // Every transparent pixel next to a drawn one becomes `v`.
  void outline(uint8_t v) {
    Picture copy = *this;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (at(x, y)) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && nx < w && ny >= 0 && ny < h && at(nx, ny) != 0 && at(nx, ny) != v;
          }
        }
        if (near) copy.set(x, y, v);
      }
    }
    *this = copy;
  }
  // The pixels of the cells (cx0, cy0) to (cx0 + cw, cy0 + ch) as a picture of their own.
  Picture cut(int cx0, int cy0, int cw, int ch) const {
    Picture out(cw, ch);
    for (int y = 0; y < out.h; ++y) {
      for (int x = 0; x < out.w; ++x) out.set(x, y, at(cx0 * 16 + x, cy0 * 16 + y));
    }
    return out;
  }
};

FixArtBlock blockOf(uint32_t areaCell, const Picture& p) { return FixArtBlock{areaCell, p.w / 16, p.h / 16, p.px}; }

// --- The revolver ------------------------------------------------------------------------------------
// The cylinder is 96 x 96 pixels (6 x 6 cells). Its six chambers belong to three
// groups of pixel values, A (7-9), B (10-12) and C (13-15), twice: the half drawn with
// one text palette and the half drawn with the other. The HUD's colour sets show each
// group loaded (brass) or empty (black). At rest the top half holds A, B, C at the upper
// left, top and upper right, the bottom half A, B, C at the bottom, lower left and lower
// right, so that the chambers empty round the cylinder in firing order; the turning
// pose is the cylinder a sixth of a turn on, split into a left and a right half.
void chamber(Picture& p, double angleDegrees, uint8_t group) {
  const double a = angleDegrees * kPi / 180.0;
  const double cx = 48 + 27 * std::cos(a), cy = 48 + 27 * std::sin(a);
  p.disc(cx, cy, 11, group);
  p.disc(cx, cy, 9, static_cast<uint8_t>(group + 1));
  p.disc(cx - 3, cy - 3, 3, static_cast<uint8_t>(group + 2));
}

Picture cylinder(const double (&angles)[6]) {
  Picture p(6, 6);
  p.disc(48, 48, 47, 4);
  p.disc(48, 48, 44, 5);
  for (int i = 0; i < 6; ++i) {
    const double a = (angles[i] + 30.0) * kPi / 180.0;
    p.disc(48 + 40 * std::cos(a), 48 + 40 * std::sin(a), 3, 6);
  }
  const uint8_t groups[6] = {7, 10, 13, 7, 10, 13};
  for (int i = 0; i < 6; ++i) chamber(p, angles[i], groups[i]);
  p.disc(48, 48, 8, 6);
  p.disc(46, 46, 3, 1);
  return p;
}

void revolver(std::vector<FixArtBlock>& out, const uint32_t (&cells)[4]) {
  // Rest: top half A, B, C; bottom half A, B, C (screen angles, y down).
  const double rest[6] = {-150, -90, -30, 90, 150, 30};
  // Turned: left half A, B, C; right half A, B, C.
  const double turned[6] = {240, 180, 120, 300, 0, 60};
  const Picture r = cylinder(rest), t = cylinder(turned);
  out.push_back(blockOf(cells[0], r.cut(0, 0, 6, 3)));  // block 1: the top half
  out.push_back(blockOf(cells[1], r.cut(0, 3, 6, 3)));  // block 2: the bottom half
  out.push_back(blockOf(cells[2], t.cut(3, 0, 3, 6)));  // block 3: the right half
  out.push_back(blockOf(cells[3], t.cut(0, 0, 3, 6)));  // block 4: the left half
}

// --- Gauges ------------------------------------------------------------------------------------------------
// A cartridge standing in a w x h box at (x, y): case, tip, rim and a highlight; an
// empty place is its outline only.
void cartridge(Picture& p, int x, int y, int w, int h, bool loaded) {
  const int tip = h / 3;
  if (!loaded) {
    for (int yy = y + tip; yy < y + h; ++yy) {
      p.set(x, yy, 5);
      p.set(x + w - 1, yy, 5);
    }
    for (int xx = x; xx < x + w; ++xx) p.set(xx, y + h - 1, 5);
    return;
  }
  p.rect(x, y + tip, x + w, y + h - 2, 3);
  p.rect(x, y + h - 2, x + w, y + h, 6);
  p.disc(x + w / 2.0, y + tip, w / 2.0, 2);
  p.rect(x, y + tip, x + w, y + tip + 1, 2);
  p.rect(x + 1, y + tip + 2, x + 2, y + h - 3, 1);
}

Picture gaugeCell(int cellsWide, int capacity, int loaded) {
  Picture p(cellsWide, 2);
  const int slot = p.w / capacity;
  const int w = slot - 2 > 3 ? slot - 2 : 3;
  for (int i = 0; i < capacity; ++i) cartridge(p, i * slot + (slot - w) / 2, 3, w, p.h - 6, i < loaded);
  return p;
}

void gauges(std::vector<FixArtBlock>& out) {
  // 3 bullets a cell (3 x 2): full, 1 and 2 bullets of each player, and the empty cell.
  const uint32_t three[2][3] = {{605, 593, 599}, {721, 709, 715}};
  // 6 bullets, narrow (3 x 2): full, then 1-5.
  const uint32_t narrow[2][6] = {{647, 617, 623, 629, 635, 641}, {757, 727, 733, 739, 745, 751}};
  // 6 bullets, wide (4 x 2): full, 1-5, empty.
  const uint32_t wide[2][7] = {{701, 661, 669, 677, 685, 693, 653}, {811, 771, 779, 787, 795, 803, 763}};
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 3; ++k) out.push_back(blockOf(three[p][k], gaugeCell(3, 3, k == 0 ? 3 : k)));
    for (int k = 0; k < 6; ++k) out.push_back(blockOf(narrow[p][k], gaugeCell(3, 6, k == 0 ? 6 : k)));
    for (int k = 0; k < 7; ++k) out.push_back(blockOf(wide[p][k], gaugeCell(4, 6, k == 0 ? 6 : (k == 6 ? 0 : k))));
  }
  out.push_back(blockOf(611, gaugeCell(3, 3, 0)));
  // The bullet icons of the icon rows (2 x 3): a large cartridge and a shell.
  Picture icon4(2, 3), icon5(2, 3);
  cartridge(icon4, 9, 4, 14, 40, true);
  cartridge(icon5, 8, 10, 16, 34, true);
  icon5.rect(8, 8, 24, 12, 6);
  out.push_back(blockOf(581, icon4));
  out.push_back(blockOf(575, icon5));
}

// --- Life icon ----------------------------------------------------------------------------------------------
Picture heart() {
  Picture p(2, 3);
  p.disc(10.5, 18, 7.5, 1);
  p.disc(21.5, 18, 7.5, 1);
  for (int y = 18; y < 38; ++y) {
    const int half = (38 - y) * 15 / 20;
    for (int x = 16 - half; x < 16 + half; ++x) p.set(x, y, 1);
  }
  p.disc(9, 16, 2.5, 6);
  p.outline(9);
  return p;
}

// --- Damage marks ---------------------------------------------------------------------------------------------
// Kind 1: a bullet's crack in the glass; 8: three slashes; 4: a burst; 64: a splash.
Picture crack() {
  Picture p(14, 14);
  const double cx = 112, cy = 112;
  const double rays[11][2] = {{0, 96},   {31, 70}, {62, 104}, {95, 60},  {128, 100}, {160, 84},
                              {193, 66}, {222, 98}, {255, 74}, {290, 92}, {325, 58}};
  for (const auto& r : rays) {
    const double a = r[0] * kPi / 180.0;
    const double mid = r[1] * 0.55;
    const double bend = (r[0] + 12) * kPi / 180.0;
    const double mx = cx + mid * std::cos(a), my = cy + mid * std::sin(a);
    p.line(cx, cy, mx, my, 2.5, 1);
    p.line(mx, my, cx + r[1] * std::cos(bend), cy + r[1] * std::sin(bend), 1.5, 1);
  }
  for (int ring = 0; ring < 2; ++ring) {
    const double rr = 26 + ring * 22;
    for (int i = 0; i < 11; ++i) {
      const double a0 = (i * 33 + ring * 15) * kPi / 180.0, a1 = a0 + 20 * kPi / 180.0;
      p.line(cx + rr * std::cos(a0), cy + rr * std::sin(a0), cx + rr * std::cos(a1), cy + rr * std::sin(a1), 1.5, 14);
    }
  }
  p.disc(cx, cy, 9, 4);
  p.disc(cx, cy, 6, 7);
  p.outline(3);
  return p;
}

Picture slashes() {
  Picture p(14, 14);
  for (int i = 0; i < 3; ++i) {
    const double x = 60 + i * 40;
    p.line(x + 50, 30, x - 50, 194, 9, 12);
    p.line(x + 50, 30, x - 50, 194, 5, 9);
  }
  p.outline(15);
  return p;
}

Picture burst() {
  Picture p(14, 14);
  const double cx = 112, cy = 112;
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * kPi / 16;
    const double r = (i % 2) ? 60 : 100;
    p.line(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 14, 10);
  }
  p.disc(cx, cy, 54, 7);
  p.disc(cx, cy, 36, 1);
  p.disc(cx, cy, 18, 9);
  p.outline(5);
  return p;
}

Picture splash() {
  Picture p(14, 15);
  const double cx = 112, cy = 110;
  p.disc(cx, cy, 52, 5);
  const double drops[9][3] = {{0, 74, 14},  {40, 86, 10}, {85, 70, 16},  {130, 90, 9},  {170, 78, 13},
                              {210, 92, 8}, {250, 72, 15}, {290, 88, 11}, {330, 80, 12}};
  for (const auto& d : drops) {
    const double a = d[0] * kPi / 180.0;
    p.line(cx, cy, cx + d[1] * std::cos(a), cy + d[1] * std::sin(a), d[2] * 0.8, 5);
    p.disc(cx + d[1] * std::cos(a), cy + d[1] * std::sin(a), d[2], 5);
  }
  p.line(cx, cy + 50, cx + 6, cy + 118, 10, 5);
  p.disc(cx - 16, cy - 18, 10, 14);
  p.outline(15);
  return p;
}

// --- The combo gauge ---------------------------------------------------------------------------------
// Seven cells in a row under the score, one block (1 x 1 cell) each, drawn with text
// palette 6: a black frame (6) round a dim blue well (5) that fills with light blue (4,
// its top line 2) from the bottom by eighths, one eighth for each hit in a row.
Picture comboCell(int eighths) {
  Picture p(1, 1);
  constexpr int kLeft = 3, kRight = 13, kTop = 3, kBottom = 13;  // the well, inside the frame
  p.rect(kLeft - 1, kTop - 1, kRight + 1, kBottom + 1, 6);
  p.rect(kLeft, kTop, kRight, kBottom, 5);
  const int filled = (kBottom - kTop) * eighths / 8;
  if (filled > 0) {
    p.rect(kLeft, kBottom - filled, kRight, kBottom, 4);
    p.rect(kLeft, kBottom - filled, kRight, kBottom - filled + 1, 2);
  }
  return p;
}

void comboGauge(std::vector<FixArtBlock>& out) {
  out.push_back(blockOf(kHudBlocks.comboFull.areaCell, comboCell(8)));
  for (int i = 0; i < 7; ++i) out.push_back(blockOf(kHudBlocks.comboPartial[i].areaCell, comboCell(i + 1)));
  out.push_back(blockOf(kHudBlocks.comboEmpty.areaCell, comboCell(0)));
}

}  // namespace

std::vector<FixArtBlock> hudArtBlocks() {
  std::vector<FixArtBlock> out;
  out.push_back(blockOf(17, heart()));
  revolver(out, {23, 41, 59, 77});
  revolver(out, {503, 521, 539, 557});
  gauges(out);
  out.push_back(blockOf(961, crack()));
  out.push_back(blockOf(1970, slashes()));
  out.push_back(blockOf(2166, burst()));
  out.push_back(blockOf(2362, splash()));
  comboGauge(out);
  return out;
}

}  // namespace content::lorvantis
