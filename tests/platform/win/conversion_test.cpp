// The picture conversion into the window's 32-bit pixels: every way the
// processor can run it gives the pixels of a plain per-pixel loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/win/backend.h"

namespace {

using plat::backend::PictureConversion;
using plat::backend::Picture;

// The conversions this processor can run (kSse2 always), then the default.
std::vector<PictureConversion> availableConversions() {
  std::vector<PictureConversion> out;
  for (PictureConversion c :
       {PictureConversion::kSse2, PictureConversion::kSse2Pairs, PictureConversion::kSse2Differences,
        PictureConversion::kSse2Singles, PictureConversion::kAvx512, PictureConversion::kBest}) {
    if (plat::backend::pictureConversionAvailable(c)) out.push_back(c);
  }
  return out;
}

const char* nameOf(PictureConversion c) {
  switch (c) {
    case PictureConversion::kSse2: return "SSE2";
    case PictureConversion::kSse2Pairs:
      return "SSE2 pairs";
    case PictureConversion::kSse2Differences:
      return "SSE2 pairs by difference";
    case PictureConversion::kSse2Singles:
      return "SSE2 single look-ups";
    case PictureConversion::kAvx512: return "AVX-512";
    case PictureConversion::kBest: return "fastest";
  }
  return "?";
}

// Puts the default conversion back however a test ends.
class ConversionTest : public ::testing::Test {
 protected:
  void TearDown() override { plat::backend::usePictureConversion(PictureConversion::kBest); }
};

// A picture of `width` x `height` indices on a source pitch that is not a
// multiple of any vector width (rows start at every alignment), converted into
// rows with padding that must stay untouched.
struct EightBitCase {
  int width;
  int height;
  std::vector<uint8_t> pixels;
  int pitch;
  EightBitCase(int w, int h, uint32_t salt) : width(w), height(h), pitch(w + 3) {
    pixels.assign(size_t(pitch) * size_t(h), 0xCD);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Row 0 runs through every index in order; the others mix neighbours
        // from both halves of the palette.
        const uint32_t v = y == 0 ? uint32_t(x) : uint32_t(x) * 37u + uint32_t(y) * 101u + salt + (x & 1) * 128u;
        pixels[size_t(y) * size_t(pitch) + size_t(x)] = uint8_t(v);
      }
    }
  }
  EightBitCase(int w, int h, std::vector<uint8_t> px, int p) : width(w), height(h), pixels(std::move(px)), pitch(p) {}
  Picture picture(const uint8_t* palette) const {
    Picture p;
    p.pixels = pixels.data();
    p.width = width;
    p.height = height;
    p.pitch = pitch;
    p.bpp = 8;
    p.palette = palette;
    return p;
  }
};

constexpr uint32_t kPadding = 0xDEADBEEF;
// Padding words after the last row, which no conversion may touch either.
constexpr size_t kGuardWords = 16;

// What the conversion must give: each pixel its palette entry's red, green and
// blue as 0x00RRGGBB; the flags byte never shows; padding stays.
void expectPlainPixels(const EightBitCase& c, const uint8_t* palette, const std::vector<uint32_t>& out,
                       int outPitchWords) {
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < outPitchWords; ++x) {
      const uint32_t got = out[size_t(y) * size_t(outPitchWords) + size_t(x)];
      if (x >= c.width) {
        ASSERT_EQ(got, kPadding) << "padding at " << x << "," << y;
        continue;
      }
      const uint8_t* e = palette + 4 * c.pixels[size_t(y) * size_t(c.pitch) + size_t(x)];
      const uint32_t want = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
      ASSERT_EQ(got, want) << "pixel " << x << "," << y;
    }
  }
  for (size_t i = size_t(c.height) * size_t(outPitchWords); i < out.size(); ++i) {
    ASSERT_EQ(out[i], kPadding) << "after the last row, word " << i;
  }
}

std::vector<uint32_t> convert(const Picture& p, int outPitchWords) {
  std::vector<uint32_t> out(size_t(outPitchWords) * size_t(p.height) + kGuardWords, kPadding);
  plat::backend::toXrgb8888(p, out.data(), outPitchWords * 4);
  return out;
}

// Widths around every step size (8, 16 and 64 pixels, and a group of 16 with 8
// more) and beyond all 256 indices; each converted three times in a row with the
// palette changed in place between (a conversion may keep what it worked out
// from the colours it saw last).
TEST_F(ConversionTest, EveryConversionGivesEachPixelItsPaletteEntry) {
  std::vector<uint8_t> palette(256 * 4);
  for (int i = 0; i < 256; ++i) {
    palette[size_t(4 * i)] = uint8_t(i);
    palette[size_t(4 * i + 1)] = uint8_t(255 - i);
    palette[size_t(4 * i + 2)] = uint8_t(i * 7 + 3);
    palette[size_t(4 * i + 3)] = 0xEE;  // flags
  }
  for (PictureConversion conversion : availableConversions()) {
    SCOPED_TRACE(nameOf(conversion));
    ASSERT_TRUE(plat::backend::usePictureConversion(conversion));
    for (int width :
         {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 256, 257, 319, 320, 641}) {
      SCOPED_TRACE(width);
      const EightBitCase c(width, 5, uint32_t(width));
      const int outPitchWords = width + 5;
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        expectPlainPixels(c, palette.data(), convert(c.picture(palette.data()), outPitchWords), outPitchWords);
        // Entries at both ends and on both sides of the middle of the palette
        // change, in place, before the next round.
        for (int i : {0, 1, 127, 128, 254, 255}) {
          palette[size_t(4 * i + round % 3)] ^= uint8_t(0x5A + round + width);
        }
      }
    }
  }
}

// The same palette held still over many conversions of different pictures,
// then a new palette at the same address: no colours of the old one linger.
TEST_F(ConversionTest, APaletteHeldStillThenReplacedShowsAtOnce) {
  std::vector<uint8_t> palette(256 * 4, 0);
  for (int i = 0; i < 256; ++i) palette[size_t(4 * i + 1)] = uint8_t(i);
  for (PictureConversion conversion : availableConversions()) {
    SCOPED_TRACE(nameOf(conversion));
    ASSERT_TRUE(plat::backend::usePictureConversion(conversion));
    for (uint32_t salt = 0; salt < 4; ++salt) {
      const EightBitCase c(300, 3, salt);
      expectPlainPixels(c, palette.data(), convert(c.picture(palette.data()), 300), 300);
    }
    std::vector<uint8_t> held = palette;
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(255 - i);
    const EightBitCase c(300, 3, 9);
    expectPlainPixels(c, palette.data(), convert(c.picture(palette.data()), 300), 300);
    palette = held;
  }
}

// Whole frames of the kinds a game shows, each converted several times with the
// palette changing between conversions (a fade: every colour new each time) and
// then held, compared with a plain per-pixel loop. The kinds differ in how often
// neighbouring pixels repeat, which is what the conversion looks at to pick its
// way; sizes around the 65536 pixels below which a picture is too small to pay
// for building the pair table, rows of odd length on an odd pitch, and rows that
// follow each other with no gap in the picture and in the output (or in one of
// the two only).
TEST_F(ConversionTest, FramesOfEveryKindThroughAFadeMatchAPlainLoop) {
  enum Kind { kRuns, kNoise, kFewColourNoise, kStripes, kNoiseBesideRuns };
  struct Case {
    const char* name;
    Kind kind;
    int width, height, pitch;
    int outGap;  // words between the output's rows
  };
  const Case cases[] = {
      {"runs of colour", kRuns, 640, 480, 640, 2},
      {"noise", kNoise, 640, 480, 640, 2},
      {"noise of 32 colours", kFewColourNoise, 640, 480, 640, 2},
      {"diagonal stripes", kStripes, 640, 480, 640, 2},
      {"noise above, runs below", kNoiseBesideRuns, 640, 480, 640, 2},
      {"noise, odd rows on an odd pitch", kNoise, 639, 401, 643, 2},
      {"runs, odd rows on an odd pitch", kRuns, 639, 401, 643, 2},
      {"noise, one pixel under 65536", kNoise, 257, 255, 257, 2},
      {"runs, one pixel under 65536", kRuns, 257, 255, 257, 2},
      {"noise, 65536 pixels", kNoise, 256, 256, 256, 2},
      {"runs, 65536 pixels", kRuns, 256, 256, 256, 2},
      {"a single column", kNoise, 1, 70000, 3, 2},
      {"noise, no gaps in or out", kNoise, 640, 480, 640, 0},
      {"runs, no gaps in or out", kRuns, 640, 480, 640, 0},
      {"noise, odd rows with no gaps in or out", kNoise, 639, 401, 639, 0},
      {"runs, odd rows with no gaps in or out", kRuns, 639, 401, 639, 0},
      {"noise, gaps in, none out", kNoise, 639, 401, 643, 0},
      {"a single column with no gaps in or out", kNoise, 1, 70000, 1, 0},
  };
  std::vector<std::vector<uint8_t>> palettes;
  for (int step = 0; step < 4; ++step) {  // a fade from black to full colour
    std::vector<uint8_t> palette(256 * 4);
    for (int i = 0; i < 256; ++i) {
      palette[size_t(4 * i)] = uint8_t(i * step / 3);
      palette[size_t(4 * i + 1)] = uint8_t((255 - i) * step / 3);
      palette[size_t(4 * i + 2)] = uint8_t((i * 7 + 3) * step / 3);
      palette[size_t(4 * i + 3)] = uint8_t(i);  // flags
    }
    palettes.push_back(palette);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pixels(size_t(c.pitch) * size_t(c.height), 0xCD);
    uint32_t state = 12345;
    auto next = [&state] {
      state = state * 1103515245u + 12345u;
      return state >> 8;
    };
    for (int y = 0; y < c.height; ++y) {
      uint8_t* row = &pixels[size_t(y) * size_t(c.pitch)];
      const bool noise =
          c.kind == kNoise || c.kind == kFewColourNoise || (c.kind == kNoiseBesideRuns && y < c.height / 2);
      for (int x = 0; x < c.width;) {
        if (noise) {
          row[x++] = uint8_t(c.kind == kFewColourNoise ? next() & 31 : next());
        } else if (c.kind == kStripes) {
          row[x] = uint8_t(x * 7 + y);
          ++x;
        } else {
          const int run = 1 + int(next() % 40);
          const auto colour = uint8_t(next());
          for (int end = std::min(c.width, x + run); x < end; ++x) row[x] = colour;
        }
      }
    }
    const EightBitCase frame(c.width, c.height, pixels, c.pitch);
    for (PictureConversion conversion : availableConversions()) {
      SCOPED_TRACE(nameOf(conversion));
      ASSERT_TRUE(plat::backend::usePictureConversion(conversion));
      // Each palette of the fade in turn, then the last one again twice.
      for (size_t round = 0; round < palettes.size() + 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<uint8_t>& palette = palettes[std::min(round, palettes.size() - 1)];
        const int outPitchWords = c.width + c.outGap;
        expectPlainPixels(frame, palette.data(), convert(frame.picture(palette.data()), outPitchWords), outPitchWords);
      }
    }
  }
}

// The ways that share the table of pixel pairs (laid out by pairs or by
// difference) taking turns on one palette that holds still: each way finds the
// table in the other's layout, and a picture too small to build the table takes
// it as it finds it. The large picture is a ramp (the automatic choice takes the
// difference layout for it where it can), the small one noise.
TEST_F(ConversionTest, TheWaysTakeTurnsOnOnePaletteHeldStill) {
  std::vector<uint8_t> palette(256 * 4);
  for (int i = 0; i < 256; ++i) {
    palette[size_t(4 * i)] = uint8_t(i * 5);
    palette[size_t(4 * i + 1)] = uint8_t(i ^ 0x55);
    palette[size_t(4 * i + 2)] = uint8_t(255 - i);
  }
  std::vector<uint8_t> ramp(size_t(401) * 200), noise(size_t(101) * 50);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i * 7 + i / 401);
  uint32_t state = 99;
  for (uint8_t& p : noise) p = uint8_t((state = state * 1103515245u + 12345u) >> 16);
  const EightBitCase large(401, 200, ramp, 401), small(101, 50, noise, 101);
  const PictureConversion turns[] = {PictureConversion::kSse2Pairs,       PictureConversion::kSse2,
                                     PictureConversion::kSse2Differences, PictureConversion::kSse2,
                                     PictureConversion::kSse2Pairs,       PictureConversion::kSse2Differences,
                                     PictureConversion::kSse2Singles,     PictureConversion::kSse2};
  for (size_t turn = 0; turn < std::size(turns); ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_TRUE(plat::backend::usePictureConversion(turns[turn]));
    for (const EightBitCase* c : {&small, &large, &small}) {
      expectPlainPixels(*c, palette.data(), convert(c->picture(palette.data()), c->width), c->width);
    }
  }
}

// A picture with no palette shows black whichever conversion runs.
TEST_F(ConversionTest, NoPaletteIsBlack) {
  for (PictureConversion conversion : availableConversions()) {
    SCOPED_TRACE(nameOf(conversion));
    ASSERT_TRUE(plat::backend::usePictureConversion(conversion));
    const EightBitCase c(130, 2, 1);
    const std::vector<uint32_t> out = convert(c.picture(nullptr), 130);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i < out.size() - kGuardWords ? 0u : kPadding) << i;
  }
}

// Only a conversion the processor has can be chosen; a refused choice leaves
// the one in force.
TEST_F(ConversionTest, AnUnavailableConversionIsRefused) {
  EXPECT_TRUE(plat::backend::pictureConversionAvailable(PictureConversion::kSse2));
  EXPECT_TRUE(plat::backend::pictureConversionAvailable(PictureConversion::kBest));
  const bool wide = plat::backend::pictureConversionAvailable(PictureConversion::kAvx512);
  EXPECT_EQ(plat::backend::usePictureConversion(PictureConversion::kAvx512), wide);
}

// 16-bit pixels (red 5, green 6, blue 5), whichever conversion runs: every one
// of the 65536 values, at widths around the step sizes (8 and 32 pixels), on an
// odd source pitch; each channel's top bits repeat below it, so 0 stays 0 and a
// full channel is 255.
TEST_F(ConversionTest, SixteenBitPixelsWidenEveryValue) {
  auto widen = [](uint32_t p) {
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
  };
  EXPECT_EQ(widen(0xFFFF), 0x00FFFFFFu);
  EXPECT_EQ(widen(0xF800), 0x00FF0000u);
  EXPECT_EQ(widen(0x0841), 0x00080808u);
  for (PictureConversion conversion : availableConversions()) {
    SCOPED_TRACE(nameOf(conversion));
    ASSERT_TRUE(plat::backend::usePictureConversion(conversion));
    for (int width : {1, 7, 8, 9, 31, 32, 33, 256, 641}) {
      SCOPED_TRACE(width);
      const int height = (65536 + width - 1) / width, pitch = width * 2 + 3, outPitchWords = width + 1;
      std::vector<uint8_t> src(size_t(pitch) * size_t(height), 0xAB);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const auto v = uint16_t(y * width + x);
          std::memcpy(&src[size_t(y) * size_t(pitch) + size_t(2 * x)], &v, 2);
        }
      }
      Picture p;
      p.pixels = src.data();
      p.width = width;
      p.height = height;
      p.pitch = pitch;
      p.bpp = 16;
      const std::vector<uint32_t> out = convert(p, outPitchWords);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < outPitchWords; ++x) {
          const uint32_t got = out[size_t(y) * size_t(outPitchWords) + size_t(x)];
          const uint32_t want = x < width ? widen(uint16_t(y * width + x)) : kPadding;
          ASSERT_EQ(got, want) << "pixel " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
