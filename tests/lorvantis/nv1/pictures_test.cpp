// The screen-picture sets as the NV1 build shows them: a set's pictures by number (and
// what a malformed set gives: nothing), the game's picture slot placing a picture by its
// centre, what it puts on the chip model's frame, and the data set's stage and
// training sets (every picture drawable, the briefing's digits on free texels).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/nv1_screens.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/pictures.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/setups.h"
#include "lorvantis/nv1/shell.h"
#include "platform/nv1/testing.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace lorv;
namespace cl = content::lorvantis;
namespace nvt = plat::nv1::testing;

namespace {

void put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
  put16(s, at, static_cast<uint16_t>(v));
  put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}

// Two pictures: 4 x 2 and 8 x 4, each pixel its own value.
std::string twoPictures() {
  std::vector<cl::ScreenPictureImage> p = {{4, 2, std::vector<uint16_t>(8)}, {8, 4, std::vector<uint16_t>(32)}};
  for (auto& image : p) {
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint16_t>(0x8000 | (i + 1));
  }
  return cl::writePictureSet(p, 0);
}

TEST(NvPictureSets, APictureByNumberAndNothingFromAMalformedSet) {
  const std::string good = twoPictures();
  ScreenPicture p{};
  ASSERT_TRUE(Nvbg_SetPicture(reinterpret_cast<const uint8_t*>(good.data()), uint32_t(good.size()), 1, 7, 9, &p));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 9);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 4);
  EXPECT_EQ(p.firstLine, 0);
  EXPECT_EQ(p.lastLine, 3);
  EXPECT_EQ(p.image, reinterpret_cast<const uint16_t*>(good.data() + 8 + 16 + 16));
  EXPECT_EQ(p.image[31], 0x8000 | 32);

  struct Case {
    const char* what;
    std::string set;
    int32_t n;
    uint32_t bytes;  // 0: the set's size
  };
  std::string magic = good, count = good, offset = good, odd = good, empty = good, huge = good;
  magic[3] = '2';
  put32(count, 4, 0xFFFFFFFF);  // more pictures than the set has entries for
  put32(offset, 12 + 8, uint32_t(good.size()) - 62);
  put32(odd, 12, 8 + 16 + 1);
  put16(empty, 8, 0);
  put16(huge, 16, 0xFFFF);
  put16(huge, 18, 0xFFFF);
  const Case cases[] = {
      {"no such picture", good, 2, 0},
      {"a negative number", good, -1, 0},
      {"not a picture set", magic, 0, 0},
      {"shorter than its header", good, 0, 6},
      {"an entry past the set", count, 5, 0},
      {"pixels past the set's end", offset, 1, 0},
      {"pixels cut by the set's size", good, 1, uint32_t(good.size()) - 2},
      {"an odd offset", odd, 0, 0},
      {"no width", empty, 0, 0},
      {"65535 x 65535", huge, 1, 0},
  };
  for (const Case& c : cases) {
    ScreenPicture out{1, 2, 3, 4, 5, 6, nullptr};
    const uint32_t bytes = c.bytes ? c.bytes : uint32_t(c.set.size());
    EXPECT_FALSE(Nvbg_SetPicture(reinterpret_cast<const uint8_t*>(c.set.data()), bytes, c.n, 0, 0, &out)) << c.what;
    EXPECT_EQ(out.x, 1) << c.what << ": nothing written";
    EXPECT_EQ(out.image, nullptr) << c.what;
  }
  EXPECT_FALSE(Nvbg_SetPicture(nullptr, 100, 0, 0, 0, &p));
}

// The chip model, open on a window of its own, draws the queued pictures of the set in
// the picture buffer.
class NvPictureFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plat::win::DefWindowProcA;
    wc.lpszClassName = "NvPictureTest";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "NvPictureTest", "NvPictureTest", plat::win::WS_POPUP, 0, 0, 640,
                                              400, nullptr, nullptr, nullptr, nullptr);
    nvt::reset();
    ASSERT_EQ(Nv_Init(g_MainWindow), 0);
    Nvs_InstallScreenSetups();
    Nvbg_ClearPictures();
  }
  void TearDown() override {
    g_HudPictureQueue = nullptr;
    Nvbg_ClearPictures();
    Nv_Close();
    nvt::reset();
  }
  static void load(const std::string& set) {
    ASSERT_LE(set.size(), sizeof g_ScreenPictureFile);
    std::memset(g_ScreenPictureFile, 0, sizeof g_ScreenPictureFile);
    std::memcpy(g_ScreenPictureFile, set.data(), set.size());
  }
  // The picture's pixels that differ from the frame at (x, y) (its transparent ones
  // must show `ground`).
  static int differences(int surface, const cl::ScreenPictureImage& p, int x, int y, uint16_t ground) {
    int wrong = 0;
    for (int py = 0; py < p.height; ++py) {
      for (int px = 0; px < p.width; ++px) {
        const uint16_t want = p.pixels[size_t(py) * p.width + px];
        wrong += (nvt::pixel(surface, x + px, y + py) & 0x7FFF) != ((want ? want : ground) & 0x7FFF);
      }
    }
    return wrong;
  }
};

TEST_F(NvPictureFrame, TheGameSlotPutsAPictureCentredOnTheFrame) {
  ASSERT_EQ(g_HudPictureQueue, &Nvbg_QueueSetPicture);
  load(cl::defaultPictureSet("PCTCMN.BIN"));
  const std::vector<cl::ScreenPictureImage> set = cl::stagePictures();
  constexpr uint16_t kGround = 0x8010;
  Nvd_ClearRect(640, 400, kGround);
  // Stage 1's name (256 x 32) centred at (320, 216), GORM's name plate (64 x 32) at
  // (336, 120); pictures the set does not hold are not queued.
  g_HudPictureQueue(cl::kStageTitlePictures + 1, 320, 216);
  g_HudPictureQueue(6, 336, 120);
  g_HudPictureQueue(int32_t(set.size()), 100, 100);
  g_HudPictureQueue(-1, 100, 100);
  ASSERT_EQ(g_ScreenPictureCount, 2);
  Nvbg_DrawPictures();
  const int surface = 1 - nvt::shownSurface();  // drawn into the one not shown
  const cl::ScreenPictureImage& name = set[cl::kStageTitlePictures + 1];
  const cl::ScreenPictureImage& gorm = set[6];
  ASSERT_EQ(name.width, 256);
  ASSERT_EQ(gorm.width, 64);
  EXPECT_EQ(differences(surface, name, 320 - 128, 216 - 16, kGround), 0);
  EXPECT_EQ(differences(surface, gorm, 336 - 32, 120 - 16, kGround), 0);
  EXPECT_EQ(nvt::pixel(surface, 191, 216) & 0x7FFF, kGround & 0x7FFF) << "nothing beside it";
}

// Every picture of the stage and training sets can be drawn (sides powers of two from
// 4 to 256) and, but the stage set's "none", shows something; the Japanese labels leave
// the digits' 64 texels free, the English labels their right edge.
TEST(NvPictureSets, TheDataSetsPicturesAreDrawableAndLeaveTheDigitsRoom) {
  for (const auto& [name, pictures, count] :
       {std::tuple{"PCTCMN.BIN", cl::stagePictures(), 28u}, std::tuple{"PCTTRAN.BIN", cl::trainingPictures(), 27u}}) {
    ASSERT_EQ(pictures.size(), count) << name;
    const std::string file = cl::defaultPictureSet(name);
    EXPECT_EQ(file.size(), 0x80000u) << name;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const cl::ScreenPictureImage& p = pictures[i];
      EXPECT_NE(Nvd_ControlWord(p.width, p.height), 0u) << name << " " << i;
      size_t lit = 0;
      for (uint16_t v : p.pixels) lit += v != 0;
      if (std::string(name) == "PCTCMN.BIN" && i == 0) {
        EXPECT_EQ(lit, 0u);
      } else {
        EXPECT_GT(lit, p.pixels.size() / 8) << name << " " << i;
      }
      ScreenPicture read{};
      ASSERT_TRUE(Nvbg_SetPicture(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), int32_t(i),
                                  0, 0, &read))
          << name << " " << i;
      EXPECT_EQ(std::memcmp(read.image, p.pixels.data(), 2 * p.pixels.size()), 0) << name << " " << i;
    }
  }
  const std::vector<cl::ScreenPictureImage> training = cl::trainingPictures();
  for (int line = 0; line < 3; ++line) {
    const cl::ScreenPictureImage& japanese = training[11 + 2 * line];
    const cl::ScreenPictureImage& english = training[12 + 2 * line];
    int inGap = 0, atEdge = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = cl::kBriefingDigitGapFrom; x < cl::kBriefingDigitGapTo; ++x) inGap += japanese.pixels[y * 256 + x] != 0;
      for (int x = 253; x < 256; ++x) atEdge += english.pixels[y * 256 + x] != 0;
    }
    EXPECT_EQ(inGap, 0) << line;
    EXPECT_EQ(atEdge, 0) << line;
  }
}

}  // namespace
