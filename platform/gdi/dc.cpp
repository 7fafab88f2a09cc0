// Device contexts, bitmaps, stretched copies, pens and the screen's palette.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/internal.h"
#include "platform/win/backend.h"
#include "platform/win/handles.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::gdi {

using win::DeviceContext;
using win::GdiObject;

namespace detail {

namespace {

// Live objects and device contexts are entries of the platform's handle table.
using win::handles::Kind;
// The table is keyed by address, so the functions below can test a handle without reading through
// it. The stock objects that follow are static and are not entered here; objectOf finds them by
// index instead.
void addObject(const GdiObject* o) { win::handles::addObject(Kind::GdiObject, o); }
bool liveObject(const void* o) { return win::handles::live(Kind::GdiObject, o); }
void dropObject(const void* o) { win::handles::removeObject(Kind::GdiObject, o); }
void addDc(const DeviceContext* dc) { win::handles::addObject(Kind::DeviceContext, dc); }
bool liveDc(const void* dc) { return win::handles::live(Kind::DeviceContext, dc); }
void dropDc(const void* dc) { win::handles::removeObject(Kind::DeviceContext, dc); }
PALETTEENTRY g_systemPalette[256];
// Set by both functions that write the palette, so the lazy fill in systemPalette cannot overwrite
// colours that were set first.
bool g_systemPaletteReady = false;

// The stock objects the programs select.
GdiObject g_blackPen = [] {
  GdiObject o;
  o.type = GdiObject::Type::Pen;
  o.penColour = 0x000000;
  return o;
}();
GdiObject g_whitePen = [] {
  GdiObject o;
  o.type = GdiObject::Type::Pen;
  o.penColour = 0xFFFFFF;
  return o;
}();
// drawLine returns before touching a pixel for this style, so lines made with this pen move the
// position but leave no mark.
GdiObject g_nullPen = [] {
  GdiObject o;
  o.type = GdiObject::Type::Pen;
  o.penStyle = PS_NULL;
  return o;
}();
GdiObject g_systemFont = [] {
  GdiObject o;
  o.type = GdiObject::Type::Font;
  o.fontHeight = 16;
  o.fontWeight = FW_NORMAL;
  o.face = "System";
  return o;
}();

constexpr int kNullPen = 8;  // the stock index of NULL_PEN

// Red, green, blue of the fixed colours. Rows 0 to 9 belong to palette entries 0 to 9, rows 10 to
// 19 to entries 246 to 255; staticColour does the mapping.
const uint8_t kStatic[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

}  // namespace

// StretchBlt and at divide this by 8 to get bytes per pixel, so a new format must have a whole
// number of bytes.
int bitsOf(Format format) {
  switch (format) {
    case Format::Index8: return 8;
    case Format::Rgb565: return 16;
    case Format::Bgr888: return 24;
    case Format::Xrgb8888: return 32;
  }
  return 8;
}

PALETTEENTRY staticColour(int index) {
  // The upper block is shifted down by 236: index 246 gives row 10 and 255 gives row 19. Anything
  // else, such as 10, 245 or a negative index, gives -1 and so black.
  int k = index < 10 ? index : (index >= 246 && index < 256 ? index - 236 : -1);
  if (k < 0) return PALETTEENTRY{0, 0, 0, 0};
  return PALETTEENTRY{kStatic[k][0], kStatic[k][1], kStatic[k][2], 0};
}

void resetSystemPalette() {
  for (int i = 0; i < 256; ++i) g_systemPalette[i] = staticColour(i);
  g_systemPaletteReady = true;
}

// Fills the table with the static colours on first use. The pointer is to the live table, so a
// caller that keeps it sees later changes; a target with a null palette reads its colours through
// here as well.
const PALETTEENTRY* systemPalette() {
  if (!g_systemPaletteReady) resetSystemPalette();
  return g_systemPalette;
}

// Reads a full 256 entries, so a shorter array must not be passed. Null leaves the palette as it
// is.
void setSystemPalette(const PALETTEENTRY* entries) {
  if (!entries) return;
  std::memcpy(g_systemPalette, entries, sizeof g_systemPalette);
  g_systemPaletteReady = true;
}

// Searches for the smallest sum of squared channel differences. On a tie the lowest index wins,
// because a later entry must be strictly closer to replace it. A null palette means the system
// palette.
int nearestIndex(const PALETTEENTRY* palette, int red, int green, int blue) {
  if (!palette) palette = systemPalette();
  int best = 0;
  // Above any distance possible between 8-bit colours (3 * 255 * 255 = 195075), so entry 0 is
  // accepted at first.
  int bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int dr = palette[i].peRed - red, dg = palette[i].peGreen - green, db = palette[i].peBlue - blue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

void registerObject(GdiObject* object) { addObject(object); }

// Turns a handle into its context, or null once it has been dropped. The handle is the pointer
// itself, so this check has to come before any member is read.
DeviceContext* dcOf(HDC hdc) {
  if (!liveDc(hdc)) return nullptr;
  return hdc;
}

// Resolves stock handles to the static objects above and other handles through the live table.
// Null, deleted objects and stock indices without a case here give null, so callers must test the
// result.
GdiObject* objectOf(HGDIOBJ object) {
  if (!object) return nullptr;
  switch (win::StockObjectIndex(object)) {
    // Not a stock handle: go on to the live table.
    case -1: break;
    case win::BLACK_PEN: return &g_blackPen;
    case win::WHITE_PEN: return &g_whitePen;
    case kNullPen: return &g_nullPen;
    case win::SYSTEM_FONT: return &g_systemFont;
    default: return nullptr;
  }
  if (!liveObject(object)) return nullptr;
  return object;
}

// The surface to draw on, or null when there is none: a screen DC, or a memory DC into which no
// bitmap has been selected. The pointer is into the DC and dies with it.
const Target* drawTarget(DeviceContext* dc) {
  if (!dc || dc->kind == DeviceContext::Kind::Screen) return nullptr;
  if (!dc->target.top) return nullptr;
  return &dc->target;
}

const Target* targetOf(HDC hdc) { return drawTarget(dcOf(hdc)); }

// Wraps pixels the caller owns; the DC copies the description, not the pixels, so they must
// outlive it. End it with releaseTargetDC, since DeleteDC refuses this kind.
HDC createTargetDC(const Target& target) {
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::Target;
  dc->target = target;
  // A starting stock object is stored without raising its selected count. That is why the code
  // that lowers counts tests for more than zero first.
  dc->pen = win::GetStockObject(win::BLACK_PEN);
  dc->font = win::GetStockObject(win::SYSTEM_FONT);
  addDc(dc);
  return dc;
}

void releaseTargetDC(HDC hdc) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || dc->kind != DeviceContext::Kind::Target) return;
  // Lowers the counts that SelectObject raised, so that DeleteObject accepts the font and pen
  // afterwards.
  if (GdiObject* o = objectOf(dc->font); o && o->selected > 0) --o->selected;
  if (GdiObject* o = objectOf(dc->pen); o && o->selected > 0) --o->selected;
  dropDc(dc);
  delete dc;
}

void resetGdi() {
  // Contexts are deleted without lowering any selected counts, as the objects they refer to are
  // deleted on the next line. Every handle and every pixel pointer from CreateDIBSection is dead
  // after this.
  for (void* p : win::handles::clear(Kind::DeviceContext)) delete static_cast<DeviceContext*>(p);
  for (void* p : win::handles::clear(Kind::GdiObject)) delete static_cast<GdiObject*>(p);
  resetSystemPalette();
  resetText();
}

// --- Pixels -----------------------------------------------------------------------

namespace {
// Address of a pixel, without a bounds check: callers clip first. The signed arithmetic matters
// because pitch is negative for bottom-up bitmaps, where row 1 lies below top in memory.
inline uint8_t* at(const Target& t, int x, int y) {
  return t.top + ptrdiff_t(y) * t.pitch + ptrdiff_t(x) * (bitsOf(t.format) / 8);
}
}  // namespace

void readRgb(const Target& t, int x, int y, int* r, int* g, int* b) {
  const uint8_t* p = at(t, x, y);
  switch (t.format) {
    case Format::Index8: {
      // A null palette stands for the system palette, so such a target changes colour when that
      // palette does.
      const PALETTEENTRY& e = (t.palette ? t.palette : systemPalette())[*p];
      *r = e.peRed;
      *g = e.peGreen;
      *b = e.peBlue;
      break;
    }
    case Format::Rgb565: {
      uint16_t v;
      // Copied bytewise, so the pixel address need not be aligned for a 16-bit read.
      std::memcpy(&v, p, 2);
      // The top bits are repeated in the low ones so that the full range is reached: 31 becomes
      // 248 | 7 = 255, and 0 stays 0. A plain shift would turn white into 248, 252, 248.
      int r5 = (v >> 11) & 0x1F, g6 = (v >> 5) & 0x3F, b5 = v & 0x1F;
      *r = (r5 << 3) | (r5 >> 2);
      *g = (g6 << 2) | (g6 >> 4);
      *b = (b5 << 3) | (b5 >> 2);
      break;
    }
    case Format::Bgr888:
      *b = p[0];
      *g = p[1];
      *r = p[2];
      break;
    case Format::Xrgb8888:
      *b = p[0];
      *g = p[1];
      *r = p[2];
      break;
  }
}

// Builds the value writePixel expects for this target's format. Channels must be 0 to 255, as
// nothing is masked. For 8-bit targets this is a search of the palette, which is why StretchBlt
// avoids calling it for each pixel.
uint32_t pixelFor(const Target& t, int r, int g, int b) {
  switch (t.format) {
    case Format::Index8: return static_cast<uint32_t>(nearestIndex(t.palette, r, g, b));
    // Drops the low bits of each channel: 255, 128, 0 becomes 31, 32, 0, packed as 0xFC00.
    case Format::Rgb565: return static_cast<uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    case Format::Bgr888:
    case Format::Xrgb8888: return static_cast<uint32_t>((r << 16) | (g << 8) | b);
  }
  return 0;
}

// Stores a value from pixelFor without clipping; x and y must lie inside the target.
void writePixel(const Target& t, int x, int y, uint32_t value) {
  uint8_t* p = at(t, x, y);
  switch (t.format) {
    case Format::Index8: *p = static_cast<uint8_t>(value); break;
    case Format::Rgb565: {
      uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case Format::Bgr888:
      // Blue is the low byte of the value and goes first in memory, the order readRgb takes apart.
      p[0] = static_cast<uint8_t>(value);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value >> 16);
      break;
    case Format::Xrgb8888: std::memcpy(p, &value, 4); break;
  }
}

// Right and bottom are exclusive. The rectangle is clipped to the target, so callers may pass
// coordinates outside it; an empty result writes nothing.
void fillRect(const Target& t, int left, int top, int right, int bottom, uint32_t value) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, t.width);
  bottom = std::min(bottom, t.height);
  for (int y = top; y < bottom; ++y) {
    if (t.format == Format::Index8) {
      // The test is needed because clipping can leave right below left, and the negative
      // difference would become a huge size_t.
      if (right > left) std::memset(at(t, left, y), static_cast<int>(value & 0xFF), size_t(right - left));
      continue;
    }
    for (int x = left; x < right; ++x) writePixel(t, x, y, value);
  }
}

}  // namespace detail

using namespace detail;

// --- Device contexts ------------------------------------------------------------------

HDC GetDC(HWND) {
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::Screen;
  dc->pen = win::GetStockObject(win::BLACK_PEN);
  dc->font = win::GetStockObject(win::SYSTEM_FONT);
  addDc(dc);
  return dc;
}

int ReleaseDC(HWND, HDC hdc) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || dc->kind != DeviceContext::Kind::Screen) return 0;
  dropDc(dc);
  delete dc;
  return 1;
}

// Starts without a bitmap. Until SelectObject puts one in, drawTarget gives null and StretchBlt
// fails on it.
HDC CreateCompatibleDC(HDC) {
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::Memory;
  dc->pen = win::GetStockObject(win::BLACK_PEN);
  dc->font = win::GetStockObject(win::SYSTEM_FONT);
  addDc(dc);
  return dc;
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || dc->kind == DeviceContext::Kind::Target) return FALSE;
  // Releases the selected objects but does not delete them: after this a bitmap can be selected
  // elsewhere or given to DeleteObject. The bitmap may still be null, which objectOf answers with
  // null.
  for (HGDIOBJ h : {dc->bitmap, dc->font, dc->pen}) {
    if (GdiObject* o = objectOf(h); o && o->selected > 0) --o->selected;
  }
  dropDc(dc);
  delete dc;
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return 0;
  int w = 640, h = 480, bpp = 32;
  backend::Backend& b = backend::current();
  b.desktopSize(&w, &h);
  int modeBpp = 0;
  if (b.displayMode(nullptr, nullptr, &modeBpp)) bpp = modeBpp;
  // A context with a surface reports that surface's size and depth; a screen DC or an empty memory
  // DC keeps the display's values. An 8-bit bitmap therefore has palette capabilities even on a
  // 32-bit display.
  if (const Target* t = drawTarget(dc)) {
    w = t->width;
    h = t->height;
    bpp = bitsOf(t->format);
  }
  switch (index) {
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMCOLORS: return bpp == 8 ? 20 : -1;
    case RASTERCAPS: return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | (bpp == 8 ? RC_PALETTE : 0);
    case SIZEPALETTE: return bpp == 8 ? 256 : 0;
    case NUMRESERVED: return bpp == 8 ? 20 : 0;
    default: return 0;
  }
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  // Answers 0 unless the context is 8 bits deep. A dead handle ends here too, since GetDeviceCaps
  // gives 0 for it.
  if (!(GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE)) return 0;
  if (!entries) return 256;
  if (start >= 256) return 0;
  // Cuts the request at the end of the table: start 250 with count 10 copies 6. The check above
  // keeps the subtraction from wrapping.
  count = std::min<UINT>(count, 256 - start);
  std::memcpy(entries, systemPalette() + start, count * sizeof(PALETTEENTRY));
  return count;
}

// --- Bitmaps -----------------------------------------------------------------------------

namespace {

// Makes a zeroed bitmap with a black colour table and registers it. The caller must have checked
// the size and depth: a depth other than 8 or 24 is taken as 32.
GdiObject* newBitmap(int width, int height, int bpp, bool bottomUp) {
  auto* o = new GdiObject();
  o->type = GdiObject::Type::Bitmap;
  o->width = width;
  o->height = height;
  o->bottomUp = bottomUp;
  o->format = bpp == 8 ? Format::Index8 : bpp == 24 ? Format::Bgr888 : Format::Xrgb8888;
  // Rows are padded to a multiple of 4 bytes, as DIBs require: 5 pixels of 24 bits take 15 bytes,
  // and (120 + 31) / 32 * 4 gives 16.
  o->stride = ((width * bpp + 31) / 32) * 4;
  o->pixels.assign(size_t(o->stride) * size_t(height), 0);
  for (int i = 0; i < 256; ++i) o->colours[i] = PALETTEENTRY{0, 0, 0, 0};
  addObject(o);
  return o;
}

// Describes the bitmap so that y = 0 is the top row in either storage order. The result borrows
// the object's pixels and colours and is valid while the object lives and its pixels are not
// resized.
Target bitmapTarget(GdiObject* o) {
  Target t;
  t.width = o->width;
  t.height = o->height;
  t.format = o->format;
  t.palette = o->colours;
  if (o->bottomUp) {
    // The top row of a bottom-up bitmap is stored last, so drawing starts there and steps back
    // with a negative pitch.
    t.top = o->pixels.data() + size_t(o->stride) * size_t(o->height - 1);
    t.pitch = -o->stride;
  } else {
    t.top = o->pixels.data();
    t.pitch = o->stride;
  }
  return t;
}

// Checks a DIB header; fills the size and bit count. 16 384 pixels a side at most.
bool dibShape(const BITMAPINFOHEADER* h, int* width, int* height, bool* bottomUp) {
  // A larger header is accepted, because readColourTable locates the colours by biSize rather than
  // by the size of the struct.
  if (!h || h->biSize < sizeof(BITMAPINFOHEADER)) return false;
  if (h->biWidth <= 0 || h->biHeight == 0 || h->biWidth > 16384 || std::abs(h->biHeight) > 16384) return false;
  if (h->biPlanes != 1 || h->biCompression != BI_RGB) return false;
  if (h->biBitCount != 8 && h->biBitCount != 24 && h->biBitCount != 32) return false;
  *width = h->biWidth;
  *height = std::abs(h->biHeight);
  *bottomUp = h->biHeight > 0;
  return true;
}

void readColourTable(GdiObject* o, const BITMAPINFO* info) {
  if (o->format != Format::Index8) return;
  // Zero means a full table of 256. A larger count is cut to the 256 entries the object holds;
  // entries beyond a smaller count stay black.
  DWORD n = info->bmiHeader.biClrUsed ? std::min<DWORD>(info->bmiHeader.biClrUsed, 256) : 256;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize);
  for (DWORD i = 0; i < n; ++i) {
    o->colours[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  }
}

}  // namespace

// On success bits points at the first stored byte, which for a bottom-up bitmap is its lowest row.
// The memory belongs to the bitmap and goes with DeleteObject.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  int w, h;
  bool bottomUp;
  if (!info || usage != DIB_RGB_COLORS || !dibShape(&info->bmiHeader, &w, &h, &bottomUp)) return nullptr;
  // Asked after the argument checks, so an injected failure is not used up by a call that would
  // have failed anyway.
  if (plat::shouldFail("CreateDIBSection")) return nullptr;
  GdiObject* o = newBitmap(w, h, info->bmiHeader.biBitCount, bottomUp);
  readColourTable(o, info);
  if (bits) *bits = o->pixels.data();
  return o;
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  int w, h;
  bool bottomUp;
  if (!dibShape(header, &w, &h, &bottomUp) || usage != DIB_RGB_COLORS) return nullptr;
  // Held as 24-bit colours: the device form of every display depth converts from them exactly.
  GdiObject* o = newBitmap(w, h, 24, false);
  // Without CBM_INIT or without pixels the bitmap stays black.
  if ((init & CBM_INIT) && bits && info) {
    // A temporary on the stack that lets bitmapTarget and readRgb decode the caller's layout. It
    // is not registered, so it has no handle and nothing else can refer to it.
    GdiObject source;
    source.width = w;
    source.height = h;
    source.bottomUp = bottomUp;
    int bpp = info->bmiHeader.biBitCount;
    source.format = bpp == 8 ? Format::Index8 : bpp == 24 ? Format::Bgr888 : Format::Xrgb8888;
    source.stride = ((w * bpp + 31) / 32) * 4;
    source.pixels.assign(static_cast<const uint8_t*>(bits),
                         static_cast<const uint8_t*>(bits) + size_t(source.stride) * size_t(h));
    readColourTable(&source, info);
    Target from = bitmapTarget(&source);
    Target to = bitmapTarget(o);
    // Both targets count rows from the top, so this loop also turns a bottom-up source into the
    // top-down result.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int r, g, b;
        readRgb(from, x, y, &r, &g, &b);
        writePixel(to, x, y, pixelFor(to, r, g, b));
      }
    }
  }
  return o;
}

// Puts the object in the slot for its type and returns what was there. The selected count it keeps
// is what makes DeleteObject refuse an object in use. A first bitmap returns null just as a
// failure does, so null alone does not prove an error.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = dcOf(hdc);
  GdiObject* o = objectOf(object);
  if (!dc || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case GdiObject::Type::Bitmap:
      if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
      if (o->selected > 0 && dc->bitmap != object) return nullptr;  // one DC at a time
      slot = &dc->bitmap;
      break;
    case GdiObject::Type::Font: slot = &dc->font; break;
    case GdiObject::Type::Pen: slot = &dc->pen; break;
  }
  HGDIOBJ previous = *slot;
  // Selecting the same object again must not count it twice, or one deselection would leave it
  // undeletable.
  if (previous == object) return previous;
  if (GdiObject* p = objectOf(previous); p && p->selected > 0) --p->selected;
  *slot = object;
  ++o->selected;
  // The drawing functions use dc->target, not the bitmap handle, so it has to follow each new
  // bitmap.
  if (o->type == GdiObject::Type::Bitmap) dc->target = bitmapTarget(o);
  // A memory DC starts with no bitmap; the platform hands back a stand-in that
  // programs select again before deleting the DC. Ours is the null handle.
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  // Stock objects are static and must not reach delete; the call succeeds and does nothing.
  if (win::StockObjectIndex(object) >= 0) return TRUE;
  GdiObject* o = objectOf(object);
  // An object still selected is kept, because a DC's target may point into its pixels. Select
  // another object or delete the DC first.
  if (!o || o->selected > 0) return FALSE;
  dropObject(o);
  delete o;
  return TRUE;
}

// Returns the previous mode, or 0 on failure. The value is only stored: StretchBlt picks its
// source pixels the same way in every mode.
int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC hdc) {
  DeviceContext* dc = dcOf(hdc);
  return dc ? dc->stretchMode : 0;
}

// Copies with nearest-pixel scaling, clipping both sides pixel by pixel. Sizes must be positive,
// so mirrored copies fail. A screen DC has no target and fails on either side.
BOOL StretchBlt(HDC dstDc, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  const Target* dst = targetOf(dstDc);
  if (!dst || width <= 0 || height <= 0) return FALSE;
  // These two need no source, so they are handled before the source DC is looked at. On an 8-bit
  // target the fill is the palette entry nearest to black or white.
  if (rop == BLACKNESS || rop == WHITENESS) {
    int v = rop == BLACKNESS ? 0 : 255;
    fillRect(*dst, x, y, x + width, y + height, pixelFor(*dst, v, v, v));
    return TRUE;
  }
  if (rop != SRCCOPY) return FALSE;
  const Target* srcp = targetOf(srcDc);
  if (!srcp || srcWidth <= 0 || srcHeight <= 0) return FALSE;
  // A copy of the description, so that redirecting top and pitch below does not alter the source
  // DC.
  Target src = *srcp;
  // Copying within one picture: read from a copy of the source part.
  std::vector<uint8_t> copy;
  // Without the copy, a scroll downwards would read rows it had already overwritten. The copy is
  // stored top row first, so its pitch becomes positive.
  if (src.top == dst->top) {
    int rows = src.height;
    int rowBytes = std::abs(src.pitch);
    copy.resize(size_t(rowBytes) * size_t(rows));
    for (int r = 0; r < rows; ++r) std::memcpy(copy.data() + size_t(r) * rowBytes, src.top + ptrdiff_t(r) * src.pitch, rowBytes);
    src.top = copy.data();
    src.pitch = rowBytes;
  }
  // Between two 8-bit pictures the indices are copied as they are, without matching the palettes;
  // the colours shown come from the target's palette.
  const bool indices = src.format == Format::Index8 && dst->format == Format::Index8;
  const bool same = src.format == dst->format;
  const int bytes = bitsOf(dst->format) / 8;
  // Colours of an 8-bit source in the target's form, once per call.
  uint32_t lut[256];
  bool haveLut = false;
  if (src.format == Format::Index8 && !indices) {
    const PALETTEENTRY* pal = src.palette ? src.palette : systemPalette();
    for (int i = 0; i < 256; ++i) lut[i] = pixelFor(*dst, pal[i].peRed, pal[i].peGreen, pal[i].peBlue);
    haveLut = true;
  }
  // Remembers the last conversion, so a run of one colour is converted once. The starting value
  // has its top byte set, which no packed 24-bit colour has, so the first pixel cannot match by
  // chance.
  uint32_t lastRgb = 0xFFFFFFFF, lastPixel = 0;
  for (int dy = 0; dy < height; ++dy) {
    int ty = y + dy;
    if (ty < 0 || ty >= dst->height) continue;
    // Scales by truncating: 2 source rows over 3 target rows gives rows 0, 0, 1. The 64-bit
    // product keeps large sizes from overflowing. Clipped rows still count in dy, so the visible
    // part keeps its scale.
    int sy = srcY + int(int64_t(dy) * srcHeight / height);
    if (sy < 0 || sy >= src.height) continue;
    const uint8_t* srow = src.top + ptrdiff_t(sy) * src.pitch;
    uint8_t* drow = dst->top + ptrdiff_t(ty) * dst->pitch;
    for (int dx = 0; dx < width; ++dx) {
      int tx = x + dx;
      if (tx < 0 || tx >= dst->width) continue;
      int sx = srcX + int(int64_t(dx) * srcWidth / width);
      if (sx < 0 || sx >= src.width) continue;
      if (indices) {
        drow[tx] = srow[sx];
      } else if (haveLut) {
        writePixel(*dst, tx, ty, lut[srow[sx]]);
      } else if (same) {
        std::memcpy(drow + ptrdiff_t(tx) * bytes, srow + ptrdiff_t(sx) * bytes, bytes);
      } else {
        int r, g, b;
        readRgb(src, sx, sy, &r, &g, &b);
        uint32_t rgb = uint32_t(r << 16 | g << 8 | b);
        if (rgb != lastRgb) {
          lastRgb = rgb;
          lastPixel = pixelFor(*dst, r, g, b);
        }
        writePixel(*dst, tx, ty, lastPixel);
      }
    }
  }
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

// --- Pens and lines -------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF colour) {
  // Other styles fail rather than being drawn as solid lines.
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  auto* o = new GdiObject();
  o->type = GdiObject::Type::Pen;
  o->penStyle = style;
  // Widths of zero or less become 1, so drawLine has at least one pixel to draw.
  o->penWidth = std::max(1, width);
  o->penColour = colour & 0xFFFFFF;
  addObject(o);
  return o;
}

namespace {

// One line with the DC's pen, its last pixel left out.
void drawLine(DeviceContext* dc, const Target& t, int x0, int y0, int x1, int y1) {
  GdiObject* pen = objectOf(dc->pen);
  if (!pen || pen->penStyle == PS_NULL) return;
  uint32_t value = pixelFor(t, pen->penColour);
  int w = pen->penWidth;
  // Offsets of a square brush around each point: width 3 gives -1 to 1, width 2 gives 0 to 1, so
  // an even width has its extra pixel to the right and below.
  int lo = -(w - 1) / 2, hi = w / 2;
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Bresenham's error term; dy is held negative, so one loop serves all directions. From (0,0) to
  // (3,1) it starts at 2 and draws (0,0), (1,0), (2,1), then stops at (3,1). Equal end points draw
  // nothing.
  int err = dx + dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    if (w == 1) {
      // writePixel does not clip, so points outside are skipped here; the walk goes on, as the
      // line may enter the target later.
      if (x >= 0 && y >= 0 && x < t.width && y < t.height) writePixel(t, x, y, value);
    } else {
      fillRect(t, x + lo, y + lo, x + hi + 1, y + hi + 1, value);
    }
    // Both tests use the error from before this step, so x and y can advance together on a
    // diagonal.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !points || count < 2) return FALSE;
  const Target* t = drawTarget(dc);
  // With no surface the call still succeeds, so drawing on a screen DC is silently dropped.
  if (!t) return TRUE;
  // Each segment leaves out its end, which the next one draws as its start, so joints have no gap;
  // the very last point stays undrawn. The DC's current position is neither used nor moved.
  for (int i = 1; i < count; ++i) drawLine(dc, *t, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (const Target* t = drawTarget(dc)) drawLine(dc, *t, dc->position.x, dc->position.y, x, y);
  // Moves on even when there was nothing to draw on, so a chain of calls continues from the right
  // point. The end pixel left out here is drawn by the next LineTo, if it has any length.
  dc->position = POINT{x, y};
  return TRUE;
}

}  // namespace plat::gdi
