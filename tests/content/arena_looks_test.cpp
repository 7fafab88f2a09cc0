// The fighters' looks in the generated data set, read back from the files as
// the game reads them: the image packs fit the player's buffers, every face of
// a model shows an image of its pack, the heads have faces, the light comes
// from above, the two colours of a character differ in the clothes only, and
// the characters differ from one another. The panoramas are landscapes of
// their own that feed the fills above and below them their colours; the snow
// of the peaks lies in lit and shaded faces, the desert's mesas rise on
// slopes, the bamboo's leaves hang at every angle, and the harbour's clouds
// are heaps lit from above.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "content/arena/fighter_art.h"
#include "content/arena/fighter_looks.h"
#include "content/arena/media.h"
#include "content/arena/menu_art.h"
#include "content/arena/panorama_art.h"
#include "content/arena/sprite_content.h"
#include "content/arena/tables.h"
#include "content/arena/win_alternates.h"

namespace ca = content::arena;

namespace {

// --- A pack as the character set-up walks it --------------------------------------------------

struct PackImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows from the top
};
struct Pack {
  std::vector<PackImage> images;
  uint32_t palette[64] = {};
  size_t bytes = 0;
};

uint32_t le(const ca::Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

Pack readPack(const ca::Bytes& b) {
  Pack p;
  p.bytes = b.size();
  size_t at = 0;
  while (at + 54 <= b.size()) {
    const int w = static_cast<int16_t>(le(b, at + 18, 2)), h = static_cast<int16_t>(le(b, at + 22, 2));
    if (w <= 0) {
      for (int i = 0; i < 64 && at + 52 + 4 * i + 4 <= b.size(); ++i) p.palette[i] = le(b, at + 52 + 4 * static_cast<size_t>(i), 4);
      break;
    }
    PackImage im{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h))};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) im.pixels[static_cast<size_t>(y * w + x)] = b[at + 54 + 3 * static_cast<size_t>((h - 1 - y) * w + x)];
    }
    p.images.push_back(std::move(im));
    at += 54 + 3 * static_cast<size_t>(w * h);
    for (int skip = 0; skip < 2 && at < b.size() && b[at] != 'B'; ++skip) ++at;
  }
  return p;
}

// --- A model of a P_ file in the order the game reads it -----------------------------------------

struct Face {
  double n[3];  // into the solid, as stored
  uint32_t d, e;
};
std::vector<Face> readModel(const ca::Bytes& file, uint32_t offset) {
  const ca::Bytes image = ca::swapWords(file);
  auto f32 = [&](size_t at) {
    float v;
    std::memcpy(&v, image.data() + at, 4);
    return v;
  };
  std::vector<Face> faces;
  const int n = static_cast<int>(f32(offset));
  const size_t at = offset + 4 + 12 * static_cast<size_t>(n);
  const int count = static_cast<int>(f32(at));
  for (int k = 0; k < count; ++k) {
    const size_t f = at + 4 + 24 * static_cast<size_t>(k);
    faces.push_back({{f32(f) / 65536.0, f32(f + 4) / 65536.0, f32(f + 8) / 65536.0}, static_cast<uint32_t>(le(image, f + 12, 4)),
                     static_cast<uint32_t>(le(image, f + 16, 4))});
  }
  return faces;
}

std::string slotName(int set, int slot) { return "set " + std::to_string(set) + " slot " + std::to_string(slot); }

}  // namespace

TEST(ArenaLooks, PacksFitThePlayersBuffersAndTheirImagesKeepEveryTexel) {
  for (int set = 0; set < 2; ++set) {
    for (int slot = 0; slot < ca::kModelSlotCount; ++slot) {
      SCOPED_TRACE(slotName(set, slot));
      const Pack p = readPack(ca::makeTexturePack(set, slot));
      // The player's texture buffer holds 0x20000 bytes; the images become
      // characters in the player's 0x20000 bytes of sprite memory, two bytes a
      // texel while they are made.
      EXPECT_LE(p.bytes, 0x20000u);
      size_t texels = 0;
      for (const PackImage& im : p.images) {
        texels += (static_cast<size_t>(im.width * im.height) + 7) & ~size_t{7};
        // Sizes of a power of two from 4 to 128 are converted texel for texel.
        for (int side : {im.width, im.height}) {
          EXPECT_GE(side, 4);
          EXPECT_LE(side, 128);
          EXPECT_EQ(side & (side - 1), 0) << side;
        }
      }
      EXPECT_LE(2 * texels, 0x1E000u);
      EXPECT_LE(p.images.size(), 400u);
    }
  }
}

TEST(ArenaLooks, EveryFaceShowsAnImageOfItsPackOrAFlatRamp) {
  for (int set = 0; set < 2; ++set) {
    for (int slot = 0; slot < ca::kModelSlotCount; ++slot) {
      SCOPED_TRACE(slotName(set, slot));
      const ca::Bytes model = ca::makeModelFile(set, slot);
      ASSERT_FALSE(model.empty());
      const Pack p = readPack(ca::makeTexturePack(set, slot));
      // The boss's file is drawn in both sets; it is textured.
      const bool textured = set == 0 || slot % ca::kCharacterCount == ca::kBossCharacter;
      for (uint32_t offset : ca::kJointModelOffsets) {
        for (const Face& f : readModel(model, offset)) {
          const uint32_t kind = f.e & 0xFF;
          if (textured) {
            ASSERT_EQ(kind, 2u) << "the textured set draws a flat face black";
          }
          if (kind == 2) {
            ASSERT_LT((f.e >> 16) - 200, p.images.size());
          } else {
            ASSERT_EQ(kind, 1u);
            ASSERT_LT(f.d & 0xFF, 8u) << "a flat face's ramp lies in the 48 shaded colours";
          }
        }
      }
    }
  }
}

// The images of the faces of a model whose outward normal (the stored one
// turned round) lies along `axis` of the joint's frame at least by `least`.
std::vector<const PackImage*> facing(const ca::Bytes& model, const Pack& pack, uint32_t offset, int axis, double least) {
  std::vector<const PackImage*> out;
  for (const Face& f : readModel(model, offset)) {
    if ((f.e & 0xFF) != 2) continue;
    const double outward = -f.n[axis] * (least < 0 ? -1 : 1);
    if (outward >= std::fabs(least)) out.push_back(&pack.images[(f.e >> 16) - 200]);
  }
  return out;
}

double meanShade(const std::vector<const PackImage*>& images) {
  double sum = 0;
  int n = 0;
  for (const PackImage* im : images) {
    for (uint8_t v : im->pixels) {
      if (v < ca::kLookRamps * ca::kLookShades) {
        sum += v % ca::kLookShades;
        ++n;
      }
    }
  }
  return n ? sum / n : 0;
}

TEST(ArenaLooks, HeadsHaveFacesAndTheLightComesFromAbove) {
  for (int character = 0; character < ca::kCharacterCount; ++character) {
    SCOPED_TRACE(character);
    const ca::Bytes model = ca::makeModelFile(0, character);
    const Pack pack = readPack(ca::makeTexturePack(0, character));
    // SRO wears its cap first in the head's list; its head is the second model.
    const uint32_t head = ca::headModelOffset(character);
    // The head's frame: x up, z to the front. Its front has eyes (the boss's
    // glow), its pupils, a mouth.
    std::map<int, int> front;
    for (const PackImage* im : facing(model, pack, head, 2, 0.8)) {
      for (uint8_t v : im->pixels) ++front[v];
    }
    if (character == ca::kBossCharacter) {
      EXPECT_GT(front[ca::kColourGlow], 0);
    } else {
      EXPECT_GT(front[ca::kColourEyeWhite], 0);
      EXPECT_GT(front[ca::kColourPupil], 0);
      EXPECT_GT(front[ca::kColourMouth] + front[ca::kColourLips], 0);
    }
    // The top of the head and of the chest (x up in both frames) are lit more
    // than their undersides, the front more than the back.
    EXPECT_GT(meanShade(facing(model, pack, head, 0, 0.8)), meanShade(facing(model, pack, head, 0, -0.8)) + 1.0);
    EXPECT_GT(meanShade(facing(model, pack, ca::kJointModelOffsets[1], 0, 0.8)),
              meanShade(facing(model, pack, ca::kJointModelOffsets[1], 0, -0.8)) + 1.0);
    EXPECT_GT(meanShade(facing(model, pack, head, 2, 0.8)), meanShade(facing(model, pack, head, 2, -0.8)));
  }
}

TEST(ArenaLooks, TheWinPoseShoutsEveryOther8Frames) {
  for (int slot = 0; slot < ca::kModelSlotCount; ++slot) {
    const int character = slot % ca::kCharacterCount;
    if (character == ca::kBossCharacter) continue;  // the boss has no win lists
    SCOPED_TRACE(slot);
    const ca::Bytes model = ca::makeModelFile(0, slot);
    const Pack pack = readPack(ca::makeTexturePack(0, slot));
    auto teeth = [&](uint32_t offset) {
      int n = 0;
      for (const PackImage* im : facing(model, pack, offset, 2, 0.8)) {
        for (uint8_t v : im->pixels) n += v == ca::kColourTeeth;
      }
      return n;
    };
    // The head keeps its mouth shut; the shouting head opens it.
    EXPECT_EQ(teeth(ca::headModelOffset(character)), 0);
    EXPECT_GT(teeth(ca::kShoutHeadOffset), 0);
    // The win pose's lists (and, for the two characters who wear a piece, the
    // lists once it is off) show the head, then the shouting head in its place.
    for (const ca::WinPartSetTable* table : {ca::g_WinPartSets, ca::g_WinPartSetsAlternate}) {
      const ca::WinPartSet* set = table->slots[slot];
      if (!set) continue;
      for (int f = 0; f < ca::kWinFrames; ++f) {
        const ca::PartListDesc& l = set->frames[f];
        int heads = 0, shouts = 0;
        for (int k = 0; k < l.count; ++k) {
          heads += l.offsets[k] == ca::headModelOffset(character);
          shouts += l.offsets[k] == ca::kShoutHeadOffset;
        }
        EXPECT_EQ(heads + shouts, 1) << f;
        EXPECT_EQ(shouts, f % 2) << f;
      }
    }
  }
  // SRO's win pose comes once its cap is off: no list of it wears the cap.
  for (const ca::PartListDesc& l : ca::g_WinPartSets->slots[1]->frames) {
    for (int k = 0; k < l.count; ++k) EXPECT_NE(l.offsets[k], 0x1750u);
  }
}

TEST(ArenaLooks, TheTwoColoursDifferInTheClothesNotInTheSkin) {
  for (int character = 0; character < ca::kCharacterCount; ++character) {
    SCOPED_TRACE(character);
    const Pack a = readPack(ca::makeTexturePack(0, character));
    const Pack b = readPack(ca::makeTexturePack(0, character + ca::kCharacterCount));
    // Skin and hair (the first two ramps), the eyes and the mouth keep their colours.
    for (int i = 0; i < 2 * ca::kLookShades; ++i) EXPECT_EQ(a.palette[i], b.palette[i]) << i;
    for (int i = ca::kColourEyeWhite; i <= ca::kColourTeeth; ++i) EXPECT_EQ(a.palette[i], b.palette[i]) << i;
    // The upper and the lower clothes change.
    bool top = false, bottom = false;
    for (int s = 0; s < ca::kLookShades; ++s) {
      top |= a.palette[ca::kRampTop * ca::kLookShades + s] != b.palette[ca::kRampTop * ca::kLookShades + s];
      bottom |= a.palette[ca::kRampBottom * ca::kLookShades + s] != b.palette[ca::kRampBottom * ca::kLookShades + s];
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
    // The flat-shaded set's colours and the portraits' are the same looks.
    for (int v = 0; v < 2; ++v) {
      for (int i = 0; i < ca::kOriginalPaletteColours; ++i) {
        EXPECT_EQ(ca::g_OriginalPalettes->blocks[character + 9 * v][i], (v ? b : a).palette[i]) << v << " " << i;
      }
    }
  }
}

TEST(ArenaLooks, EveryCharacterLooksItsOwn) {
  // The colours a character's textured body shows most, and its packs' pictures:
  // no two characters share them.
  std::set<std::vector<uint32_t>> palettes;
  std::set<std::vector<uint8_t>> fronts;
  for (int character = 0; character < ca::kCharacterCount; ++character) {
    const Pack p = readPack(ca::makeTexturePack(0, character));
    std::vector<uint32_t> ramps;
    for (int r = 0; r < ca::kLookRamps; ++r) ramps.push_back(p.palette[r * ca::kLookShades + 5]);
    EXPECT_TRUE(palettes.insert(ramps).second) << character;
    std::vector<uint8_t> front;
    const ca::Bytes model = ca::makeModelFile(0, character);
    for (const PackImage* im : facing(model, p, ca::kJointModelOffsets[1], 1, -0.8)) front.insert(front.end(), im->pixels.begin(), im->pixels.end());
    EXPECT_FALSE(front.empty());
    EXPECT_TRUE(fronts.insert(front).second) << character;
  }
}

TEST(ArenaLooks, PanoramasCloseTheTurnAndFeedTheFills) {
  for (int stage = 1; stage <= 8; ++stage) {
    SCOPED_TRACE(stage);
    for (bool high : {true, false}) {
      ca::IndexPicture p;
      ca::ColourTable t{};
      ASSERT_TRUE(ca::readBmp8(ca::makePanorama(stage, high), &p, &t));
      EXPECT_EQ(p.width, high ? 2560 : 1280);
      EXPECT_EQ(p.height, high ? 416 : 208);
      std::set<int> used(p.pixels.begin(), p.pixels.end());
      EXPECT_GE(*used.begin(), ca::kPanoramaFirstColour);
      EXPECT_LT(*used.rbegin(), ca::kPanoramaFirstColour + ca::kPanoramaColours);
      EXPECT_GT(used.size(), 24u) << "a landscape, not a gradient";
      // The floor fill takes the bottom-left pixel: the whole bottom row is that
      // colour, so the fill goes on from the picture without a seam.
      const uint8_t floor = p.at(0, p.height - 1);
      for (int x = 0; x < p.width; ++x) ASSERT_EQ(p.at(x, p.height - 1), floor) << x;
      // The sky fill takes the top-right pixel: the top of the sky's ramp.
      EXPECT_EQ(p.at(p.width - 1, 0), ca::kPanoramaFirstColour);
    }
  }
  // Each stage has a place of its own.
  std::set<std::vector<uint8_t>> pictures;
  for (int stage = 1; stage <= 8; ++stage) EXPECT_TRUE(pictures.insert(ca::panoramaPicture(stage, false).pixels).second) << stage;
}

TEST(ArenaLooks, TheSnowPeaksAreShadedInFacesNotHatched) {
  // The snow of the last stage's peaks (the rows above the pines, in the
  // colours of snow) lies in lit and shaded faces: along a row one colour runs
  // on for many pixels. Fine stripes of two whites read as a hatch pattern.
  for (bool high : {true, false}) {
    SCOPED_TRACE(high ? "high" : "low");
    ca::IndexPicture p;
    ca::ColourTable t{};
    ASSERT_TRUE(ca::readBmp8(ca::makePanorama(8, high), &p, &t));
    auto snow = [&](uint8_t v) {
      const uint32_t c = t[v];
      return ((c >> 16) & 0xFF) >= 200 && ((c >> 8) & 0xFF) >= 200 && (c & 0xFF) >= 200;
    };
    int pixels = 0, runs = 0;
    for (int y = p.height / 4; y < p.height * 53 / 100; ++y) {
      int previous = -1;
      for (int x = 0; x < p.width; ++x) {
        const uint8_t v = p.at(x, y);
        if (!snow(v)) {
          previous = -1;
          continue;
        }
        ++pixels;
        if (v != previous) ++runs;
        previous = v;
      }
    }
    ASSERT_GT(pixels, p.width * p.height / 50) << "the peaks have snow";
    EXPECT_GT(double(pixels) / runs, high ? 12.0 : 6.0);
  }
}

TEST(ArenaLooks, TheBambooLeavesHangAtEveryAngleNotInRowsOfDashes) {
  // The sixth stage's leaves (the leaf greens in the top rows, where the
  // canopy is) are narrow pointed blades hanging at many angles, so their
  // outlines run slantwise: of the 2 x 2 squares that a leaf's edge crosses,
  // many hold a leaf's corner (one or three of the four pixels leaf), few a
  // straight level or upright edge (two side by side). Rows of dashes and
  // blocks have straight level and upright edges only.
  constexpr int kLeafDark = ca::kPanoramaFirstColour + 48, kLeafLight = kLeafDark + 1;
  // The high picture: the low one takes every other pixel, shifted on
  // alternate rows, which makes any edge jagged.
  {
    ca::IndexPicture p;
    ca::ColourTable t{};
    ASSERT_TRUE(ca::readBmp8(ca::makePanorama(6, true), &p, &t));
    const int rows = p.height * 3 / 10;
    auto leaf = [&](int x, int y) {
      const int v = p.at(x % p.width, y);
      return v == kLeafDark || v == kLeafLight;
    };
    int pixels = 0, edges = 0, slanted = 0, level = 0;
    for (int y = 0; y + 1 < rows; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const bool a = leaf(x, y), b = leaf(x + 1, y), c = leaf(x, y + 1), d = leaf(x + 1, y + 1);
        pixels += a;
        const int n = a + b + c + d;
        if (n == 0 || n == 4) continue;
        ++edges;
        if (n != 2) ++slanted;
        if (n == 2 && a == b) ++level;
      }
    }
    ASSERT_GT(pixels, p.width * rows / 10) << "the grove has leaves";
    EXPECT_GT(double(slanted) / edges, 0.5)
        << "of " << edges << " edge squares, " << slanted << " slanted, " << level << " level";
  }
}

TEST(ArenaLooks, TheHarbourCloudsAreHeapsLitFromAboveNotSlashes) {
  // The seventh stage's clouds (the white and the sky's palest blues above the
  // cranes' booms: the palest blues lie nearer the horizon than these rows)
  // are heaps: tall along a column, white on top, pale blue underneath.
  // Slashes are a few pixels thick and one white.
  constexpr int kWhite = ca::kPanoramaFirstColour + 54, kPaleBlue = ca::kPanoramaFirstColour + 13;
  for (bool high : {true, false}) {
    SCOPED_TRACE(high ? "high" : "low");
    ca::IndexPicture p;
    ca::ColourTable t{};
    ASSERT_TRUE(ca::readBmp8(ca::makePanorama(7, high), &p, &t));
    const int rows = p.height * 4 / 10;
    int pixels = 0, shaded = 0, runs = 0;
    for (int x = 0; x < p.width; ++x) {
      bool previous = false;
      for (int y = 0; y < rows; ++y) {
        const int v = p.at(x, y);
        const bool cloud = v == kWhite || (v >= kPaleBlue && v < kPaleBlue + 3);
        if (cloud) {
          ++pixels;
          shaded += v != kWhite;
          runs += !previous;
        }
        previous = cloud;
      }
    }
    ASSERT_GT(pixels, p.width * rows / 20) << "the sky has clouds";
    EXPECT_GT(double(pixels) / runs, p.height / 12.0) << "a column's mean depth of cloud";
    EXPECT_GT(double(shaded) / pixels, 0.15) << "shaded undersides";
    EXPECT_LT(double(shaded) / pixels, 0.6) << "lit tops";
  }
}

TEST(ArenaLooks, TheDesertsMesasRiseOnSlopesNotSheerWalls) {
  // The second stage's far range (the topmost pixel of its ramp in each
  // column where no pole or banner stands in front of it) climbs from the
  // hills to the mesas' tops over many columns: a sheer wall with a wavy top
  // looks cut out.
  constexpr int kFarRamp = ca::kPanoramaFirstColour + 16, kFarShades = 8;
  constexpr int kPole = ca::kPanoramaFirstColour + 33, kBanners = ca::kPanoramaFirstColour + 48;
  for (bool high : {true, false}) {
    SCOPED_TRACE(high ? "high" : "low");
    ca::IndexPicture p;
    ca::ColourTable t{};
    ASSERT_TRUE(ca::readBmp8(ca::makePanorama(2, high), &p, &t));
    std::vector<int> skyline(static_cast<size_t>(p.width), -1);
    for (int x = 0; x < p.width; ++x) {
      bool inFront = false;
      for (int y = 0; y < p.height; ++y) {
        const int v = p.at(x, y);
        inFront = inFront || v == kPole || (v >= kBanners && v < kBanners + 3);
        if (skyline[static_cast<size_t>(x)] < 0 && v >= kFarRamp && v < kFarRamp + kFarShades)
          skyline[static_cast<size_t>(x)] = y;
      }
      if (inFront) skyline[static_cast<size_t>(x)] = -1;
    }
    int highest = p.height, lowest = 0, steepest = 0, steepX = 0;
    for (int x = 0; x < p.width; ++x) {
      const int y = skyline[static_cast<size_t>(x)], next = skyline[static_cast<size_t>((x + 1) % p.width)];
      if (y < 0) continue;
      highest = std::min(highest, y);
      lowest = std::max(lowest, y);
      if (next >= 0 && std::abs(next - y) > steepest) steepest = std::abs(next - y), steepX = x;
    }
    EXPECT_GT(lowest - highest, p.height / 20) << "mesas stand above the hills";
    EXPECT_LE(steepest, 6) << "at column " << steepX;
  }
}

TEST(ArenaLooks, EveryLetterOnTheNameEntryRingShows) {
  // The ring offers all 32 of the entry's letters and marks; each must be seen
  // to be chosen: some ink, and no two alike.
  std::set<content::arena::Bytes> seen;
  for (int index = 0; index < 32; ++index) {
    const content::arena::Bytes c = content::arena::ringLetterCharacter(index);
    bool ink = false;
    for (uint8_t b : c) ink = ink || b != 0;
    EXPECT_TRUE(ink) << "'" << content::arena::kRingLetters[index] << "' is blank";
    EXPECT_TRUE(seen.insert(c).second) << "'" << content::arena::kRingLetters[index] << "' looks like another";
  }
}
