/*
 * Draws the cell planes, the queued screen pictures and the players' sights as quads on the
 * output. For a plane, the public draw functions gather the registers into an NvPlaneInput, and
 * Nvbg_DrawPlaneCore walks the map entry by entry, turning each into a quad with its own palette
 * copy. The blank-cell maps are built separately by the Nvbg_MarkBlankCells functions and only
 * read while drawing, so they must be rebuilt when the patterns change. The chip colours and the
 * cell palette are shared scratch tables, so one plane must be finished before the next starts.
 */
#include "lorvantis/nv1/planes.h"

#include <cstring>
#include <initializer_list>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/setups.h"
#include "lorvantis/nv1/sprite.h"
#include "lorvantis/nv1/textcells.h"

namespace lorv {

uint8_t g_BlankCellMaps[4][kBlankCellCount];
NvPlane3Registers g_NvPlane3 = {};
ScreenPicture g_ScreenPictures[kScreenPictures];
int32_t g_ScreenPictureCount = 0;
int32_t g_NvSightBlink[2] = {0, 0};

namespace {

// Colour RAM in the chip's form, taken once per plane draw.
uint16_t g_ChipColours[kPaletteRamColours];
// A palette the cell writers may change while they run (entry 0).
uint16_t g_CellPalette[256];

// Swaps red and blue, leaves green in place and sets bit 15. Console red 0x001F becomes 0xFC00,
// and console blue 0x7C00 becomes 0x801F.
void takeColourRam() {
  for (int i = 0; i < kPaletteRamColours; ++i) {
    const uint16_t c = g_PaletteRam.colours[i];
    g_ChipColours[i] = static_cast<uint16_t>(0x8000 | ((c & 31) << 10) | (c & 0x3E0) | ((c >> 10) & 31));
  }
}

// The 32-byte units of the pattern areas this build knows, so that no character
// number reads past its area.
uint32_t patternBytesOf(const void* base) {
  const auto* b = static_cast<const uint8_t*>(base);
  struct Area {
    const uint8_t* start;
    uint32_t bytes;
  };
  const Area areas[] = {{g_CellPlanePatterns, kPlanePatternBytes},
                        {g_NvPatternArea, kNvPatternBytes},
                        {g_NvPictureArea, kNvPictureAreaBytes}};
  // A base inside an area gets only the bytes from there to the area's end. A pointer outside all
  // three areas gets 0, which makes the renderer skip every cell and markBlank mark none as blank.
  for (const Area& a : areas) {
    if (b >= a.start && b < a.start + a.bytes) return static_cast<uint32_t>(a.start + a.bytes - b);
  }
  return 0;
}

const void* const* pagesOf(const PlaneRegisters& r) { return r.mapPages; }

// One picture per player: a letter selects one of that picture's three shades and a dot is a
// transparent texel. Each row must have 16 characters from this set, since makeSights uses the
// letter as an index.
constexpr const char* kSightRows[2][16] = {
    {"acc....cc....cca", "c......bb......c", "c....bbcbbb....c", "...cbc.bc.cbc...", "...b...cb...b...",
     "..bc...bb...cb..", "..b....cc....b..", "cbbcbbc..cbcbcbc", "cbcbcbc..cbbcbbc", "..b....cc....b..",
     "..bc...bb...cb..", "...b...cb...b...", "...cbc.bc.cbc...", "c....bbbbbb....c", "c......bb......c",
     "acc....cc....cca"},
    {"bcc....cc....ccb", "c......aa......c", "c....aacaaa....c", "...cac.ac.cac...", "...a...ca...a...",
     "..ac...aa...ca..", "..a....cc....a..", "caacaac..cacacac", "cacacac..caacaac", "..a....cc....a..",
     "..ac...aa...ca..", "...a...ca...a...", "...cac.ac.cac...", "c....aaaaaa....c", "c......aa......c",
     "bcc....cc....ccb"}};

struct SightImages {
  uint16_t texels[2][256];
};
constexpr SightImages makeSights() {
  SightImages s{};
  const uint16_t shades[2][3] = {{0x821F, 0xA01F, 0xC21F}, {0xFC00, 0xFC10, 0xFC1F}};
  for (int p = 0; p < 2; ++p) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const char ch = kSightRows[p][y][x];
        // 'a' minus 'a' is 0, so the first texel of picture 0 becomes 0x821F. The shades all have
        // bit 15 set, so none can be mistaken for the transparent 0.
        s.texels[p][16 * y + x] = ch == '.' ? 0 : shades[p][ch - 'a'];
      }
    }
  }
  return s;
}
constexpr SightImages kSights = makeSights();

void shade(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Corner order is top left, bottom left, top right, bottom right, as for the other quads here.
  const NvCorners k = {Nv_Point(x0, y0), Nv_Point(x0, y1), Nv_Point(x1, y0), Nv_Point(x1, y1)};
  Nvd_SolidQuad4(k, 0x8000, 0x3800);
}

// The shade of a code over the cell's rectangle; true when the cell is drawn after it.
bool shadeFor(uint8_t code, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Partial shades cover about two thirds of the cell. For a cell from x 0 to 24, tx is 8, so code
  // 64 darkens 8 to 24 and code 80 darkens 0 to 16.
  const int32_t ty = (y1 - y0) / 3, tx = (x1 - x0) / 3;
  // Codes 16, 32 and 48 shade and then let the cell be drawn; the same code plus 1 marks a blank
  // cell, where the shade is all there is. kCellBlank falls to the default: no shade, no cell.
  switch (code) {
    case 0: return true;
    case 16: shade(x0, y0, x1, y1); return true;
    case 17: shade(x0, y0, x1, y1); return false;
    case 32: shade(x0, y0 + ty, x1, y1); return true;
    case 33: shade(x0, y0 + ty, x1, y1); return false;
    case 48: shade(x0, y0, x1, y1 - ty); return true;
    case 49: shade(x0, y0, x1, y1 - ty); return false;
    case 64: shade(x0 + tx, y0, x1, y1); return true;
    case 80: shade(x0, y0, x1 - tx, y1); return true;
    default: return false;
  }
}

// A character is blank when its 32 bytes are all 0; characters past the plane's
// pattern area are marked drawn (the renderer does not draw them anyway).
void markBlank(uint8_t* map, const void* patternBase) {
  const auto* base = static_cast<const uint8_t*>(patternBase);
  // Counts whole 32-byte units, whatever the colour mode. A cell of 256 colours takes two of them,
  // which is why the renderer looks at two marks for it.
  const uint32_t cells = base ? patternBytesOf(base) / 32 : 0;
  for (uint32_t n = 0; n < kBlankCellCount; ++n) {
    if (n >= cells) {
      map[n] = 0;
      continue;
    }
    const uint8_t* cell = base + 32 * n;
    bool blank = true;
    for (int i = 0; i < 32 && blank; ++i) blank = cell[i] == 0;
    map[n] = blank ? kCellBlank : 0;
  }
}

// Turns the marks left by markBlank into shade codes: 0 becomes code, anything else code + 1. It
// must run once per cell after markBlank, because a second run would take the new code for a blank
// mark.
void markRun(uint8_t* map, int first, int last, int step, uint8_t code) {
  for (int n = first; n <= last; n += step) map[n] = map[n] ? static_cast<uint8_t>(code + 1) : code;
}

}  // namespace

// An array cannot be initialised from a member array, so the macros list the texels one by one:
// ROW gives 16 from offset i, and IMAGE gives the 16 rows of a picture.
const uint16_t kNvSightImages[2][16 * 16] = {
#define ROW(p, i)                                                                                                \
  kSights.texels[p][i + 0], kSights.texels[p][i + 1], kSights.texels[p][i + 2], kSights.texels[p][i + 3],        \
      kSights.texels[p][i + 4], kSights.texels[p][i + 5], kSights.texels[p][i + 6], kSights.texels[p][i + 7],    \
      kSights.texels[p][i + 8], kSights.texels[p][i + 9], kSights.texels[p][i + 10], kSights.texels[p][i + 11], \
      kSights.texels[p][i + 12], kSights.texels[p][i + 13], kSights.texels[p][i + 14], kSights.texels[p][i + 15]
#define IMAGE(p)                                                                                                   \
  {ROW(p, 0),   ROW(p, 16),  ROW(p, 32),  ROW(p, 48),  ROW(p, 64),  ROW(p, 80),  ROW(p, 96),  ROW(p, 112), \
   ROW(p, 128), ROW(p, 144), ROW(p, 160), ROW(p, 176), ROW(p, 192), ROW(p, 208), ROW(p, 224), ROW(p, 240)}
    IMAGE(0), IMAGE(1)
#undef IMAGE
#undef ROW
};

// --- Register setters of plane 3 -------------------------------------------------------------------
void Vreg_SetPlane3Format(uint16_t colourMode, uint16_t characterSize) {
  g_NvPlane3.colourMode = colourMode;
  g_NvPlane3.characterSize = characterSize;
}
// Keeps the pointers, not the map data, so the pages must stay valid while the plane is drawn.
// Pages 0 and 1 form the upper row, 2 and 3 the lower one.
void Vreg_SetPlane3Pages(const void* p0, const void* p1, const void* p2, const void* p3) {
  g_NvPlane3.mapPages[0] = p0;
  g_NvPlane3.mapPages[1] = p1;
  g_NvPlane3.mapPages[2] = p2;
  g_NvPlane3.mapPages[3] = p3;
}
void Vreg_SetPlane3Patterns(const void* patternBase, int32_t colourBank, uint16_t mapFormat) {
  g_NvPlane3.patternBase = patternBase;
  g_NvPlane3.colourBank = colourBank;
  g_NvPlane3.mapFormat = mapFormat;
}
void Vreg_SetPlane3Size(uint16_t planeSize) { g_NvPlane3.planeSize = planeSize; }

// --- The cell-plane renderer ---------------------------------------------------------------------
int32_t Nvbg_CellStep(int32_t output, float zoom, int32_t source) {
  // Adding 1 rounds the step up so that the cells fill the output without a sliver at the end. For
  // output 640, source 352 and zoom 1 the step is 953251, and 44 of them just pass 640 * 65536;
  // with 953250 a 45th column would be needed. Zoom and source must not be 0.
  const double step = 8.0 * 65536.0 * output / (double(zoom) * source);
  return static_cast<int32_t>(step) + 1;
}

void Nvbg_DrawPlaneCore(const NvPlaneInput& in, int32_t width, int32_t height, uint16_t strength) {
  // All four pages must be set, even for a plane size that does not step through all of them.
  for (int i = 0; i < 4; ++i) {
    if (!in.mapPages[i]) return;
  }
  if (!in.patternBase || in.characterSize != 0) return;
  if (in.zoomX <= 0.0f || in.zoomY <= 0.0f) return;
  // Taken again for each plane, because colour RAM may change between draws, as it does in
  // Nvbg_DrawPlane2.
  takeColourRam();
  const int32_t sx = static_cast<int32_t>(in.scrollX), sy = static_cast<int32_t>(in.scrollY);
  // Bits 3 to 8 of the scroll give the cell and bit 9 the page. Scroll 520 is 512 + 8, so drawing
  // starts at column 1 of page column 1. The low three bits are dropped.
  const int32_t startColumn = (sx >> 3) & 63, startPageColumn = (sx >> 9) & 1;
  int32_t row = (sy >> 3) & 63, pageRow = (sy >> 9) & 1;
  // These masks apply when a 64-cell page is passed: size 1 alternates between two page columns,
  // size 3 also between two page rows, and a mask of 0 leads to page 0 in that direction.
  const int32_t columnMask = (in.planeSize == 1 || in.planeSize == 3) ? 1 : 0;
  const int32_t rowMask = in.planeSize == 3 ? 1 : 0;
  const int32_t stepX = Nvbg_CellStep(width, in.zoomX, g_SourceWidth);
  const int32_t stepY = Nvbg_CellStep(height, in.zoomY, g_SourceHeight);
  const uint16_t mode = in.colourMode == 16 ? 4 : (in.colourMode == 48 ? 5 : 0);
  const uint32_t cellBytes = mode == 0 ? 32 : (mode == 4 ? 64 : 128);
  NvSpriteTexture cell{nullptr, 1, 8, mode, in.opacity, 0};
  const auto* patterns = static_cast<const uint8_t*>(in.patternBase);
  // Kept in 64 bits because an extent of 32768 or more, shifted by 16, would overflow an int32_t.
  const int64_t width16 = int64_t(width) << 16, height16 = int64_t(height) << 16;
  for (int64_t y = 0; y < height16; y += stepY) {
    const int32_t y0 = static_cast<int32_t>(y >> 16), y1 = static_cast<int32_t>((y + stepY) >> 16);
    int32_t column = startColumn, pageColumn = startPageColumn;
    for (int64_t x = 0; x < width16; x += stepX) {
      // Both edges come from the same running sum, so neighbours share an edge without gap or
      // overlap. With a step of 953251 the first cells span 0 to 14 and 14 to 29.
      const int32_t x0 = static_cast<int32_t>(x >> 16), x1 = static_cast<int32_t>((x + stepX) >> 16);
      const void* page = in.mapPages[2 * pageRow + pageColumn];
      const int32_t index = row * 64 + column;
      uint32_t n, p, f;
      // Format 0 has 32-bit entries, the others 16-bit ones. In format 0x8000 the entry 0x5C03
      // gives n 3, f 3 and p 5; in the other 16-bit form the same entry gives n 0xC03, p 5 and f
      // 0.
      if (in.mapFormat == 0) {
        const uint32_t e = static_cast<const uint32_t*>(page)[index];
        n = e & 0x7FFF;
        p = (e >> 16) & 0x3F;
        f = e >> 30;
      } else {
        const uint16_t e = static_cast<const uint16_t*>(page)[index];
        n = in.mapFormat == 0x8000 ? (e & 0x3FF) : (e & 0xFFF);
        p = e >> 12;
        f = in.mapFormat == 0x8000 ? (e >> 10) & 3 : 0;
      }
      const NvCorners k = {Nv_Point(x0, y0), Nv_Point(x0, y1), Nv_Point(x1, y0), Nv_Point(x1, y1)};
      // Characters past the pattern area (or past the blank map) are not drawn.
      const bool inside = (n + 1) * 32 + (cellBytes - 32) <= in.patternBytes;
      if (inside) {
        cell.texels = patterns + 32 * n;
        // Format 0 can name characters up to 32767, more than the map holds; those without a mark
        // count as not blank.
        const uint8_t code = n < kBlankCellCount ? in.blankMap[n] : 0;
        if (mode == 0) {
          if (shadeFor(code, x0, y0, x1, y1)) {
            // colourBank is in bytes, hence the halving: bank 0x200 and p 3 give entry 256 + 48 =
            // 304 before the mask. The mask caps the start at kPaletteRamColours - 16, so the copy
            // cannot run past the table.
            const int32_t at = (in.colourBank / 2 + int32_t(p << 4)) & (kPaletteRamColours - 16);
            std::memcpy(g_CellPalette, g_ChipColours + at, 16 * 2);
            Nvd_Cell4Quad(k, &cell, static_cast<int32_t>(f), g_CellPalette, strength);
          }
        } else if (mode == 4) {
          const uint8_t next = n + 1 < kBlankCellCount ? in.blankMap[n + 1] : 0;
          // The cell is skipped only when both of its 32-byte halves carry a mark and colour 0 is
          // transparent. Shade codes draw no shade in this mode; they only count as marks.
          if (code == 0 || next == 0 || in.opacity) {
            const int32_t at = (in.colourBank / 2 + int32_t(p << 8)) & (kPaletteRamColours - 256);
            std::memcpy(g_CellPalette, g_ChipColours + at, 256 * 2);
            Nvd_Cell8Quad(k, &cell, static_cast<int32_t>(f), g_CellPalette, strength);
          }
        } else {
          NvCorners q = {k[0], k[1], k[2], k[3]};
          Nvc_SpriteQuad(q, &cell, static_cast<int32_t>(f), strength, g_CellPalette);
        }
      }
      if (++column == 64) {
        column = 0;
        pageColumn = (pageColumn + 1) & columnMask;
      }
    }
    if (++row == 64) {
      row = 0;
      pageRow = (pageRow + 1) & rowMask;
    }
  }
}

namespace {
void drawRegisterPlane(int plane, int32_t width, int32_t height, uint16_t strength) {
  // The list below fills NvPlaneInput by position, so it must follow the field order of that
  // struct. Only plane 1 takes its zoom from the registers, and the opacity of 0 leaves colour 0
  // transparent.
  const PlaneRegisters& r = g_DisplayRegisters.plane[plane];
  NvPlaneInput in{r.scrollX,       r.scrollY, plane == 1 ? r.zoomX : 1.0f, plane == 1 ? r.zoomY : 1.0f,
                  pagesOf(r),      r.patternBase, patternBytesOf(r.patternBase), r.colourRamOffset,
                  0,               r.colourMode, r.modeWord, r.planeSize, r.nameFormat,
                  g_BlankCellMaps[plane]};
  Nvbg_DrawPlaneCore(in, width, height, strength);
}
}  // namespace

void Nvbg_DrawPlane1(int32_t width, int32_t height, uint16_t strength) { drawRegisterPlane(1, width, height, strength); }
// Plane 2 shows the text-cell layer: its first page and the text palettes are made
// from the game's text cells and palettes as they are now.
void Nvbg_DrawPlane2(int32_t width, int32_t height, uint16_t strength) {
  // Both conversions must come before the draw, which copies colour RAM as its first step after
  // the checks.
  Nvbg_TextCellsToPlane2();
  Nvbg_TextPalettesToColourRam();
  drawRegisterPlane(2, width, height, strength);
}

// Only the scroll comes from the display registers; the rest is what the Vreg_SetPlane3 functions
// stored. Opacity is 1, so colour 0 is drawn as well.
void Nvbg_DrawPlane3(int32_t width, int32_t height, uint16_t strength) {
  const PlaneRegisters& r = g_DisplayRegisters.plane[3];
  const NvPlane3Registers& p = g_NvPlane3;
  NvPlaneInput in{r.scrollX,     r.scrollY,     1.0f,           1.0f,        p.mapPages,   p.patternBase,
                  patternBytesOf(p.patternBase), p.colourBank,   1,           p.colourMode, p.characterSize,
                  p.planeSize,   p.mapFormat,   g_BlankCellMaps[3]};
  Nvbg_DrawPlaneCore(in, width, height, strength);
}

void Nvbg_MarkBlankCellsPlane1() { markBlank(g_BlankCellMaps[1], g_DisplayRegisters.plane[1].patternBase); }

void Nvbg_MarkBlankCells() {
  uint8_t* map = g_BlankCellMaps[2];
  // Must come first: the runs below read these marks to tell blank cells from drawn ones.
  markBlank(map, g_DisplayRegisters.plane[2].patternBase);
  markRun(map, 2304, 2319, 1, 16);
  // Nine pairs, 2887 to 2904: the first cell of a pair is shaded in its lower two thirds, the
  // second in its upper two thirds.
  for (int n = 2887; n <= 2903; n += 2) {
    map[n] = map[n] ? 33 : 32;
    map[n + 1] = map[n + 1] ? 49 : 48;
  }
  markRun(map, 2746, 2805, 1, 16);
  // Overwrites codes just set by the run above, so the order matters. Code 64 has no blank variant
  // in shadeFor, so these cells are drawn even if empty; the same holds for code 80 below.
  for (int n : {2753, 2757, 2770, 2774, 2800}) map[n] = 64;
  markRun(map, 2806, 2865, 1, 16);
  for (int n : {2808, 2824, 2827, 2831, 2861}) map[n] = 80;
}

// --- Pictures ----------------------------------------------------------------------------------
// This build has no picture surfaces (its screens show their pictures as cell planes
// and queued screen pictures): the selector stays 0.
uint16_t g_PictureSelect = 0;

void Nvbg_ClearPictures() { g_ScreenPictureCount = 0; }

// The record is copied but its image pointer is not followed, so the pixels must stay in place
// until the last draw. The third picture queued returns 14.
int32_t Nvbg_QueuePicture(const ScreenPicture* picture) {
  if (!picture || g_ScreenPictureCount >= kScreenPictures) return -1;
  g_ScreenPictures[g_ScreenPictureCount] = *picture;
  return 7 * g_ScreenPictureCount++;
}

// Leaves the queue as it is, so the same pictures are drawn again until Nvbg_ClearPictures.
// Positions and sizes are used as output pixels without scaling.
void Nvbg_DrawPictures() {
  for (int32_t i = 0; i < g_ScreenPictureCount; ++i) {
    const ScreenPicture& p = g_ScreenPictures[i];
    if (!p.image) continue;
    const NvCorners k = {Nv_Point(p.x, p.y), Nv_Point(p.x, p.y + p.height), Nv_Point(p.x + p.width, p.y),
                         Nv_Point(p.x + p.width, p.y + p.height)};
    const NvImage image{static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), p.image};
    Nvd_TexQuadRows(k, &image, 0, p.firstLine, p.lastLine);
  }
}

// --- Sights -------------------------------------------------------------------------------------
void Nvbg_DrawSight(int32_t x, int32_t y, int32_t player, int32_t width, int32_t height) {
  const int p = player == 1 ? 0 : 1;
  // The position is scaled from the game screen, but the sight stays 16 x 16 output pixels: x 176
  // of 352 on an output 640 wide gives 320. A source extent of 0 is replaced by 1 to avoid
  // dividing by zero.
  const int32_t ox = x * width / (g_SourceWidth ? g_SourceWidth : 1);
  const int32_t oy = y * height / (g_SourceHeight ? g_SourceHeight : 1);
  const NvCorners k = {Nv_Point(ox, oy), Nv_Point(ox, oy + 16), Nv_Point(ox + 16, oy), Nv_Point(ox + 16, oy + 16)};
  const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  Nvd_WritePattern(white);
  const NvImage image{16, 16, kNvSightImages[p]};
  // The weight alternates between 0x7FFF and 0 from call to call, separately for each image. A
  // second call for the same player in one frame would therefore use up both phases.
  Nvd_TexQuadWeighted(k, &image, 0, g_NvSightBlink[p] ? 0 : 0x7FFF);
  g_NvSightBlink[p] ^= 1;
  // Replaces the pattern written for the sight, so that its all-ones words do not stay set after
  // the return.
  const uint32_t back[4] = {0x80008000, 0x80008000, 0xFFFFFFFF, 0xFFFFFFFF};
  Nvd_WritePattern(back);
}

}  // namespace lorv
