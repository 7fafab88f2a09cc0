// The drawing side: DIB sections and stretched copies, colour conversion between
// 8, 16 and 24 bits, text into surface pixels, pens, device caps and objects.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/surface_dc.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace plat::gdi;
namespace gd = plat::gdi::detail;
using plat::win::POINT;

namespace {

// Pixels to draw on, with a device context on them.
struct Canvas {
  Canvas(int w, int h, gd::Format format, int padding = 8) : width(w), height(h) {
    int bytes = gd::bitsOf(format) / 8;
    pitch = ((w * bytes + 3) & ~3) + padding;
    pixels.assign(size_t(pitch) * h + 64, 0xEE);  // 0xEE: never written
    for (int y = 0; y < h; ++y) std::memset(pixels.data() + size_t(y) * pitch, 0, size_t(w) * bytes);
    for (int i = 0; i < 256; ++i) palette[i] = gd::staticColour(i);
    gd::Target t;
    t.top = pixels.data();
    t.width = w;
    t.height = h;
    t.pitch = pitch;
    t.format = format;
    t.palette = palette;
    dc = gd::createTargetDC(t);
  }
  ~Canvas() { gd::releaseTargetDC(dc); }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * pitch + x]; }
  uint16_t at16(int x, int y) const {
    uint16_t v;
    std::memcpy(&v, &pixels[size_t(y) * pitch + 2 * x], 2);
    return v;
  }
  // Nothing was written past the visible part of any row.
  bool paddingUntouched(int bytes) const {
    for (int y = 0; y < height; ++y) {
      for (int x = width * bytes; x < pitch; ++x) {
        if (pixels[size_t(y) * pitch + x] != 0xEE) return false;
      }
    }
    return true;
  }
  int width, height, pitch;
  std::vector<uint8_t> pixels;
  PALETTEENTRY palette[256];
  HDC dc;
};

// A DIB section with its device context.
struct Dib {
  Dib(int w, int h, int bpp, const std::vector<RGBQUAD>& colours = {}) {
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = w;
    header->biHeight = h;  // negative: top-down
    header->biPlanes = 1;
    header->biBitCount = WORD(bpp);
    header->biCompression = BI_RGB;
    header->biClrUsed = DWORD(colours.size());
    if (!colours.empty()) std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), colours.data(), colours.size() * sizeof(RGBQUAD));
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    stride = ((w * bpp + 31) / 32) * 4;
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  uint8_t* row(int r) { return static_cast<uint8_t*>(bits) + size_t(r) * stride; }
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  int stride = 0;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    gd::resetGdi();
  }
  void TearDown() override { gd::resetGdi(); }
};

// --- Pictures ------------------------------------------------------------------------------------

TEST_F(GdiTest, EightBitStretchKeepsIndicesWithNearestPixels) {
  // The picture's colour table differs from the surface palette: indices still
  // go across unchanged.
  std::vector<RGBQUAD> colours(256, RGBQUAD{10, 20, 30, 0});
  Dib dib(4, -2, 8, colours);  // top-down
  const uint8_t src[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  std::memcpy(dib.row(0), src[0], 4);
  std::memcpy(dib.row(1), src[1], 4);
  Canvas c(8, 4, gd::Format::Index8);
  ASSERT_EQ(SetStretchBltMode(c.dc, COLORONCOLOR), BLACKONWHITE);
  ASSERT_TRUE(StretchBlt(c.dc, 0, 0, 8, 4, dib.dc, 0, 0, 4, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, y), src[y / 2][x / 2]) << x << "," << y;
  }
  // Shrinking takes the nearest pixel to the left and above.
  Canvas small(2, 1, gd::Format::Index8);
  ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 1, dib.dc, 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(small.at(0, 0), 1);
  EXPECT_EQ(small.at(1, 0), 3);
  EXPECT_TRUE(c.paddingUntouched(1));
}

TEST_F(GdiTest, BottomUpPicturesAndSourcesPastTheirEdges) {
  Dib dib(2, 2, 8);  // bottom-up: row 0 in memory is the bottom row
  dib.row(0)[0] = 30;
  dib.row(0)[1] = 31;
  dib.row(1)[0] = 10;
  dib.row(1)[1] = 11;
  Canvas c(4, 4, gd::Format::Index8);
  std::memset(c.pixels.data(), 99, 4);  // row 0 of the canvas
  // The source part is twice the picture: only its inside is copied.
  ASSERT_TRUE(StretchBlt(c.dc, 0, 0, 4, 4, dib.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(c.at(0, 0), 10);
  EXPECT_EQ(c.at(1, 0), 11);
  EXPECT_EQ(c.at(0, 1), 30);
  EXPECT_EQ(c.at(2, 0), 99);  // left as it was
  // A destination past the canvas is clipped.
  ASSERT_TRUE(BitBlt(c.dc, 3, 3, 2, 2, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.at(3, 3), 10);
  EXPECT_TRUE(c.paddingUntouched(1));
  EXPECT_FALSE(StretchBlt(c.dc, 0, 0, 0, 4, dib.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(BitBlt(c.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST_F(GdiTest, TwentyFourBitPicturesBecomeRgb565AndBack) {
  // The colour table the 16-bit game learns: pixel n = b*1024 + g*32 + r holds
  // (b*8, g*8, r*8); copied to a 16-bit surface each becomes its own 5-6-5 value.
  Dib dib(256, -128, 24);
  for (int n = 0; n < 32768; ++n) {
    int b = n >> 10, g = (n >> 5) & 31, r = n & 31;
    uint8_t* p = dib.row(n / 256) + 3 * (n % 256);
    p[0] = uint8_t(b * 8);
    p[1] = uint8_t(g * 8);
    p[2] = uint8_t(r * 8);
  }
  Canvas surface(256, 128, gd::Format::Rgb565);
  ASSERT_TRUE(BitBlt(surface.dc, 0, 0, 256, 128, dib.dc, 0, 0, SRCCOPY));
  for (int n : {0, 1, 31, 32, 1023, 1024, 0x7FFF, 0x1234}) {
    int b = n >> 10, g = (n >> 5) & 31, r = n & 31;
    EXPECT_EQ(surface.at16(n % 256, n / 256), uint16_t((r << 11) | ((g * 2) << 5) | b)) << n;
  }
  // Back from the surface into a 24-bit picture: each channel / 8 gives the 5 bits again.
  Dib back(256, -128, 24);
  ASSERT_TRUE(BitBlt(back.dc, 0, 0, 256, 128, surface.dc, 0, 0, SRCCOPY));
  for (int n : {0, 31, 1057, 0x7FFF, 0x4210}) {
    const uint8_t* p = back.row(n / 256) + 3 * (n % 256);
    EXPECT_EQ(p[2] / 8, n & 31) << n;
    EXPECT_EQ(p[1] / 8, (n >> 5) & 31) << n;
    EXPECT_EQ(p[0] / 8, n >> 10) << n;
  }
}

TEST_F(GdiTest, DeviceBitmapsConvertThroughTheirColourTable) {
  // An 8-bit picture with its colour table becomes colours; onto a 16-bit surface.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *h = BITMAPINFOHEADER{40, 4, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + 40);
  table[1] = RGBQUAD{0, 0, 255, 0};  // red
  table[2] = RGBQUAD{255, 0, 0, 0};  // blue
  const uint8_t pixels[4] = {0, 1, 2, 1};
  HBITMAP bmp = CreateDIBitmap(nullptr, h, CBM_INIT, pixels, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  ASSERT_NE(bmp, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  Canvas surface(4, 1, gd::Format::Rgb565);
  ASSERT_TRUE(StretchBlt(surface.dc, 0, 0, 4, 1, mem, 0, 0, 4, 1, SRCCOPY));
  EXPECT_EQ(surface.at16(0, 0), 0x0000);
  EXPECT_EQ(surface.at16(1, 0), 0xF800);
  EXPECT_EQ(surface.at16(2, 0), 0x001F);
  // A 16-bit picture onto an 8-bit surface takes the nearest palette entries.
  Canvas eight(4, 1, gd::Format::Index8);
  ASSERT_TRUE(BitBlt(eight.dc, 0, 0, 4, 1, surface.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(eight.at(1, 0), 249);  // the static red
  EXPECT_EQ(eight.at(2, 0), 252);  // the static blue
  EXPECT_FALSE(DeleteObject(bmp));  // still selected
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_FALSE(DeleteObject(bmp));  // gone
}

TEST_F(GdiTest, DibSectionsRefuseWhatTheyCannotHold) {
  struct Case {
    LONG w, h;
    WORD bpp;
    DWORD compression;
  };
  for (Case c : {Case{0, 4, 8, BI_RGB}, Case{4, 0, 8, BI_RGB}, Case{4, 4, 4, BI_RGB}, Case{4, 4, 8, 1},
                 Case{100000, 4, 24, BI_RGB}}) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, c.w, c.h, 1, c.bpp, c.compression, 0, 0, 0, 0, 0};
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

// --- Text ----------------------------------------------------------------------------------------

// The bounding box of pixels with `index`, or an empty box.
RECT inkBox(const Canvas& c, uint8_t index, int* count) {
  RECT box{c.width, c.height, 0, 0};
  *count = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (c.at(x, y) != index) continue;
      ++*count;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

TEST_F(GdiTest, TextLeavesInkWhereItWasDrawn) {
  struct Case {
    const char* what;
    const char* text;
    DWORD charset;
    int height;
  };
  // "Please Wait ..." and a Shift-JIS text (the word for "settings").
  for (Case k : {Case{"latin", "Please Wait ...", ANSI_CHARSET, 24},
                 Case{"shift-jis", "\x90\xdd\x92\xe8", SHIFTJIS_CHARSET, 24}, Case{"small", "M 12 F 30", ANSI_CHARSET, 8}}) {
    SCOPED_TRACE(k.what);
    Canvas c(320, 80, gd::Format::Index8);
    HFONT font = CreateFontA(k.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, k.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             NONANTIALIASED_QUALITY, VARIABLE_PITCH, "MS Gothic");
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(c.dc, font);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 0));  // the static yellow, entry 251
    int len = int(std::strlen(k.text));
    ASSERT_TRUE(TextOutA(c.dc, 40, 20, k.text, len));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, k.text, len, &size));
    int count = 0;
    RECT box = inkBox(c, 251, &count);
    EXPECT_GT(count, 8);
    EXPECT_GE(box.left, 40);
    EXPECT_GE(box.top, 20);
    EXPECT_LE(box.right, 40 + size.cx + 1);
    EXPECT_LE(box.bottom, 20 + size.cy);
    EXPECT_GT(box.right - box.left, size.cx / 2);
    EXPECT_EQ(size.cy, k.height);
    // Transparent: nothing but ink changed.
    int other = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 320; ++x) other += c.at(x, y) != 0 && c.at(x, y) != 251;
    EXPECT_EQ(other, 0);
    SelectObject(c.dc, old);
    EXPECT_TRUE(DeleteObject(font));
  }
}

TEST_F(GdiTest, OpaqueTextFillsItsCellAndClipsAtTheEdge) {
  Canvas c(64, 40, gd::Format::Index8);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextColor(c.dc, RGB(255, 255, 255));
  SIZE size{};
  GetTextExtentPoint32A(c.dc, "WWWWWW", 6, &size);
  ASSERT_EQ(size.cy, 16);
  ASSERT_TRUE(TextOutA(c.dc, 40, 20, "WWWWWW", 6));  // runs off the right edge
  EXPECT_EQ(c.at(40, 20), 252);  // background, the static blue
  EXPECT_EQ(c.at(63, 20 + size.cy - 1), 252);  // below the baseline of a W
  EXPECT_EQ(c.at(50, 20 + size.cy), 0);
  EXPECT_EQ(c.at(39, 20), 0);
  int count = 0;
  inkBox(c, 255, &count);
  EXPECT_GT(count, 0);
  EXPECT_TRUE(c.paddingUntouched(1));
}

TEST_F(GdiTest, DrawTextAlignsInItsRectangle) {
  Canvas c(200, 60, gd::Format::Index8);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(255, 255, 255));
  RECT measure{0, 0, 0, 0};
  int h = DrawTextA(c.dc, "Centre", -1, &measure, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(measure.right, 10);
  EXPECT_EQ(measure.bottom, h);
  RECT r{0, 0, 200, 60};
  ASSERT_GT(DrawTextA(c.dc, "Centre", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  int count = 0;
  RECT box = inkBox(c, 255, &count);
  ASSERT_GT(count, 0);
  EXPECT_NEAR((box.left + box.right) / 2, 100, 4);
  EXPECT_NEAR((box.top + box.bottom) / 2, 30, 6);
}

// --- Lines, caps and objects --------------------------------------------------------------------

TEST_F(GdiTest, PolylineDrawsTheBoxWithThePen) {
  struct Case {
    int width;
    int thickness;  // rows of the top edge
  };
  for (Case k : {Case{1, 1}, Case{2, 2}}) {
    Canvas c(40, 30, gd::Format::Index8);
    HPEN pen = CreatePen(PS_SOLID, k.width, RGB(0, 255, 0));
    SelectObject(c.dc, pen);
    POINT box[5] = {{5, 5}, {30, 5}, {30, 20}, {5, 20}, {5, 5}};
    ASSERT_TRUE(Polyline(c.dc, box, 5));
    for (int x = 5; x <= 30; ++x) {
      EXPECT_EQ(c.at(x, 5), 250) << x;
      EXPECT_EQ(c.at(x, 20), 250) << x;
    }
    for (int y = 5; y <= 20; ++y) {
      EXPECT_EQ(c.at(5, y), 250) << y;
      EXPECT_EQ(c.at(30, y), 250) << y;
    }
    EXPECT_EQ(c.at(17, 12), 0);  // inside stays
    EXPECT_EQ(c.at(17, 6), k.thickness > 1 ? 250 : 0);
    SelectObject(c.dc, plat::win::GetStockObject(plat::win::BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
  }
  // A single line leaves its last pixel out.
  Canvas c(10, 1, gd::Format::Index8);
  SelectObject(c.dc, plat::win::GetStockObject(plat::win::WHITE_PEN));
  MoveToEx(c.dc, 1, 0, nullptr);
  LineTo(c.dc, 5, 0);
  EXPECT_EQ(c.at(1, 0), 255);
  EXPECT_EQ(c.at(4, 0), 255);
  EXPECT_EQ(c.at(5, 0), 0);
}

TEST_F(GdiTest, TheDesktopScreenHasNoPalette) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  PALETTEENTRY e[256];
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, e), 0u);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);  // already released
  EXPECT_EQ(SetTextColor(screen, 0), CLR_INVALID);
  Canvas eight(4, 4, gd::Format::Index8);
  EXPECT_NE(GetDeviceCaps(eight.dc, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(eight.dc, BITSPIXEL), 8);
}

}  // namespace
