// The data set's menu pictures as the screens show them: the full-screen
// pictures behind the menus, the team battle's atlas and backdrop, and the
// certification pictures. Each in its size, drawn in colours its palette
// defines, not blank, and each fighter's portrait in that fighter's colours
// where the screens put it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/arena/backdrop_art.h"
#include "content/arena/media.h"
#include "content/arena/menu_art.h"
#include "content/arena/portrait_art.h"
#include "content/arena/select_art.h"

namespace {

using namespace content::arena;

IndexPicture readPicture(const Bytes& bmp, ColourTable* table) {
  IndexPicture p;
  EXPECT_TRUE(readBmp8(bmp, &p, table));
  return p;
}

const Bytes& pictureFile(const std::string& name) {
  static const std::vector<MediaFile> files = makePictures();
  for (const MediaFile& f : files) {
    if (f.name == name) return f.bytes;
  }
  static const Bytes none;
  ADD_FAILURE() << name << " is not among the pictures";
  return none;
}

// The share of a box's pixels that lie in [first, first + count).
double share(const std::vector<uint8_t>& pixels, int width, int x, int y, int w, int h, int first, int count) {
  int in = 0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      const int v = pixels[static_cast<size_t>(j * width + i)];
      in += v >= first && v < first + count;
    }
  }
  return double(in) / (w * h);
}

TEST(MenuPictures, FullScreenPicturesAreDesignedInTheirOwnColours) {
  const char* const names[] = {"title_eg.bmp", "daniscr.bmp",  "bankin_t.bmp", "renko_bk.bmp", "vun_bk.bmp",
                               "osk_bk.bmp",   "tavo_bk.bmp",  "holg_bk.bmp",  "siro_bk.bmp",  "linn_bk.bmp",
                               "dorin_bk.bmp", "zekr_bk.bmp"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ColourTable t{};
    const IndexPicture p = readPicture(pictureFile(name), &t);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 240);
    std::map<int, int> counts;
    for (uint8_t v : p.pixels) ++counts[v];
    // The menu texts' entries stay theirs: the picture draws in its own entries
    // from 33, and only the outline black and the eyes' white of 10-32.
    for (const auto& [v, n] : counts) {
      EXPECT_TRUE(v == 10 || v == 11 || (v >= 33 && v <= 245)) << v;
      if (v != 10) {
        EXPECT_NE(t[size_t(v)], 0u) << v << " is drawn but black in the table";
      }
    }
    // Not a plain pattern: many colours, none of them covering most of it.
    EXPECT_GT(counts.size(), 20u);
    for (const auto& [v, n] : counts) EXPECT_LT(n, 320 * 240 / 3) << v;
  }
  // The texts shown over the title picture keep their colours in the palettes
  // of the menus and the certification.
  ColourTable title{}, dan{};
  readPicture(pictureFile("title_eg.bmp"), &title);
  readPicture(pictureFile("daniscr.bmp"), &dan);
  for (int i = 10; i <= 245; ++i) EXPECT_EQ(title[size_t(i)], dan[size_t(i)]) << i;
  EXPECT_EQ(title[11], 0xF8F8F8u);
}

TEST(MenuPictures, TheMenuGraphicsFitTheirFixedPlaces) {
  std::string error;
  const Bytes image = makeVsCgImage(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(image.size(), size_t(kVsCgBytes));
}

TEST(MenuPictures, TheSelectSkyDrawsInTheSelectPalettesSkyColours) {
  // The sky shows through the portrait windows in the select screen's palette:
  // its colours are defined there and none is a portrait's.
  ColourTable select{};
  readPicture(makeSelectBackdrop(), &select);
  const struct {
    const char* name;
    int width, height;
  } skies[] = {{"backsky.bmp", 1280, 208}, {"backsky2.bmp", 2560, 416}};
  for (const auto& sky : skies) {
    SCOPED_TRACE(sky.name);
    ColourTable t{};
    const IndexPicture p = readPicture(pictureFile(sky.name), &t);
    ASSERT_EQ(p.width, sky.width);
    ASSERT_EQ(p.height, sky.height);
    std::set<int> used(p.pixels.begin(), p.pixels.end());
    EXPECT_GT(used.size(), 20u);
    for (int v : used) {
      EXPECT_TRUE(v == 22 || (v > 22 && v < 38) || v > 195) << v;
      if (v != 22) {
        EXPECT_NE(select[size_t(v)], 0u) << v;
      }
    }
  }
}

TEST(MenuPictures, EachFighterBackdropShowsThatFightersPortrait) {
  std::set<std::vector<uint8_t>> boxes;
  for (int row = 0; row < 9; ++row) {
    static const char* const kNames[9] = {"renko_bk.bmp", "vun_bk.bmp",  "osk_bk.bmp",   "tavo_bk.bmp", "holg_bk.bmp",
                                          "siro_bk.bmp",  "linn_bk.bmp", "dorin_bk.bmp", "zekr_bk.bmp"};
    SCOPED_TRACE(kNames[row]);
    ColourTable t{};
    const IndexPicture p = readPicture(pictureFile(kNames[row]), &t);
    const int c = recordRowCharacter(row);
    const int bank = kMenuPortraitBank + 16 * c;
    // The portrait's box is mostly the fighter's colours, and they are the
    // fighter's model colours.
    EXPECT_GT(share(p.pixels, 320, kBackdropPortraitX, kBackdropPortraitY, kBackdropPortraitW, kBackdropPortraitH, bank, 16), 0.5);
    const auto colours = portraitBankColours(c, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[size_t(bank + i)], colours[size_t(i)]) << i;
    // No other fighter's colours anywhere; none outside the box.
    for (int o = 0; o < 9; ++o) {
      if (o != c) {
        EXPECT_EQ(share(p.pixels, 320, 0, 0, 320, 240, kMenuPortraitBank + 16 * o, 16), 0.0) << o;
      }
    }
    EXPECT_EQ(share(p.pixels, 320, 0, 0, kBackdropPortraitX - 2, 240, bank, 16), 0.0);
    std::vector<uint8_t> box;
    for (int y = kBackdropPortraitY; y < kBackdropPortraitY + kBackdropPortraitH; ++y) {
      for (int x = kBackdropPortraitX; x < kBackdropPortraitX + kBackdropPortraitW; ++x) {
        // The bank's entries as shades 0-15: the shapes are compared, not the colours.
        const int v = p.pixels[size_t(y * 320 + x)];
        box.push_back(static_cast<uint8_t>(v >= bank && v < bank + 16 ? v - bank : v));
      }
    }
    EXPECT_TRUE(boxes.insert(box).second) << "the same portrait as another fighter's";
  }
}

TEST(MenuPictures, PortraitsDifferInShapeAndStayInTheirBox) {
  // Drawn with the same inks, each fighter's portrait has a look of its own.
  const PortraitInks inks = portraitInks(100, 10, 11);
  std::set<std::vector<uint8_t>> looks;
  for (int c = 0; c < kPortraitCharacters; ++c) {
    Canvas canvas(96, 184, 0);
    drawPortrait(canvas, 0, 0, 96, 184, c, inks);
    EXPECT_TRUE(looks.insert(canvas.pixels).second) << c;
  }
  // In any box the screens use the figure fills much of it and nothing is
  // drawn outside it; turning the head changes the picture.
  struct Box {
    int w, h;
  } const boxes[] = {{32, 38}, {38, 46}, {52, 58}, {72, 160}, {96, 184}, {196, 200}, {1, 1}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(std::to_string(b.w) + "x" + std::to_string(b.h));
    for (int c = 0; c < kPortraitCharacters; ++c) {
      Canvas canvas(b.w + 20, b.h + 20, 7);
      drawPortrait(canvas, 10, 10, b.w, b.h, c, inks, 1);
      int drawn = 0;
      for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
          const bool inside = x >= 10 && y >= 10 && x < 10 + b.w && y < 10 + b.h;
          if (!inside) {
            ASSERT_EQ(canvas.at(x, y), 7) << c << " at " << x << "," << y;
          } else {
            drawn += canvas.at(x, y) != 7;
          }
        }
      }
      if (b.w <= 8) continue;  // a sliver: only nothing outside it
      EXPECT_GT(drawn, b.w * b.h / 3) << c;
      Canvas other(b.w + 20, b.h + 20, 7);
      drawPortrait(other, 10, 10, b.w, b.h, c, inks, -1);
      EXPECT_FALSE(other.pixels == canvas.pixels) << c;
    }
  }
}

TEST(MenuPictures, TeamPortraitsAndFacesAreInTheTeamPalettesBanks) {
  const Bytes team = makeTeamDataFile();
  ASSERT_EQ(team.size(), size_t(kTeamDataFileBytes));
  ColourTable t{};
  const IndexPicture colours = readPicture(makeTeamColours(), &t);
  EXPECT_EQ(colours.width, 16);
  ColourTable backdropTable{};
  const IndexPicture backdrop = readPicture(pictureFile("bankin_t.bmp"), &backdropTable);
  // The screen shows bankin_t.bmp in the colours of t_b_col.bmp (10-235).
  for (int i = 10; i <= 235; ++i) EXPECT_EQ(backdropTable[size_t(i)], t[size_t(i)]) << i;
  const uint32_t portraits[2][8] = {{235648, 657040, 634576, 701968, 589648, 612112, 679504, 128320},
                                    {782672, 946320, 991248, 1013712, 737744, 968784, 842112, 760208}};
  std::set<std::vector<uint8_t>> seen;
  for (int side = 0; side < 2; ++side) {
    for (int f = 0; f < 8; ++f) {
      SCOPED_TRACE("team " + std::to_string(side + 1) + " face " + std::to_string(f));
      const std::vector<uint8_t> p(team.begin() + portraits[side][f], team.begin() + portraits[side][f] + 104 * 216);
      const int bank = kTeamPortraitBank + 16 * f;
      EXPECT_GT(share(p, 104, 0, 0, 104, 216, bank, 16), 0.4);
      for (uint8_t v : p) {
        // Opaque, defined, clear of the options' entries the menus recolour.
        EXPECT_NE(v, 0);
        EXPECT_LT(v, 228);
        if (v != 10) {
          EXPECT_NE(t[v], 0u) << int(v);
        }
      }
      EXPECT_TRUE(seen.insert(p).second);
      const auto model = portraitBankColours(kTeamFaceCharacter[f], 0);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(t[size_t(bank + i)], model[size_t(i)]);
    }
  }
  // The name plates carry the face beside the name.
  const uint32_t plates[8] = {912464, 900176, 904272, 896080, 891984, 883792, 887888, 879696};
  for (int f = 0; f < 8; ++f) {
    const std::vector<uint8_t> p(team.begin() + plates[f], team.begin() + plates[f] + 128 * 32);
    EXPECT_GT(share(p, 128, 0, 0, 30, 32, kTeamPortraitBank + 16 * f, 16), 0.3) << f;
    EXPECT_EQ(share(p, 128, 30, 0, 98, 32, kTeamPortraitBank + 16 * f, 16), 0.0) << f;
  }
  // The backdrop's face row: each face's colours inside its cursor frame.
  for (int f = 0; f < kSlotFaces; ++f) {
    EXPECT_GT(share(backdrop.pixels, 320, kSlotFaceX0 + kSlotFaceStep * f, kSlotFaceY, kSlotFaceWidth, kSlotFaceHeight,
                    kTeamPortraitBank + 16 * f, 16),
              0.3)
        << f;
  }
}

TEST(MenuPictures, CertificationCharacterPicturesShowTheFightersFace) {
  const Bytes dan = makeDaniDataFile();
  ASSERT_EQ(dan.size(), size_t(kDaniDataFileBytes));
  ColourTable title{};
  readPicture(pictureFile("title_eg.bmp"), &title);
  // By character id; VUN (7) and ZEKRA (8) share one place, which shows VUN.
  const uint32_t at[9] = {0x67000, 0x68800, 0x65800, 0x6E800, 0x5B400, 0x6D000, 0x6A000, 0x6B800, 0x6B800};
  for (int id = 0; id < 9; ++id) {
    SCOPED_TRACE(id);
    const int shown = id == 8 ? 7 : id;
    const std::vector<uint8_t> p(dan.begin() + at[id], dan.begin() + at[id] + 128 * 48);
    EXPECT_GT(share(p, 128, 0, 0, 40, 48, kMenuPortraitBank + 16 * shown, 16), 0.3);
    for (uint8_t v : p) {
      if (v != 0 && v != 10) {
        EXPECT_NE(title[v], 0u) << int(v);
      }
    }
  }
}

}  // namespace
