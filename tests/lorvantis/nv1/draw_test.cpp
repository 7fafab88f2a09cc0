// The NV1 drawing routines as the channel sees them: the primitives' method writes and
// reservations, the raster presets, the texel conversions and their resampling rules
// against hand-made textures, the sprite-command walk as a recorded trace, the
// textured quad's sizing and level of detail, the cell planes, pictures and sights,
// and the rotation-plane bands.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "content/lorvantis/nv1_screens.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/sequence_data.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/bgmodes.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/setups.h"
#include "lorvantis/nv1/span.h"
#include "lorvantis/nv1/sprite.h"
#include "padsetup/setdialog.h"
#include "platform/nv1/testing.h"

using namespace lorv;
using plat::nv1::testing::Access;

// The shell links the device dialog's import; these tests never open the dialog.
extern "C" int32_t SetDialog(plat::win::HINSTANCE, plat::win::HWND, uint32_t, padsetup::PadSetupRecord*,
                             padsetup::GamepadPollFn) {
  ADD_FAILURE() << "the device dialog was opened";
  return 0;
}

namespace {

class NvDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    g_NvChannel = &channel_;
    g_NvFreeBytes = 0;
    g_NvRasterMode = 0;
    g_SourceWidth = 352;
    g_SourceHeight = 240;
    g_OutputWidth = 640;
    g_OutputHeight = 400;
    g_NvWalk = NvWalkState{};
    g_NvSightBlink[0] = g_NvSightBlink[1] = 0;
    Nvbg_ClearPictures();
  }
  void TearDown() override { g_NvChannel = nullptr; }

  int expectArrivesAsItsTexels(const content::lorvantis::SpriteTexture& tex);

  // The writes since the last call, as "S<n> 0x<method> = 0x<value>" (binds and reads left out).
  std::vector<std::string> writes() {
    std::vector<std::string> out;
    for (const Access& a : channel_.accesses) {
      if (a.write && a.method != 0) out.push_back(plat::nv1::testing::describe(a));
    }
    channel_.accesses.clear();
    return out;
  }
  // The texel words written since the last call (methods 0x400-0x41C).
  std::vector<uint32_t> texelWords() {
    std::vector<uint32_t> out;
    for (const Access& a : channel_.accesses) {
      if (a.write && a.method >= 0x400 && a.method <= 0x41C) out.push_back(a.value);
    }
    channel_.accesses.clear();
    return out;
  }
  static std::vector<uint16_t> pixelsOf(const std::vector<uint32_t>& words) {
    std::vector<uint16_t> px;
    for (uint32_t w : words) {
      px.push_back(static_cast<uint16_t>(w & 0xFFFF));
      px.push_back(static_cast<uint16_t>(w >> 16));
    }
    return px;
  }
  int reads() {
    int n = 0;
    for (const Access& a : channel_.accesses) n += a.write ? 0 : 1;
    return n;
  }

  plat::nv1::testing::DeafChannel deaf_;
  plat::nv1::testing::RecordingChannel channel_{&deaf_};
};

using Writes = std::vector<std::string>;
const NvCorners kSquare = {Nv_Point(10, 20), Nv_Point(10, 40), Nv_Point(30, 20), Nv_Point(30, 40)};

// --- Primitives ------------------------------------------------------------------------------

TEST_F(NvDraw, PrimitivesWriteTheirMethodsInOrder) {
  const uint32_t line[2] = {Nv_Point(1, 2), Nv_Point(3, 4)};
  Nvd_Line(line, 0x801F);
  EXPECT_EQ(writes(), (Writes{"S3 0x304 = 0x801F", "S3 0x400 = 0x20001", "S3 0x404 = 0x40003"}));
  Nvd_QuadOutline(kSquare, 0xFFFF);
  EXPECT_EQ(writes(), (Writes{"S3 0x304 = 0xFFFF", "S3 0x400 = 0x14000A", "S3 0x404 = 0x28000A", "S3 0x500 = 0x28001E",
                              "S3 0x504 = 0x14001E", "S3 0x508 = 0x14000A"}));
  Nvd_ClearRect(640, 400, 0);
  EXPECT_EQ(writes(), (Writes{"S4 0x304 = 0x0", "S4 0x310 = 0x0", "S4 0x314 = 0x1900000", "S4 0x318 = 0x280",
                              "S4 0x400 = 0x1900280"}));
  Nvd_SolidQuad4(kSquare, 0x001F, 0x3800);
  Writes solid = writes();
  ASSERT_EQ(solid.size(), 15u);
  EXPECT_EQ(solid[4], "S7 0x380 = 0x38003800");
  EXPECT_EQ(solid[6], "S7 0x304 = 0x22220022");
  EXPECT_EQ(solid[7], "S7 0x400 = 0x801F801F");
}

TEST_F(NvDraw, TexturedQuadsSendCornersByFlipAndTexelsByRows) {
  uint16_t texels[4 * 4];
  for (int i = 0; i < 16; ++i) texels[i] = static_cast<uint16_t>(0x8000 + i);
  const NvImage image{4, 4, texels};
  Nvd_TexQuad(kSquare, &image, 3);
  Writes w = writes();
  ASSERT_EQ(w.size(), 15u);
  // Flip 3 sends p3, p2, p1, p0.
  EXPECT_EQ((Writes{w[0], w[1], w[2], w[3]}), (Writes{"S6 0x310 = 0x28001E", "S6 0x314 = 0x14001E",
                                                     "S6 0x318 = 0x28000A", "S6 0x31C = 0x14000A"}));
  EXPECT_EQ(w[4], "S6 0x380 = 0x7FFF7FFF");
  EXPECT_EQ(w[6], "S6 0x304 = 0x88880022");
  EXPECT_EQ(w[7], "S6 0x400 = 0x80018000");
  // Rows outside first..last go as transparent texels: first 2 and last 1 sends none.
  Nvd_TexQuadRows(kSquare, &image, 0, 2, 1);
  for (uint32_t v : texelWords()) EXPECT_EQ(v, 0u);
  Nvd_TexQuadRows(kSquare, &image, 0, 1, 1);
  const std::vector<uint32_t> rows = texelWords();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1], 0u);
  EXPECT_EQ(rows[2], 0x80058004u);
  // A 24 x 16 image draws nothing.
  uint16_t wide[24 * 16] = {};
  const NvImage bad{24, 16, wide};
  Nvd_TexQuad(kSquare, &bad, 0);
  EXPECT_TRUE(writes().empty());
}

TEST_F(NvDraw, ReservationsUseTheCachedCountAndRereadTheFreeSpace) {
  g_NvFreeBytes = 20;
  const uint32_t line[2] = {Nv_Point(0, 0), Nv_Point(5, 5)};
  Nvd_Line(line, 0x8000);
  EXPECT_EQ(reads(), 0);
  EXPECT_EQ(g_NvFreeBytes, 8);
  channel_.accesses.clear();
  Nvd_Line(line, 0x8000);
  ASSERT_EQ(reads(), 1);
  EXPECT_EQ(channel_.accesses[0].subchannel, 3);
  EXPECT_EQ(channel_.accesses[0].method, 0x10u);
  EXPECT_EQ(g_NvFreeBytes, 124 - 12);
}

TEST_F(NvDraw, RasterPresetsAreWrittenOnlyWhenTheRememberedModeChanges) {
  struct Step {
    int32_t mode;
    uint16_t colour;
    Writes expected;
  };
  const Step steps[] = {
      {9, 0x801F, {"S5 0x318 = 0xFFFFFFFF", "S5 0x31C = 0xFFFFFFFF", "S5 0x310 = 0x801F", "S5 0x314 = 0x801F"}},
      {9, 0xFC00, {"S5 0x318 = 0xFFFFFFFF", "S5 0x31C = 0xFFFFFFFF", "S5 0x310 = 0xFC00", "S5 0x314 = 0xFC00"}},
      {7, 0, {}},  // 9 is remembered as 7
      {4, 0, {"S5 0x318 = 0xFFFFFFFF", "S5 0x31C = 0xFFFFFFFF", "S5 0x310 = 0x8000", "S5 0x314 = 0x8000"}},
      {4, 0, {}},
      {10, 0x83E0, {"S5 0x318 = 0x55AA55AA", "S5 0x31C = 0x55AA55AA", "S5 0x310 = 0x0", "S5 0x314 = 0x83E0"}},
      {2, 0, {}},
  };
  for (const Step& s : steps) {
    Nvd_SetRasterMode(s.mode, s.colour);
    EXPECT_EQ(writes(), s.expected) << "mode " << s.mode;
  }
  EXPECT_EQ(g_NvRasterMode, 2);
}

// --- Texel conversions ------------------------------------------------------------------------

uint16_t g_Palette[256];
void identityPalette() {
  for (int i = 0; i < 256; ++i) g_Palette[i] = static_cast<uint16_t>(0x8000 | i);
}
// A 4-bit line of `texels` texels whose texel t holds value(t).
std::vector<uint8_t> line4(int texels, int (*value)(int)) {
  std::vector<uint8_t> bytes(texels / 2);
  for (int t = 0; t < texels; ++t) bytes[t / 2] |= static_cast<uint8_t>((value(t) & 15) << ((t & 1) ? 0 : 4));
  return bytes;
}
std::vector<int> indices(const std::vector<uint16_t>& px) {
  std::vector<int> out;
  for (uint16_t p : px) out.push_back(p & 0xFF);
  return out;
}

TEST_F(NvDraw, SpanRoutinesResampleLinesByTheirBlockRule) {
  identityPalette();
  struct Case {
    int r, s;
    int (*value)(int);
    std::vector<int> expected;  // the first pixels' texel values
    int width;
    int bursts;
  };
  auto low4 = [](int t) { return t; };
  auto by16 = [](int t) { return t >> 4; };
  const Case cases[] = {
      // 256 texels to 256 pixels: 16 bursts of 8-byte blocks, texel for texel.
      {0, 32, low4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 256, 16},
      // 256 texels to 16 pixels: one block of 128 bytes, every 16th texel.
      {4, 32, by16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16, 1},
      // 72 texels to 128 pixels: blocks of 5 and 4 bytes; the second block starts at texel 10.
      {0, 9, low4, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11, 11, 12, 12, 13, 13}, 128, 8},
      // Row 6 writes 4 pixels whatever the width: texels 0, 2s, 4s, 6s.
      {6, 3, low4, {0, 6, 12, 2}, 4, 0},
      {6, 32, low4, {0, 64 & 15, 128 & 15, 192 & 15}, 4, 0},
      // 8 texels to 4 pixels (row 3 entry 1).
      {3, 1, low4, {0, 2, 4, 6}, 4, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> line = line4(8 * c.s, c.value);
    ASSERT_EQ(Nvs_SpanWidth(c.r, c.s), c.width);
    NvBurst out(kNvSubQuadsA);
    channel_.accesses.clear();
    NvSpanTable[c.r][c.s](line.data(), g_Palette, out);
    int reserves = 0;
    for (const Access& a : channel_.accesses) reserves += (!a.write) ? 1 : 0;
    const std::vector<uint16_t> px = pixelsOf(texelWords());
    ASSERT_EQ(static_cast<int>(px.size()), c.width) << c.r << "," << c.s;
    const std::vector<int> got = indices(px);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + c.expected.size()), c.expected) << c.r << "," << c.s;
    (void)reserves;
  }
  // The 72-texel line's 8 blocks of 36 bytes start at bytes ceil(36 i / 8): 0, 5, 9, 14.
  const std::vector<uint8_t> line = line4(72, [](int t) { return t / 2; });
  NvBurst out(kNvSubQuadsA);
  NvSpanTable[0][9](line.data(), g_Palette, out);
  const std::vector<int> got = indices(pixelsOf(texelWords()));
  EXPECT_EQ(got[32], 9 & 15);
  EXPECT_EQ(got[48], 14);
}

TEST_F(NvDraw, TheLineLoopsStepThroughSourceLines) {
  identityPalette();
  // 40 lines of 8 texels, each line's texels holding its line number (mod 16); 16 output
  // lines at 2.5 source lines each read lines 0, 2, 5, 7, 10, ...
  std::vector<uint8_t> texture;
  for (int y = 0; y < 40; ++y) {
    const uint8_t v = static_cast<uint8_t>((y & 15) * 0x11);
    for (int i = 0; i < 4; ++i) texture.push_back(v);
  }
  Nvs_SpanLines(texture.data(), NvRowOffsetTable[1].data(), 16, 0x28000, g_Palette, kNvSubQuadsA,
                NvSpanTable[0][2]);  // 8 texels to 16 pixels
  const std::vector<uint16_t> px = pixelsOf(texelWords());
  ASSERT_EQ(px.size(), 16u * 16u);
  const int lines[] = {0, 2, 5, 7, 10, 12, 15, 17};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(px[16 * i] & 0xFF, lines[i] & 15) << i;
  // Pairs of 8-pixel lines share a burst: 4 pairs, 4 reservations of 32 bytes (the
  // queue has room for one burst at a time).
  channel_.accesses.clear();
  channel_.freeAnswers = {32, 32, 32, 32};
  g_NvFreeBytes = 0;
  Nvs_SpanLinePairs(texture.data(), NvRowOffsetTable[1].data(), 4, 0x10000, g_Palette, kNvSubQuadsA,
                    NvSpanTable[0][1]);
  EXPECT_EQ(reads(), 4);
  EXPECT_EQ(texelWords().size(), 32u);
}

TEST_F(NvDraw, ImageTransfersPadScaleAndKeepThePalette) {
  identityPalette();
  g_Palette[0] = 0x1234;
  // 24 x 10 texels padded to 32 x 16: 10 lines of 24 texels and 8 zero pixels, then 6
  // zero lines; texel 0 is transparent (pixel 0) with the transparency word 0.
  std::vector<uint8_t> texels(12 * 10, 0x12);
  texels[0] = 0x01;
  NvSpriteTexture t{texels.data(), 3, 10, 0, 0, 0};
  Nvs_Image4(&t, 32, 16, kNvSubQuadsA, g_Palette);
  const std::vector<uint16_t> px = pixelsOf(texelWords());
  ASSERT_EQ(px.size(), 512u);
  EXPECT_EQ(px[0], 0);       // texel 0
  EXPECT_EQ(px[1], 0x8001);  // texel 1
  EXPECT_EQ(px[2], 0x8001);
  EXPECT_EQ(px[3], 0x8002);
  EXPECT_EQ(px[24], 0);       // the padding of line 0
  EXPECT_EQ(px[32 + 1], 0x8002);
  EXPECT_EQ(px[32 * 10 + 5], 0);
  EXPECT_EQ(g_Palette[0], 0x1234);
  // With transparency off, palette entry 0 is drawn.
  t.transparency = 0x40;
  Nvs_Image4(&t, 32, 16, kNvSubQuadsA, g_Palette);
  EXPECT_EQ(pixelsOf(texelWords())[0], 0x1234);

  // An 8-bit texel of 200 reads palette entry 200; 16 x 4 texels scaled to 8 x 4 read
  // every second texel.
  std::vector<uint8_t> bytes(16 * 4);
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(i == 2 ? 200 : i);
  NvSpriteTexture t8{bytes.data(), 2, 4, 4, 0x40, 0};
  Nvs_ScaledImage8(&t8, 8, 4, kNvSubQuadsA, g_Palette);
  const std::vector<uint16_t> scaled = pixelsOf(texelWords());
  ASSERT_EQ(scaled.size(), 32u);
  EXPECT_EQ(scaled[0], 0x1234);  // transparency off: entry 0 as it is
  EXPECT_EQ(scaled[1], 0x8000 | 200);
  EXPECT_EQ(scaled[2], 0x8004);
  EXPECT_EQ(scaled[8], 0x8010);  // line 1 starts at texel 16

  // 16-bit texels: the words themselves, 4 x 4 from 8 x 8 (every second line and texel).
  std::vector<uint16_t> words(64);
  for (int i = 0; i < 64; ++i) words[i] = static_cast<uint16_t>(0x8000 + i);
  NvSpriteTexture t16{words.data(), 1, 8, 5, 0x40, 0};
  Nvs_ScaledImage16(&t16, 4, 4, kNvSubQuadsA);
  const std::vector<uint16_t> s16 = pixelsOf(texelWords());
  EXPECT_EQ(s16, (std::vector<uint16_t>{0x8000, 0x8002, 0x8004, 0x8006, 0x8010, 0x8012, 0x8014, 0x8016, 0x8020, 0x8022,
                                        0x8024, 0x8026, 0x8030, 0x8032, 0x8034, 0x8036}));
}

// A sprite texture sent to the chip through the 8-bit scaled transfer, which reads
// lines of width8 x 8 texels: every output pixel must be the texel of the content at
// its scaled place, or the picture shears into noise. Returns the texels lit.
int NvDraw::expectArrivesAsItsTexels(const content::lorvantis::SpriteTexture& tex) {
  SCOPED_TRACE(tex.number);
  EXPECT_EQ(tex.width % content::lorvantis::kTextureWidthStep, 0) << "width " << tex.width;
  EXPECT_LE(tex.width, 256);
  EXPECT_LE(tex.height, 256);
  if (tex.width % 8 || tex.width > 256 || tex.height > 256) return 0;
  // The record as the sprite command builds it from the texture table's row.
  NvSpriteTexture t{tex.texels.data(), static_cast<uint16_t>(tex.width / 8), static_cast<uint16_t>(tex.height), 4,
                    0x40, 0};
  const int32_t W = Nvc_Pow2Size(t.width8 * 8), H = Nvc_Pow2Size(t.height);
  Nvs_ScaledImage8(&t, W, H, kNvSubQuadsA, g_Palette);
  const std::vector<uint16_t> px = pixelsOf(texelWords());
  EXPECT_EQ(px.size(), static_cast<size_t>(W * H));
  if (px.size() != static_cast<size_t>(W * H)) return 0;
  int wrong = 0, lit = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const uint8_t texel = tex.texels[static_cast<size_t>(y * tex.height / H * tex.width + x * tex.width / W)];
      lit += texel != 0;
      wrong += px[static_cast<size_t>(y * W + x)] != (0x8000 | texel);
    }
  }
  EXPECT_EQ(wrong, 0);
  return lit;
}

// The stage select's title and hint.
TEST_F(NvDraw, SelectScreenTexturesArriveAsTheirTexels) {
  identityPalette();
  for (const content::lorvantis::SpriteTexture& tex : content::lorvantis::selectTextures()) {
    SCOPED_TRACE(tex.number);
    const int32_t W = Nvc_Pow2Size(tex.width / 8 * 8), H = Nvc_Pow2Size(tex.height);
    EXPECT_GT(expectArrivesAsItsTexels(tex), W * H / 8);  // the text is there to see
  }
}

// The sprites of the other screens and of the stages whose natural width is not a
// multiple of 8: the name entry's frames, timer label and hint, the training's titles
// and labels, the items' labels and the heart that flies to the gauge, the opening
// board's letters and the ending's panel.
TEST_F(NvDraw, WidenedSpriteTexturesArriveAsTheirTexels) {
  namespace cl = content::lorvantis;
  identityPalette();
  const struct {
    const char* set;
    std::vector<cl::SpriteTexture> textures;
    std::vector<uint16_t> numbers;
  } cases[] = {
      {"name entry", cl::nameEntryTextures(), {641, 642, 643, 644, 645}},
      {"training", cl::trainingTextures(), {710, 711, 713, 715, 717}},
      {"stage", cl::itemTextures(), {601, 603, 605, 606, 604, 614, 420}},
      {"opening", cl::openingTextures(), {1064, 1067, 1078, 1104}},
      {"ending", cl::endingTextures(), {861}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    for (uint16_t n : c.numbers) {
      const cl::SpriteTexture* tex = nullptr;
      for (const cl::SpriteTexture& t : c.textures) {
        if (t.number == n) tex = &t;
      }
      ASSERT_NE(tex, nullptr) << "texture " << n;
      EXPECT_GT(expectArrivesAsItsTexels(*tex), 0) << "texture " << n;
    }
  }
}

// The words on the screens' sprite texts, drawn as the game draws them (a distorted
// sprite at the texture's own size, no render hint, high sprite detail) through the
// walk, whose level of detail sends sprites at that size to the chip at half their
// texels or fewer. Every stroke of the text colour must still arrive: each row and
// column that reaches the chip crosses as many strokes as the texture's own row or
// column does. Strokes one texel wide drop out or merge with their neighbours.
TEST_F(NvDraw, SpriteTextsAtTheirOwnSizeKeepEveryStroke) {
  namespace cl = content::lorvantis;
  identityPalette();
  constexpr uint8_t kWhite = 15, kYellow = 4 * 16 + 15;  // base-palette entries of the texts
  const struct {
    const char* set;
    std::vector<cl::SpriteTexture> textures;
    uint16_t number;
    uint8_t colour;
  } cases[] = {
      {"select", cl::selectTextures(), 628, kYellow},    {"select", cl::selectTextures(), 629, kWhite},
      {"name entry", cl::nameEntryTextures(), 640, kYellow}, {"name entry", cl::nameEntryTextures(), 641, kWhite},
      {"name entry", cl::nameEntryTextures(), 642, kWhite},  {"name entry", cl::nameEntryTextures(), 643, kWhite},
      {"name entry", cl::nameEntryTextures(), 644, kYellow}, {"name entry", cl::nameEntryTextures(), 645, kWhite},
  };
  // The number of separate runs of `colour` among n texels.
  auto strokes = [](auto texel, int n, uint8_t colour) {
    int count = 0;
    bool in = false;
    for (int i = 0; i < n; ++i) {
      const bool lit = texel(i) == colour;
      count += lit && !in;
      in = lit;
    }
    return count;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.number));
    const cl::SpriteTexture* tex = nullptr;
    for (const cl::SpriteTexture& t : c.textures) {
      if (t.number == c.number) tex = &t;
    }
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(tex->width % 8, 0);
    const int w = tex->width, h = tex->height;
    // The texture's row of the game's texture table, and the list: the sprite, the end.
    std::vector<TextureEntry> table(kTextureEntries);
    table[c.number] = TextureEntry{static_cast<int16_t>(w), static_cast<int16_t>(h), tex->texels.data(), 1, 0};
    struct Table {
      const TextureEntry* kept = g_CommandList.textureTable;
      explicit Table(const TextureEntry* t) { g_CommandList.textureTable = t; }
      ~Table() { g_CommandList.textureTable = kept; }
    } installed(table.data());
    DrawCommand list[2] = {};
    // Drawn about a few places of the game screen, as the corners' truncation differs.
    for (int left : {100, 101, 102}) {
      for (int top : {60, 61, 62}) {
        SCOPED_TRACE("at " + std::to_string(left) + ", " + std::to_string(top));
        const int16_t l = static_cast<int16_t>(left), t = static_cast<int16_t>(top);
        const int16_t r = static_cast<int16_t>(left + w), b = static_cast<int16_t>(top + h);
        list[0] = DrawCommand{0x0002, 0, 4 << 3, 0, c.number, static_cast<uint16_t>(((w / 8) << 8) | h), l, t, r, t,
                              r, b, l, b, 0};
        list[1] = DrawCommand{0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        channel_.accesses.clear();
        EXPECT_EQ(Nvc_RunCommandList(list, g_Palette, 0x8000, 0x7FFF, 0, nullptr), 1);
        uint32_t control = 0;
        std::vector<uint16_t> px;
        for (const Access& a : channel_.accesses) {
          if (!a.write) continue;
          if (a.method == 0x304 && (a.value & 0xFFFF0000u) == 0x88880000u) control = a.value;
          if (a.method >= 0x400 && a.method <= 0x41C) {
            px.push_back(static_cast<uint16_t>(a.value & 0xFFFF));
            px.push_back(static_cast<uint16_t>(a.value >> 16));
          }
        }
        channel_.accesses.clear();
        const int W = 1 << ((control >> 4) & 15), H = 1 << (control & 15);
        EXPECT_NE(control, 0u);
        EXPECT_EQ(px.size(), static_cast<size_t>(W * H));
        if (control == 0 || px.size() != static_cast<size_t>(W * H)) continue;
        // The source line and texel of each arrived row and column (16.16 steps).
        const uint32_t u = uint32_t(w) * 65536u / uint32_t(W), v = uint32_t(h) * 65536u / uint32_t(H);
        const auto arrived = [&](int x, int y) { return static_cast<uint8_t>(px[size_t(y * W + x)] & 0xFF); };
        const auto source = [&](int x, int y) { return tex->texels[size_t(y * w + x)]; };
        int rowsWrong = 0, columnsWrong = 0;
        for (int y = 0; y < H; ++y) {
          const int sy = int((y * v) >> 16);
          rowsWrong += strokes([&](int x) { return arrived(x, y); }, W, c.colour) !=
                       strokes([&](int x) { return source(x, sy); }, w, c.colour);
        }
        for (int x = 0; x < W; ++x) {
          const int sx = int((x * u) >> 16);
          columnsWrong += strokes([&](int y) { return arrived(x, y); }, H, c.colour) !=
                          strokes([&](int y) { return source(sx, y); }, h, c.colour);
        }
        EXPECT_EQ(rowsWrong, 0) << W << " x " << H << " texels sent";
        EXPECT_EQ(columnsWrong, 0) << W << " x " << H << " texels sent";
      }
    }
  }
}

TEST_F(NvDraw, CellsAreFourBurstsOfTwoRows) {
  identityPalette();
  uint8_t cell4[32], cell8[64];
  for (int i = 0; i < 32; ++i) cell4[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 64; ++i) cell8[i] = static_cast<uint8_t>(100 + i);
  g_NvFreeBytes = 0;
  channel_.freeAnswers = {32, 32, 32, 32};
  channel_.accesses.clear();
  Nvs_Cell4(cell4, kNvSubQuadsA, g_Palette);
  EXPECT_EQ(reads(), 4);
  std::vector<uint16_t> px = pixelsOf(texelWords());
  ASSERT_EQ(px.size(), 64u);
  EXPECT_EQ(px[2], 0x8000);  // byte 1: high nibble 0
  EXPECT_EQ(px[3], 0x8001);
  Nvs_Cell8(cell8, kNvSubQuadsA, g_Palette);
  px = pixelsOf(texelWords());
  ASSERT_EQ(px.size(), 64u);
  EXPECT_EQ(px[63], 0x8000 | 163);
}

// --- Sprite commands -----------------------------------------------------------------------------

struct CommandList {
  DrawCommand command[8] = {};
  uint16_t gouraud[4] = {};  // at slot 8 (list base + 8 x 32)
};

TEST_F(NvDraw, TheWalkWritesEachCommandAsATrace) {
  CommandList list;
  list.command[0] = DrawCommand{0x000A, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0};  // local coordinates
  // A flat polygon (console colour: red in bits 0-4).
  list.command[1] = DrawCommand{0x0004, 0, 0, 0x001F, 0, 0, -100, -100, -80, -100, -80, -80, -100, -80, 0};
  // A line with no Gouraud shading, then the end.
  list.command[2] = DrawCommand{0x0006, 0, 0, 0x03E0, 0, 0, -100, -100, -90, -90, 0, 0, 0, 0, 0};
  list.command[3].control = 0x8000;
  EXPECT_EQ(Nvc_RunCommandList(&list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 3);
  EXPECT_EQ(writes(), (Writes{
                          // the walk's reset of the raster preset (row 4)
                          "S5 0x318 = 0xFFFFFFFF", "S5 0x31C = 0xFFFFFFFF", "S5 0x310 = 0x8000", "S5 0x314 = 0x8000",
                          // the polygon at (0, 0)-(20, 20) of the game screen, red in the chip's bits 10-14
                          "S4 0x304 = 0xFC00", "S4 0x310 = 0x0", "S4 0x314 = 0x210000", "S4 0x318 = 0x24",
                          "S4 0x400 = 0x210024",
                          // the line from (0, 0) to (10, 10)
                          "S3 0x304 = 0x83E0", "S3 0x400 = 0x0", "S3 0x404 = 0x100012"}));
  // The origin stays for the next walk.
  EXPECT_EQ(g_NvWalk.originX, 100);
}

TEST_F(NvDraw, JumpModesEndsAndGuards) {
  CommandList list;
  EXPECT_EQ(Nvc_RunCommandList(nullptr, nullptr, 0x8000, 0x7FFF, 0, nullptr), 0);
  list.command[0].control = 0x8004;
  EXPECT_EQ(Nvc_RunCommandList(&list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 0);
  // Jump mode 4 on every command visits them all and draws nothing.
  for (int i = 0; i < 3; ++i) list.command[i] = DrawCommand{0x4004, 0, 0, 0x1F, 0, 0, 0, 0, 9, 0, 9, 9, 0, 9, 0};
  list.command[3].control = 0x8000;
  writes();
  EXPECT_EQ(Nvc_RunCommandList(&list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 3);
  EXPECT_EQ(writes().size(), 4u);  // the preset reset only
  // A call (mode 6: skip, remember, jump) to slot 3 and its return (mode 7) back to slot 1.
  list.command[0].control = 0x6004;
  list.command[0].link = 3 * 4;
  list.command[1].control = 0x8000;
  list.command[3].control = 0x7004;
  EXPECT_EQ(Nvc_RunCommandList(&list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 2);
  // A return with no call, and a list that jumps to itself, stop.
  list.command[0].control = 0x7004;
  EXPECT_EQ(Nvc_RunCommandList(&list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 1);
  list.command[0].control = 0x5004;
  list.command[0].link = 0;
  EXPECT_GT(Nvc_RunCommandList(&list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 0);
}

// A page of command slots whose end lies within the walk's slot range of the top of
// the 32-bit address space (where a stack sits with address randomisation off), so
// that a bound of list start plus every slot wraps past zero.
class TopOfAddressSpace {
 public:
  TopOfAddressSpace() {
    static_assert(sizeof(void*) == 4, "the programs are built for 32-bit x86");
    const uintptr_t lowest = 0u - uintptr_t(kCommandSlots) * sizeof(DrawCommand);
    for (uintptr_t at = 0xFFFFF000u; at > lowest; at -= kPage) {
      void* p = mmap(reinterpret_cast<void*>(at), kPage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      if (p == MAP_FAILED) continue;
      if (p == reinterpret_cast<void*>(at)) {
        page_ = p;
        return;
      }
      munmap(p, kPage);  // an older kernel took the address as a hint only
    }
  }
  ~TopOfAddressSpace() {
    if (page_) munmap(page_, kPage);
  }
  // The page when one could be mapped there, else `fallback` when it lies there
  // itself (the stack does with randomisation off), else null.
  CommandList* list(CommandList* fallback) const {
    if (page_) return new (page_) CommandList();
    const uintptr_t lowest = 0u - uintptr_t(kCommandSlots) * sizeof(DrawCommand);
    return reinterpret_cast<uintptr_t>(fallback) > lowest ? fallback : nullptr;
  }

 private:
  static constexpr uintptr_t kPage = 4096;
  void* page_ = nullptr;
};

TEST_F(NvDraw, AListNearTheTopOfTheAddressSpaceIsWalkedWhole) {
  TopOfAddressSpace top;
  CommandList onStack;
  CommandList* list = top.list(&onStack);
  ASSERT_NE(list, nullptr) << "no room within " << kCommandSlots << " command slots of the top of the address space";
  // Draw, call slot 4 (which returns to slot 2), draw, jump to slot 6, end there.
  for (int i = 0; i < 7; ++i) list->command[i] = DrawCommand{0x0004, 0, 0, 0x1F, 0, 0, 0, 0, 9, 0, 9, 9, 0, 9, 0};
  list->command[1].control = 0x2004;
  list->command[1].link = 4 * 4;
  list->command[4].control = 0x3004;
  list->command[2].control = 0x1004;
  list->command[2].link = 6 * 4;
  list->command[6].control = 0x8000;
  writes();
  EXPECT_EQ(Nvc_RunCommandList(list, nullptr, 0x8000, 0x7FFF, 0, nullptr), 4);
  EXPECT_EQ(writes().size(), 4u + 4 * 5);  // the preset reset, then four polygons
}

TEST_F(NvDraw, CornersOfScaledAndNormalSprites) {
  struct Case {
    uint16_t zoom;
    int32_t x1, y1, x2, y2;
  };
  // Display size 32 x 16 at (100, 50).
  for (const Case& c : {Case{10, 84, 42, 116, 58}, Case{6, 84, 50, 116, 66}, Case{15, 68, 34, 100, 50}}) {
    DrawCommand d{static_cast<uint16_t>(0x0001 | (c.zoom << 8)), 0, 0, 0, 0, 0, 100, 50, 32, 16, 0, 0, 0, 0, 0};
    int32_t x1, y1, x2, y2;
    Nvc_ZoomPointRect(&d, &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{c.x1, c.y1, c.x2, c.y2})) << c.zoom;
  }
  // A normal sprite at (10, 20) of 16 x 8 with origin (100, 100) spans 110..126 x 120..128.
  g_NvWalk.originX = g_NvWalk.originY = 100;
  g_NvWalk.scaleX = g_NvWalk.scaleY = 0x10000;
  DrawCommand n{0x0000, 0, 0, 0, 0, 0x0208, 10, 20, 0, 0, 0, 0, 0, 0, 0};
  NvCorners k;
  Nvc_NormalCorners(&n, k);
  EXPECT_EQ(k[0], Nv_Point(110, 120));
  EXPECT_EQ(k[3], Nv_Point(126, 128));
}

TEST_F(NvDraw, GouraudApproximation) {
  uint16_t tint;
  uint32_t w[2];
  const uint16_t grey16 = 16 | (16 << 5) | (16 << 10);
  const uint16_t all16[4] = {grey16, grey16, grey16, grey16};
  EXPECT_EQ(Nvc_GouraudToWeights(all16, &tint, w), 4);
  EXPECT_EQ(tint, 0x8000);
  EXPECT_EQ(w[0], 0x7FFF7FFFu);
  EXPECT_EQ(w[1], 0x7FFF7FFFu);
  // Darker corners (grey 8) weigh 8 x 1024 + 0x43FF; brighter ones move towards white.
  const uint16_t grey8 = 8 | (8 << 5) | (8 << 10), grey24 = 24 | (24 << 5) | (24 << 10);
  const uint16_t dark[4] = {grey8, grey16, grey16, grey16};
  EXPECT_EQ(Nvc_GouraudToWeights(dark, &tint, w), 4);
  EXPECT_EQ(w[0] & 0xFFFF, 8u * 1024 + 0x43FF);
  const uint16_t bright[4] = {grey24, grey24, grey24, grey16};
  EXPECT_EQ(Nvc_GouraudToWeights(bright, &tint, w), 5);
  EXPECT_EQ(tint, 0xFFFF);
  EXPECT_EQ(w[0] & 0xFFFF, 0x7FFFu - 8 * 1024);
  EXPECT_EQ(w[0] >> 16, 0x7FFFu);  // corner D (grey 16)
}

TEST_F(NvDraw, FadeMovesEachFieldTowardsTheBase) {
  g_NvWalk.fadeBase = 0x8000;
  g_NvWalk.fadeFactor = 0x7FFF;
  EXPECT_EQ(Nvc_FadeColour(0xFC1F), 0xFC1F);
  g_NvWalk.fadeFactor = 0x4000;  // half way to black
  EXPECT_EQ(Nvc_FadeColour(0x8000 | (30 << 10) | (10 << 5) | 2), 0x8000 | (15 << 10) | (5 << 5) | 1);
}

// --- The textured sprite quad ----------------------------------------------------------------------

TEST_F(NvDraw, QuadSizesAndLevelsOfDetail) {
  EXPECT_EQ(Nvc_Pow2Size(24), 32);
  EXPECT_EQ(Nvc_Pow2Size(10), 16);
  EXPECT_EQ(Nvc_Pow2Size(3), 8);
  EXPECT_EQ(Nvc_Pow2Size(300), 256);
  struct Case {
    int rule, s;
    uint32_t e;
    int expected;
  };
  const Case cases[] = {{0, 64, 255, 4},    {0, 64, 1023, 8},  {0, 64, 20000, 64}, {0, 64, 4095, 16},
                        {7, 64, 100, 16},   {7, 64, 20000, 32}, {7, 8, 0, 4},      {3, 64, 0, 64},
                        {1, 16, 255, 4},    {1, 16, 256, 8},   {6, 32, 10, 4},     {2, 256, 0, 16}};
  for (const Case& c : cases) EXPECT_EQ(Nvc_LodSize(c.rule, c.s, c.e), c.expected) << c.rule << " " << c.e;
  // The squared length of a corner pair, from the point words less one.
  EXPECT_EQ(Nvc_EdgeLength2(Nv_Point(11, 21), Nv_Point(0, 0)), 10u * 10 + 21 * 21);
}

TEST_F(NvDraw, MarkerBoxesAndWidening) {
  uint8_t texels[8 * 8] = {};
  identityPalette();
  NvSpriteTexture t{texels, 1, 8, 4, 0, kHintMarker};
  NvCorners k = {kSquare[0], kSquare[1], kSquare[2], kSquare[3]};
  Nvc_SpriteQuad(k, &t, 0, 0x7FFF, g_Palette);
  const Writes w = writes();
  ASSERT_EQ(w.size(), 11u);
  EXPECT_EQ(w[0], "S4 0x304 = 0x801F");
  EXPECT_EQ(w[5], "S3 0x304 = 0xFFFF");
  // Method 1, amount 2: the diagonal p0-p3 from (10, 10) to (50, 12) grows along x.
  NvCorners q = {Nv_Point(10, 10), Nv_Point(10, 30), Nv_Point(50, 10), Nv_Point(50, 12)};
  Nvc_Widen(q, static_cast<uint16_t>((1 << 7) | (2 << 5)));
  EXPECT_EQ(q[0], Nv_Point(8, 10));
  EXPECT_EQ(q[3], Nv_Point(52, 12));
  EXPECT_EQ(Nvc_EdgeAngle(1, 0), 360);
  EXPECT_EQ(Nvc_EdgeAngle(0, -1), 90);
  EXPECT_EQ(Nvc_EdgeAngle(0, 0), -1);
}

TEST_F(NvDraw, ASpriteAtLowSpriteDetailSendsFourByFourTexels) {
  uint8_t texels[32 * 32];
  for (int i = 0; i < 32 * 32; ++i) texels[i] = static_cast<uint8_t>(i & 0xFF);
  identityPalette();
  NvSpriteTexture t{texels, 4, 32, 4, 0x40, 0};
  NvCorners k = {Nv_Point(0, 0), Nv_Point(0, 100), Nv_Point(100, 0), Nv_Point(100, 100)};
  g_NvWalk.spriteDetail = 1;
  Nvc_SpriteQuad(k, &t, 0, 0x7FFF, g_Palette);
  Writes w = writes();
  ASSERT_EQ(w.size(), 7u + 8u);
  EXPECT_EQ(w[6], "S6 0x304 = 0x88880022");
  g_NvWalk.spriteDetail = 0;
  Nvc_SpriteQuad(k, &t, 0, 0x7FFF, g_Palette);
  w = writes();
  EXPECT_EQ(w[6], "S6 0x304 = 0x88880055");  // 32 x 32, big enough on the screen
  EXPECT_EQ(w.size(), 7u + 32u * 32u / 2u);
  // Colour modes 6 and 7 have no texels: nothing is set up.
  t.mode = 6;
  Nvc_SpriteQuad(k, &t, 0, 0x7FFF, g_Palette);
  EXPECT_TRUE(writes().empty());
}

// --- Cell planes, pictures, sights ------------------------------------------------------------------

TEST_F(NvDraw, CellPlanesStepInWholeCellsAndSkipBlankCells) {
  EXPECT_EQ(Nvbg_CellStep(640, 1.0f, 352), 953251);
  EXPECT_EQ(Nvbg_CellStep(400, 1.0f, 240), 873814);
  static uint16_t page[64 * 64];
  static uint8_t patterns[4 * 32];
  std::memset(page, 0, sizeof page);
  std::memset(patterns, 0, sizeof patterns);
  for (int i = 0; i < 32; ++i) patterns[32 + i] = 0x11;  // cell 1 drawn, cells 0 and 2 blank
  page[1] = 1;                                         // column 1 of row 0 shows cell 1
  page[64 + 1] = 2;                                    // row 1: cell 2, marked with shade code 17
  static uint8_t blank[kBlankCellCount];
  std::memset(blank, 0, sizeof blank);
  blank[0] = kCellBlank;
  blank[2] = 17;
  const void* pages[4] = {page, page, page, page};
  // Scroll 15.9 is taken as 15: the plane starts at column 1, so cell 1 is the first.
  NvPlaneInput in{15.9f, 0.0f, 1.0f, 1.0f, pages, patterns, sizeof patterns, 0, 0, 0, 0, 0, 0xC000, blank};
  Nvbg_DrawPlaneCore(in, 640, 400, 0x7FFF);
  std::vector<std::string> setups;
  for (const std::string& s : writes()) {
    if (s.find("0x304") != std::string::npos) setups.push_back(s);
  }
  // One 4-bit cell (column 1 of row 0) and one shade (row 1); the blank cells cost nothing.
  EXPECT_EQ(setups, (Writes{"S6 0x304 = 0x88880033", "S7 0x304 = 0x22220022"}));
}

TEST_F(NvDraw, PicturesAndSights) {
  uint16_t image[4 * 4];
  for (auto& p : image) p = 0x801F;
  ScreenPicture none{0, 0, 4, 4, 0, 3, nullptr};
  ScreenPicture shown{10, 20, 4, 4, 1, 2, image};
  EXPECT_EQ(Nvbg_QueuePicture(&none), 0);
  EXPECT_EQ(Nvbg_QueuePicture(&shown), 7);
  for (int i = 2; i < kScreenPictures; ++i) Nvbg_QueuePicture(&none);
  EXPECT_EQ(Nvbg_QueuePicture(&shown), -1);  // the 21st is dropped
  writes();
  Nvbg_DrawPictures();
  const std::vector<uint32_t> words = texelWords();
  ASSERT_EQ(words.size(), 8u);  // only the picture with an image
  EXPECT_EQ(words[0], 0u);      // line 0 is outside 1..2
  EXPECT_EQ(words[2], 0x801F801Fu);
  EXPECT_EQ(words[6], 0u);

  // Two calls for one player: its colours, then the white silhouette (weight 0).
  Nvbg_DrawSight(176, 120, 1, 640, 400);
  Writes first = writes();
  Nvbg_DrawSight(176, 120, 1, 640, 400);
  Writes second = writes();
  EXPECT_NE(std::find(first.begin(), first.end(), "S6 0x380 = 0x7FFF7FFF"), first.end());
  EXPECT_NE(std::find(second.begin(), second.end(), "S6 0x380 = 0x0"), second.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "S6 0x310 = 0xC80140"), first.end());  // (320, 200)
  EXPECT_EQ(kNvSightImages[0][0], 0x821F);
  EXPECT_EQ(kNvSightImages[1][1], 0xFC1F);
}

// --- Training lists -----------------------------------------------------------------------------------

// This build's seventh training list is its own: nine pop-up targets (kind 90, entry 66,
// standing up) in three columns and three rows at z 5, where the other build slides four
// targets through the middle row; every other list is the other build's.
TEST(TrainingLists, TheSeventhListIsNinePopUpTargetsInThreeRows) {
  namespace cl = content::lorvantis;
  const cl::ObjectSets& nv = cl::nvObjectTables().stages[5];
  const cl::ObjectSets& other = cl::defaultObjectTables().stages[5];
  ASSERT_EQ(nv.listCount, other.listCount);
  for (int i = 0; i < nv.listCount; ++i) {
    if (i != 6) {
      EXPECT_EQ(nv.lists[i], other.lists[i]) << "list " << i;
    }
  }
  std::vector<std::pair<float, float>> spots;
  for (const cl::StageObjectPlacement* p = nv.lists[6]; p->kind != cl::kPlacementEnd; ++p) {
    EXPECT_EQ(p->kind, 90);
    EXPECT_EQ(p->behaviour, 66);
    EXPECT_EQ(p->angles[0], 0x4000);
    EXPECT_FLOAT_EQ(p->position[2], 5.0f);
    spots.emplace_back(p->position[0], p->position[1]);
  }
  std::sort(spots.begin(), spots.end());
  std::vector<std::pair<float, float>> grid;
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    for (float y : {0.7f, 1.4f, 2.1f}) grid.emplace_back(x, y);
  }
  EXPECT_EQ(spots, grid);
  int sliders = 0, placements = 0;
  for (const cl::StageObjectPlacement* p = other.lists[6]; p->kind != cl::kPlacementEnd; ++p) {
    ++placements;
    sliders += p->behaviour == 32;
  }
  EXPECT_EQ(placements, 10);
  EXPECT_EQ(sliders, 4);
}

// --- Item labels --------------------------------------------------------------------------------------

// The items' labels as this build sends them: a sprite at its own size on the 640 x 400
// screen, its texels reduced by the default level-of-detail rule and sampled across the
// texture. Every stroke of every letter keeps a sampled texel, across and down.
TEST(ItemLabels, KeepEveryStrokeAtTheTexelsTheChipIsSent) {
  for (const content::lorvantis::SpriteTexture& t : content::lorvantis::itemTextures()) {
    if (t.number < 601 || t.number > 614) continue;
    const int32_t w = t.width, h = t.height;
    const int32_t sw = w * 640 / 352, sh = h * 400 / 240;
    const uint32_t e_u = Nvc_EdgeLength2(Nv_Point(0, 0), Nv_Point(sw, 0));
    const uint32_t e_v = Nvc_EdgeLength2(Nv_Point(0, 0), Nv_Point(0, sh));
    const int32_t cols = Nvc_LodSize(0, Nvc_Pow2Size(w), e_u), rows = Nvc_LodSize(0, Nvc_Pow2Size(h), e_v);
    std::vector<bool> keptX(w), keptY(h);
    for (int32_t i = 0; i < cols; ++i) keptX[static_cast<size_t>(uint32_t(w) * 65536u / uint32_t(cols) * uint32_t(i) >> 16)] = true;
    for (int32_t i = 0; i < rows; ++i) keptY[static_cast<size_t>(uint32_t(h) * 65536u / uint32_t(rows) * uint32_t(i) >> 16)] = true;
    auto lit = [&](int x, int y) { return t.texels[static_cast<size_t>(y * w + x)] > 1; };  // 0 clear, 1 the edge
    int lost = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w;) {
        if (!lit(x, y)) { ++x; continue; }
        bool hit = false;
        for (; x < w && lit(x, y); ++x) hit = hit || keptX[static_cast<size_t>(x)];
        lost += !hit;
      }
    }
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h;) {
        if (!lit(x, y)) { ++y; continue; }
        bool hit = false;
        for (; y < h && lit(x, y); ++y) hit = hit || keptY[static_cast<size_t>(y)];
        lost += !hit;
      }
    }
    EXPECT_EQ(lost, 0) << "label " << t.number << " (" << w << " x " << h << " sent as " << cols << " x " << rows << ")";
  }
}

// --- Rotation plane -----------------------------------------------------------------------------------

// The stages' scenery lists against the two builds' tables of background modes (built
// into the programs, keyed by list index and course position): at every position of
// each stage's path both builds leave the same parts of the plane undrawn. The first
// stage's lists meet no limit at all, the second's only in its lists of one keyframe
// and in VARK's hall (its lists from kHallFirstList on, whose own floor, walls and
// ceiling cover the plane), and the third's never switch a rotation set off (only the
// ground's far depth).
TEST(StageLists, MeetTheSameBackgroundModesInBothBuildsAndLeaveTheSkyWhole) {
  for (int stage = 0; stage < 3; ++stage) {
    const std::vector<int32_t> starts = content::lorvantis::stageListStarts(stage);
    const std::vector<content::lorvantis::CameraKey> path = content::lorvantis::stagePath(stage);
    const int32_t length = static_cast<int32_t>(path.size());
    const BackgroundModeList& list = kBackgroundModeTable[stage];
    g_GameRecord.stage = static_cast<int8_t>(stage);
    g_SystemMode = 10;
    g_GameMode = 4;
    int limited = 0;
    for (int32_t p = 0; p < length; ++p) {
      size_t i = 0;
      while (i + 1 < starts.size() && starts[i + 1] <= p) ++i;
      ASSERT_LT(i, static_cast<size_t>(list.count)) << "stage " << stage;
      const BackgroundModeRow& row = list.rows[i];
      const uint16_t mode = (row.first <= p && p <= row.last) ? row.inside : row.outside;
      g_SceneryIndex = static_cast<uint16_t>(i);
      g_RailCamera.coursePosition = static_cast<uint16_t>(p);
      // In the hall the hall's own pieces hide the plane, whatever either build's row
      // for the list leaves of it (the NV1 build's table ends at kRotationRows lists).
      if (stage == 1 && i >= static_cast<size_t>(content::lorvantis::kHallFirstList)) {
        const content::lorvantis::HallBox& h = content::lorvantis::kSecondStageHall;
        const content::lorvantis::CameraKey& k = path[static_cast<size_t>(p)];
        ASSERT_TRUE(k.x > h.x0 && k.x < h.x1 && k.z > h.z0 && k.z < h.z1) << "list " << i << " position " << p;
        continue;
      }
      ASSERT_EQ(Nvbg_BandFlags(), mode) << "stage " << stage << " list " << i << " position " << p;
      const bool oneKey = i + 1 < starts.size() && starts[i + 1] == starts[i] + 1;
      if (stage == 0 || (stage == 1 && !oneKey)) {
        ASSERT_EQ(mode, 0) << "stage " << stage << " list " << i << " position " << p;
      } else if (stage == 2) {
        ASSERT_EQ(mode & 0x8080, 0) << "stage " << stage << " list " << i << " position " << p;
      }
      limited += mode != 0;
    }
    if (stage == 1) {
      EXPECT_LE(limited, 9) << "the one-keyframe lists";
    }
  }
  g_GameRecord.stage = 0;
  g_SceneryIndex = 0;
  g_RailCamera.coursePosition = 0;
}

TEST_F(NvDraw, RotationBandsSampleTheirLinesAndFollowTheFlags) {
  EXPECT_EQ((std::vector<int>{Nvbg_BandLine(0, 0), Nvbg_BandLine(0, 1), Nvbg_BandLine(0, 2), Nvbg_BandLine(0, 3),
                              Nvbg_BandLine(0, 4), Nvbg_BandLine(0, 5), Nvbg_BandLine(0, 6), Nvbg_BandLine(0, 7)}),
            (std::vector<int>{0, 1, 3, 4, 6, 7, 9, 10}));
  EXPECT_EQ(Nvbg_BandLine(19, 0), 228);
  EXPECT_EQ(Nvbg_BandLine(19, 7), 238);
  Bgp_ResetRotationSets();
  static uint16_t bitmap[64 * 64];
  for (int i = 0; i < 64 * 64; ++i) bitmap[i] = static_cast<uint16_t>(0x8000 | (i & 0x7FFF));
  Nvbg_FillMapA(nullptr);
  Nvbg_FillDataA(bitmap);
  Nvbg_FillMapB(nullptr);
  Nvbg_FillDataB(bitmap);
  g_NvRotation.typeA = g_NvRotation.typeB = 0;
  // With flags 0 every band is drawn: 20 set-ups of 128 x 8 texels, 64 bursts each.
  Nvbg_DrawRotationA(640, 400, 0, 0x7FFF);
  Writes w = writes();
  int setups = 0, texels = 0;
  for (const std::string& s : w) {
    setups += s.find("0x304 = 0x88880073") != std::string::npos ? 1 : 0;
    texels += s.find("S6 0x4") == 0 ? 1 : 0;
  }
  EXPECT_EQ(setups, 20);
  EXPECT_EQ(texels, 20 * 64 * 8);
  EXPECT_NE(std::find(w.begin(), w.end(), "S6 0x31C = 0x1900280"), w.end());  // band 19 reaches (640, 400)
  // Flag 15 skips bands whose set-A coefficient is not negative: every band here.
  Nvbg_DrawRotationA(640, 400, 0x8000, 0x7FFF);
  texels = 0;
  for (const std::string& s : writes()) texels += s.find("S6 0x4") == 0 ? 1 : 0;
  EXPECT_EQ(texels, 0);
  // Low detail: 8 x 8 texels a band.
  Nvbg_DrawRotationB(640, 400, 0, 0x7FFF);
  texels = 0;
  for (const std::string& s : writes()) texels += s.find("S6 0x4") == 0 ? 1 : 0;
  EXPECT_EQ(texels, 20 * 4 * 8);
}

TEST_F(NvDraw, TheLineDriversWrapFallBackAndAddressCells) {
  static uint16_t tile[64];
  for (auto& t : tile) t = 0x8111;
  const uint16_t* none[16] = {};
  NvPlane1Line plane1{0, 0, 0x10000, 0, 0x100000, 0, tile, nullptr, nullptr};
  static uint16_t bitmap[64 * 64];
  for (int i = 0; i < 64 * 64; ++i) bitmap[i] = static_cast<uint16_t>(0x8000 | i);
  const void* data[16];
  for (auto& d : data) d = bitmap;
  const void* noMap[16] = {};
  uint16_t out[128];
  // X = -1.0: type 0 wraps to page column 3; type 1 draws the group from the over tile;
  // type 2 with no plane-1 data writes 0x8000.
  const NvLineState s{-0x10000, 0, 0x10000, 0, 15 * 0x10000, 0, 16 * 0x10000, 0};
  Rbg_Line(0, s, data, noMap, plane1, out);
  EXPECT_EQ(out[0], 0x8000 | 63);
  EXPECT_EQ(out[1], 0x8000);
  Rbg_Line(1, s, data, noMap, plane1, out);
  EXPECT_EQ(out[0], 0x8111);
  EXPECT_EQ(out[15], 0x8111);
  EXPECT_EQ(out[16], 0x8000 | 15);  // the next group is inside
  Rbg_Line(2, s, data, noMap, plane1, out);
  EXPECT_EQ(out[0], 0x8000);
  // Type 3: a group from X = 1020.0 reaches page column 2 at its 16th texel: all from plane 1.
  const NvLineState t3{1020 * 0x10000, 0, 0x10000, 0, 15 * 0x10000, 0, 16 * 0x10000, 0};
  static uint16_t plane1Bitmap[64 * 64];
  for (auto& p : plane1Bitmap) p = 0x8222;
  NvPlane1Line p1{0, 0, 0x10000, 0, 0x100000, 0, tile, plane1Bitmap, nullptr};
  Rbg_Line(3, t3, data, noMap, p1, out);
  EXPECT_EQ(out[0], 0x8222);
  // Map mode: entry 32 addresses the cell texels 128 bytes after data[0].
  static uint16_t map[64 * 64];
  static uint16_t cells[64 * 2 + 64];
  map[0] = 32;
  cells[64] = 0x8333;
  const void* maps[16];
  for (auto& m : maps) m = map;
  const void* cellData[16] = {cells};
  const NvLineState m{0, 0, 0x10000, 0, 15 * 0x10000, 0, 16 * 0x10000, 0};
  Rbg_Line(0, m, cellData, maps, plane1, out);
  EXPECT_EQ(out[0], 0x8333);
  (void)none;
}

// The line driver against a plain one texel at a time form of it: random lines over
// planes with and without cell maps, pages and texels missing here and there, every
// plane type and plane 1 in each of its three forms.
namespace plainline {

uint16_t planeTexel(int32_t X, int32_t Y, const void* const* data, const void* const* map) {
  const int32_t page = 4 * ((Y >> 25) & 3) + ((X >> 25) & 3), x = X >> 16, y = Y >> 16;
  if (map[0]) {
    const auto* m = static_cast<const uint16_t*>(map[page]);
    const auto* d = static_cast<const uint16_t*>(data[0]);
    if (!m || !d) return 0;
    const uint32_t e = m[((Y >> 19) & 63) * 64 + ((X >> 19) & 63)];
    return d[2 * e + 8 * (y & 7) + (x & 7)];
  }
  const auto* b = static_cast<const uint16_t*>(data[page]);
  return b ? b[(y & 63) * 64 + (x & 63)] : 0;
}

uint16_t plane1Texel(int32_t X, int32_t Y, const NvPlane1Line& p) {
  const int32_t x = X >> 16, y = Y >> 16;
  const auto* d = static_cast<const uint16_t*>(p.data);
  if (p.map && d) {
    const uint32_t e = static_cast<const uint16_t*>(p.map)[((Y >> 19) & 63) * 64 + ((X >> 19) & 63)];
    return d[2 * e + 8 * (y & 7) + (x & 7)];
  }
  if (d) return d[(y & 63) * 64 + (x & 63)];
  return 0x8000;
}

void line(int32_t type, const NvLineState& s, const void* const* data, const void* const* map,
          const NvPlane1Line& plane1, uint16_t* out) {
  const int32_t pages = type == 3 ? 2 : 4;
  auto fits = [pages](int32_t page) { return uint32_t(page) < uint32_t(pages); };
  for (int i = 0; i < 128; ++i) {
    const int g = i / 16, k = i % 16;
    const int32_t X = s.x + g * s.dx16, Y = s.y + g * s.dy16, px = plane1.x0 + g * plane1.step16;
    const bool leaves =
        type != 0 && !(fits(X >> 25) && fits(Y >> 25) && fits((X + s.dx15) >> 25) && fits((Y + s.dy15) >> 25));
    if (type < 0 || type > 3) {
      out[i] = 0;
    } else if (leaves && type == 1) {
      const int32_t x = (X + k * s.dx) >> 16, y = (Y + k * s.dy) >> 16;
      out[i] = plane1.overTile ? plane1.overTile[(y & 7) * 8 + (x & 7)] : 0;
    } else if (leaves) {
      out[i] = plane1Texel(px + k * plane1.step, plane1.y0, plane1);
    } else {
      out[i] = planeTexel(X + k * s.dx, Y + k * s.dy, data, map);
    }
  }
}

}  // namespace plainline

TEST(NvLineDriver, MatchesThePlainFormOnRandomLines) {
  uint32_t seed = 41;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  static uint16_t bitmaps[4][64 * 64], maps[4][64 * 64], cells[65536 * 2 + 64];
  for (auto& b : bitmaps)
    for (auto& t : b) t = uint16_t(next() >> 16);
  for (auto& m : maps)
    for (auto& e : m) e = uint16_t(next() >> 16);  // any entry: the cells reach 2 x 65535 + 63
  for (auto& c : cells) c = uint16_t(next() >> 16);
  static uint16_t tile[64];
  for (auto& t : tile) t = uint16_t(next() >> 16);
  for (int round = 0; round < 400; ++round) {
    const bool mapped = next() % 2;
    const void* data[16];
    const void* map[16];
    for (int i = 0; i < 16; ++i) {
      const bool missing = next() % 8 == 0;
      data[i] = mapped ? (i == 0 && next() % 8 ? cells : nullptr) : (missing ? nullptr : bitmaps[i % 4]);
      map[i] = mapped ? (missing && i != 0 ? nullptr : maps[i % 4]) : nullptr;
    }
    const int form = int(next() % 3);  // plane 1: mapped, plain, none
    // Positions and steps within what a line can add up to without leaving 32 bits.
    NvPlane1Line p1{int32_t(next()) >> 2,
                    int32_t(next()),
                    int32_t(next()) >> 12,
                    0,
                    0,
                    0,
                    next() % 4 ? tile : nullptr,
                    form < 2 ? static_cast<const void*>(form == 0 ? cells : bitmaps[1]) : nullptr,
                    form == 0 ? maps[2] : nullptr};
    p1.step16 = 16 * p1.step;
    const int32_t dx = int32_t(next()) >> (9 + next() % 10), dy = int32_t(next()) >> (9 + next() % 10);
    const NvLineState s{int32_t(next()) >> (2 + next() % 5),
                        int32_t(next()) >> (2 + next() % 5),
                        dx,
                        dy,
                        15 * dx,
                        15 * dy,
                        16 * dx,
                        16 * dy};
    const int32_t type = int32_t(next() % 6) - 1;  // -1 and 4 draw nothing
    uint16_t got[128], want[128];
    Rbg_Line(type, s, data, map, p1, got);
    plainline::line(type, s, data, map, p1, want);
    ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
        << "round " << round << " type " << type << " mapped " << mapped << " plane 1 form " << form;
  }
}

// --- Map blocks and pictures ------------------------------------------------------------------------

TEST(NvPictures, MapBlocksAndTheSquarePicturesRepeatOverTheirPage) {
  // The word OR its palette, then plus the character offset.
  uint16_t map[64 * 64] = {};
  const uint16_t word = 0x00FF;
  Nvbg_PutMapBlock(&word, map, 64 * 64, 1, 1, 5, 3, 0x0101);
  EXPECT_EQ(map[5], 0x3200);
  // Entries past the map are not written.
  const uint16_t block[4] = {1, 2, 3, 4};
  Nvbg_PutMapBlock(block, map, 64 * 64, 2, 2, 64 * 64 - 1, 0, 0);
  EXPECT_EQ(map[64 * 64 - 1], 1);

  // An 8 x 8-cell square picture of kind 0 on map page 1: 8 x 8 copies 8 cells apart.
  PictureRow rows[kPictureRows];
  for (PictureRow& r : rows) r = PictureRow{0, 0, 0, 0, 0, 0, 0, 5};
  rows[2] = PictureRow{0x1000, 0x200, 0, 64, 8, 8, 0, 0x10};
  for (int i = 0; i < 64; ++i) reinterpret_cast<uint16_t*>(g_ScreenDataBuffer + 0x1000)[i] = static_cast<uint16_t>(i);
  std::memset(g_ScreenDataBuffer + 0x200 * 32, 0x5A, 64 * 64);
  std::memset(g_NvPictureMaps, 0, sizeof g_NvPictureMaps);
  const PictureRow* kept = g_PictureTable;
  g_PictureTable = rows;
  g_NvPictureBytes = 640;
  EXPECT_EQ(Nvbg_LoadPicture(2), 0);
  const uint16_t* page = g_NvPictureMaps[0] + kNvMapPageWords;
  for (int by = 0; by < 8; ++by) {
    for (int bx = 0; bx < 8; ++bx) {
      // Cell (1, 2) of each copy: word 2 x 8 + 1, palette 3, offset 640 / 32.
      EXPECT_EQ(page[(8 * by + 2) * 64 + 8 * bx + 1], (17 | 0x3000) + 20) << bx << "," << by;
    }
  }
  EXPECT_EQ(g_NvPictureArea[640], 0x5A);
  EXPECT_EQ(g_NvPictureBytes, 640u + 64u * 64u);
  // A row whose kind is neither 0 nor 1 loads nothing and returns its kind.
  EXPECT_EQ(Nvbg_LoadPicture(3), 5);
  EXPECT_EQ(g_NvPictureBytes, 640u + 64u * 64u);
  EXPECT_EQ(Nvbg_LoadPicture(30), 5);  // past the table
  g_PictureTable = kept;
}

// Cells that start past the screen buffer, or a picture area already full, copy
// nothing: the room left is never taken from a start beyond the end.
TEST(NvPictures, CellsBeyondTheBufferOrTheAreaAreNotCopied) {
  struct Case {
    const char* what;
    PictureRow row;
    uint32_t loadedBefore;
  } cases[] = {
      {"cells past the screen buffer", PictureRow{0, 0xFFFF, 0, 16, 0, 0, 0, 0x00}, 0},
      {"a full picture area", PictureRow{0, 0x10, 0, 16, 0, 0, 0, 0x00}, kNvPictureAreaBytes + 64},
      {"area 1 full", PictureRow{0, 0x10, 0, 16, 0, 0, 0, 0x01}, kNvPictureAreaBytes - kNvPictureArea1 + 64},
  };
  PictureRow rows[kPictureRows];
  const PictureRow* kept = g_PictureTable;
  for (const Case& c : cases) {
    for (PictureRow& r : rows) r = PictureRow{0, 0, 0, 0, 0, 0, 0, 5};
    rows[0] = c.row;
    g_PictureTable = rows;
    std::memset(g_NvPictureArea, 0x11, sizeof g_NvPictureArea);
    g_NvPictureBytes = c.loadedBefore;
    EXPECT_EQ(Nvbg_LoadPicture(0), c.row.kindAndPage & 15) << c.what;
    EXPECT_EQ(g_NvPictureArea[kNvPictureAreaBytes - 1], 0x11) << c.what;
    EXPECT_EQ(g_NvPictureBytes, c.loadedBefore + 16u * 64u) << c.what;
  }
  g_PictureTable = kept;
}

// A map block larger than all the map pages together is put as far as its copy
// holds, never read past it.
TEST(NvPictures, AMapBlockLargerThanTheMapsIsCutToTheRowsItHolds) {
  PictureRow rows[kPictureRows];
  for (PictureRow& r : rows) r = PictureRow{0, 0, 0, 0, 0, 0, 0, 5};
  rows[0] = PictureRow{0, 0, 0, 0, 64, 600, 0, 0x00};  // 64 x 600 words = 76,800 bytes
  for (uint32_t i = 0; i < 64 * 600; ++i) reinterpret_cast<uint16_t*>(g_ScreenDataBuffer)[i] = 7;
  std::memset(g_NvPictureMaps, 0, sizeof g_NvPictureMaps);
  const PictureRow* kept = g_PictureTable;
  g_PictureTable = rows;
  g_NvPictureBytes = 0;
  EXPECT_EQ(Nvbg_LoadPicture(0), 0);
  // Every word of map 0's pages holds the block's word with palette 3.
  EXPECT_EQ(g_NvPictureMaps[0][0], 0x3007);
  EXPECT_EQ(g_NvPictureMaps[0][kNvPictureMapPages * kNvMapPageWords - 1], 0x3007);
  g_PictureTable = kept;
}

// --- The screen files and picture sets of the data set ---------------------------------------------

uint16_t read16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

TEST(NvScreenFiles, MapBlocksNameOnlyTheirPicturesCellsAndColoursSitAtTheirOffsets) {
  namespace cl = content::lorvantis;
  struct Picture {
    std::string file;
    uint32_t cells, cellBytes, map;
    // The select's bands bear no word (the game draws its title over the panels), nor do
    // the briefing's (the name entry and the ranking board stand on them).
    bool letters = true;
  };
  const std::string zelk = cl::defaultScreenZelk(), select = cl::defaultScreenSelect(),
                    title = cl::defaultScreenTitle();
  EXPECT_EQ(zelk.size(), 20960u + 512u);
  EXPECT_EQ(title.size(), 25664u + 51968u);
  const Picture pictures[] = {{zelk, 0, 8832, 8832},          {zelk, 11536, 6784, 18320},
                              {select, 0, 1600, 1600, false}, {select, 4304, 14784, 19088, false},
                              {title, 0, 18560, 18560},       {title, 25664, 51968, 23024}};
  for (const Picture& p : pictures) {
    const uint32_t count = p.cellBytes / 64;
    bool letters = false;
    for (int i = 0; i < 44 * 30; ++i) {
      const uint16_t word = read16(p.file, p.map + 2 * i);
      // Characters of 32 bytes: an 8-bit cell is two, so every word is even.
      EXPECT_EQ(word % 2, 0) << p.map;
      EXPECT_LT(word / 2, count) << p.map;
      letters |= word == 2 * 9;  // the letter cell
    }
    EXPECT_EQ(letters, p.letters) << p.map;
    // The letter cell's texels are drawn (not blank).
    EXPECT_NE(p.file[p.cells + 9 * 64 + 9], 0) << p.map;
  }
  // The letters' colour (warm white) in the colour copies.
  EXPECT_EQ(read16(zelk, 11472 + 2 * 12), 31 | (31 << 5) | (24 << 10));
  EXPECT_EQ(read16(select, 4240 + 2 * 12), 31 | (31 << 5) | (24 << 10));

  const std::string set = cl::defaultPictureSet("PCTADV2.BIN");
  ASSERT_EQ(set.size(), 0x100000u);
  EXPECT_EQ(set.substr(0, 4), "PCT1");
  const uint32_t n = static_cast<uint8_t>(set[4]);
  EXPECT_EQ(n, 12u);
  const uint16_t w = read16(set, 8), h = read16(set, 10);
  const uint32_t at = read16(set, 12) | (uint32_t(read16(set, 14)) << 16);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(at, 8u + 8u * n);
  EXPECT_EQ(read16(set, at), 0xFFFF);  // the frame
}

}  // namespace
