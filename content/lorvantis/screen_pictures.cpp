#include "content/lorvantis/screen_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "content/lorvantis/pictures.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

namespace {

constexpr int kW = 640, kH = 480;

uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(std::clamp(r, 0, 255) << 16 | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255));
}

// A picture being drawn: colour numbers 0-39.
struct Sheet {
  std::vector<uint8_t> n = std::vector<uint8_t>(static_cast<size_t>(kW * kH), 0);
  void set(int x, int y, int c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) n[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(c);
  }
  void fill(int x0, int y0, int x1, int y1, int c) {
    for (int y = std::max(0, y0); y < std::min(kH, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) n[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(c);
    }
  }
  // Text in colour number `c` over a shadow of `shadow`.
  void text(int cx, int y, const std::string& s, int scale, int c, int shadow) {
    for (uint8_t& v : n) v = static_cast<uint8_t>(v + kScreenPictureFirst);
    pictureText(n, kW, kH, cx, y, s, scale, static_cast<uint8_t>(kScreenPictureFirst + c),
                static_cast<uint8_t>(kScreenPictureFirst + shadow));
    for (uint8_t& v : n) v = static_cast<uint8_t>(v - kScreenPictureFirst);
  }
};

}  // namespace

std::string screenPicture(const std::vector<uint32_t>& colours, const std::vector<uint8_t>& numbers) {
  std::vector<Bgr> palette(256, Bgr{0, 0, 0});
  for (int i = 0; i < kScreenPictureColours && i < static_cast<int>(colours.size()); ++i) {
    const uint32_t c = colours[static_cast<size_t>(i)];
    const Bgr entry{static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF), static_cast<uint8_t>(c >> 16)};
    palette[static_cast<size_t>(i)] = entry;
    palette[static_cast<size_t>(kScreenPictureFirst + i)] = entry;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(kW * kH), kScreenPictureFirst);
  for (size_t i = 0; i < pixels.size() && i < numbers.size(); ++i) {
    pixels[i] = static_cast<uint8_t>(kScreenPictureFirst + std::min<int>(numbers[i], kScreenPictureColours - 1));
  }
  return writeBmp8(kW, kH, palette, pixels);
}

// The stage select: bands of green that brighten toward the floor of a shooting range,
// each with a lighter edge, between black strips at the top and the bottom, as the NV1
// build's select screen shows them. The panels, labels and texts go over it.
std::string selectPicture() {
  std::vector<uint32_t> colours;
  constexpr int kBands = 10;
  for (int k = 0; k < kBands; ++k) colours.push_back(rgb(6 + k, 26 + 7 * k, 10 + 2 * k));    // 0-9 the bands
  for (int k = 0; k < kBands; ++k) colours.push_back(rgb(12 + k, 44 + 8 * k, 16 + 2 * k));   // 10-19 their edges
  colours.push_back(rgb(0, 0, 0));                                                            // 20 black
  colours.push_back(rgb(20, 60, 24));                                                         // 21 the range's lines
  Sheet s;
  s.fill(0, 0, kW, kH, 20);
  constexpr int kTop = 40, kBottom = 440;
  const int band = (kBottom - kTop) / kBands;
  for (int k = 0; k < kBands; ++k) {
    const int y0 = kTop + k * band;
    s.fill(0, y0, kW, y0 + band, k);
    s.fill(0, y0, kW, y0 + 2, kBands + k);
  }
  // The lanes of the range converging toward the far wall, in the lower half.
  for (int lane = -4; lane <= 4; ++lane) {
    for (int y = 260; y < kBottom; ++y) {
      const int x = 320 + lane * (40 + (y - 260) * 2 / 3);
      s.fill(x - 1, y, x + 1, y + 1, 21);
    }
  }
  return screenPicture(colours, s.n);
}

// The briefing: a dark street map of the city (blocks between lit avenues, the river
// running through), "ORDERS" at the top, above the training's level frame, and a calm band
// across the middle where the stage's title card or the training's briefing lines are drawn.
std::string briefingPicture() {
  std::vector<uint32_t> colours;
  for (int k = 0; k < 8; ++k) colours.push_back(rgb(6 + k, 10 + k, 26 + 2 * k));  // 0-7 the blocks, darker downward
  colours.push_back(rgb(28, 40, 78));   // 8 streets
  colours.push_back(rgb(46, 64, 112));  // 9 avenues
  colours.push_back(rgb(10, 44, 60));   // 10 the river
  colours.push_back(rgb(4, 6, 16));     // 11 the middle band
  colours.push_back(rgb(220, 168, 40)); // 12 the heading
  colours.push_back(rgb(0, 0, 0));      // 13 its shadow
  colours.push_back(rgb(150, 30, 30));  // 14 the marks of the patrol's targets
  colours.push_back(rgb(60, 80, 130));  // 15 the band's edges
  Sheet s;
  for (int y = 0; y < kH; ++y) s.fill(0, y, kW, y + 1, y * 8 / kH);
  for (int x = 0; x < kW; x += 40) s.fill(x, 0, x + 2, kH, (x / 40) % 4 == 1 ? 9 : 8);
  for (int y = 20; y < kH; y += 36) s.fill(0, y, kW, y + 2, (y / 36) % 3 == 1 ? 9 : 8);
  for (int y = 0; y < kH; ++y) {
    const int x = 90 + y * 3 / 4 + (y % 96 < 48 ? y % 48 : 48 - y % 48) / 3;
    s.fill(x, y, x + 26, y + 1, 10);
  }
  constexpr int kMarks[4][2] = {{128, 70}, {488, 110}, {560, 400}, {208, 420}};
  for (const auto& m : kMarks) {
    for (int dy = -7; dy <= 7; ++dy) {
      for (int dx = -7; dx <= 7; ++dx) {
        const int d = dx * dx + dy * dy;
        if (d >= 25 && d <= 49) s.set(m[0] + dx, m[1] + dy, 14);
      }
    }
  }
  s.fill(0, 168, kW, 344, 11);
  s.fill(0, 166, kW, 168, 15);
  s.fill(0, 344, kW, 346, 15);
  s.text(320, 10, "ORDERS", 6, 12, 13);
  return screenPicture(colours, s.n);
}

// The name entry: a night-blue gradient with the faint rays of a spotlight from the top
// and a scatter of stars, under the letter grid and the board.
std::string entryPicture() {
  std::vector<uint32_t> colours;
  for (int k = 0; k < 16; ++k) colours.push_back(rgb(10 + 2 * k, 4 + k, 30 + 3 * k));  // 0-15 the gradient
  for (int k = 0; k < 16; ++k) colours.push_back(rgb(18 + 2 * k, 10 + k, 42 + 3 * k)); // 16-31 the rays
  colours.push_back(rgb(200, 200, 230));                                             // 32 stars
  Sheet s;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int shade = 15 - y * 16 / kH;
      // Rays fanning out from above the screen's centre.
      const int dx = x - 320, dy = y + 200;
      const int angle = dx * 64 / dy;  // about the slope, in 64ths
      const bool ray = ((angle + 640) / 6) % 3 == 0;
      s.set(x, y, ray ? 16 + shade : shade);
    }
  }
  uint32_t seed = 12345;
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % kW);
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>((seed >> 8) % (kH / 2));
    s.set(x, y, 32);
  }
  return screenPicture(colours, s.n);
}

}  // namespace content::lorvantis
