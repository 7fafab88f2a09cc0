// The pictures of arena's menu screens as a player sees them: the colours they
// show in, read through the palette the screen shows them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/arena/media.h"
#include "content/arena/select_art.h"

namespace ca = content::arena;

namespace {

const ca::Bytes& pictureFile(const std::string& name) {
  static const std::vector<ca::MediaFile> files = ca::makePictures();
  for (const ca::MediaFile& f : files) {
    if (f.name == name) return f.bytes;
  }
  static const ca::Bytes none;
  ADD_FAILURE() << name << " is not among the pictures";
  return none;
}

int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }
double luminance(uint32_t c) { return 0.3 * red(c) + 0.59 * green(c) + 0.11 * blue(c); }
bool neutral(uint32_t c) { return red(c) == green(c) && green(c) == blue(c); }

TEST(ArenaScreens, TheSelectSkyIsANightLandscapeWhoseGlowBlendsIntoTheSky) {
  // The portrait windows show the sky picture in the select screen's palette
  // (bankin.bmp's colour table), whatever the sky's own table says.
  ca::IndexPicture backdrop;
  ca::ColourTable select{};
  ASSERT_TRUE(ca::readBmp8(ca::makeSelectBackdrop(), &backdrop, &select));
  for (const char* name : {"backsky.bmp", "backsky2.bmp"}) {
    SCOPED_TRACE(name);
    ca::IndexPicture sky;
    ca::ColourTable own{};
    ASSERT_TRUE(ca::readBmp8(pictureFile(name), &sky, &own));
    auto shown = [&](int x, int y) { return select[sky.pixels[static_cast<size_t>(y * sky.width + x)]]; };
    // No grey bands: the only neutral colours are the stars'.
    int greys = 0;
    for (int y = 0; y < sky.height; ++y) {
      for (int x = 0; x < sky.width; ++x) greys += neutral(shown(x, y)) ? 1 : 0;
    }
    EXPECT_LT(greys, sky.width * sky.height / 100);
    // Down every column the picture brightens only by small steps (the sky
    // towards its glow at the horizon); the hills stand darker than what is
    // above them. A band of gold with a hard top edge fails here.
    double worst = 0;
    int worstX = 0, worstY = 0;
    for (int x = 0; x < sky.width; ++x) {
      for (int y = 0; y + 1 < sky.height; ++y) {
        const uint32_t a = shown(x, y), b = shown(x, y + 1);
        if (neutral(a) || neutral(b)) continue;  // a star
        const double step = luminance(b) - luminance(a);
        if (step > worst) worst = step, worstX = x, worstY = y;
      }
    }
    EXPECT_LE(worst, 30.0) << "at " << worstX << ", " << worstY;
    // Every colour the sky draws in is one the select palette defines.
    for (uint8_t v : sky.pixels) {
      if (select[v] == 0) {
        ADD_FAILURE() << "entry " << int(v) << " is black in the select palette";
        break;
      }
    }
  }
}

TEST(ArenaScreens, TheLockedSpecialLabelDoesNotShowOverTheTitlePicture) {
  // While SPECIAL CONFIG is locked the option screen draws its label in
  // palette entry 10 on the title picture, low on the left (rows 218-232,
  // columns 20-90 of the 320 x 240 picture): there the entry's colour must be
  // the picture's own, or the hidden row reads as a dark smudge. The option
  // screens show the picture's own entries (from 33) at half brightness and
  // the text entries 10-32 as they are.
  ca::IndexPicture title;
  ca::ColourTable t{};
  ASSERT_TRUE(ca::readBmp8(pictureFile("title_eg.bmp"), &title, &t));
  const uint32_t label = t[10];
  int close = 0, all = 0;
  for (int y = 218; y < 232; ++y) {
    for (int x = 20; x < 90; ++x) {
      const uint8_t v = title.pixels[static_cast<size_t>(y * title.width + x)];
      const uint32_t c = v <= 32 ? t[v] : (t[v] >> 1) & 0x7F7F7F;
      const int d =
          std::max({std::abs(red(c) - red(label)), std::abs(green(c) - green(label)), std::abs(blue(c) - blue(label))});
      close += d <= 4 ? 1 : 0;
      ++all;
    }
  }
  EXPECT_GT(close, all * 9 / 10) << "entry 10 is 0x" << std::hex << label;
}

}  // namespace
