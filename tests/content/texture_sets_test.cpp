// The sprite texture sets: every texture of the generated data set has a width the NV1
// build can read (its lines are taken in steps of 8 texels), and the widening that
// gives the narrower pictures such a width keeps them where the game shows them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/lorvantis/sprite_textures.h"
#include "tests/support/process.h"

namespace cl = content::lorvantis;
using namespace testsupport;

namespace {

uint32_t le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}

// A texture drawn about its centre (as the game draws every sprite of these sets) moves
// by the difference of the picture's centre and the texture's centre.
double pictureOffset(int left, int pictureWidth, int textureWidth) {
  return left + pictureWidth / 2.0 - textureWidth / 2.0;
}

}  // namespace

TEST(TextureSets, EveryTextureOfTheGeneratedDataSetIsInStepsOfEightTexels) {
  TempDir data("data");
  const RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), data.path()}, RunOptions{});
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  std::set<std::string> found;
  int textures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 8 || name.compare(0, 3, "TEX") != 0 || name.compare(name.size() - 4, 4, ".BIN") != 0) continue;
    if (name == "TEXTBL.BIN") continue;  // the texture table file, not a set's index
    SCOPED_TRACE(name);
    found.insert(name);
    const std::string index = readFile(entry.path().string());
    ASSERT_GE(index.size(), 4u);
    const uint32_t count = le(index, 0, 4);
    const size_t entries = 4 + count * static_cast<size_t>(cl::kTextureIndexEntryBytes);
    ASSERT_GE(index.size(), entries);
    // Behind the entries the set's 8-bit texels, as its texel file holds them (the
    // NV1 build reads them from here); the sets without a texel file hold none.
    static const std::map<std::string, std::string> kTexels = {
        {"TEXSEL.BIN", "SEL.TEX"},   {"TEXORG.BIN", "ORG.TEX"},   {"TEXNAME.BIN", "NAME.TEX"},
        {"TEXSTG1.BIN", "STG1.TEX"}, {"TEXSTG2.BIN", "STG2.TEX"}, {"TEXSTG3.BIN", "STG3.TEX"},
        {"TEXADV1.BIN", "ADV1.TEX"}, {"TEXADV2.BIN", "ADV2.TEX"}, {"TEXADVE.BIN", "ADV2.TEX"},
        {"TEXENDC.BIN", "END1.TEX"}, {"TEXSKAR.BIN", "STG3.TEX"}};
    const auto texels = kTexels.find(name);
    EXPECT_EQ(index.substr(entries), texels == kTexels.end() ? "" : readFile(data.file(texels->second)));
    for (uint32_t k = 0; k < count; ++k) {
      const size_t at = 4 + k * cl::kTextureIndexEntryBytes;
      const uint32_t number = le(index, at, 2);
      const int width = static_cast<int16_t>(le(index, at + 2, 2)), height = static_cast<int16_t>(le(index, at + 4, 2));
      EXPECT_GT(width, 0) << "texture " << number;
      EXPECT_GT(height, 0) << "texture " << number;
      EXPECT_EQ(width % cl::kTextureWidthStep, 0) << "texture " << number << " is " << width << " wide";
      ++textures;
    }
  }
  for (const char* set : {"TEXSEL.BIN", "TEXORG.BIN", "TEXNAME.BIN", "TEXSTG1.BIN", "TEXSTG2.BIN", "TEXSTG3.BIN",
                          "TEXADV1.BIN", "TEXADV2.BIN", "TEXADVE.BIN", "TEXENDC.BIN"}) {
    EXPECT_TRUE(found.count(set)) << set << " was not written";
  }
  EXPECT_GT(textures, 100);
}

// Widening keeps every texel, adds only transparent columns, reaches the next multiple
// of the step and no further, and moves the picture's centre by at most half a texel:
// to the right for an odd added column, which keeps a sprite left of the screen's
// centre on the pixels it had (its left edge was truncated toward the centre).
TEST(TextureSets, WideningKeepsThePictureAboutTheCentre) {
  for (int width : {1, 6, 7, 8, 9, 14, 27, 39, 50, 52, 127, 150, 206}) {
    SCOPED_TRACE(width);
    const int height = 3;
    cl::SpriteTexture t{612, width, height, {}};
    for (int i = 0; i < width * height; ++i) t.texels.push_back(static_cast<uint8_t>(1 + i % 200));
    const cl::SpriteTexture wide = cl::padToWidthStep(t);
    EXPECT_EQ(wide.number, t.number);
    EXPECT_EQ(wide.height, height);
    EXPECT_EQ(wide.width % cl::kTextureWidthStep, 0);
    EXPECT_GE(wide.width, width);
    EXPECT_LT(wide.width, width + cl::kTextureWidthStep);
    ASSERT_EQ(wide.texels.size(), static_cast<size_t>(wide.width * height));
    // The picture's first column: the first texel that is not transparent.
    int left = 0;
    while (left < wide.width && wide.texels[static_cast<size_t>(left)] == 0) ++left;
    const double moved = pictureOffset(left, width, wide.width);
    EXPECT_EQ(moved, (wide.width - width) % 2 ? 0.5 : 0.0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < wide.width; ++x) {
        const bool inside = x >= left && x < left + width;
        const uint8_t expected = inside ? t.texels[static_cast<size_t>(y * width + x - left)] : 0;
        ASSERT_EQ(wide.texels[static_cast<size_t>(y * wide.width + x)], expected) << "at " << x << "," << y;
      }
    }
  }
}

// The board's frames stand at fixed places about the screen's centre (the rank column's
// 145 left of it, the name's 65 left, the score's 85 right): every texel of their words
// lies on patrol's 320-wide screen, whose left edge is 160 left of the centre, so no
// letter is cut there.
TEST(TextureSets, TheNameEntryBoardsWordsShowWholeOnTheNarrowerScreen) {
  struct Frame {
    uint16_t number;
    int centre;
  };
  constexpr Frame kFrames[] = {{641, -145}, {642, -65}, {643, 85}};
  constexpr uint8_t kWhite = 15;
  const std::vector<cl::SpriteTexture> textures = cl::nameEntryTextures();
  for (const Frame& f : kFrames) {
    const cl::SpriteTexture* t = nullptr;
    for (const cl::SpriteTexture& s : textures) {
      if (s.number == f.number) t = &s;
    }
    ASSERT_NE(t, nullptr) << f.number;
    int ink = 0;
    for (int y = 0; y < t->height; ++y) {
      for (int x = 0; x < t->width; ++x) {
        if (t->texels[static_cast<size_t>(y * t->width + x)] != kWhite) continue;
        ++ink;
        const int screenX = f.centre - t->width / 2 + x;
        EXPECT_GE(screenX, -160) << "texture " << f.number << " column " << x;
        EXPECT_LT(screenX, 160) << "texture " << f.number << " column " << x;
      }
    }
    EXPECT_GT(ink, 40) << "texture " << f.number << " has its word";
  }
}
