/*
 * Draws 640 x 480 bitmaps, blank screens, full-screen filters and overlay text and boxes. A
 * picture is checked by Soft_IsPictureImage, made into a GDI bitmap and stretched onto a surface
 * through its device context; in 8-bit mode Soft_DrawPicture also sends its colours through
 * g_LivePalette to the screen palette. For 16-bit modes, stage, sky and texture data are mapped in
 * place through Colour16Table, and the filters map finished pixels through tables of their own.
 * Overlay items wait in g_OverlayList until Soft_OverlayDraw puts them on the caller's device
 * context, and stay there until cleared.
 */
#include "lorvantis/ddraw/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "lorvantis/ddraw/screen.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

namespace lorv {

using namespace plat::ddraw;
namespace gdi = plat::gdi;
using plat::win::COLORREF;

int32_t g_DisplayOn = 0;
uint16_t g_PictureSelect = 0;
// Entry 0 belongs to picture A and entry 1 to picture B.
PictureState g_PictureStates[2];
OverlayList g_OverlayList;

// COLORREF keeps red in the lowest byte, so 0xFFFF00 is cyan and 0x00FFFF yellow. Entry 7, white,
// also serves colour numbers outside 0 to 7.
const COLORREF kOverlayColours[8] = {0xFFFF00, 0xC8C8C8, 0x00FF00, 0x00FFFF, 0x808080, 0xA0A000, 0x00A000, 0xFFFFFF};

namespace {

// Takes the place of index 0 when the loaded colours hold no pure black.
constexpr uint8_t kNoBlackIndex = 108;

struct Origin {
  int x, y;
};

// 320 x 240 rendered on a 640 x 480 screen sits at 160, 120.
Origin destinationOrigin() { return (!g_RenderHiRes && g_ScreenHiRes) ? Origin{160, 120} : Origin{0, 0}; }

int outputWidth() { return static_cast<int>(g_DisplayOutput.width); }
int outputHeight() { return static_cast<int>(g_DisplayOutput.height); }

int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Copied byte by byte because BMP header fields are not aligned: the width sits at offset 18.
uint32_t read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A BITMAPINFO with a full colour table.
struct PictureInfo {
  gdi::BITMAPINFOHEADER header;
  gdi::RGBQUAD colours[256];
};

void pictureHeader(gdi::BITMAPINFOHEADER* h) {
  std::memset(h, 0, sizeof *h);
  h->biSize = sizeof *h;
  h->biWidth = kPictureWidth;
  h->biHeight = kPictureHeight;  // bottom-up
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biCompression = gdi::BI_RGB;
  h->biClrUsed = 256;
}

// Copies the memory device context's 640 x 480 bitmap onto the surface's output area.
void stretchOnto(IDirectDrawSurface* surface, gdi::HDC source, Origin o) {
  gdi::HDC dc = nullptr;
  if (surface->GetDC(&dc) != DD_OK) return;
  // This mode drops surplus rows and columns without blending them when the output is smaller than
  // the picture.
  gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
  gdi::StretchBlt(dc, o.x, o.y, outputWidth(), outputHeight(), source, 0, 0, kPictureWidth, kPictureHeight,
                  gdi::SRCCOPY);
  surface->ReleaseDC(dc);
}

void setScreenPalette() {
  if (!g_Screen.palette) return;
  PALETTEENTRY entries[256];
  // The live palette is copied as it stands, so its entries must keep the size and the red, green,
  // blue order of PALETTEENTRY.
  static_assert(sizeof entries == sizeof g_LivePalette);
  std::memcpy(entries, g_LivePalette, sizeof entries);
  g_Screen.palette->SetEntries(0, 0, 256, entries);
}

// Entries 248 to 255 keep their colours. Only the copy in memory changes; setScreenPalette makes
// it visible.
void blackPaletteImage() {
  for (int i = 0; i < 248; ++i) {
    g_LivePalette[i].red = g_LivePalette[i].green = g_LivePalette[i].blue = 0;
  }
}

void loadPicture(int which, IDirectDrawSurface* surface, const uint8_t* image, uint32_t first, uint32_t count) {
  PictureState& state = g_PictureStates[which];
  Soft_DrawPicture(surface, image, first, count, state.store);
  // The range is stored as the caller gave it, before Soft_DrawPicture limits it, and the image is
  // stored as a pointer, so its memory must outlive the use of this state.
  state.first = first;
  state.count = count;
  state.image = image;
}

uint16_t load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// `count` 16-bit values from `area` on, in place through Colour16Table.
void convert16(uint8_t* area, uint32_t count) {
  // The result replaces the source, so each block may be converted only once after loading; a
  // second pass would look up values that are already converted.
  if (!area) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t v = Colour16Table[load16(area + 2 * i)];
    std::memcpy(area + 2 * i, &v, 2);
  }
}

void filterScreen(uint8_t* target, int32_t pitch, const uint16_t* table) {
  if (!target) return;
  const int w = outputWidth(), h = outputHeight();
  for (int y = 0; y < h; ++y) {
    // The pitch counts bytes and may be larger than two bytes times the width, so rows are found
    // through it.
    uint8_t* row = target + static_cast<ptrdiff_t>(y) * pitch;
    int x = 0;
    // Four pixels a step: two 32-bit loads and stores, four independent look-ups.
    for (; x + 4 <= w; x += 4) {
      uint32_t a, b;
      std::memcpy(&a, row + 2 * x, 4);
      std::memcpy(&b, row + 2 * x + 4, 4);
      // Each 32-bit word holds two pixels; each half is looked up separately and returns to the
      // half it came from.
      a = table[a & 0xFFFF] | (uint32_t{table[a >> 16]} << 16);
      b = table[b & 0xFFFF] | (uint32_t{table[b >> 16]} << 16);
      std::memcpy(row + 2 * x, &a, 4);
      std::memcpy(row + 2 * x + 4, &b, 4);
    }
    // The one to three pixels left when the width is not a multiple of four.
    for (; x < w; ++x) {
      const uint16_t v = table[load16(row + 2 * x)];
      std::memcpy(row + 2 * x, &v, 2);
    }
  }
}

// Returns null when the list is full, and the callers then drop their item. Clearing the entry
// matters because entries are reused: a box relies on isText being 0.
OverlayItem* nextItem() {
  if (g_OverlayList.count >= kOverlayItems) return nullptr;
  OverlayItem* item = &g_OverlayList.item[g_OverlayList.count++];
  std::memset(item, 0, sizeof *item);
  return item;
}

}  // namespace

bool Soft_IsPictureImage(const uint8_t* image) {
  if (!image || image[0] != 'B' || image[1] != 'M') return false;
  // Width, height and bit count are read at their fixed BMP offsets. A top-down bitmap stores a
  // negative height and is therefore refused.
  return read32(image + 18) == uint32_t(kPictureWidth) && read32(image + 22) == uint32_t(kPictureHeight) &&
         load16(image + 28) == 8;
}

// --- Display flag and blank -------------------------------------------------------------------

void Dd_DisplayOn() { g_DisplayOn = 1; }

void Dd_Blank() {
  // Cleared before the checks, so the display counts as off even when there is no surface to
  // blank.
  g_DisplayOn = 0;
  const bool depth8 = g_ColorDepth != 16;
  // 16-bit modes have no palette: only the 8-bit blank needs one.
  if (!g_Screen.directDraw || !g_Screen.back || !g_Screen.primary || (depth8 && !g_Screen.palette)) return;
  if (depth8) {
    blackPaletteImage();
    // The palette acts on the whole screen at once, so the change waits for the vertical blank and
    // does not fall in the middle of a frame.
    g_Screen.directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    setScreenPalette();
  }
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  if (g_Screen.back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) == DD_OK) {
    const Origin o = destinationOrigin();
    uint8_t* target = static_cast<uint8_t*>(d.lpSurface) + o.y * d.lPitch + o.x * (depth8 ? 1 : 2);
    Soft_SetTarget(target, d.lPitch);
    Soft_ClearTarget(target, d.lPitch, depth8 ? 0 : Colour16Table[0]);
    g_Screen.back->Unlock(nullptr);
  }
  // The flip comes after Unlock, since DirectDraw does not flip a locked surface.
  g_Screen.primary->Flip(nullptr, DDFLIP_WAIT);
}

// --- Pictures ----------------------------------------------------------------------------------

void Dd_LoadPictureA(const uint8_t* image, uint32_t first, uint32_t count) {
  loadPicture(0, g_Screen.pictureA, image, first, count);
}

void Dd_LoadPictureB(const uint8_t* image, uint32_t first, uint32_t count) {
  loadPicture(1, g_Screen.pictureB, image, first, count);
}

// In 8-bit mode the colours go to `store`, then to the live palette, then to the screen, before
// any pixel is drawn. This happens even with a null surface, which skips only the drawing. In
// 16-bit mode `store` is left untouched, yet it must not be null.
void Soft_DrawPicture(IDirectDrawSurface* surface, const uint8_t* image, uint32_t first, uint32_t count,
                      PaletteColour* store) {
  if (!Soft_IsPictureImage(image) || !store) return;
  const bool depth8 = g_ColorDepth != 16;
  const uint8_t* colours = image + kPictureColourTable;  // blue, green, red, reserved
  uint8_t black = kNoBlackIndex;
  if (depth8) {
    // Keeps the range inside 256 entries: first 300 becomes 256 with count 0, and first 10 with
    // count 256 is cut to 246.
    if (first > 255) first = 256;
    if (count > 256 - first) count = 256 - first;
    for (uint32_t i = 0; i < count; ++i) {
      // The file's table is read from its start whatever `first` is: with first 10, file colour 0
      // goes to entry 10.
      const uint8_t* c = colours + 4 * i;
      PaletteColour& e = store[first + i];
      e.red = c[2];
      e.green = c[1];
      e.blue = c[0];
      // When several entries are pure black, the last one is kept.
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) black = static_cast<uint8_t>(first + i);
    }
    // Blackening first means that entries below 248 outside the new range do not keep colours of
    // the previous picture.
    blackPaletteImage();
    for (uint32_t i = 0; i < count; ++i) g_LivePalette[first + i] = store[first + i];
    setScreenPalette();
  }
  if (!surface) return;
  PictureInfo info;
  pictureHeader(&info.header);
  for (int i = 0; i < 256; ++i) {
    info.colours[i] = gdi::RGBQUAD{colours[4 * i], colours[4 * i + 1], colours[4 * i + 2], 0};
  }
  void* bits = nullptr;
  gdi::HBITMAP dib = gdi::CreateDIBSection(nullptr, reinterpret_cast<const gdi::BITMAPINFO*>(&info), gdi::DIB_RGB_COLORS,
                                           &bits, nullptr, 0);
  if (dib) {
    // One copy is enough: the file and the bitmap are both bottom-up, and a row of 640 bytes is a
    // multiple of four and needs no padding.
    std::memcpy(bits, image + kPicturePixels, size_t(kPictureWidth) * kPictureHeight);
    gdi::HDC memory = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ previous = gdi::SelectObject(memory, dib);
    stretchOnto(surface, memory, Origin{0, 0});
    // GDI does not delete a bitmap that is still selected, so the old one goes back in before the
    // deletions.
    gdi::SelectObject(memory, previous);
    gdi::DeleteDC(memory);
    gdi::DeleteObject(dib);
  }
  if (!depth8) return;
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return;
  const int w = std::min(outputWidth(), static_cast<int>(d.dwWidth));
  const int h = std::min(outputHeight(), static_cast<int>(d.dwHeight));
  for (int y = 0; y < h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(d.lpSurface) + static_cast<ptrdiff_t>(y) * d.lPitch;
    for (int x = 0; x < w; ++x) {
      // Pixels of index 0 take the black entry found above, or 108 when there was none.
      if (row[x] == 0) row[x] = black;
    }
  }
  surface->Unlock(nullptr);
}

// Fades through the bitmap's own colour table, so the screen palette and the stored colours stay
// as they are. Unlike Soft_DrawPicture, it draws at the centred origin.
void Soft_DrawPictureFaded(IDirectDrawSurface* target, const uint8_t* image) {
  if (!target || !Soft_IsPictureImage(image)) return;
  PictureInfo info;
  pictureHeader(&info.header);
  const uint8_t* colours = image + kPictureColourTable;
  for (int i = 0; i < 256; ++i) {
    // The sum is limited before it is narrowed to a byte: 200 + 100 gives 255 and 20 - 50 gives 0,
    // where a plain cast would wrap.
    info.colours[i] = gdi::RGBQUAD{static_cast<uint8_t>(clamp255(colours[4 * i] + colourOffsetB)),
                                   static_cast<uint8_t>(clamp255(colours[4 * i + 1] + colourOffsetG)),
                                   static_cast<uint8_t>(clamp255(colours[4 * i + 2] + colourOffsetR)), 0};
  }
  gdi::HBITMAP bitmap = gdi::CreateDIBitmap(nullptr, &info.header, gdi::CBM_INIT, image + kPicturePixels,
                                            reinterpret_cast<const gdi::BITMAPINFO*>(&info), gdi::DIB_RGB_COLORS);
  if (!bitmap) return;
  gdi::HDC memory = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(memory, bitmap);
  stretchOnto(target, memory, destinationOrigin());
  gdi::SelectObject(memory, previous);
  gdi::DeleteDC(memory);
  gdi::DeleteObject(bitmap);
}

// --- 16-bit data and filters ----------------------------------------------------------------

void Soft_ConvertStageCells16() { convert16(g_StageScrollArea, kStageCells16); }

void Soft_ConvertSky16() {
  // The map at the front of the area holds no colours and is skipped.
  convert16(g_SkyArea + kSkyMapBytes, kSkyTexels16);
}

void Soft_ConvertTextures16() { convert16(g_TextureBuffers[0], kTextureTexels16); }

void Soft_DarkenScreen16(uint8_t* target, int32_t pitch) { filterScreen(target, pitch, DarkenTable16); }

void Soft_RedTintScreen16(uint8_t* target, int32_t pitch) { filterScreen(target, pitch, RedTintTable16); }

// --- Overlay -----------------------------------------------------------------------------------

void Soft_OverlayClear() { g_OverlayList.count = 0; }

void Soft_OverlayText(int32_t x, int32_t y, const char* text, int32_t colour) {
  OverlayItem* item = nextItem();
  if (!item) return;
  item->isText = 1;
  if (text) {
    std::strncpy(item->text, text, kOverlayTextChars - 1);
    // strncpy writes no terminator when the text fills the field, so the last character is set to
    // zero here.
    item->text[kOverlayTextChars - 1] = 0;
  }
  item->x = x;
  item->y = y;
  item->colour = kOverlayColours[colour >= 0 && colour < 8 ? colour : 7];
}

void Soft_OverlayBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  OverlayItem* item = nextItem();
  if (!item) return;
  item->x = x1;
  item->y = y1;
  item->x2 = x2;
  item->y2 = y2;
}

void Soft_OverlayDraw(plat::win::HDC dc) {
  const Origin o = destinationOrigin();
  const uint32_t w = g_DisplayOutput.width, h = g_DisplayOutput.height;
  const int s = g_RenderHiRes ? 1 : 0;
  for (int i = 0; i < g_OverlayList.count; ++i) {
    const OverlayItem& item = g_OverlayList.item[i];
    if (item.isText) {
      gdi::SetTextColor(dc, item.colour);
      // Positions are cells of a 35 x 15 grid: at 640 x 480, cell 7, 3 lies at pixel 128, 96.
      gdi::TextOutA(dc, o.x + static_cast<int>(uint32_t(item.x) * w / 35), o.y + static_cast<int>(uint32_t(item.y) * h / 15),
                    item.text, static_cast<int>(std::strlen(item.text)));
      continue;
    }
    // Grid units in unsigned arithmetic.
    const int left = o.x + static_cast<int>(uint32_t(item.x) * w / 35) - s - 1;
    // The far corner is inclusive, hence the + 1: at 640 pixels in high resolution, cells 7 to 13
    // span x 126 to 254.
    const int right = o.x + static_cast<int>((uint32_t(item.x2) + 1) * w / 35) - s - 1;
    const int top = o.y + static_cast<int>(uint32_t(item.y) * h / 15);
    const int bottom = o.y + static_cast<int>((uint32_t(item.y2) + 1) * h / 15);
    const plat::win::POINT corners[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    // Polyline does not close a figure, so the first corner is repeated as the fifth point.
    gdi::Polyline(dc, corners, 5);
  }
}

// --- Block copies --------------------------------------------------------------------------------

void Blk_Copy(const void* source, void* destination, uint32_t count) {
  if (!count || !source || !destination) return;
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  const uintptr_t f = reinterpret_cast<uintptr_t>(from), t = reinterpret_cast<uintptr_t>(to);
  // Only a destination that starts inside the source needs the byte loop. Copying 6 bytes from
  // "AB" to the place 2 bytes further on gives "ABABABAB", where memmove would keep the old bytes
  // and not repeat the pair.
  if (t <= f || t - f >= count) {
    std::memmove(to, from, count);
    return;
  }
  // The destination starts inside the source: ascending order repeats the bytes.
  for (uint32_t i = 0; i < count; ++i) to[i] = from[i];
}

// The mode is ignored; the copy is the same for each value.
void Blk_CopyWithMode(const void* source, void* destination, uint32_t count, uint32_t) {
  Blk_Copy(source, destination, count);
}

// Blk_Copy has finished by the time it returns, so there is nothing to wait for.
void Blk_WaitCopy() {}

}  // namespace lorv
