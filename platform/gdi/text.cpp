// Fonts and text: every face the programs name is drawn with a bundled Debian
// font through FreeType, one-bit glyphs (the programs ask for non-antialiased
// text, and an 8-bit surface has no colours in between), cached per size.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/internal.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::gdi {

using win::DeviceContext;
using win::GdiObject;

namespace detail {

namespace {

// The values index kFaceFiles, g_faces and g_faceTried and go into the glyph cache key, so they
// must stay dense and below kFaceCount.
enum FaceId { kSans = 0, kSansBold = 1, kGothic = 2, kFaceCount = 3 };

// Paths for each FaceId in the order they are tried. The bold row falls back to the regular file,
// so bold text still draws where the bold file is absent.
const char* const kFaceFiles[kFaceCount][3] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf", nullptr},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     nullptr},
    {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
     nullptr},
};

struct Glyph {
  int left = 0;     // from the pen position to the first column
  int top = 0;      // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;  // pixels
  std::vector<uint8_t> ink;  // width x rows, 1 = ink
};

struct Metrics {
  int ascent = 0;
  int descent = 0;  // positive, below the baseline
};

// Filled on demand by face() and glyph() and kept between calls. A face holds one current pixel
// size, which glyph() sets again before each load.
FT_Library g_library = nullptr;
FT_Face g_faces[kFaceCount] = {};
bool g_faceTried[kFaceCount] = {};
std::unordered_map<uint64_t, Glyph> g_glyphs;

// Opens a face on first use and returns null if it cannot. A failed library start is tried again
// on the next call, while a face's files are tried only once.
FT_Face face(FaceId id) {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    g_library = nullptr;
    return nullptr;
  }
  // Marking the face before the search keeps a missing font from being searched for and logged
  // again for each glyph.
  if (!g_faceTried[id]) {
    g_faceTried[id] = true;
    for (const char* path : kFaceFiles[id]) {
      if (path && FT_New_Face(g_library, path, 0, &g_faces[id]) == 0) break;
      g_faces[id] = nullptr;
    }
    if (!g_faces[id]) plat::logf("gdi", "no font file for face %d (tools/setup.sh installs the fonts)", int(id));
  }
  return g_faces[id];
}

// The pixel size that gives a font height as the platform means it: a positive
// height is the whole cell (ascent + descent), a negative one the em.
int pixelSizeFor(FT_Face f, int height) {
  if (height == 0) height = 16;
  if (height < 0) return std::max(1, -height);
  int cell = f->ascender - f->descender;
  if (cell <= 0) cell = f->units_per_EM;
  // Scales the cell height down to an em size. With ascender 1900, descender -500 and 2000 units
  // per em, height 24 gives 24 * 2000 / 2400 = 20 pixels.
  return std::max(1, int(std::lround(double(height) * f->units_per_EM / cell)));
}

// Scales the face's design units to pixels and rounds each part alone, so their sum can differ by
// a pixel from the height asked for. At size 20, ascender 1900 and descender -500 of 2000 units
// give 19 and 5.
Metrics metricsFor(FT_Face f, int size) {
  Metrics m;
  m.ascent = int(std::lround(double(f->ascender) * size / f->units_per_EM));
  m.descent = int(std::lround(double(-f->descender) * size / f->units_per_EM));
  return m;
}

// Returns the cached glyph or renders it once. Null means the face could not be opened. The
// pointer stays valid while other glyphs are added, since unordered_map does not move its
// elements, but not after resetText().
const Glyph* glyph(FaceId id, int size, uint32_t code) {
  uint64_t key = (uint64_t(id) << 56) | (uint64_t(size & 0xFFFF) << 32) | code;
  auto it = g_glyphs.find(key);
  if (it != g_glyphs.end()) return &it->second;
  FT_Face f = face(id);
  if (!f) return nullptr;
  Glyph g;
  // If sizing or loading fails, the glyph stays empty with no advance and is cached like that, so
  // the character takes no room and is not tried again.
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(size)) == 0 &&
      FT_Load_Char(f, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
    FT_GlyphSlot s = f->glyph;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = int(s->bitmap.width);
    g.rows = int(s->bitmap.rows);
    // The advance is in 64ths of a pixel and is rounded to the nearest whole one: 620 becomes 652
    // >> 6 = 10.
    g.advance = int((s->advance.x + 32) >> 6);
    g.ink.assign(size_t(g.width) * size_t(g.rows), 0);
    for (int r = 0; r < g.rows; ++r) {
      const uint8_t* row = s->bitmap.buffer + ptrdiff_t(r) * s->bitmap.pitch;
      for (int c = 0; c < g.width; ++c) {
        // One-bit rows hold eight pixels a byte, leftmost in the highest bit: column 10 is byte 1
        // shifted right by 5. Other bitmaps count as ink from 128 up.
        bool on = s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] >> (7 - (c & 7))) & 1 : row[c] >= 128;
        g.ink[size_t(r) * g.width + c] = on ? 1 : 0;
      }
    }
  }
  return &g_glyphs.emplace(key, std::move(g)).first->second;
}

// Text in the programs' code page as code points.
std::vector<uint32_t> codePoints(const char* text, int length, bool* ascii) {
  std::vector<uint32_t> out;
  *ascii = true;
  for (int i = 0; i < length; ++i) *ascii = *ascii && static_cast<unsigned char>(text[i]) < 0x80;
  if (*ascii) {
    // The casts to unsigned char matter only for the element type here; ASCII bytes are their own
    // code points, so iconv is not needed.
    out.assign(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + length);
    return out;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  // One code point per byte is the most the text can give, so the buffer cannot run out. The bytes
  // 83 41 42 give two code points, and the unused entries are cut off at the end.
  std::vector<uint32_t> buffer(size_t(length) + 1);
  char* in = const_cast<char*>(text);
  size_t inLeft = size_t(length);
  char* o = reinterpret_cast<char*>(buffer.data());
  size_t outLeft = buffer.size() * 4;
  while (inLeft > 0) {
    // On a bad or cut-off character iconv stops with `in` at that byte and `o` after the converted
    // text, so the loop can put in one '?' and carry on from the next byte.
    if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
    if (outLeft < 4) break;
    // A byte that is not Shift-JIS shows as '?' and the rest goes on.
    uint32_t q = '?';
    std::memcpy(o, &q, 4);
    o += 4;
    outLeft -= 4;
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  buffer.resize(buffer.size() - outLeft / 4);
  return buffer;
}

struct Layout {
  FaceId face = kSans;
  int size = 16;
  Metrics metrics;
  std::vector<uint32_t> codes;
};

// Prepares a line for measuring or drawing: code points, face, pixel size and cell. It fails only
// when the face cannot be opened. With no live font selected it uses height 16, normal weight and
// ANSI_CHARSET.
bool layoutText(DeviceContext* dc, const char* text, int length, Layout* out) {
  GdiObject* font = objectOf(dc->font);
  int height = font ? font->fontHeight : 16;
  int weight = font ? font->fontWeight : FW_NORMAL;
  DWORD charSet = font ? font->charSet : ANSI_CHARSET;
  bool ascii = true;
  out->codes = codePoints(text, length, &ascii);
  // A single non-ASCII byte moves the whole line to kGothic, whatever the character set. The
  // weight counts only for the other faces, with bold from 600 up.
  out->face = (charSet == SHIFTJIS_CHARSET || !ascii) ? kGothic : (weight >= 600 ? kSansBold : kSans);
  FT_Face f = face(out->face);
  if (!f) return false;
  out->size = pixelSizeFor(f, height);
  out->metrics = metricsFor(f, out->size);
  // A cell height asked for is the cell height given.
  if (height > 0) out->metrics.descent = std::max(0, height - out->metrics.ascent);
  return true;
}

// Sums the same advances drawLine() steps by, so measured and drawn widths agree.
int advanceOf(const Layout& l) {
  int w = 0;
  for (uint32_t c : l.codes) {
    if (const Glyph* g = glyph(l.face, l.size, c)) w += g->advance;
  }
  return w;
}

// Draws one laid-out line with its cell's top-left at (x, y), clipped to `clip`.
void drawLine(DeviceContext* dc, const Target& t, const Layout& l, int x, int y, const RECT& clip) {
  // Narrowing the clip to the target keeps every pixel written below inside its memory, even when
  // the caller's rectangle reaches outside it.
  RECT c{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, t.width),
         std::min<LONG>(clip.bottom, t.height)};
  int cellHeight = l.metrics.ascent + l.metrics.descent;
  // The background covers the whole cell and must come before the ink, which it would otherwise
  // paint over.
  if (dc->bkMode == OPAQUE) {
    int w = advanceOf(l);
    fillRect(t, std::max<int>(x, c.left), std::max<int>(y, c.top), std::min<int>(x + w, c.right),
             std::min<int>(y + cellHeight, c.bottom), pixelFor(t, dc->bkColour));
  }
  uint32_t ink = pixelFor(t, dc->textColour);
  int pen = x;
  int baseline = y + l.metrics.ascent;
  for (uint32_t code : l.codes) {
    const Glyph* g = glyph(l.face, l.size, code);
    if (!g) continue;
    for (int r = 0; r < g->rows; ++r) {
      // `top` counts upwards from the baseline while rows count downwards: with the baseline at 19
      // and top 14, the first row lands on 5.
      int py = baseline - g->top + r;
      if (py < c.top || py >= c.bottom) continue;
      for (int col = 0; col < g->width; ++col) {
        int px = pen + g->left + col;
        if (px < c.left || px >= c.right) continue;
        if (g->ink[size_t(r) * g->width + col]) writePixel(t, px, py, ink);
      }
    }
    pen += g->advance;
  }
}

}  // namespace

// Drops only the rendered glyphs; the library and the opened faces stay for later text.
void resetText() { g_glyphs.clear(); }

}  // namespace detail

using namespace detail;

// Stores the request without opening a font file; layoutText() picks the face and size from
// height, weight and character set when text is measured or drawn.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  if (plat::shouldFail("CreateFontA")) return nullptr;
  auto* o = new GdiObject();
  o->type = GdiObject::Type::Font;
  o->fontHeight = height;
  o->fontWeight = weight == FW_DONTCARE ? FW_NORMAL : weight;
  o->charSet = charSet;
  o->face = faceName ? faceName : "";
  registerObject(o);
  return o;
}

// Stored colours have a clear top byte, so CLR_INVALID cannot be mistaken for a previous colour.
COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->textColour;
  dc->textColour = colour & 0xFFFFFF;
  return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->bkColour;
  dc->bkColour = colour & 0xFFFFFF;
  return previous;
}

// Zero is neither mode, so it marks a dead context or an unknown mode, and the current mode is
// then kept.
int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || (!text && length > 0) || length < 0) return FALSE;
  const Target* t = drawTarget(dc);
  // Nothing to draw on, or no text, counts as success.
  if (!t || length == 0) return TRUE;
  Layout l;
  if (!layoutText(dc, text, length, &l)) return FALSE;
  drawLine(dc, *t, l, x, y, RECT{0, 0, t->width, t->height});
  return TRUE;
}

// Needs no drawing target. Empty text, even a null pointer with length 0, gives width 0 and the
// full cell height.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
  Layout l;
  if (!layoutText(dc, text ? text : "", length, &l)) return FALSE;
  size->cx = advanceOf(l);
  size->cy = l.metrics.ascent + l.metrics.descent;
  return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !rect || !text) return 0;
  if (length < 0) length = int(std::strlen(text));
  // The lines.
  std::vector<std::pair<int, int>> lines;
  if (format & DT_SINGLELINE) {
    lines.emplace_back(0, length);
  } else {
    int start = 0;
    // Running up to i == length ends the last line without reading past the text. "A\r\nB" gives
    // (0, 1) and (3, 1); a trailing '\n' adds an empty line that counts in the height.
    for (int i = 0; i <= length; ++i) {
      if (i == length || text[i] == '\n') {
        int end = (i > start && text[i - 1] == '\r') ? i - 1 : i;
        lines.emplace_back(start, end - start);
        start = i + 1;
      }
    }
  }
  std::vector<Layout> layouts(lines.size());
  int cellHeight = 0, widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // All lines are laid out before any is drawn, so a font that cannot be opened returns 0 with
    // nothing half drawn.
    if (!layoutText(dc, text + lines[i].first, lines[i].second, &layouts[i])) return 0;
    cellHeight = layouts[i].metrics.ascent + layouts[i].metrics.descent;
    widest = std::max(widest, advanceOf(layouts[i]));
  }
  int total = cellHeight * int(lines.size());
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  const Target* t = drawTarget(dc);
  if (!t) return total;
  int y = rect->top;
  // Vertical alignment applies to single lines only. With a rectangle from 10 to 50 and a cell of
  // 24, DT_VCENTER starts at 10 + (40 - 24) / 2 = 18.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - cellHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - cellHeight;
  }
  // DT_NOCLIP lets text leave the rectangle but still not the target.
  RECT clip = (format & DT_NOCLIP) ? RECT{0, 0, t->width, t->height} : *rect;
  for (const Layout& l : layouts) {
    int w = advanceOf(l);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    drawLine(dc, *t, l, x, y, clip);
    y += l.metrics.ascent + l.metrics.descent;
  }
  return total;
}

}  // namespace plat::gdi
