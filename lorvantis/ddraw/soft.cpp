/*
 * Draws lists of sprite, polygon and line commands in software and prepares the colour tables this
 * needs. Soft_InitRasterizer has to come first: it fills the table of raster routines and, at 16
 * bits, finds out how the surface stores each console colour. Soft_RunCommandList then follows the
 * commands by slot and link, and its handlers turn a command into output points, pick a colour or
 * texture and call the raster routine for the current depth. Handlers take the target, pitch,
 * textures and origin from the shared g_CommandWalk, so they rely on a walk having set it. Colours
 * become palette entries through a cached search at 8 bits, and surface pixels through
 * Colour16Table at 16.
 */
#include "lorvantis/ddraw/soft.h"

#include <cstdlib>
#include <cstring>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "platform/gdi/gdi.h"

namespace lorv {

using namespace plat::ddraw;
namespace gdi = plat::gdi;

plat::dize::RasterTable g_RasterTable = {};
// Indexed by a command's colour, with red in the low five bits, then green, then blue. Both halves
// hold the same pixels, so bit 15 of a colour makes no difference.
uint16_t Colour16Table[65536];
// Indexed by a surface pixel, not by a console colour. The entry is the pixel with all three
// channels halved; RedTintTable16 halves green and blue but keeps red.
uint16_t DarkenTable16[65536];
uint16_t RedTintTable16[65536];
// Shared by both silhouette functions, each call writing from the start. A texture that points
// here has to be drawn before the next silhouette is made.
alignas(16) uint8_t g_SilhouetteBuffer[kSilhouetteBytes];
CommandWalk g_CommandWalk = {};

namespace {

constexpr uint16_t kSilhouetteColour = 0xFBB4;
constexpr uint16_t kWhite = 0x7FFF;
constexpr uint32_t kFlatTextureIndex = 255;
constexpr uint32_t kTextureTransparent = 1;
constexpr uint32_t kTextureFlat = 2;
constexpr uint16_t kMesh = 0x0100;

// The table starts zeroed, so a null init pointer means that no raster routine can be called yet.
bool ready() { return g_RasterTable.init != nullptr; }
bool depth16() { return g_ColorDepth == 16; }

// --- 16-bit colour tables ------------------------------------------------------------------

struct Dib {
  gdi::HBITMAP bitmap = nullptr;
  uint8_t* bits = nullptr;
  gdi::HDC dc = nullptr;
  gdi::HGDIOBJ previous = nullptr;
  int stride = 0;

  // A 24-bit top-down DIB section selected into a memory device context.
  bool make(int width, int height) {
    // On failure the members made so far stay set, and the destructor releases just those.
    gdi::BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, so row n of bits matches row n of the surface in
    // the copies.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = gdi::BI_RGB;
    void* p = nullptr;
    bitmap = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &p, nullptr, 0);
    if (!bitmap) return false;
    bits = static_cast<uint8_t*>(p);
    // DIB rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12, while
    // 256 and 300 give 768 and 900 with no padding.
    stride = ((width * 3) + 3) & ~3;
    dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) return false;
    previous = gdi::SelectObject(dc, bitmap);
    return true;
  }
  // The bitmap must leave the device context before it is deleted, hence the old object goes back
  // first, then the context goes, then the bitmap.
  ~Dib() {
    if (dc) {
      gdi::SelectObject(dc, previous);
      gdi::DeleteDC(dc);
    }
    if (bitmap) gdi::DeleteObject(bitmap);
  }
};

// Locks the surface; null when the lock fails.
uint8_t* lock(IDirectDrawSurface* surface, int32_t* pitch) {
  // DirectDraw requires dwSize to be set before the call. A caller that gets a pointer must Unlock
  // the surface, and has to step rows by the pitch, which can exceed the width in bytes.
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
  *pitch = d.lPitch;
  return static_cast<uint8_t*>(d.lpSurface);
}

uint16_t read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Colour16Table: console colour c drawn by GDI onto the surface, read back.
void learnColourTable(IDirectDrawSurface* surface, Dib& dib) {
  // Colour n sits at column n & 0xFF of row n >> 8, so 256 x 128 pixels hold all 32768. For
  // example 0x7C00 lands at row 124, column 0, with blue 31 * 8 = 248.
  for (int n = 0; n < 32768; ++n) {
    uint8_t* p = dib.bits + (n >> 8) * dib.stride + (n & 0xFF) * 3;
    p[0] = static_cast<uint8_t>(((n >> 10) & 31) * 8);  // blue
    p[1] = static_cast<uint8_t>(((n >> 5) & 31) * 8);   // green
    p[2] = static_cast<uint8_t>((n & 31) * 8);          // red
  }
  gdi::HDC dc = nullptr;
  // On failure here or at the lock, the table keeps what it had. The device context has to be
  // released before the surface can be locked for reading.
  if (surface->GetDC(&dc) != DD_OK) return;
  gdi::BitBlt(dc, 0, 0, 256, 128, dib.dc, 0, 0, gdi::SRCCOPY);
  surface->ReleaseDC(dc);
  int32_t pitch = 0;
  uint8_t* pixels = lock(surface, &pitch);
  if (!pixels) return;
  for (int row = 0; row < 128; ++row) {
    for (int col = 0; col < 256; ++col) {
      uint16_t v = read16(pixels + row * pitch + col * 2);
      Colour16Table[row * 256 + col] = v;
      Colour16Table[32768 + row * 256 + col] = v;
    }
  }
  surface->Unlock(nullptr);
}

// `v` is a surface pixel and the colours are its 8-bit components. Red 200, green 100, blue 40
// become 25, 12, 5; the darkened index is 2 * 1024 + 6 * 32 + 12 = 2252 and the tinted one 2265.
// Colour16Table must already be filled, since both results are read from it.
void setFilterEntry(uint32_t v, int red, int green, int blue) {
  const int r = red / 8, g = green / 8, b = blue / 8;
  DarkenTable16[v] = Colour16Table[(b / 2) * 1024 + (g / 2) * 32 + r / 2];
  RedTintTable16[v] = Colour16Table[(b / 2) * 1024 + (g / 2) * 32 + r];
}

// DarkenTable16 and RedTintTable16: every 16-bit value written into the surface,
// copied to a DIB by GDI and read back as a colour.
void learnFilterTables(IDirectDrawSurface* surface, Dib& dib) {
  // 300 x 220 is 66000 pixels, enough for all 65536 values. The last 464 repeat values 0 to 463
  // and just write the same entries again. The surface must be at least this large.
  constexpr int kW = 300, kH = 220;
  int32_t pitch = 0;
  uint8_t* pixels = lock(surface, &pitch);
  if (!pixels) return;
  for (int row = 0; row < kH; ++row) {
    for (int col = 0; col < kW; ++col) {
      uint16_t v = static_cast<uint16_t>((row * kW + col) & 0xFFFF);
      std::memcpy(pixels + row * pitch + col * 2, &v, 2);
    }
  }
  surface->Unlock(nullptr);
  gdi::HDC dc = nullptr;
  if (surface->GetDC(&dc) != DD_OK) return;
  gdi::BitBlt(dib.dc, 0, 0, kW, kH, dc, 0, 0, gdi::SRCCOPY);
  surface->ReleaseDC(dc);
  for (int k = 0; k < kW * kH; ++k) {
    const uint8_t* p = dib.bits + (k / kW) * dib.stride + (k % kW) * 3;
    // The DIB stores blue, green, red, so red is the third byte.
    setFilterEntry(static_cast<uint32_t>(k & 0xFFFF), p[2], p[1], p[0]);
  }
}

// One colour channel of a pixel format: its mask's position and width.
struct Channel {
  int shift = 0, bits = 0;
  explicit Channel(DWORD mask) {
    // An absent channel keeps a width of 0. Otherwise the mask is one run of set bits: 0x07E0
    // gives shift 5 and 6 bits.
    if (!mask) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
  }
  // An 8-bit component in this channel, as GDI converts it (the top bits).
  uint32_t encode(int v8) const { return bits >= 8 ? uint32_t(v8) << (shift + bits - 8) : uint32_t(v8 >> (8 - bits)) << shift; }
  // The channel of a pixel as an 8-bit component (bits repeated downward).
  int decode(uint32_t pixel) const {
    // Needed for an absent channel: with a width of 0 the loop below would never advance.
    if (!bits) return 0;
    uint32_t v = (pixel >> shift) & ((1u << bits) - 1);
    if (bits >= 8) return int(v >> (bits - 8));
    int out = 0;
    // Copies of the value fill the lower bits, so that full intensity comes out as 255. With 5
    // bits, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132.
    for (int filled = 0; filled < 8; filled += bits) out |= int(v << (8 - bits)) >> filled;
    return out & 0xFF;
  }
};

// Without a DIB section the tables are made from the surface's pixel format, the
// same conversions GDI would have made.
void tablesFromPixelFormat(IDirectDrawSurface* surface) {
  DDPIXELFORMAT f;
  std::memset(&f, 0, sizeof f);
  f.dwSize = sizeof f;
  if (surface->GetPixelFormat(&f) != DD_OK) return;
  const Channel red(f.dwRBitMask), green(f.dwGBitMask), blue(f.dwBBitMask);
  for (uint32_t c = 0; c < 32768; ++c) {
    uint32_t p = red.encode(int(c & 31) * 8) | green.encode(int((c >> 5) & 31) * 8) | blue.encode(int((c >> 10) & 31) * 8);
    Colour16Table[c] = Colour16Table[c + 32768] = static_cast<uint16_t>(p);
  }
  // Has to follow the loop above, because setFilterEntry looks its results up in Colour16Table.
  for (uint32_t v = 0; v < 65536; ++v) setFilterEntry(v, red.decode(v), green.decode(v), blue.decode(v));
}

void learnTables() {
  // The surface serves as scratch space and its picture is overwritten. Without one the tables
  // stay as they are.
  IDirectDrawSurface* surface = g_Screen.pictureA;
  if (!surface) return;
  {
    // The colour table is learnt first because the filter tables are built from it. The block
    // frees this DIB before the second one is made.
    Dib dib;
    if (!dib.make(256, 128)) {
      tablesFromPixelFormat(surface);
      return;
    }
    learnColourTable(surface, dib);
  }
  Dib dib;
  // The fallback makes all three tables again, including the colour table already learnt, so they
  // agree with each other.
  if (!dib.make(300, 220)) {
    tablesFromPixelFormat(surface);
    return;
  }
  learnFilterTables(surface, dib);
}

// --- Command geometry -----------------------------------------------------------------------

int16_t add16(int32_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a + b)); }

// A logical point on the output: moved by the walk's origin (less the 16 columns left
// of the screen), doubled at 640 x 480 (shift 1), in 16 bits.
struct OutputMapping {
  int32_t originX, originY, shift;
  OutputMapping() : originX(g_CommandWalk.originX - 16), originY(g_CommandWalk.originY), shift(g_RenderHiRes ? 1 : 0) {}
  ScreenPoint operator()(int16_t x, int16_t y) const {
    // Example: x 20 with origin 0 becomes 20 - 16 = 4, then 8 at 640 x 480. The unsigned 16-bit
    // steps make overflow wrap, and negative points still double correctly: -5 becomes -10.
    const uint16_t ox = static_cast<uint16_t>(x + originX);
    const uint16_t oy = static_cast<uint16_t>(y + originY);
    return ScreenPoint{static_cast<int16_t>(static_cast<uint16_t>(ox << shift)),
                       static_cast<int16_t>(static_cast<uint16_t>(oy << shift))};
  }
};

// Corners go round the quad in order; the sprite builders pass top left, top right, bottom right,
// bottom left.
ScreenQuad quadOf(int16_t ax, int16_t ay, int16_t bx, int16_t by, int16_t cx, int16_t cy, int16_t dx, int16_t dy) {
  const OutputMapping out;
  return ScreenQuad{out(ax, ay), out(bx, by), out(cx, cy), out(dx, dy)};
}

plat::dize::Texture rasterTexture(const TextureEntry& e) {
  return plat::dize::Texture{e.width, e.height, e.pixels, e.flags, e.spare};
}

// Gives null when the walk has no texture table or the index lies beyond it; the command then
// draws nothing.
const TextureEntry* textureOf(const DrawCommand* command) {
  if (!g_CommandWalk.textures || command->texture >= kTextureEntries) return nullptr;
  return &g_CommandWalk.textures[command->texture];
}

// `colour` must already suit the depth: a surface pixel at 16 bits, a palette entry at 8.
void drawFlat(const ScreenQuad* quad, bool mesh, uint32_t colour) {
  const plat::dize::RasterTable& t = g_RasterTable;
  uint8_t* target = g_CommandWalk.target;
  const int32_t pitch = g_CommandWalk.pitch;
  if (depth16()) {
    (mesh ? t.flatMesh16 : t.flat16)(target, pitch, quad, colour);
  } else {
    (mesh ? t.flatMesh8 : t.flat8)(target, pitch, quad, colour);
  }
}

// The command walk only draws, so the palette holds still while it runs: the nearest
// colours' answers are checked against it once at the walk's start rather than at each
// of a frame's hundreds of polygons.
void holdPaletteSteady(bool steady);
// As a scope guard it ends the hold however the walk returns.
struct SteadyPalette {
  SteadyPalette() { holdPaletteSteady(true); }
  ~SteadyPalette() { holdPaletteSteady(false); }
  // A copy's destructor would end the hold while the walk still ran.
  SteadyPalette(const SteadyPalette&) = delete;
  SteadyPalette& operator=(const SteadyPalette&) = delete;
};

using Handler = void (*)(const DrawCommand*);
// Indexed by the low four bits of the control word. Unused codes hold Soft_CmdNop, so a lookup
// never gives null.
const Handler kHandlers[16] = {Soft_CmdNormalSprite,   Soft_CmdScaledSprite, Soft_CmdDistortedSprite, Soft_CmdNop,
                               Soft_CmdPolygon,        Soft_CmdPolyline,     Soft_CmdLine,            Soft_CmdNop,
                               Soft_CmdNop,            Soft_CmdNop,          Soft_SetCommandOrigin,   Soft_CmdNop,
                               Soft_CmdNop,            Soft_CmdNop,          Soft_CmdNop,             Soft_CmdNop};

}  // namespace

// --- Set-up ---------------------------------------------------------------------------------

void Soft_InitRasterizer(int32_t width, int32_t height, int32_t bitsPerPixel) {
  // This fills in the routine pointers, which the calls below go through.
  plat::dize::DIZE_Init(&g_RasterTable);
  g_RasterTable.init(width, height, bitsPerPixel);
  g_RasterTable.clip(0, 0, width, height);
  g_DisplayOutput.width = width > 0 ? static_cast<uint32_t>(width) : 0;
  g_DisplayOutput.height = height > 0 ? static_cast<uint32_t>(height) : 0;
  g_DisplayOutput.clip = g_RasterTable.clip;
  // g_Screen.pictureA must exist by now for the tables to be learnt. At 8 bits they are not
  // needed, as colours are palette entries there.
  if (bitsPerPixel == 16) learnTables();
}

// Does nothing until the rasterizer has been set up.
void Soft_SetTarget(uint8_t* target, int32_t pitch) {
  if (ready()) g_RasterTable.target(target, pitch);
}

void Soft_ClearTarget(uint8_t* target, int32_t pitch, uint32_t colour) {
  if (!ready()) return;
  (depth16() ? g_RasterTable.clear16 : g_RasterTable.clear8)(target, pitch, colour);
}

// --- The walk -------------------------------------------------------------------------------

int32_t Soft_RunCommandList(DrawCommand* list, const TextureEntry* textures, uint8_t* target, int32_t pitch) {
  // Each walk starts with origin 0, 0 and no return point. The state is set even when the next
  // line refuses the walk, and it stays in place afterwards.
  g_CommandWalk = CommandWalk{list, textures, target, pitch, 0, 0, nullptr};
  if (!list || !ready()) return 0;
  const SteadyPalette steady;
  // Commands by their slot in the buffer; -1 ends the walk.
  int32_t slot = 0, returnSlot = -1;
  int32_t count = 0;
  while (slot >= 0 && slot < kCommandSlots) {
    DrawCommand* command = list + slot;
    const uint16_t control = command->control;
    // Bit 15 ends the list; this command is neither run nor counted.
    if (control & 0x8000) break;
    // Links can form a loop, and this limit is what ends such a walk.
    if (count >= kMaxCommandsPerWalk) break;
    ++count;
    const int32_t jump = (control >> 12) & 7;
    // Jump codes 4 to 7 move on exactly as 0 to 3 do but skip the handler, so a skipped origin
    // command leaves the origin alone. Skipped commands still count.
    const Handler handler = jump < 4 ? kHandlers[control & 0xF] : nullptr;
    // The link holds four times the slot number and its low two bits are ignored: 0x0104 leads to
    // slot 65. A slot past the buffer ends the loop.
    const int32_t linked = (command->link & 0xFFFC) >> 2;
    switch (jump & 3) {
      case 0:
        if (handler) handler(command);
        slot = slot + 1;
        break;
      case 1:
        if (handler) handler(command);
        slot = linked;
        break;
      case 2:
        // There is one return slot, not a stack: a second call before the return replaces it, and
        // a return does not clear it.
        returnSlot = slot + 1;
        g_CommandWalk.returnPoint = command + 1;
        if (handler) handler(command);
        slot = linked;
        break;
      default:
        if (handler) handler(command);
        slot = returnSlot;  // none before a call: the walk ends
        break;
    }
  }
  return count;
}

// --- Geometry ---------------------------------------------------------------------------------

ScreenPoint Soft_OutputPoint(int16_t x, int16_t y) { return OutputMapping()(x, y); }

// The high byte of the size is the width in units of 8, the low byte the height. Size 0x0418 at
// 10, 20 is 32 by 24 and reaches 42, 44 before the mapping to the output.
ScreenQuad Soft_BuildNormalQuad(const DrawCommand* c) {
  const int32_t w = (c->size >> 8) * 8, h = c->size & 0xFF;
  const int16_t right = add16(c->ax, w), bottom = add16(c->ay, h);
  return quadOf(c->ax, c->ay, right, c->ay, right, bottom, c->ax, bottom);
}

// Points a and c are opposite corners; b and d are not read.
ScreenQuad Soft_BuildScaledQuad(const DrawCommand* c) {
  return quadOf(c->ax, c->ay, c->cx, c->ay, c->cx, c->cy, c->ax, c->cy);
}

// Mode 0 starts at the position, 1 centres on it and 2 ends at it. Together with Soft_AnchorEnd,
// position 100 and size 32 give 100 to 132, 84 to 116, and 68 to 100.
int16_t Soft_AnchorStart(int16_t position, int16_t size, int32_t mode) {
  if (mode == 1) return add16(position, -(size >> 1));
  if (mode == 2) return add16(position, -size);
  return position;
}

int16_t Soft_AnchorEnd(int16_t position, int16_t size, int32_t mode) {
  if (mode == 1) return add16(position, size >> 1);
  if (mode == 2) return position;
  return add16(position, size);
}

ScreenQuad Soft_BuildZoomedQuad(const DrawCommand* c) {
  // The low two bits of z choose the horizontal anchor and the high two the vertical. With z = 10
  // both are centred: ax 160 and bx 64 span 128 to 192. Values not listed below anchor at the left
  // or top.
  const int32_t z = (c->control >> 8) & 0xF;
  const int32_t hx = (z == 6 || z == 10 || z == 14) ? 1 : (z == 7 || z == 11 || z == 15) ? 2 : 0;
  const int32_t vy = (z == 9 || z == 10 || z == 11) ? 1 : (z == 13 || z == 14 || z == 15) ? 2 : 0;
  const int16_t left = Soft_AnchorStart(c->ax, c->bx, hx), right = Soft_AnchorEnd(c->ax, c->bx, hx);
  const int16_t top = Soft_AnchorStart(c->ay, c->by, vy), bottom = Soft_AnchorEnd(c->ay, c->by, vy);
  return quadOf(left, top, right, top, right, bottom, left, bottom);
}

ScreenQuad Soft_BuildFourCorners(const DrawCommand* c) {
  return quadOf(c->ax, c->ay, c->bx, c->by, c->cx, c->cy, c->dx, c->dy);
}

// --- Handlers ---------------------------------------------------------------------------------

void Soft_CmdNormalSprite(const DrawCommand* command) {
  ScreenQuad q = Soft_BuildNormalQuad(command);
  Soft_DrawTexturedQuad(&q, command);
}

void Soft_CmdScaledSprite(const DrawCommand* command) {
  // With zoom bits set, point b is a width and height around the anchor a; without them, point c
  // is the opposite corner.
  ScreenQuad q = ((command->control >> 8) & 0xF) ? Soft_BuildZoomedQuad(command) : Soft_BuildScaledQuad(command);
  Soft_DrawTexturedQuad(&q, command);
}

void Soft_CmdDistortedSprite(const DrawCommand* command) {
  ScreenQuad q = Soft_BuildFourCorners(command);
  Soft_DrawTexturedQuad(&q, command);
}

void Soft_CmdPolygon(const DrawCommand* command) {
  ScreenQuad q = Soft_BuildFourCorners(command);
  // The palette search is done just at 8 bits; at 16 the colour is a plain table lookup.
  const uint32_t colour = depth16() ? Soft_Colour16(command) : Soft_NearestBaseColour(command);
  drawFlat(&q, (command->drawMode & kMesh) != 0, colour);
}

// Draws the outline through the four corners; the mesh bit has no effect here.
void Soft_CmdPolyline(const DrawCommand* command) {
  ScreenQuad q = Soft_BuildFourCorners(command);
  if (depth16()) {
    g_RasterTable.polyline16(g_CommandWalk.target, g_CommandWalk.pitch, &q, Soft_Colour16(command));
  } else {
    g_RasterTable.polyline8(g_CommandWalk.target, g_CommandWalk.pitch, &q, Soft_NearestBaseColour(command));
  }
}

void Soft_CmdLine(const DrawCommand* command) {
  const ScreenPoint a = Soft_OutputPoint(command->ax, command->ay), b = Soft_OutputPoint(command->bx, command->by);
  if (depth16()) {
    g_RasterTable.line16(g_CommandWalk.target, g_CommandWalk.pitch, &a, &b, Soft_Colour16(command));
  } else {
    g_RasterTable.line8(g_CommandWalk.target, g_CommandWalk.pitch, &a, &b, Soft_NearestBaseColour(command));
  }
}

// Replaces the origin rather than adding to it, and holds for the following commands until another
// origin command or a new walk.
void Soft_SetCommandOrigin(const DrawCommand* command) {
  g_CommandWalk.originX = command->ax;
  g_CommandWalk.originY = command->ay;
}

void Soft_CmdNop(const DrawCommand*) {}

// Three cases are tried in order: a flat entry, the silhouette colour, then the ordinary texture.
// Flat wins, so its pixels are never read and its mesh and flip bits are ignored.
void Soft_DrawTexturedQuad(const ScreenQuad* quad, const DrawCommand* command) {
  const TextureEntry* entry = textureOf(command);
  if (!entry) return;
  const plat::dize::RasterTable& t = g_RasterTable;
  uint8_t* target = g_CommandWalk.target;
  const int32_t pitch = g_CommandWalk.pitch;
  const bool mesh = (command->drawMode & kMesh) != 0;
  const bool transparent = (entry->flags & kTextureTransparent) != 0;
  const int32_t flip = (command->control >> 4) & 3;
  const bool is16 = depth16();
  if (entry->flags & kTextureFlat) {
    if (is16) {
      t.specialFlat16(target, pitch, quad, Colour16Table[0x7C00], Colour16Table[kWhite]);
    } else {
      t.flat8(target, pitch, quad, kFlatTextureIndex);
    }
    return;
  }
  // The whole 16-bit word is compared, so the same colour without bit 15 draws the texture
  // normally.
  if (command->colour == kSilhouetteColour) {
    const uint32_t white = is16 ? Colour16Table[kWhite] : Soft_NearestBaseColourOf(kWhite);
    // An opaque texture covers the whole quad, so its silhouette is a plain white quad and no
    // texels need converting.
    if (!transparent) {
      drawFlat(quad, mesh, white);
      return;
    }
    // Only the copy is pointed at the shared buffer; the entry in the texture table must keep its
    // own pixels for later commands.
    TextureEntry copy = *entry;
    const int32_t failed = is16 ? Soft_SilhouetteTexture16(&copy, static_cast<uint16_t>(white))
                                : Soft_SilhouetteTexture8(&copy, static_cast<uint8_t>(white));
    if (failed) return;
    const plat::dize::Texture tex = rasterTexture(copy);
    if (is16) {
      (mesh ? t.texturedMeshTransparent16 : t.texturedTransparent16)(target, pitch, quad, &tex, flip);
    } else {
      (mesh ? t.texturedMeshTransparent8 : t.texturedTransparent8)(target, pitch, quad, &tex, flip);
    }
    return;
  }
  const plat::dize::Texture tex = rasterTexture(*entry);
  if (is16) {
    if (mesh) {
      (transparent ? t.texturedMeshTransparent16 : t.texturedMesh16)(target, pitch, quad, &tex, flip);
    } else {
      (transparent ? t.texturedTransparent16 : t.textured16)(target, pitch, quad, &tex, flip);
    }
  } else {
    if (mesh) {
      (transparent ? t.texturedMeshTransparent8 : t.texturedMesh8)(target, pitch, quad, &tex, flip);
    } else {
      (transparent ? t.texturedTransparent8 : t.textured8)(target, pitch, quad, &tex, flip);
    }
  }
}

// --- Colours ----------------------------------------------------------------------------------

namespace {

uint8_t searchNearestBaseColour(uint16_t colour) {
  const int r = (colour & 0x1F) * 8, g = ((colour >> 5) & 0x1F) * 8, b = ((colour >> 10) & 0x1F) * 8;
  int best = 255;
  uint8_t found = 0;
  // Only entries 1 to 157 compete, by the sum of channel differences, and the lowest index wins a
  // tie. White 248, 248, 248 against 240, 248, 255 is 8 + 0 + 7 = 15. When nothing is closer than
  // 255 the result is 0.
  for (int i = 1; i <= 157; ++i) {
    const PaletteColour& e = g_BasePalette[i];
    int d = std::abs(e.red - r) + std::abs(e.green - g);
    // Red and green alone already exceed any distance that could win, so blue is skipped.
    if (d >= 256) continue;
    d += std::abs(e.blue - b);
    if (d >= 256) continue;
    if (d < best) {
      best = d;
      found = static_cast<uint8_t>(i);
    }
  }
  return found;
}

// Every flat polygon asks for its colour, and a frame has few distinct ones: the
// search's answers are kept by 15-bit colour (bit 15 is not read) for as long as
// the base colours it read are what they were. They are compared with a copy at
// every call, so a palette changed in place is seen at once.
struct NearestBaseColours {
  PaletteColour searched[157];  // entries 1-157 when the answers were kept
  uint16_t answer[32768];       // 0x100 | entry, or 0 while not searched
  // False at the start, which makes the first check take the palette copy and clear the answers.
  bool kept = false;
  bool steady = false;  // checked against the palette, which cannot change until unset
};
NearestBaseColours g_nearestBaseColours;

// The kept answers, dropped when the palette is no longer the one they were found in.
void checkNearestBaseColours() {
  NearestBaseColours& c = g_nearestBaseColours;
  // One changed byte in the 157 entries drops every answer, since any of them could now have a
  // nearer match.
  if (!c.kept || std::memcmp(c.searched, &g_BasePalette[1], sizeof c.searched) != 0) {
    std::memcpy(c.searched, &g_BasePalette[1], sizeof c.searched);
    std::memset(c.answer, 0, sizeof c.answer);
    c.kept = true;
  }
}

void holdPaletteSteady(bool steady) {
  // The check must come before the flag is set, because Soft_NearestBaseColourOf skips it while
  // the flag holds.
  if (steady) checkNearestBaseColours();
  g_nearestBaseColours.steady = steady;
}

}  // namespace

uint8_t Soft_NearestBaseColourOf(uint16_t colour) {
  NearestBaseColours& c = g_nearestBaseColours;
  if (!c.steady) checkNearestBaseColours();
  uint16_t& answer = c.answer[colour & 0x7FFF];
  // The 0x100 bit marks a finished search, so that entry 0 is also remembered. The cast below
  // drops it: 0x19D returns 0x9D, entry 157.
  if (!answer) answer = static_cast<uint16_t>(0x100 | searchNearestBaseColour(colour));
  return static_cast<uint8_t>(answer);
}

uint8_t Soft_NearestBaseColour(const DrawCommand* command) { return Soft_NearestBaseColourOf(command->colour); }

// No mask is needed for bit 15, as the table covers all 65536 values.
uint16_t Soft_Colour16(const DrawCommand* command) { return Colour16Table[command->colour]; }

uint8_t Soft_NearestTextColour(uint16_t colour) {
  const int r = (colour & 0x1F) * 8, g = ((colour >> 5) & 0x1F) * 8, b = ((colour >> 10) & 0x1F) * 8;
  // Above 3 * 255 = 765, the largest distance between two 8-bit colours, so a first match is
  // accepted however far off it is.
  int best = 768;
  uint8_t found = 160;
  for (int i = 0; i < 48; ++i) {
    const int d = std::abs(kFixedTextPalette[i][0] - r) + std::abs(kFixedTextPalette[i][1] - g) +
                  std::abs(kFixedTextPalette[i][2] - b);
    if (d < best) {
      best = d;
      // The 48 text colours are numbered from 160, so index 5 gives 165 and the range ends at 207.
      found = static_cast<uint8_t>(160 + i);
    }
  }
  return found;
}

// Returns 0 on success and 1 on failure, when the copy is left unchanged. Texels are one byte
// each; zero stays zero so that the transparent routines still see the shape.
int32_t Soft_SilhouetteTexture8(TextureEntry* copy, uint8_t colour) {
  if (!copy || !copy->pixels || copy->width <= 0 || copy->height <= 0) return 1;
  const uint32_t n = static_cast<uint32_t>(copy->width) * static_cast<uint32_t>(copy->height);
  if (n > kSilhouetteBytes) return 1;
  const auto* in = static_cast<const uint8_t*>(copy->pixels);
  for (uint32_t i = 0; i < n; ++i) g_SilhouetteBuffer[i] = in[i] ? colour : 0;
  copy->pixels = g_SilhouetteBuffer;
  return 0;
}

int32_t Soft_SilhouetteTexture16(TextureEntry* copy, uint16_t colour) {
  if (!copy || !copy->pixels || copy->width <= 0 || copy->height <= 0) return 1;
  const uint32_t n = static_cast<uint32_t>(copy->width) * static_cast<uint32_t>(copy->height);
  // Texels take two bytes here, so half as many fit in the buffer as at 8 bits.
  if (n > kSilhouetteBytes / 2) return 1;
  const auto* in = static_cast<const uint8_t*>(copy->pixels);
  for (uint32_t i = 0; i < n; ++i) {
    // The whole 16-bit texel is tested, so 0x8000 counts as part of the shape.
    const uint16_t v = read16(in + 2 * i) ? colour : 0;
    std::memcpy(g_SilhouetteBuffer + 2 * i, &v, 2);
  }
  copy->pixels = g_SilhouetteBuffer;
  return 0;
}

}  // namespace lorv
