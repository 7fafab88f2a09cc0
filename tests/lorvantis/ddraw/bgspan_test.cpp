// The span routines of the background renderers, 8 and 16 bits, against small
// hand-checked rows: what a line samples (the packed coordinate with its carry, the
// wrap, the widths), the chunk decisions at the area edges, the backdrop and the
// uniform-row fill, and the sky line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lorvantis/ddraw/bgspan.h"
#include "lorvantis/front/stagebg.h"

using namespace lorv;

namespace {

constexpr int32_t kOne = 0x10000;

// A line buffer with guard bytes on both sides, filled with a value no texture holds.
template <typename T>
struct Line {
  static constexpr int kGuard = 64;
  static constexpr uint8_t kFill = 0xEE;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kGuard * 2 + 640 * sizeof(T), kFill);
  uint8_t* destination() { return bytes.data() + kGuard; }
  T at(int i) const {
    T v;
    std::memcpy(&v, bytes.data() + kGuard + i * sizeof(T), sizeof v);
    return v;
  }
  bool guardsIntact(int pixels) const {
    for (int i = 0; i < kGuard; ++i) {
      if (bytes[i] != kFill || bytes[kGuard + pixels * sizeof(T) + i] != kFill) return false;
    }
    return true;
  }
  int unwritten(int pixels) const {
    int n = 0;
    for (size_t i = 0; i < pixels * sizeof(T); ++i) n += bytes[kGuard + i] == kFill;
    return n;
  }
};

// A texture of w x w texels (65536 for widths read as 256), texel (u, v) = f(u, v).
template <typename T>
struct Texture {
  std::vector<T> texels;
  PlaneTexture descriptor;
  const PlaneTexture* table[16];
  template <typename F>
  Texture(int32_t width, F f, int32_t height = 0) {
    const int side = (width == 16 || width == 32 || width == 64 || width == 128) ? width : 256;
    texels.resize(static_cast<size_t>(side) * side);
    for (int v = 0; v < side; ++v)
      for (int u = 0; u < side; ++u) texels[v * side + u] = static_cast<T>(f(u, v));
    descriptor = PlaneTexture{texels.data(), width, height ? height : width, 0};
    for (auto& t : table) t = &descriptor;
  }
};

SpanLine lineOf(int32_t x, int32_t y, int32_t stepX, int32_t stepY) {
  return SpanLine{x, y, stepX, stepY, stepX * 32, stepY * 32};
}

BackdropLine backdropOf(const PlaneTexture* outer, const PlaneTexture* backdrop, int32_t x, int32_t y, int32_t stepX) {
  return BackdropLine{x, y, stepX, 0, stepX * 16, 0, outer, backdrop};
}

struct Routine {
  const char* name;
  SpanRoutine span;
  SkySpanRoutine sky;
  int bytesPerPixel;
  int pixels;
};

const Routine kRoutines[] = {
    {"Repeat8Lo", Bgp_SpanRepeat8Lo, nullptr, 1, 320},
    {"Repeat8Hi", Bgp_SpanRepeat8Hi, nullptr, 1, 640},
    {"WithAlt8Lo", Bgp_SpanWithAlt8Lo, nullptr, 1, 320},
    {"WithAlt8Hi", Bgp_SpanWithAlt8Hi, nullptr, 1, 640},
    {"WithBack8Lo", Bgp_SpanWithBack8Lo, nullptr, 1, 320},
    {"WithBack8Hi", Bgp_SpanWithBack8Hi, nullptr, 1, 640},
    {"WithBackSmall8Lo", Bgp_SpanWithBackSmall8Lo, nullptr, 1, 320},
    {"WithBackSmall8Hi", Bgp_SpanWithBackSmall8Hi, nullptr, 1, 640},
    {"SkyCells8Lo", nullptr, Bgp_SpanSkyCells8Lo, 1, 320},
    {"SkyCells8Hi", nullptr, Bgp_SpanSkyCells8Hi, 1, 640},
    {"Repeat16Lo", Bgp_SpanRepeat16Lo, nullptr, 2, 320},
    {"Repeat16Hi", Bgp_SpanRepeat16Hi, nullptr, 2, 640},
    {"WithAlt16Lo", Bgp_SpanWithAlt16Lo, nullptr, 2, 320},
    {"WithAlt16Hi", Bgp_SpanWithAlt16Hi, nullptr, 2, 640},
    {"WithBack16Lo", Bgp_SpanWithBack16Lo, nullptr, 2, 320},
    {"WithBack16Hi", Bgp_SpanWithBack16Hi, nullptr, 2, 640},
    {"WithBackSmall16Lo", Bgp_SpanWithBackSmall16Lo, nullptr, 2, 320},
    {"WithBackSmall16Hi", Bgp_SpanWithBackSmall16Hi, nullptr, 2, 640},
    {"SkyCells16Lo", nullptr, Bgp_SpanSkyCells16Lo, 2, 320},
    {"SkyCells16Hi", nullptr, Bgp_SpanSkyCells16Hi, 2, 640},
};

class Spans : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(g_SkyArea, 0, sizeof g_SkyArea); }
};

TEST_F(Spans, EveryRoutineWritesItsWholeLineAndNothingElse) {
  Texture<uint16_t> plane(64, [](int, int) { return 0x0101; });
  Texture<uint16_t> back(64, [](int, int) { return 0x0202; });
  std::memset(g_SkyArea + 65536, 0x03, 4096);
  for (const Routine& r : kRoutines) {
    // A line that crosses the area edges, so both sources of the chunked kinds draw.
    const SpanLine line = lineOf(-100 * kOne, 50 * kOne, 7 * kOne, kOne / 3);
    const BackdropLine b = backdropOf(&plane.descriptor, &back.descriptor, 0, 0, kOne);
    Line<uint16_t> out;  // room for 640 16-bit pixels
    int32_t result;
    if (r.span) {
      result = r.span(out.destination(), 1234, &line, plane.table, nullptr, &b);
    } else {
      result = r.sky(out.destination(), 1234, &line, plane.table, nullptr);
    }
    EXPECT_EQ(result, 0) << r.name;
    const int bytes = r.pixels * r.bytesPerPixel;
    EXPECT_EQ(out.unwritten(bytes / 2), 0) << r.name;
    for (int i = 0; i < Line<uint16_t>::kGuard; ++i) {
      EXPECT_EQ(out.bytes[i], Line<uint16_t>::kFill) << r.name;
      EXPECT_EQ(out.bytes[Line<uint16_t>::kGuard + bytes + i], Line<uint16_t>::kFill) << r.name;
    }
  }
  Line<uint8_t> none;
  const SpanLine line = lineOf(0, 0, kOne, 0);
  EXPECT_EQ(Bgp_NullSpan(none.destination(), 0, &line, plane.table, nullptr, nullptr), 0);
  EXPECT_EQ(none.unwritten(640), 640) << "the null span draws nothing";
}

// The repeat kind on a 16 x 16 texture whose texel is v x 16 + u.
TEST_F(Spans, RepeatSamplesThePackedCoordinate) {
  Texture<uint8_t> t(16, [](int u, int v) { return v * 16 + u; });
  struct Case {
    const char* what;
    SpanLine line;
    std::vector<int> first;  // the first pixels of the line
  } cases[] = {
      {"one texel a pixel", lineOf(0, 0, kOne, 0), {0, 1, 2, 15, 0}},
      {"x = W draws as x = 0", lineOf(16 * kOne, 0, kOne, 0), {0, 1, 2, 15, 0}},
      {"y = 256 draws as y = 0", lineOf(0, 256 * kOne, kOne, 0), {0, 1, 2, 15, 0}},
      {"negative x wraps", lineOf(-kOne, 0, kOne, 0), {15, 0, 1, 14, 15}},
      {"half steps", lineOf(0, 0, kOne / 2, 0), {0, 0, 1, 7, 8}},
      {"down the rows", lineOf(5 * kOne / 2, 3 * kOne, 0, kOne), {50, 66, 82, 34, 50}},
      // X just below 1.0 (3 units of 2^-12 short), Y falling by half a texel: the carry
      // out of the Y half adds a unit to X at nearly every pixel, so X reaches 1.0 at
      // pixel 3 although the exact X never changes.
      {"carry of a falling Y", lineOf(kOne - 48, 8 * kOne, 0, -kOne / 2), {128, 112, 112, 97, 97}},
  };
  for (const Case& c : cases) {
    Line<uint8_t> out;
    Bgp_SpanRepeat8Lo(out.destination(), 0, &c.line, t.table, nullptr, nullptr);
    const int at[5] = {0, 1, 2, 15, 16};
    for (int k = 0; k < 5; ++k) {
      const int pixel = (c.what == std::string("carry of a falling Y")) ? k : at[k];
      EXPECT_EQ(out.at(pixel), c.first[k]) << c.what << ", pixel " << pixel;
    }
  }
}

TEST_F(Spans, WidthsOtherThanTheFourAreReadAs256) {
  for (int32_t width : {8, 100, 256, 512}) {
    Texture<uint16_t> t(width, [](int u, int v) { return v * 256 + u; });
    Line<uint16_t> out;
    const SpanLine line = lineOf(300 * kOne, 2 * kOne, kOne, 0);
    Bgp_SpanRepeat16Hi(out.destination(), 0, &line, t.table, nullptr, nullptr);
    EXPECT_EQ(out.at(0), 2 * 256 + 44) << width;
    EXPECT_EQ(out.at(211), 2 * 256 + 255) << width;
    EXPECT_EQ(out.at(212), 2 * 256 + 0) << width;
  }
  // 32, 64 and 128 wrap at their own width.
  for (int32_t width : {32, 64, 128}) {
    Texture<uint16_t> t(width, [](int u, int v) { return v * 256 + u; });
    Line<uint16_t> out;
    const SpanLine line = lineOf(0, (width + 1) * kOne, kOne, 0);
    Bgp_SpanRepeat16Lo(out.destination(), 0, &line, t.table, nullptr, nullptr);
    EXPECT_EQ(out.at(width - 1), 256 + width - 1) << width;
    EXPECT_EQ(out.at(width), 256) << width;
  }
}

// The source of each chunk of a chunked kind: T the plane texture, O the outside
// (the backdrop, or the outer texture).
template <typename T>
std::string chunkSources(SpanRoutine span, int pixels, const SpanLine& line) {
  Texture<T> plane(16, [](int, int) { return 1; });
  Texture<T> outer(16, [](int, int) { return 2; });
  Texture<T> back(64, [](int, int) { return 2; });
  const BackdropLine b = backdropOf(&outer.descriptor, &back.descriptor, 0, 0, kOne);
  Line<T> out;
  span(out.destination(), 0, &line, plane.table, nullptr, &b);
  std::string s;
  const int chunk = pixels / 8;
  for (int c = 0; c < 8; ++c) {
    const T first = out.at(c * chunk), last = out.at(c * chunk + chunk - 1);
    s += first != last ? '?' : (first == 1 ? 'T' : 'O');
  }
  return s;
}

TEST_F(Spans, AreaTestsDecideWholeChunksFromTheirStart) {
  const int32_t x2047 = 2048 * kOne - 655;  // 2047.99
  struct Case {
    const char* what;
    SpanRoutine span;
    int pixels;
    int bytes;
    SpanLine line;
    const char* chunks;
  } cases[] = {
      {"backdrop: -40.5, then -0.5, then inside", Bgp_SpanWithBack8Lo, 320, 1,
       lineOf(-40 * kOne - kOne / 2, 8 * kOne, kOne, 0), "OOTTTTTT"},
      {"backdrop: the last chunk starts at 2047.99", Bgp_SpanWithBack16Lo, 320, 2,
       lineOf(x2047 - 280 * kOne, 8 * kOne, kOne, 0), "TTTTTTTT"},
      {"backdrop: the last chunk starts at 2048.0", Bgp_SpanWithBack8Lo, 320, 1,
       lineOf(2048 * kOne - 280 * kOne, 8 * kOne, kOne, 0), "TTTTTTTO"},
      {"backdrop: Y at 2048.0", Bgp_SpanWithBack16Lo, 320, 2, lineOf(0, 2048 * kOne, kOne, 0), "OOOOOOOO"},
      {"backdrop at 640: 80-pixel chunks", Bgp_SpanWithBack8Hi, 640, 1,
       lineOf(-80 * kOne - kOne / 2, 8 * kOne, kOne, 0), "OOTTTTTT"},
      {"small area: 512", Bgp_SpanWithBackSmall8Lo, 320, 1, lineOf(512 * kOne - 280 * kOne - 1, 0, kOne, 0),
       "TTTTTTTT"},
      {"small area: 512.0 is outside", Bgp_SpanWithBackSmall16Hi, 640, 2,
       lineOf(512 * kOne - 560 * kOne, 0, kOne, 0), "OTTTTTTO"},
      {"outer texture: Y 1535.99", Bgp_SpanWithAlt8Lo, 320, 1, lineOf(0, 1536 * kOne - 655, kOne, 0), "TTTTTTTT"},
      {"outer texture: Y 1536.0", Bgp_SpanWithAlt16Lo, 320, 2, lineOf(0, 1536 * kOne, kOne, 0), "OOOOOOOO"},
      {"outer texture: X keeps 2048", Bgp_SpanWithAlt8Hi, 640, 1, lineOf(2048 * kOne - 560 * kOne, 0, kOne, 0),
       "TTTTTTTO"},
      {"outer texture: Y falling below 0", Bgp_SpanWithAlt16Hi, 640, 2, lineOf(0, 2 * kOne, 0, -kOne / 32),
       "TOOOOOOO"},
  };
  for (const Case& c : cases) {
    const std::string got = c.bytes == 1 ? chunkSources<uint8_t>(c.span, c.pixels, c.line)
                                         : chunkSources<uint16_t>(c.span, c.pixels, c.line);
    EXPECT_EQ(got, c.chunks) << c.what;
  }
}

TEST_F(Spans, TheCarryErrorRestartsAtEveryChunk) {
  Texture<uint8_t> t(16, [](int u, int v) { return v * 16 + u; });
  Texture<uint8_t> back(64, [](int, int) { return 255; });
  const BackdropLine b = backdropOf(nullptr, &back.descriptor, 0, 0, 0);
  const SpanLine line = lineOf(kOne - 48, 30 * kOne, 0, -kOne / 2);
  Line<uint8_t> repeat, chunked;
  Bgp_SpanRepeat8Lo(repeat.destination(), 0, &line, t.table, nullptr, &b);
  Bgp_SpanWithBack8Lo(chunked.destination(), 0, &line, t.table, nullptr, &b);
  // Pixel 40: Y = 30 - 20 = 10; the repeat kind has carried X to 1.0, the chunk
  // restarts from the exact X of 0.999 (column 0) and reaches 1.0 again at pixel 43.
  EXPECT_EQ(repeat.at(40), 10 * 16 + 1);
  EXPECT_EQ(chunked.at(40), 10 * 16 + 0);
  EXPECT_EQ(chunked.at(43), 8 * 16 + 1);
  EXPECT_EQ(chunked.at(3), 12 * 16 + 1);  // Y 28.5: row 12 of the wrapped 16
}

TEST_F(Spans, TheBackdropRowScrollsWithItsX) {
  Texture<uint16_t> plane(16, [](int, int) { return 1; });
  Texture<uint16_t> back(64, [](int u, int v) { return 1000 + v * 64 + u; });
  struct Case {
    const char* what;
    SpanRoutine span;
    int32_t bx, by, bstep;
    std::vector<std::pair<int, int>> pixels;  // pixel -> backdrop row * 64 + column
  } cases[] = {
      {"320: from column 10, one a pixel", Bgp_SpanWithBack16Lo, 10 * kOne, 5 * kOne, kOne,
       {{0, 5 * 64 + 10}, {39, 5 * 64 + 49}, {40, 5 * 64 + 50}, {54, 5 * 64 + 0}}},
      {"640: chunk j starts 80 j steps on", Bgp_SpanWithBack16Hi, 10 * kOne, 5 * kOne, kOne,
       {{79, 5 * 64 + 25}, {80, 5 * 64 + 26}, {160, 5 * 64 + 42}}},
      {"a row of -1.0 is the last row", Bgp_SpanWithBack16Lo, 0, -kOne, kOne / 2, {{0, 63 * 64}, {3, 63 * 64 + 1}}},
      {"row 70 wraps to 6", Bgp_SpanWithBackSmall16Lo, 0, 70 * kOne + 5, 2 * kOne, {{1, 6 * 64 + 2}}},
  };
  for (const Case& c : cases) {
    const BackdropLine b = backdropOf(nullptr, &back.descriptor, c.bx, c.by, c.bstep);
    const SpanLine line = lineOf(-4000 * kOne, 0, 0, 0);  // every chunk outside
    Line<uint16_t> out;
    c.span(out.destination(), 0, &line, plane.table, nullptr, &b);
    for (auto [pixel, texel] : c.pixels) EXPECT_EQ(out.at(pixel), 1000 + texel) << c.what << ", pixel " << pixel;
  }
}

TEST_F(Spans, ABackdropEightWideIsOneColourARow) {
  Texture<uint8_t> plane8(16, [](int, int) { return 1; });
  Texture<uint16_t> plane16(16, [](int, int) { return 1; });
  std::vector<uint8_t> rows8(8 * 512);
  std::vector<uint16_t> rows16(8 * 512);
  for (int v = 0; v < 512; ++v)
    for (int u = 0; u < 8; ++u) rows8[v * 8 + u] = static_cast<uint8_t>(10 * u + v % 7), rows16[v * 8 + u] = 100 * u + v;
  const PlaneTexture back8{rows8.data(), 8, 512, 0}, back16{rows16.data(), 8, 512, 0};
  const SpanLine line = lineOf(-4000 * kOne, 0, 0, 0);
  for (int32_t bx : {0, 37 * kOne}) {
    Line<uint8_t> out8;
    Line<uint16_t> out16;
    const BackdropLine b8 = backdropOf(nullptr, &back8, bx, 300 * kOne, kOne);
    const BackdropLine b16 = backdropOf(nullptr, &back16, bx, 300 * kOne, kOne);
    Bgp_SpanWithBack8Hi(out8.destination(), 0, &line, plane8.table, nullptr, &b8);
    Bgp_SpanWithBack16Lo(out16.destination(), 0, &line, plane16.table, nullptr, &b16);
    // 8 bits: the row's first four bytes repeated; 16 bits: its first two texels.
    for (int j : {0, 1, 2, 3, 4, 5, 639}) EXPECT_EQ(out8.at(j), 10 * (j % 4) + 300 % 7) << j;
    for (int j : {0, 1, 2, 3, 319}) EXPECT_EQ(out16.at(j), 100 * (j % 2) + 300) << j;
  }
}

// A sky whose map entry (r, c) points at cell r x 128 + c, and whose cell n holds
// texel (n x 7 + row x 8 + column) & 0xFF (8 bits) or n x 64 + row x 8 + column (16).
void fillSky(bool sixteen) {
  std::memset(g_SkyArea, 0, sizeof g_SkyArea);
  const uint32_t cellBytes = sixteen ? 128 : 64;
  for (uint32_t n = 0; n < 128 * 128 && (n + 1) * cellBytes <= kSkyAreaBytes - 65536; ++n) {
    const uint32_t entry = n * cellBytes;
    std::memcpy(g_SkyArea + n * 4, &entry, 4);
    for (int k = 0; k < 64; ++k) {
      if (sixteen) {
        const uint16_t v = static_cast<uint16_t>(n * 64 + k);
        std::memcpy(g_SkyArea + 65536 + entry + 2 * k, &v, 2);
      } else {
        g_SkyArea[65536 + entry + k] = static_cast<uint8_t>(n * 7 + k);
      }
    }
  }
}

TEST_F(Spans, TheSkyLineReadsOneMapRowAndOneCellRow) {
  fillSky(false);
  Texture<uint8_t> none(16, [](int, int) { return 0; });
  // y = 13.5: map row 1, cell row 5; x from 0, one texel a pixel.
  auto texel8 = [](int mapRow, int t, int cellRow) {
    const int n = mapRow * 128 + (t / 8) % 128;
    return static_cast<uint8_t>(n * 7 + cellRow * 8 + t % 8);
  };
  struct Case {
    const char* what;
    SpanLine line;
  } same[] = {
      {"x = 0", lineOf(0, 13 * kOne + kOne / 2, kOne, 0)},
      {"x = 1024.0", lineOf(1024 * kOne, 13 * kOne + kOne / 2, kOne, 0)},
      {"a step in Y is not read", lineOf(0, 13 * kOne + kOne / 2, kOne, 5 * kOne)},
  };
  for (const Case& c : same) {
    Line<uint8_t> out;
    Bgp_SpanSkyCells8Lo(out.destination(), 0, &c.line, none.table, nullptr);
    for (int t : {0, 7, 8, 100, 319}) EXPECT_EQ(out.at(t), texel8(1, t, 5)) << c.what << ", pixel " << t;
  }
  // 640 pixels: each texel twice, 320 texels a line.
  Line<uint8_t> hi;
  const SpanLine line = lineOf(0, 13 * kOne + kOne / 2, kOne, 0);
  Bgp_SpanSkyCells8Hi(hi.destination(), 0, &line, none.table, nullptr);
  EXPECT_EQ(hi.at(0), hi.at(1));
  EXPECT_EQ(hi.at(638), hi.at(639));
  EXPECT_EQ(hi.at(639), texel8(1, 319, 5));
  EXPECT_EQ(hi.at(2), texel8(1, 1, 5));
}

TEST_F(Spans, TheSixteenBitSkySamplesEveryPixel) {
  fillSky(true);
  Texture<uint16_t> none(16, [](int, int) { return 0; });
  const SpanLine line = lineOf(1000 * kOne, 1030 * kOne, kOne / 2, 0);  // map row 128 -> 0, cell row 6
  Line<uint16_t> out;
  Bgp_SpanSkyCells16Hi(out.destination(), 0, &line, none.table, nullptr);
  // Pixel i: X = 1000 + i / 2 (mod 1024): map column (X / 8) % 128, cell column X % 8.
  for (int i : {0, 1, 2, 47, 48, 639}) {
    const int x = (1000 + i / 2) % 1024;
    EXPECT_EQ(out.at(i), (x / 8) * 64 + 6 * 8 + x % 8) << i;
  }
}

TEST_F(Spans, ACellOffsetFromAnAlteredSkyStaysInsideTheSkyStorage) {
  std::memset(g_SkyArea, 0, sizeof g_SkyArea);
  const uint32_t wild = 0xFFFFFFFFu;
  std::memcpy(g_SkyArea + 512, &wild, 4);  // map row 1, column 0
  g_SkyArea[65536 + kSkyCellOffsetMask8 + 5 * 8] = 0x77;
  Texture<uint8_t> none(16, [](int, int) { return 0; });
  const SpanLine line = lineOf(0, 13 * kOne + kOne / 2, kOne, 0);
  Line<uint8_t> out;
  Bgp_SpanSkyCells8Lo(out.destination(), 0, &line, none.table, nullptr);
  EXPECT_EQ(out.at(0), 0x77) << "the offset is masked to the set's size";
  Line<uint16_t> out16;
  Bgp_SpanSkyCells16Lo(out16.destination(), 0, &line, nullptr, nullptr);
  EXPECT_EQ(out16.unwritten(320), 0);
}

// --- Every routine against a plain per-pixel sampling -------------------------------------

// The spans written one pixel at a time straight from the packed-coordinate rules;
// the routines must match it on every pixel.
namespace plain {

int shiftOf(int32_t width) {
  switch (width) {
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 128: return 7;
    default: return 8;
  }
}

// Pixel i of a run samples the packed start plus i packed steps (one 32-bit sum).
template <typename T>
T texel(const PlaneTexture* t, uint32_t start, uint32_t step, uint32_t i) {
  const int k = shiftOf(t->width);
  const uint32_t w = 1u << k, q = start + i * step;
  return static_cast<const T*>(t->pixels)[((q >> 8) & (w - 1)) * w + (q >> (32 - k))];
}

enum Kind { kRepeat, kOuter, kBack2048, kBack512 };

template <typename T>
void span(T* out, int pixels, Kind kind, const SpanLine& l, const PlaneTexture* texture, const BackdropLine& b) {
  const int k = shiftOf(texture->width);
  if (kind == kRepeat) {
    const uint32_t p = Bgp_PackPoint(l.x, l.y, k), s = Bgp_PackPoint(l.stepX, l.stepY, k);
    for (int i = 0; i < pixels; ++i) out[i] = texel<T>(texture, p, s, i);
    return;
  }
  const int chunk = pixels / 8;
  for (int c = 0; c < 8; ++c) {
    const uint32_t xc = uint32_t(l.x) + uint32_t(c * chunk) * uint32_t(l.stepX);
    const uint32_t yc = uint32_t(l.y) + uint32_t(c * chunk) * uint32_t(l.stepY);
    const uint32_t bx = uint32_t(b.x) + uint32_t(c * chunk) * uint32_t(b.stepX);
    const uint32_t limit = kind == kBack512 ? 512u << 16 : 2048u << 16;
    const bool inside = kind == kOuter ? (xc < (2048u << 16) && yc < (1536u << 16)) : (xc < limit && yc < limit);
    const uint32_t p = Bgp_PackPoint(int32_t(xc), int32_t(yc), k), s = Bgp_PackPoint(l.stepX, l.stepY, k);
    for (int j = 0; j < chunk; ++j) {
      T& pixel = out[c * chunk + j];
      if (inside) {
        pixel = texel<T>(texture, p, s, j);
      } else if (kind == kOuter) {
        const PlaneTexture outer{b.outer->pixels, texture->width, texture->height, 0};
        pixel = texel<T>(&outer, p, s, j);
      } else {
        const PlaneTexture* back = b.backdrop;
        const T* row = static_cast<const T*>(back->pixels) + ((b.y >> 16) & (back->height - 1)) * back->width;
        // An eight-wide backdrop repeats the row's first 32-bit word.
        pixel = back->width == 8 ? row[j % (4 / sizeof(T))] : row[((bx + uint32_t(j) * uint32_t(b.stepX)) >> 16) & 63];
      }
    }
  }
}

template <typename T>
void sky(T* out, int texels, int repeat, const SpanLine& l) {
  const uint32_t y = uint32_t(l.y);
  const uint8_t* mapRow = g_SkyArea + ((y >> 19) & 127) * 512;
  const uint32_t mask = sizeof(T) == 1 ? kSkyCellOffsetMask8 : kSkyCellOffsetMask16;
  for (int t = 0; t < texels; ++t) {
    const uint32_t X = uint32_t(l.x) + uint32_t(t) * uint32_t(l.stepX);
    uint32_t entry;
    std::memcpy(&entry, mapRow + ((X >> 19) & 127) * 4, 4);
    T v;
    std::memcpy(&v, g_SkyArea + 65536 + (entry & mask) + ((y >> 16) & 7) * 8 * sizeof(T) + ((X >> 16) & 7) * sizeof(T),
                sizeof v);
    for (int r = 0; r < repeat; ++r) out[t * repeat + r] = v;
  }
}

}  // namespace plain

class SpansMatchPlain : public Spans {
 protected:
  uint32_t seed_ = 99;
  uint32_t next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_;
  }
  // Coordinates near the area edges, far outside, or anywhere.
  int32_t coordinate() {
    switch (next() % 4) {
      case 0: return int32_t((next() % 4096) << 16) - (1024 << 16) + int32_t(next() & 0xFFFF);
      case 1: return int32_t(next() % (600u << 16));
      default: return int32_t(next());
    }
  }
  // Steps of any sign; exactly one texel a pixel (the usual zoom, with paths of its
  // own) one time in five.
  int32_t step() {
    switch (next() % 5) {
      case 0: return int32_t(next() % (4u << 16)) - (2 << 16);
      case 1: return int32_t(next() % (64u << 16)) - (32 << 16);
      case 2: return 0;
      case 3:
        return kOne;
      default: return int32_t(next() >> 8) - (1 << 23);
    }
  }
  // The four sky routines on `line` against the plain sampling.
  void expectSkyAsPlain(const SpanLine& line) {
    Texture<uint8_t> none(16, [](int, int) { return 0; });
    Line<uint16_t> got[4], want[4];
    Bgp_SpanSkyCells8Lo(got[0].destination(), 0, &line, none.table, nullptr);
    Bgp_SpanSkyCells8Hi(got[1].destination(), 0, &line, none.table, nullptr);
    Bgp_SpanSkyCells16Lo(got[2].destination(), 0, &line, none.table, nullptr);
    Bgp_SpanSkyCells16Hi(got[3].destination(), 0, &line, none.table, nullptr);
    plain::sky<uint8_t>(want[0].destination(), 320, 1, line);
    plain::sky<uint8_t>(want[1].destination(), 320, 2, line);
    plain::sky<uint16_t>(reinterpret_cast<uint16_t*>(want[2].destination()), 320, 1, line);
    plain::sky<uint16_t>(reinterpret_cast<uint16_t*>(want[3].destination()), 640, 1, line);
    for (int f = 0; f < 4; ++f) ASSERT_EQ(got[f].bytes, want[f].bytes) << "form " << f;
  }
};

TEST_F(SpansMatchPlain, EveryRoutineOnRandomLines) {
  for (uint32_t i = 0; i < sizeof g_SkyArea; ++i) g_SkyArea[i] = uint8_t(next() >> 13);
  auto random = [this](int u, int v) { return int(next() >> 7) ^ (u * 3 + v); };
  const int widths[] = {16, 32, 64, 128, 256, 48};  // 48: read as 256
  struct Kinded {
    SpanRoutine routine;
    plain::Kind kind;
    int bytes, pixels;
  };
  const Kinded spans[] = {
      {Bgp_SpanRepeat8Lo, plain::kRepeat, 1, 320},     {Bgp_SpanRepeat8Hi, plain::kRepeat, 1, 640},
      {Bgp_SpanWithAlt8Lo, plain::kOuter, 1, 320},     {Bgp_SpanWithAlt8Hi, plain::kOuter, 1, 640},
      {Bgp_SpanWithBack8Lo, plain::kBack2048, 1, 320}, {Bgp_SpanWithBack8Hi, plain::kBack2048, 1, 640},
      {Bgp_SpanWithBackSmall8Lo, plain::kBack512, 1, 320}, {Bgp_SpanWithBackSmall8Hi, plain::kBack512, 1, 640},
      {Bgp_SpanRepeat16Lo, plain::kRepeat, 2, 320},    {Bgp_SpanRepeat16Hi, plain::kRepeat, 2, 640},
      {Bgp_SpanWithAlt16Lo, plain::kOuter, 2, 320},    {Bgp_SpanWithAlt16Hi, plain::kOuter, 2, 640},
      {Bgp_SpanWithBack16Lo, plain::kBack2048, 2, 320}, {Bgp_SpanWithBack16Hi, plain::kBack2048, 2, 640},
      {Bgp_SpanWithBackSmall16Lo, plain::kBack512, 2, 320}, {Bgp_SpanWithBackSmall16Hi, plain::kBack512, 2, 640},
  };
  for (int width : widths) {
    Texture<uint8_t> plane8(width, random), outer8(width, random);
    Texture<uint16_t> plane16(width, random), outer16(width, random);
    for (int backWidth : {64, 8}) {
      Texture<uint8_t> back8(64, random, 64);
      Texture<uint16_t> back16(64, random, 64);
      back8.descriptor.width = back16.descriptor.width = backWidth;
      back8.descriptor.height = back16.descriptor.height = backWidth == 8 ? 512 : 64;
      for (int n = 0; n < 60; ++n) {
        const SpanLine line = lineOf(coordinate(), coordinate(), step(), step());
        const int32_t bx = coordinate(), by = coordinate(), bstep = step();
        for (const Kinded& k : spans) {
          const bool eight = k.bytes == 1;
          const BackdropLine b = eight ? backdropOf(&outer8.descriptor, &back8.descriptor, bx, by, bstep)
                                       : backdropOf(&outer16.descriptor, &back16.descriptor, bx, by, bstep);
          Line<uint16_t> got, want;
          k.routine(got.destination(), 0, &line, eight ? plane8.table : plane16.table, nullptr, &b);
          if (eight) {
            plain::span<uint8_t>(want.destination(), k.pixels, k.kind, line, &plane8.descriptor, b);
          } else {
            plain::span<uint16_t>(reinterpret_cast<uint16_t*>(want.destination()), k.pixels, k.kind, line,
                                  &plane16.descriptor, b);
          }
          ASSERT_EQ(got.bytes, want.bytes) << "width " << width << " backdrop " << backWidth << " line " << n
                                           << " kind " << k.kind << " bytes " << k.bytes << " pixels " << k.pixels;
        }
      }
    }
  }
}

TEST_F(SpansMatchPlain, SkyLinesOnRandomLines) {
  for (uint32_t i = 0; i < sizeof g_SkyArea; ++i) g_SkyArea[i] = uint8_t(next() >> 11);
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    expectSkyAsPlain(lineOf(coordinate(), coordinate(), step(), step()));
    if (HasFatalFailure()) return;
  }
}

// A frame's sky lines share their start and step and differ in their row: each must
// read its own map row and cell row, not the line's before it.
TEST_F(SpansMatchPlain, SkyLinesOfOneStartAndStep) {
  for (uint32_t i = 0; i < sizeof g_SkyArea; ++i) g_SkyArea[i] = uint8_t(next() >> 11);
  const int32_t x = coordinate(), stepX = 0x25845;  // about 2.3 texels a texel
  int32_t y = coordinate();
  for (int n = 0; n < 40; ++n, y += 0x11A7B) {
    SCOPED_TRACE(n);
    expectSkyAsPlain(lineOf(x, y, stepX, 0));
    if (HasFatalFailure()) return;
  }
}

// Lines of one map row read the same map entries: each start and step must still read
// its own columns, and a map row altered between lines its new entries.
TEST_F(SpansMatchPlain, SkyLinesOfOneMapRowWithOtherStartsAndSteps) {
  for (uint32_t i = 0; i < sizeof g_SkyArea; ++i) g_SkyArea[i] = uint8_t(next() >> 11);
  const int32_t y = 21 * 8 * kOne + 3 * kOne;  // map row 21, cell row 3
  constexpr int kNone = -1;
  struct {
    int32_t x, stepX;
    int alteredByte;  // of the map row, before the line (its entry's cell offset moves)
  } lines[] = {
      {0, kOne, kNone},
      {5 * kOne, kOne, kNone},
      {5 * kOne, 0x25845, kNone},
      {5 * kOne + 0x8000, 0x25845, kNone},
      {-70 * kOne, -0x18000, kNone},
      {0, 0x34000, kNone},  // 3.25 texels a texel: every entry of the row read
      {0, 0x34000, 0},      // the first entry
      {0, 0x34000, 257},    // one in the middle
      {0, 0x34000, 509},    // the last
      {0, kOne, kNone},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.x);
    SCOPED_TRACE(l.stepX);
    SCOPED_TRACE(l.alteredByte);
    if (l.alteredByte != kNone) g_SkyArea[21 * 512 + l.alteredByte] ^= 0x18;
    expectSkyAsPlain(lineOf(l.x, y, l.stepX, 0));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
