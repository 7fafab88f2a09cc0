// Backdrops and pictures: BMP loading into DIB sections, their upload into the
// work and strip surfaces, the per-frame blits and fills, and the screen capture.
#include "arena/display/backdrop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "arena/display/display.h"
#include "arena/display/palette.h"
#include "arena/shell/state.h"
#include "platform/gdi/gdi.h"
#include "platform/win/kernel.h"

namespace arena {

using namespace plat::ddraw;
namespace gdi = plat::gdi;
using plat::win::DWORD;
using plat::win::HANDLE;
using plat::win::HBITMAP;
using plat::win::HRESULT;

// Both colours are palette indices, not RGB values: Bmp_LoadPanorama takes them from the picture's
// own pixel bytes, and Bkd_DrawPanorama passes them to fillBack for the screen rows that the
// panorama leaves uncovered.
uint32_t g_SkyColour = 0;
uint32_t g_FloorColour = 0;
// Points into the memory of the DIB section loaded last. That memory belongs to the bitmap, so the
// pointer is good only until the bitmap is deleted; read it straight after a successful load.
uint8_t* g_LastLoadedPixels = nullptr;

namespace {

constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);  // E_FAIL
constexpr uint32_t kLogoBackground = 147;

// The row is chosen by g_LowResolution (0 huge, 1 big) and the column by stage index 0 to 9.
// Stages 0 and 1 share a picture, and so do 8 and 9.
const char* const kPanoramaFiles[2][10] = {
    {"st1_huge.bmp", "st1_huge.bmp", "st2_huge.bmp", "st3_huge.bmp", "st4_huge.bmp", "st5_huge.bmp", "st6_huge.bmp",
     "st7_huge.bmp", "st8_huge.bmp", "st8_huge.bmp"},
    {"st1_big.bmp", "st1_big.bmp", "st2_big.bmp", "st3_big.bmp", "st4_big.bmp", "st5_big.bmp", "st6_big.bmp",
     "st7_big.bmp", "st8_big.bmp", "st8_big.bmp"},
};
const char* const kFighterBackdrops[9] = {"renko_bk.bmp", "vun_bk.bmp",  "osk_bk.bmp",   "tavo_bk.bmp", "holg_bk.bmp",
                                          "siro_bk.bmp",  "linn_bk.bmp", "dorin_bk.bmp", "zekr_bk.bmp"};
constexpr char kTitlePicture[] = "title_eg.bmp";

// The sizes of the DIB sections loaded lately (a stretch of "the picture's own"
// size needs them).
struct PictureSize {
  HBITMAP bitmap;
  int width;
  int height;
};
// A ring of eight: the ninth different bitmap overwrites the oldest entry. Entries stay behind
// when their bitmap is deleted, so finding one here does not prove that the bitmap still exists.
PictureSize g_sizes[8];
int g_nextSize = 0;

void rememberSize(HBITMAP b, int w, int h) {
  // GDI can hand out the handle value of a deleted bitmap again. The old entry is therefore
  // updated in place; a second entry would leave sizeOf finding the stale size first.
  for (PictureSize& s : g_sizes) {
    if (s.bitmap == b) {
      s.width = w;
      s.height = h;
      return;
    }
  }
  g_sizes[g_nextSize] = PictureSize{b, w, h};
  g_nextSize = (g_nextSize + 1) % 8;
}

bool sizeOf(HBITMAP b, int* w, int* h) {
  for (const PictureSize& s : g_sizes) {
    if (s.bitmap == b) {
      *w = s.width;
      *h = s.height;
      return true;
    }
  }
  // The outputs are left untouched for an unknown bitmap, so callers set them to 0 beforehand.
  return false;
}

void deleteBitmap(int index) {
  if (g_PictureBitmaps[index]) gdi::DeleteObject(g_PictureBitmaps[index]);
  // Clearing the slot makes a second delete harmless and lets the upload code test for a missing
  // picture.
  g_PictureBitmaps[index] = nullptr;
}

// Loads a file into one of the slot bitmaps, after deleting what it held.
bool loadInto(int index, const char* name) {
  // The old picture goes first, so a failed load leaves the slot empty rather than holding the
  // previous picture.
  deleteBitmap(index);
  g_PictureBitmaps[index] = Bmp_LoadDibSection(name);
  return g_PictureBitmaps[index] != nullptr;
}

// Palette entries 10-245 from a table.
void setPalette(const PALETTEENTRY* table) {
  // 236 entries from 10 end at 245. The ten at each end of the palette are the ones Windows keeps
  // for its system colours, so they are not sent.
  if (g_DisplayPaletteObject) g_DisplayPaletteObject->SetEntries(0, 10, 236, &table[10]);
}

void fillBack(int left, int top, int right, int bottom, uint32_t colour) {
  // Right and bottom are exclusive. Callers may pass a strip that has shrunk to nothing, for
  // example when the panorama reaches the last screen row, and that draws nothing.
  if (!g_BackSurface || left >= right || top >= bottom) return;
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  RECT r{left, top, right, bottom};
  g_BackSurface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void fillWhole(IDirectDrawSurface* surface, uint32_t colour) {
  if (!surface) return;
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void copyWorkToBack() {
  // The work surface keeps the uploaded picture between frames, so each later frame needs only
  // this copy and not the GDI stretch.
  if (g_BackSurface && g_WorkSurface) g_BackSurface->BltFast(0, 0, g_WorkSurface, nullptr, DDBLTFAST_WAIT);
}

// The panorama size of the display mode.
int panoramaWidth() { return g_DisplayWidth == 320 ? kPanoramaWidthHigh / 2 : kPanoramaWidthHigh; }
int panoramaHeight() { return g_DisplayWidth == 320 ? kPanoramaHeightHigh / 2 : kPanoramaHeightHigh; }
// Heading units in one full turn. Both modes come out at 1.25 pixels per unit: 4 x 640 / 2048 and
// 4 x 320 / 1024.
int32_t turnLength() { return g_DisplayWidth == 320 ? 1024 : 2048; }

// Heading x as an offset into the four strips (0 to 4w - 1); divisions truncate.
int32_t stripOffset(int32_t heading, int32_t extra) {
  const int64_t w = g_DisplayWidth;
  // The product is taken in 64 bits so that a large heading cannot overflow. At width 640, heading
  // 512 gives 640 x 512 x 4 / 2048 = 640, the first column of strip 1.
  int64_t o = (w * heading * 4 / turnLength() + extra) % (4 * w);
  // The remainder keeps the sign of a negative heading. At width 640, heading -1 gives -2560 /
  // 2048 = -1, which becomes 2559, the last column of strip 3.
  if (o < 0) o += 4 * w;
  return static_cast<int32_t>(o);
}

// Band rows of the strips from offset o to the back surface at x = 0.
void copyBand(int32_t o, int sourceRow, int screenRow, int rows) {
  const int w = g_DisplayWidth;
  if (rows <= 0 || !g_BackSurface) return;
  // Each strip is one display width wide, so a view touches at most two. With w = 640 and o = 700,
  // k = 1 and r = 60: columns 60-639 of strip 1 go to x = 0, then columns 0-59 of strip 2 go to x
  // = 580.
  const int k = o / w, r = o % w;
  RECT a{r, sourceRow, w, sourceRow + rows};
  if (g_PanoramaStrips[k]) g_BackSurface->BltFast(0, static_cast<DWORD>(screenRow), g_PanoramaStrips[k], &a, DDBLTFAST_WAIT);
  // With r = 0 a single strip fills the width. The remainder by 4 joins strip 3 back to strip 0,
  // which closes the circle.
  if (r != 0 && g_PanoramaStrips[(k + 1) % 4]) {
    RECT b{0, sourceRow, r, sourceRow + rows};
    g_BackSurface->BltFast(static_cast<DWORD>(w - r), static_cast<DWORD>(screenRow), g_PanoramaStrips[(k + 1) % 4], &b,
                           DDBLTFAST_WAIT);
  }
}

// The picture's four quarters over the four strip surfaces.
void uploadQuarters(HBITMAP picture) {
  const int quarter = panoramaWidth() / 4, height = panoramaHeight();
  for (int k = 0; k < kPanoramaStripCount; ++k) {
    // Each quarter is stretched over its whole strip surface, so the picture need not be exactly
    // four displays wide.
    Bmp_StretchToSurface(g_PanoramaStrips[k], picture, k * quarter, 0, quarter, height);
  }
}

bool openRead(const char* name, HANDLE* file) {
  *file = plat::win::CreateFileA(name, plat::win::GENERIC_READ, plat::win::FILE_SHARE_READ, nullptr,
                                 plat::win::OPEN_EXISTING, plat::win::FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // On false there is no handle to close.
  return *file != plat::win::INVALID_HANDLE_VALUE && *file != nullptr;
}

bool readAll(HANDLE file, void* into, DWORD bytes) {
  DWORD got = 0;
  // ReadFile also succeeds at the end of a file with fewer bytes, so the count must be compared to
  // catch a truncated picture.
  return plat::win::ReadFile(file, into, bytes, &got, nullptr) && got == bytes;
}

// The capture's pixel rows (the largest display).
uint8_t g_captureRows[640 * 480];

}  // namespace

// --- Loading ---------------------------------------------------------------------------------

HBITMAP Bmp_LoadDibSection(const char* fileName) {
  // Returns a bitmap that the caller owns and must delete, or null. The checks run in file order
  // through ok: once one fails, the later reads are skipped and control falls to the shared
  // clean-up at the end.
  HANDLE file;
  if (!openRead(fileName, &file)) return nullptr;
  gdi::BITMAPFILEHEADER fileHeader;
  // CreateDIBSection expects the colour table directly behind the header, so both sit in one
  // struct. Clearing it first leaves colours that the file does not supply black.
  struct {
    gdi::BITMAPINFOHEADER header;
    gdi::RGBQUAD colours[256];
  } info;
  std::memset(&info, 0, sizeof info);
  HBITMAP bitmap = nullptr;
  bool ok = readAll(file, &fileHeader, sizeof fileHeader) && fileHeader.bfType == 0x4D42;  // "BM"
  ok = ok && readAll(file, &info.header, sizeof info.header) && info.header.biSize == 40;
  // A picture whose size cannot be worked out (no pixel width, a bit count no BMP
  // has, more bytes than can be counted) is no picture.
  ok = ok && info.header.biWidth > 0 && info.header.biBitCount >= 1 && info.header.biBitCount <= 32;
  if (ok) {
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels of 8 bits are 80 bits, (80 + 31) /
    // 32 = 3 words, 12 bytes.
    const int64_t rowBytes = ((int64_t(info.header.biBitCount) * info.header.biWidth + 31) / 32) * 4;
    // A negative height marks a top-down picture. Widening before abs keeps the lowest 32-bit
    // value from overflowing.
    const int64_t rows = std::abs(int64_t(info.header.biHeight));
    // Dividing the limit instead of multiplying the size avoids an overflow in the test itself;
    // the zero test comes first to keep the division valid.
    ok = rows == 0 || rowBytes <= INT32_MAX / rows;
  }
  if (ok) {
    gdi::BITMAPINFOHEADER& h = info.header;
    DWORD colours = h.biClrUsed;
    // A count of 0 means the full table for the bit depth, for example 16 colours at 4 bits.
    if (colours == 0 && h.biBitCount <= 8) colours = 1u << h.biBitCount;
    // No more colours than the table can hold.
    DWORD most = h.biBitCount <= 8 ? (1u << h.biBitCount) : 256;
    colours = std::min<DWORD>(colours, most);
    // The limited count is written back because GDI reads it from this header when it builds the
    // section.
    h.biClrUsed = colours;
    int64_t rowBytes = ((int64_t(h.biBitCount) * h.biWidth + 31) / 32) * 4;
    int64_t dibBytes = rowBytes * std::abs(int64_t(h.biHeight));
    // The header may give 0 as the image size of an uncompressed picture; the computed size then
    // stands in.
    int64_t imageBytes = h.biSizeImage ? int64_t(h.biSizeImage) : dibBytes;
    ok = colours == 0 || readAll(file, info.colours, colours * 4);
    void* pixels = nullptr;
    if (ok) {
      plat::win::HDC dc = gdi::GetDC(g_MainWindow);
      bitmap = gdi::CreateDIBSection(dc, reinterpret_cast<gdi::BITMAPINFO*>(&info), gdi::DIB_RGB_COLORS, &pixels,
                                     nullptr, 0);
      gdi::ReleaseDC(g_MainWindow, dc);
      ok = bitmap != nullptr && pixels != nullptr;
    }
    if (ok) {
      g_LastLoadedPixels = static_cast<uint8_t*>(pixels);
      // No more pixel bytes than the DIB section holds.
      DWORD bytes = static_cast<DWORD>(std::min(imageBytes, dibBytes));
      // The pixels start where the file header says, which need not be right behind the colours
      // just read.
      ok = plat::win::SetFilePointer(file, static_cast<plat::win::LONG>(fileHeader.bfOffBits), nullptr,
                                     plat::win::FILE_BEGIN) != plat::win::INVALID_SET_FILE_POINTER &&
           readAll(file, pixels, bytes);
      // The size is recorded only for a fully read picture, as Bmp_StretchToSurface and
      // Bmp_LoadPanorama look it up later.
      if (ok) rememberSize(bitmap, h.biWidth, static_cast<int>(std::abs(int64_t(h.biHeight))));
    }
  }
  plat::win::CloseHandle(file);
  if (!ok) {
    if (bitmap) gdi::DeleteObject(bitmap);
    // The pixel memory went with the bitmap, so the pointer set above must not outlive it.
    g_LastLoadedPixels = nullptr;
    return nullptr;
  }
  return bitmap;
}

// Scales a part of the picture over the whole surface. A source width or height of 0 means the
// picture's own, taken from the remembered sizes. A null surface or picture returns kFail before
// anything is touched, so callers can pass an empty slot.
HRESULT Bmp_StretchToSurface(IDirectDrawSurface* surface, HBITMAP picture, int sourceX, int sourceY, int sourceWidth,
                             int sourceHeight) {
  if (!surface || !picture) return kFail;
  // A DirectDraw surface can lose its memory, for instance on a mode switch, and must be restored
  // before it can be drawn on.
  surface->Restore();
  int ownWidth = 0, ownHeight = 0;
  sizeOf(picture, &ownWidth, &ownHeight);
  if (sourceWidth == 0) sourceWidth = ownWidth;
  if (sourceHeight == 0) sourceHeight = ownHeight;
  plat::win::HDC memory = gdi::CreateCompatibleDC(nullptr);
  plat::win::HGDIOBJ old = gdi::SelectObject(memory, picture);
  plat::win::HDC target = nullptr;
  HRESULT hr = surface->GetDC(&target);
  if (hr == DD_OK) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    surface->GetSurfaceDesc(&d);
    // This mode drops surplus pixels instead of combining them, so palette indices are not mixed
    // into unrelated colours.
    gdi::SetStretchBltMode(target, gdi::COLORONCOLOR);
    gdi::StretchBlt(target, 0, 0, static_cast<int>(d.dwWidth), static_cast<int>(d.dwHeight), memory, sourceX, sourceY,
                    sourceWidth, sourceHeight, gdi::SRCCOPY);
    // The surface stays locked while its DC is out, so it must be given back before any blit uses
    // the surface.
    surface->ReleaseDC(target);
  }
  // The picture must be out of the DC before a caller deletes it: GDI does not delete a bitmap
  // that is still selected.
  gdi::SelectObject(memory, old);
  gdi::DeleteDC(memory);
  return hr;
}

// Prepares the palette, the bitmap and the two fill colours but touches no surface. The pending
// flag makes the next Bkd_DrawPanorama that is not held do the upload, so palette and picture
// change together.
int Bmp_LoadPanorama(const char* fileName) {
  if (Pal_ReadBmpColourTable(BackdropPalette, fileName)) {
    // Only entries 54-117 are the backdrop's.
    for (int i = 10; i <= 53; ++i) BackdropPalette[i] = PALETTEENTRY{0, 0, 0, BackdropPalette[i].peFlags};
    for (int i = 118; i <= 245; ++i) BackdropPalette[i] = PALETTEENTRY{0, 0, 0, BackdropPalette[i].peFlags};
  }
  if (!loadInto(kBitmapPanorama, fileName)) return 0;
  int w = 0, h = 0;
  sizeOf(g_PictureBitmaps[kBitmapPanorama], &w, &h);
  const int64_t bytes = ((int64_t(w) * 8 + 31) / 32) * 4 * h;
  // In a bottom-up 8-bit picture the first byte is the bottom left pixel, hence the floor, and the
  // last byte ends the top row, hence the sky.
  g_FloorColour = g_LastLoadedPixels[0];
  g_SkyColour = g_LastLoadedPixels[bytes > 0 ? bytes - 1 : 0];
  g_PicturePending[kPicturePanorama] = 1;
  return 1;
}

int Bmp_LoadStageBackdrop(int index) {
  if (index < 0 || index > 9) return 0;
  return Bmp_LoadPanorama(kPanoramaFiles[g_LowResolution ? 1 : 0][index]);
}

// Commands 40006 to 40015 select stages 0 to 9; other commands fail the range check and return 0.
int Bmp_LoadBackgroundChoice(int command) { return Bmp_LoadStageBackdrop(command - 40006); }

// Request 1 loads the picture of the fighter in g_PictureRequestIndex, request 2 the title
// picture; other values load nothing.
int Bmp_LoadRequestedPicture() {
  const char* name = nullptr;
  if (g_PictureRequest == 1 && g_PictureRequestIndex < 9) name = kFighterBackdrops[g_PictureRequestIndex];
  if (g_PictureRequest == 2) name = kTitlePicture;
  bool loaded = false;
  if (name) {
    Pal_ReadBmpColourTable(PicturePalette, name);
    loaded = loadInto(kBitmapFull, name);
  }
  // The request is cleared even when the load failed, so a missing file is not tried again on each
  // call.
  g_PictureRequest = 0;
  if (!loaded) return 0;
  g_PicturePending[kPictureFull] = 1;
  // While this is set, Bkd_DrawPanorama leaves the back surface alone, so the panorama does not
  // cover the picture.
  g_BackdropRedraw = 1;
  return 1;
}

int Bmp_LoadTitlePicture() {
  Pal_ReadBmpColourTable(PicturePalette, kTitlePicture);
  if (!loadInto(kBitmapFull, kTitlePicture)) return 0;
  g_PicturePending[kPictureFull] = 1;
  return 1;
}

// Reads no colour table: Bkd_ShowPicture will show this picture with whatever PicturePalette holds
// at that time.
int Bmp_LoadDanScreen() {
  if (!loadInto(kBitmapFull, "daniscr.bmp")) return 0;
  g_PicturePending[kPictureFull] = 1;
  return 1;
}

namespace {

int loadLogo(const char* name) {
  Pal_ReadBmpColourTable(LogoPalette, name);
  if (!loadInto(kBitmapLogo, name)) return 0;
  g_PicturePending[kPictureLogo] = 1;
  return 1;
}

}  // namespace

int Bmp_LoadMakerLogo() { return loadLogo("zelk.bmp"); }
int Bmp_LoadStudioLogo() { return loadLogo("kr7.bmp"); }

int Bmp_LoadSelectPictures() {
  Pal_ReadBmpColourTable(SelectPalette, "bankin.bmp");
  bool picture = loadInto(kBitmapSelect, "bankin.bmp");
  bool sky = loadInto(kBitmapSelectSky, g_DisplayWidth == 320 ? "backsky.bmp" : "backsky2.bmp");
  // One file is enough to set the flag, since the upload copes with an empty slot. The result
  // reports the sky alone.
  if (picture || sky) g_PicturePending[kPictureSelect] = 1;
  return sky ? 1 : 0;
}

// Unlike the other loaders this one uploads at once and uses neither a slot nor a pending flag, so
// the caller needs a live work surface. Later calls of the show functions then copy the new
// picture.
int Bmp_LoadTeamBattlePicture() {
  PALETTEENTRY colours[256];
  if (Pal_ReadBmpColourTable(colours, "t_b_col.bmp")) {
    // Only entries 10-235 are replaced; 236-245 keep the select screen's colours and are sent
    // along with them.
    for (int i = 10; i <= 235; ++i) SelectPalette[i] = colours[i];
    setPalette(SelectPalette);
  }
  HBITMAP picture = Bmp_LoadDibSection("bankin_t.bmp");
  if (!picture) return 0;
  Bmp_StretchToSurface(g_WorkSurface, picture, 0, 0, 0, 0);
  gdi::DeleteObject(picture);
  return 1;
}

// --- Per-frame blits ----------------------------------------------------------------------------

void Bkd_ShowPicture() {
  // The first call after a load sends the palette and uploads the picture; the bitmap can then go,
  // because the work surface holds the pixels from here on.
  if (g_PicturePending[kPictureFull]) {
    setPalette(PicturePalette);
    Bmp_StretchToSurface(g_WorkSurface, g_PictureBitmaps[kBitmapFull], 0, 0, 0, 0);
    deleteBitmap(kBitmapFull);
    g_PicturePending[kPictureFull] = 0;
  }
  copyWorkToBack();
}

void Bkd_ShowPicture2() { Bkd_ShowPicture(); }

void Bkd_ShowLogo() {
  if (g_PicturePending[kPictureLogo]) {
    // This frame shows nothing new.
    setPalette(LogoPalette);
    Bmp_StretchToSurface(g_WorkSurface, g_PictureBitmaps[kBitmapLogo], 0, 0, 0, 0);
    deleteBitmap(kBitmapLogo);
    g_PicturePending[kPictureLogo] = 0;
    return;
  }
  copyWorkToBack();
}

void Bkd_ShowSelectPicture() {
  if (g_PicturePending[kPictureSelect]) {
    setPalette(SelectPalette);
    Bmp_StretchToSurface(g_WorkSurface, g_PictureBitmaps[kBitmapSelect], 0, 0, 0, 0);
    deleteBitmap(kBitmapSelect);
    // The sky replaces the stage panorama in the strips, so the stage picture has to be loaded
    // again before it can be drawn.
    if (g_PictureBitmaps[kBitmapSelectSky]) uploadQuarters(g_PictureBitmaps[kBitmapSelectSky]);
    deleteBitmap(kBitmapSelectSky);
    // The last stage's fill colours do not belong to this sky, so both become index 0.
    g_SkyColour = 0;
    g_FloorColour = 0;
    g_PicturePending[kPictureSelect] = 0;
  }
  copyWorkToBack();
}

// Pitch is the screen row of the panorama's top edge. Above 0 it moves the picture down and sky
// fills the gap above it; below 0 the top rows are cut off and floor fills the space underneath.
int Bkd_DrawPanorama(int32_t heading, int32_t pitch) {
  if (g_PicturePending[kPicturePanorama]) {
    // While held, the flag and the bitmap stay as they are, so the upload happens on the first
    // call after the hold ends.
    if (g_PanoramaHold) return 1;
    setPalette(BackdropPalette);
    uploadQuarters(g_PictureBitmaps[kBitmapPanorama]);
    deleteBitmap(kBitmapPanorama);
    g_PicturePending[kPicturePanorama] = 0;
  }
  if (g_BackdropRedraw) return 1;
  const int h = g_DisplayHeight;
  const int band = panoramaHeight();   // B
  const int height = panoramaHeight();  // H
  const int32_t o = stripOffset(heading, 0);
  const int y = pitch;
  if (y > 0) {
    // Suppose a display of 480 rows and a panorama of 300. Pitch 100 shows the whole band on rows
    // 100-399 and floor on 400-479; pitch 250 leaves room for 230 rows only and needs no floor.
    if (y < h - band) {
      copyBand(o, 0, y, band);
      fillBack(0, height + y, g_DisplayWidth, h, g_FloorColour);
    } else {
      copyBand(o, 0, y, h - y);
    }
    // A pitch beyond the display height gives a sky-only screen: copyBand gets no rows, and the
    // fill is limited to the display.
    fillBack(0, 0, g_DisplayWidth, std::min(y, h), g_SkyColour);
  } else {
    const int first = -y;
    const int end = std::min(band - y, height);
    // With the same sizes, pitch -60 copies source rows 60-299 to screen rows 0-239, and floor
    // fills 240-479. At pitch -400 the row count is negative, so nothing is copied and floor
    // starts at row 0.
    copyBand(o, first, 0, end - first);
    if (band - y > height) fillBack(0, std::max(height + y, 0), g_DisplayWidth, h, g_FloorColour);
  }
  return 1;
}

void Bkd_DrawPanoramaWindow(int32_t heading, int32_t pitch, int window) {
  if (!g_BackSurface || (window != 0 && window != 1)) return;
  const bool low = g_DisplayWidth == 320;
  const int ww = low ? 105 : 210, wh = low ? 111 : 222;
  const int wx = window == 0 ? (low ? 28 : 56) : (low ? 187 : 374);
  const int wy = low ? 44 : 88;
  const int w = g_DisplayWidth;
  // Adding the window's left edge makes it show the columns that the full-screen panorama would
  // have at that place.
  const int32_t o = stripOffset(heading, wx);
  // Window-height source rows from row 48 - y, inside the strips.
  int sourceRow = 48 - pitch, screenRow = wy, rows = wh;
  // Rows above the picture are skipped, not drawn: in the large mode pitch 60 gives source row
  // -12, so the copy starts at screen row 100 instead of 88 with 210 rows instead of 222.
  if (sourceRow < 0) {
    screenRow -= sourceRow;
    rows += sourceRow;
    sourceRow = 0;
  }
  rows = std::min(rows, panoramaHeight() - sourceRow);
  if (rows <= 0) return;
  const int k = o / w, r = o % w;
  // Columns left in the first strip. With w = 640 and r = 500, 140 come from strip k and the other
  // 70 from the next one, placed at wx + 140.
  const int first = std::min(ww, w - r);
  RECT a{r, sourceRow, r + first, sourceRow + rows};
  if (g_PanoramaStrips[k]) {
    g_BackSurface->BltFast(static_cast<DWORD>(wx), static_cast<DWORD>(screenRow), g_PanoramaStrips[k], &a,
                           DDBLTFAST_WAIT);
  }
  if (first < ww && g_PanoramaStrips[(k + 1) % 4]) {
    RECT b{0, sourceRow, ww - first, sourceRow + rows};
    g_BackSurface->BltFast(static_cast<DWORD>(wx + first), static_cast<DWORD>(screenRow), g_PanoramaStrips[(k + 1) % 4],
                           &b, DDBLTFAST_WAIT);
  }
}

void Bkd_ClearScreen() { fillWhole(g_BackSurface, 0); }

void Bkd_FillLogoBackground() { fillWhole(g_BackSurface, kLogoBackground); }

void Bkd_ClearBothBuffers() {
  // The display is always full screen: both buffers of the chain are cleared.
  fillWhole(g_BackSurface, 0);
  // The flip brings the other buffer to the back, so the same fill before and after it reaches
  // both.
  if (g_PrimarySurface) g_PrimarySurface->Flip(nullptr, DDFLIP_WAIT);
  fillWhole(g_BackSurface, 0);
}

// --- Capture ------------------------------------------------------------------------------------

void Bmp_CaptureScreen() {
  const int w = g_DisplayWidth, h = g_DisplayHeight;
  // The row buffer is fixed at 640 x 480 bytes, so a larger display is refused before anything is
  // copied.
  if (!g_PrimarySurface || w <= 0 || h <= 0 || w * h > static_cast<int>(sizeof g_captureRows)) return;
  PALETTEENTRY entries[256];
  std::memset(entries, 0, sizeof entries);
  if (g_DisplayPaletteObject) g_DisplayPaletteObject->GetEntries(0, 0, 256, entries);
  gdi::RGBQUAD table[256];
  // Palette entries run red, green, blue, but a BMP colour table stores blue first.
  for (int i = 0; i < 256; ++i) table[i] = gdi::RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};

  gdi::BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;
  // 1078 is 14 bytes of file header, 40 of info header and 256 x 4 of colours. Rows are stored w
  // bytes apart without padding, which suits widths divisible by 4 such as 320 and 640.
  fileHeader.bfSize = static_cast<DWORD>(w * h + 1078);
  fileHeader.bfOffBits = 1078;
  gdi::BITMAPINFOHEADER info{};
  info.biSize = 40;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 8;
  info.biCompression = gdi::BI_RGB;
  info.biSizeImage = static_cast<DWORD>(w * h);

  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  if (g_PrimarySurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return;
  const auto* surface = static_cast<const uint8_t*>(d.lpSurface);
  const int rowBytes = std::min<int>(w, static_cast<int>(d.dwWidth));
  const int surfaceRows = static_cast<int>(d.dwHeight);
  // File row i (bottom-up) holds screen row h-1-i; screen rows that the surface
  // does not have (a surface shorter than the display mode) stay black.
  std::memset(g_captureRows, 0, static_cast<size_t>(w) * h);
  for (int i = 0; i < h; ++i) {
    const int screenRow = h - 1 - i;
    if (screenRow >= surfaceRows) continue;
    // The source steps by the surface's pitch, which can be larger than its width; the destination
    // steps by w.
    std::memcpy(g_captureRows + static_cast<size_t>(i) * w, surface + static_cast<ptrdiff_t>(screenRow) * d.lPitch,
                static_cast<size_t>(rowBytes));
  }
  // The surface is locked only for the copy; the slower file writing comes after the unlock.
  g_PrimarySurface->Unlock(nullptr);

  HANDLE file = plat::win::CreateFileA("kvpcr.bmp", plat::win::GENERIC_WRITE, 0, nullptr, plat::win::CREATE_ALWAYS,
                                       plat::win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == plat::win::INVALID_HANDLE_VALUE || file == nullptr) return;
  DWORD written = 0;
  // The chain stops at the first write that fails, so no later part lands at the wrong offset.
  bool ok = plat::win::WriteFile(file, &fileHeader, sizeof fileHeader, &written, nullptr) &&
            plat::win::WriteFile(file, &info, sizeof info, &written, nullptr) &&
            plat::win::WriteFile(file, table, sizeof table, &written, nullptr) &&
            plat::win::WriteFile(file, g_captureRows, static_cast<DWORD>(w * h), &written, nullptr);
  (void)ok;  // a failed write ends the capture
  plat::win::CloseHandle(file);
}

// Clears only this bookkeeping; the slot bitmaps and pending flags are left as they are.
void Bkd_ResetForTests() {
  g_SkyColour = 0;
  g_FloorColour = 0;
  g_LastLoadedPixels = nullptr;
  for (PictureSize& s : g_sizes) s = PictureSize{nullptr, 0, 0};
  g_nextSize = 0;
}

}  // namespace arena
