// The base palette of the 8-bit screens (entries 0-143 of every data set's colour table
// row; 144-157 the display's fixed colours). The 8-bit screen draws a flat polygon in
// the base entry nearest its colour (the sum of the channels' distances, an entry
// skipped once the red and green or all three reach 256), the 16-bit screen in the
// colour itself. With only the nine ramps from black to saturated hues, the scenes'
// colours lost their hue at 8 bits: the cream lane marks turned peach, the pale blue
// windows white, the night walls and VARK's hall grey.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/lorvantis/background.h"
#include "content/lorvantis/sequence_data.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_textures.h"

namespace cl = content::lorvantis;

namespace {

struct Rgb {
  int r, g, b;
};

// The display's fixed entries 144-156 (157 is black).
const Rgb kFixed[14] = {{72, 224, 248}, {248, 152, 216}, {160, 0, 0},     {160, 0, 160}, {0, 160, 0},
                        {0, 160, 160},  {160, 160, 0},   {224, 176, 128}, {255, 0, 0},   {255, 0, 255},
                        {0, 255, 0},    {0, 255, 255},   {255, 255, 0},   {0, 0, 0}};

Rgb entry(const cl::Rgbx* base, int i) {
  if (i >= 144) return kFixed[i - 144];
  return {base[i].red, base[i].green, base[i].blue};
}

// The 8-bit screen's choice for a console colour (red bits 0-4, green 5-9, blue 10-14).
Rgb nearest(const cl::Rgbx* base, uint16_t colour) {
  const int r = (colour & 0x1F) * 8, g = ((colour >> 5) & 0x1F) * 8, b = ((colour >> 10) & 0x1F) * 8;
  int best = 255;
  Rgb found{0, 0, 0};
  for (int i = 1; i <= 157; ++i) {
    const Rgb e = entry(base, i);
    int d = std::abs(e.r - r) + std::abs(e.g - g);
    if (d >= 256) continue;
    d += std::abs(e.b - b);
    if (d >= 256) continue;
    if (d < best) best = d, found = e;
  }
  return found;
}

int sign(int v) { return (v > 8) - (v < -8); }

TEST(BasePalette, TheScenesFlatColoursKeepTheirHueAtEightBits) {
  const cl::Rgbx* base = cl::kColourTables.row[2].base;  // the second stage's row (every row shares it)
  ASSERT_NE(base, nullptr);
  struct Case {
    const char* what;
    Rgb colour;  // as the stages' lights leave it
  } cases[] = {
      {"the cream lane marks", {208, 208, 160}},
      {"the pale blue lit windows", {192, 208, 232}},
      {"a slate wall of the night city", {40, 48, 72}},
      {"VARK's hall's sheet walls", {64, 72, 88}},
      {"VARK's hall's roof, lit", {64, 64, 80}},
      {"the night asphalt", {24, 24, 32}},
      {"a navy wall", {32, 40, 64}},
      {"an olive shirt", {128, 144, 56}},
      {"a face", {200, 144, 104}},
      {"the warm street lamps", {248, 232, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint16_t console =
        static_cast<uint16_t>((c.colour.r / 8) | ((c.colour.g / 8) << 5) | ((c.colour.b / 8) << 10));
    const Rgb got = nearest(base, console);
    const int d = std::abs(got.r - c.colour.r) + std::abs(got.g - c.colour.g) + std::abs(got.b - c.colour.b);
    EXPECT_LE(d, 24) << "drawn as " << got.r << "," << got.g << "," << got.b;
    // The hue: which channels lead stays as it was.
    EXPECT_EQ(sign(got.r - got.b), sign(c.colour.r - c.colour.b)) << got.r << "," << got.g << "," << got.b;
    EXPECT_EQ(sign(got.g - got.b), sign(c.colour.g - c.colour.b)) << got.r << "," << got.g << "," << got.b;
  }
}

// The tones take only entries no texture draws in, so every texture keeps its colours
// at both depths (the 16-bit texels are the base entries' colours).
TEST(BasePalette, EveryTextureDrawsOnlyInTheRampsShades) {
  std::vector<std::vector<cl::SpriteTexture>> sets = {
      cl::selectTextures(), cl::trainingSetTextures(), cl::nameEntryTextures(), cl::openingTextures(),
      cl::endingTextures(), cl::soundTestTextures(),   cl::gunTextures()};
  for (int s = 0; s < 3; ++s) sets.push_back(cl::stageTextures(s));
  for (const auto& set : sets) {
    for (const cl::SpriteTexture& t : set) {
      for (uint8_t v : t.texels) {
        if (v == 0) continue;
        ASSERT_TRUE(cl::isTextureEntry(v)) << "texture " << t.number << " draws in entry " << int(v);
      }
    }
  }
  // The ramps' shades that textures use are the ramps' own colours.
  const cl::Rgbx* base = cl::kColourTables.row[2].base;
  EXPECT_EQ(base[7 * 16 + 15].blue, 0xF0) << "blue ramp, brightest";
  EXPECT_EQ(base[15].red, 0xF0) << "grey ramp, brightest";
}

}  // namespace
