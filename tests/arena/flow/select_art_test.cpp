// The data set's select screen and logo pictures as the display reads them:
// SELECT.BIN's images in the sizes of the display's definition tables, drawn in
// colours the select picture's table defines, the interface colours kept, the
// slot pictures told apart, and the logos split at the fade's two ranges.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arena/display/palette.h"
#include "arena/display/sprites/sprites.h"
#include "content/arena/dataset.h"
#include "content/arena/media.h"
#include "content/arena/select_art.h"

namespace {

using namespace content::arena;

ColourTable coloursOf(const Bytes& bmp, IndexPicture* picture = nullptr) {
  IndexPicture p;
  ColourTable t{};
  EXPECT_TRUE(readBmp8(bmp, &p, &t));
  if (picture) *picture = p;
  return t;
}

TEST(SelectArt, ImagesHaveTheDisplaysSizesAndMakeTheFile) {
  arena::Spr_ResetForTests();
  arena::Spr_BuildSizeTables();
  const std::vector<SpriteSize> sizes = selectSpriteSizes();
  ASSERT_EQ(sizes.size(), size_t(arena::kDefinitions1 + arena::kDefinitions2));
  const std::vector<uint32_t> bytes = selectImageSizes();
  Bytes joined;
  for (size_t n = 0; n < sizes.size(); ++n) {
    const arena::SpriteDefinition& d = n < size_t(arena::kDefinitions1)
                                           ? arena::SpriteDefinitions1[n]
                                           : arena::SpriteDefinitions2[n - arena::kDefinitions1];
    // Definition 31 holds two images of its size one after the other.
    EXPECT_EQ(sizes[n].width, d.width) << n;
    EXPECT_EQ(uint32_t(sizes[n].width * sizes[n].height), d.bytes) << n;
    EXPECT_EQ(d.bytes, bytes[n]) << n;
    const IndexPicture p = selectSprite(static_cast<int>(n));
    ASSERT_EQ(p.width, sizes[n].width) << n;
    ASSERT_EQ(p.height, sizes[n].height) << n;
    joined.insert(joined.end(), p.pixels.begin(), p.pixels.end());
  }
  const Bytes file = makeSelectSprites();
  EXPECT_EQ(file.size(), 1734994u);
  EXPECT_TRUE(file == joined);
}

TEST(SelectArt, EveryColourDrawnIsDefinedByTheSelectPicture) {
  IndexPicture backdrop;
  const ColourTable table = coloursOf(makeSelectBackdrop(), &backdrop);
  EXPECT_EQ(backdrop.width, 320);
  EXPECT_EQ(backdrop.height, 240);
  // The captions and the join prompt are drawn in the interface colours.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(table[size_t(10 + i)], arena::InterfaceColours[i]) << i;
  std::set<int> used(backdrop.pixels.begin(), backdrop.pixels.end());
  for (size_t n = 0; n < selectSpriteSizes().size(); ++n) {
    const IndexPicture p = selectSprite(static_cast<int>(n));
    used.insert(p.pixels.begin(), p.pixels.end());
  }
  used.erase(0);  // clear
  for (int v : used) {
    EXPECT_GE(v, 10);
    EXPECT_LE(v, 245);
    // Black is only the interface colour 10 and the grey ramp's first entry.
    if (v != 10 && v != 22) {
      EXPECT_NE(table[size_t(v)], 0u) << v;
    }
  }
}

TEST(SelectArt, EachSlotsPicturesDifferAndShowSomething) {
  // Big pictures 3-10, portraits 11-23, name plates 37-44, digits 45-54: each
  // with a picture of its own and drawn over more than a sliver of its area.
  struct Run {
    int first, last;
  } runs[] = {{3, 10}, {11, 23}, {37, 44}, {45, 54}, {32, 36}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.first);
    std::set<std::vector<uint8_t>> seen;
    for (int n = r.first; n <= r.last; ++n) {
      const IndexPicture p = selectSprite(n);
      int drawn = 0;
      for (uint8_t v : p.pixels) drawn += v != 0;
      EXPECT_GT(drawn, static_cast<int>(p.pixels.size()) / 20) << n;
      EXPECT_TRUE(seen.insert(p.pixels).second) << n;
    }
  }
  // The title quad and the still parts draw nothing: the backdrop shows.
  for (int n : {1, 24, 29, 55, 69}) {
    for (uint8_t v : selectSprite(n).pixels) EXPECT_EQ(v, 0) << n;
  }
}

TEST(SelectArt, PortraitsLeaveTheNamesToTheNamePlates) {
  // Player 2's portrait is drawn mirrored: a name painted into a portrait would
  // read backwards there (and sat under the frame). The portraits (11-23) show
  // the figure down to their frame with no lettering in it; the name plates
  // (37-44), drawn upright under both portraits, carry the names, in white.
  const ColourTable table = coloursOf(makeSelectBackdrop());
  auto lettering = [&](IndexPicture& p, int fromRow) {
    int n = 0;
    for (int y = fromRow; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) n += p.at(x, y) != 0 && table[p.at(x, y)] == 0xFAFAFAu;
    }
    return n;
  };
  for (int n = 11; n <= 23; ++n) {
    IndexPicture p = selectSprite(n);
    EXPECT_EQ(lettering(p, p.height / 2), 0) << n;
    int figure = 0;  // the rows just above the bottom frame are the figure's
    for (int x = 10; x < p.width - 10; ++x) figure += p.at(x, p.height - 5) != 0;
    EXPECT_GT(figure, (p.width - 20) / 2) << n;
  }
  for (int n = 37; n <= 44; ++n) {
    IndexPicture p = selectSprite(n);
    EXPECT_GT(lettering(p, 0), 20) << n;
  }
}

TEST(SelectArt, TheBackdropShowsADifferentFaceInEachSlot) {
  IndexPicture backdrop;
  coloursOf(makeSelectBackdrop(), &backdrop);
  std::set<std::vector<uint8_t>> faces;
  for (int s = 0; s < kSlotFaces; ++s) {
    SCOPED_TRACE(s);
    std::vector<uint8_t> face;
    int drawn = 0;
    for (int y = kSlotFaceY; y < kSlotFaceY + kSlotFaceHeight; ++y) {
      const uint8_t blue = backdrop.at(5, y);  // the backdrop's own colour of the row
      for (int x = kSlotFaceX0 + kSlotFaceStep * s; x < kSlotFaceX0 + kSlotFaceStep * s + kSlotFaceWidth; ++x) {
        face.push_back(backdrop.at(x, y));
        drawn += backdrop.at(x, y) != blue;
      }
    }
    EXPECT_GT(drawn, kSlotFaceWidth * kSlotFaceHeight / 3);
    EXPECT_TRUE(faces.insert(face).second) << "the same face as another slot";
  }
  EXPECT_LE(kSlotFaceX0 + kSlotFaceStep * (kSlotFaces - 1) + kSlotFaceWidth, 320);
}

TEST(SelectArt, LogosSplitLettersAndLineAtTheFadesRanges) {
  for (int logo : {1, 2}) {
    SCOPED_TRACE(logo);
    IndexPicture p;
    coloursOf(makeOpeningLogo(logo), &p);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 240);
    // The upper half (the letters) fades with the first level, the line below
    // with the second; both are there.
    int first = 0, second = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const int v = p.at(x, y);
        EXPECT_TRUE(v >= 10 && v <= 245) << x << "," << y;
        if (v > 10 && v <= 143) {
          ++first;
          EXPECT_LT(y, 150);
        }
        if (v >= 144) {
          ++second;
          EXPECT_GE(y, 150);
        }
      }
    }
    EXPECT_GT(first, 2000);
    EXPECT_GT(second, 300);
  }
  EXPECT_FALSE(makeOpeningLogo(1) == makeOpeningLogo(2));
}

}  // namespace
