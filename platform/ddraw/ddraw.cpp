// The display object, surfaces and palettes.
#include "platform/ddraw/ddraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ddraw/internal.h"
#include "platform/win/handles.h"
#include "platform/gdi/surface_dc.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"

namespace plat::ddraw {

// Emulates a DirectDraw display with pictures held in ordinary memory, handed to a backend that
// puts them on the screen. A display object creates surfaces and palettes, and calls on these
// first ask the handle table whether the object is still live. Drawing changes the pixels of a
// surface; a primary surface without back buffers is presented after each change, while a flip
// chain is presented when Flip rotates its pictures. Mode changes mark the surfaces of the display
// object lost, and they refuse drawing until Restore clears them. Destroying a display object
// takes its surfaces and palettes with it, whatever their reference counts.
struct Chain {
  // The position of a surface here equals its chainIndex_, which GetAttachedSurface and Flip
  // depend on. The surfaces share one Chain, and destroying the front surface deletes it.
  std::vector<IDirectDrawSurface*> members;  // 0 = front
};

namespace {

using win::handles::Kind;

// Live objects. Released objects are never freed: their shells stay behind,
// marked dead, so a call through a stale pointer is refused instead of reaching
// freed memory (the shells are small; the pictures are freed).
std::vector<IDirectDraw*> g_draws;
// Holds back buffers as well as surfaces handed to the caller. destroyOne edits this list, so code
// that destroys surfaces must collect them first instead of iterating here.
std::vector<IDirectDrawSurface*> g_surfaces;
std::vector<IDirectDrawPalette*> g_palettes;
// The shells of released objects, reachable to the end of the process.
std::vector<const void*>& g_dead = *new std::vector<const void*>();

// A mode that is not available stays in the table, but EnumDisplayModes skips it and
// SetDisplayMode refuses it.
struct Mode {
  int width, height, bpp;
  bool available;
};
// EnumDisplayModes reports the modes in this order, so a callback that stops at the first match
// gets the earliest entry.
Mode g_modes[] = {{320, 240, 8, true}, {640, 480, 8, true}, {320, 240, 16, true}, {640, 480, 16, true}};

// Removes the pointer only; the object itself is untouched. An item that is not in the list leaves
// the list as it was.
template <typename T>
void forget(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Starts from zero, so the colour masks stay zero for 8-bit pictures, whose pixels are palette
// indexes.
void fillPixelFormat(DDPIXELFORMAT* pf, int bpp) {
  std::memset(pf, 0, sizeof *pf);
  pf->dwSize = sizeof *pf;
  pf->dwRGBBitCount = DWORD(bpp);
  if (bpp == 8) {
    pf->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  } else if (bpp == 16) {
    pf->dwFlags = DDPF_RGB;
    // Five bits of red, six of green and five of blue: pure green is stored as 0x07E0.
    pf->dwRBitMask = 0xF800;
    pf->dwGBitMask = 0x07E0;
    pf->dwBBitMask = 0x001F;
  } else {
    // Any depth other than 8 or 16 gets the 32-bit layout, with the top byte unused.
    pf->dwFlags = DDPF_RGB;
    pf->dwRBitMask = 0x00FF0000;
    pf->dwGBitMask = 0x0000FF00;
    pf->dwBBitMask = 0x000000FF;
  }
}

// Rounds the row up to a multiple of 4 bytes, then adds the padding. A 16-bit row of 321 pixels
// needs 642 bytes: (642 + 3) & ~3 gives 644. Code that walks rows must use the stored pitch and
// not width times pixel size.
int pitchFor(int width, int bpp) { return ((width * (bpp / 8) + 3) & ~3) + detail::g_pitchPadding; }

// Right and bottom are exclusive, so a rectangle covering the whole surface passes and an empty
// one does not. Lock uses this strict test because the caller gets a raw pointer; blits clip
// instead.
bool validRect(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

}  // namespace

namespace detail {

// Read when a surface is created; existing surfaces keep the pitch they have. With a padding of
// 12, an 8-bit surface 320 pixels wide gets rows of 332 bytes.
int g_pitchPadding = 0;

bool modeAvailable(int width, int height, int bpp) {
  for (const Mode& m : g_modes) {
    if (m.width == width && m.height == height && m.bpp == bpp) return m.available;
  }
  // A mode missing from the table counts as unavailable.
  return false;
}

// Only switches modes already in the table; an unknown size or depth is ignored, not added.
void setModeAvailable(int width, int height, int bpp, bool available) {
  for (Mode& m : g_modes) {
    if (m.width == width && m.height == height && m.bpp == bpp) m.available = available;
  }
}

}  // namespace detail

// Holds the helpers that work on the private state of the three interface classes, so that the
// public methods can share them.
struct Internals {
  // Live objects are entries of the platform's handle table; a released object is
  // kept (the graveyard) but is no longer one.
  static bool live(const IDirectDraw* d) { return win::handles::live(Kind::Draw, d); }
  static bool live(const IDirectDrawSurface* s) { return win::handles::live(Kind::DrawSurface, s); }
  static bool live(const IDirectDrawPalette* p) { return win::handles::live(Kind::DrawPalette, p); }

  // Needs width_, height_ and bpp_ to be set already. The picture starts as zeros, and false means
  // that there was no memory for it.
  static bool allocate(IDirectDrawSurface* s) {
    s->pitch_ = pitchFor(s->width_, s->bpp_);
    // The 16 extra bytes leave room for align to move the start forward by up to 15 bytes without
    // the last row running past the block.
    size_t bytes = size_t(s->pitch_) * size_t(s->height_) + 16;
    s->block_ = new (std::nothrow) uint8_t[bytes];
    if (!s->block_) return false;
    std::memset(s->block_, 0, bytes);
    // pixels_ points into block_, so only block_ is ever deleted, and the two must move together,
    // as they do in Flip.
    s->pixels_ = align(s->block_);
    return true;
  }

  // Rounds up to the next multiple of 16: an address ending in 0x05 moves on to 0x10, and one
  // ending in 0x00 stays.
  static uint8_t* align(uint8_t* block) {
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t(15));
  }

  // Sets neither the reference count nor the chain fields; CreateSurface does that. Returns null
  // when there is no memory for the picture.
  static IDirectDrawSurface* newSurface(IDirectDraw* owner, int width, int height, int bpp, DWORD caps) {
    auto* s = new IDirectDrawSurface();
    win::handles::addObject(Kind::DrawSurface, s);
    s->owner_ = owner;
    s->width_ = width;
    s->height_ = height;
    s->bpp_ = bpp;
    s->caps_ = caps;
    if (!allocate(s)) {
      delete s;
      return nullptr;
    }
    g_surfaces.push_back(s);
    return s;
  }

  // Takes a whole chain down when given its front surface. A second call on the same surface does
  // nothing, as it is no longer live.
  static void destroy(IDirectDrawSurface* s) {
    if (!live(s)) return;
    if (s->chain_ && s->chainIndex_ == 0) {
      // Kept in a local because destroyOne clears chain_ in the surface, and the chain must
      // outlast the loop over its members.
      Chain* chain = s->chain_;
      for (size_t i = 1; i < chain->members.size(); ++i) destroyOne(chain->members[i]);
      destroyOne(s);
      delete chain;
      return;
    }
    destroyOne(s);
  }

  // Ends one surface and leaves the Chain object alone; destroy deletes that afterwards.
  static void destroyOne(IDirectDrawSurface* s) {
    if (!live(s)) return;
    // The device context draws straight into the pixels, so it goes before the memory does.
    if (s->dc_) gdi::detail::releaseTargetDC(s->dc_);
    s->dc_ = nullptr;
    // Gives back the reference that SetPalette took. The palette dies here if nobody else holds
    // one.
    if (s->palette_) releasePalette(s->palette_);
    s->palette_ = nullptr;
    delete[] s->block_;
    s->block_ = nullptr;
    s->pixels_ = nullptr;
    // The owner must not go on naming a dead primary surface; clearing the pointer also lets
    // CreateSurface make a new one.
    if (live(s->owner_) && s->owner_->primary_ == s) s->owner_->primary_ = nullptr;
    win::handles::removeObject(Kind::DrawSurface, s);
    s->chain_ = nullptr;
    forget(g_surfaces, s);
    g_dead.push_back(s);
  }

  // Drops one reference and retires the palette at zero. Reading refs_ after that is valid because
  // the shell is kept. A palette attached to a surface survives the program's own Release, since
  // the surface holds a reference too.
  static ULONG releasePalette(IDirectDrawPalette* p) {
    if (!live(p)) return 0;
    if (p->refs_ > 0) --p->refs_;
    if (p->refs_ == 0) {
      win::handles::removeObject(Kind::DrawPalette, p);
      forget(g_palettes, p);
      g_dead.push_back(p);
    }
    return p->refs_;
  }

  // Order matters: surfaces go first because they give back their palette references, then the
  // remaining palettes, then the display mode, and the object itself last.
  static void destroyDraw(IDirectDraw* d) {
    std::vector<IDirectDrawSurface*> mine;
    for (IDirectDrawSurface* s : g_surfaces) {
      // Back buffers are left out, since destroying their front surface destroys them too.
      if (s->owner_ == d && (!s->chain_ || s->chainIndex_ == 0)) mine.push_back(s);
    }
    for (IDirectDrawSurface* s : mine) destroy(s);
    std::vector<IDirectDrawPalette*> palettes;
    for (IDirectDrawPalette* p : g_palettes) {
      if (p->owner_ == d) palettes.push_back(p);
    }
    // Palettes still here have references outstanding, but they cannot outlive their display
    // object, so the count is ignored.
    for (IDirectDrawPalette* p : palettes) {
      win::handles::removeObject(Kind::DrawPalette, p);
      forget(g_palettes, p);
      g_dead.push_back(p);
    }
    // Must run while d is still in the handle table, because RestoreDisplayMode refuses a dead
    // object.
    if (d->modeSet_) d->RestoreDisplayMode();
    win::handles::removeObject(Kind::Draw, d);
    forget(g_draws, d);
    g_dead.push_back(d);
  }

  // Only sets the flag; the pixels stay until Restore clears them. Back buffers are in g_surfaces,
  // so they are lost with their front surface.
  static void loseAll(IDirectDraw* d) {
    for (IDirectDrawSurface* s : g_surfaces) {
      if (s->owner_ == d) s->lost_ = true;
    }
  }

  // The lost-surface injection, then the surface's own state.
  static bool lost(IDirectDrawSurface* s) {
    // An injected loss hits all surfaces of the display object, not just s. Callers therefore ask
    // this once per operation and read lost_ directly for the other surfaces, which also avoids
    // triggering a second injection.
    if (plat::shouldFail("IDirectDrawSurface::Lost")) loseAll(s->owner_);
    return s->lost_;
  }

  // A surface is either locked or has a device context out, never both, since Lock and GetDC both
  // refuse a busy surface.
  static bool busy(const IDirectDrawSurface* s) { return s->locked_ || s->dc_ != nullptr; }

  // In a flip chain only the front surface carries this flag; back buffers are created without it.
  static bool isPrimary(const IDirectDrawSurface* s) { return (s->caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }

  // The palette GDI and the screen see for a surface: its own, else the
  // primary surface's, else the system palette.
  static const PALETTEENTRY* paletteFor(const IDirectDrawSurface* s) {
    if (s->palette_) return s->palette_->entries_;
    IDirectDraw* d = s->owner_;
    if (live(d) && live(d->primary_) && d->primary_->palette_) return d->primary_->palette_->entries_;
    return gdi::detail::systemPalette();
  }

  // Borrows the pixels and palette without copying them, so the result holds only while the
  // surface keeps its memory. After a flip it must be built again, because pixels_ has changed.
  static backend::Picture picture(const IDirectDrawSurface* s) {
    backend::Picture p;
    p.pixels = s->pixels_;
    p.width = s->width_;
    p.height = s->height_;
    p.pitch = s->pitch_;
    p.bpp = s->bpp_;
    // A PALETTEENTRY is four bytes: red, green, blue and flags.
    p.palette = reinterpret_cast<const uint8_t*>(paletteFor(s));
    return p;
  }

  // The front surface went to the screen: after a flip (counted), or after a
  // change to a primary surface that has no back buffers.
  static void show(IDirectDraw* d, bool flip) {
    if (!live(d) || !live(d->primary_)) return;
    backend::Picture p = picture(d->primary_);
    // Recorded before it is presented, and only for flips, so direct drawing to a primary surface
    // does not add to the count.
    if (flip) detail::recordFlip(p);
    backend::current().present(d->hwnd_, p);
  }

  // Called after each operation that may have changed pixels. For a surface in a chain it does
  // nothing, because the picture reaches the screen through Flip.
  static void changedPrimary(IDirectDrawSurface* s) {
    if (isPrimary(s) && !s->chain_) show(s->owner_, false);
  }

  // The system palette follows the palette of the primary surface in an 8-bit mode.
  static void syncSystemPalette(IDirectDrawPalette* p) {
    for (IDirectDraw* d : g_draws) {
      // Matches by the attached palette, so changing a palette used only by an offscreen surface
      // leaves the system palette alone.
      if (d->modeSet_ && d->modeBpp_ == 8 && live(d->primary_) && d->primary_->palette_ == p) {
        gdi::detail::setSystemPalette(p->entries_);
      }
    }
  }

  // Describes the surface's own memory to GDI, so text and shapes land directly in the picture.
  // The surface must stay busy as long as the device context exists, or Flip could move the pixels
  // away.
  static gdi::detail::Target target(const IDirectDrawSurface* s) {
    gdi::detail::Target t;
    t.top = s->pixels_;
    t.width = s->width_;
    t.height = s->height_;
    t.pitch = s->pitch_;
    t.format = s->bpp_ == 8    ? gdi::detail::Format::Index8
               : s->bpp_ == 16 ? gdi::detail::Format::Rgb565
                               : gdi::detail::Format::Xrgb8888;
    t.palette = paletteFor(s);
    return t;
  }

  // Returns the raw stored value: an index at 8 bits, a packed colour at 16 or 32. Nothing is
  // checked here; the caller must keep x and y inside the surface.
  static uint32_t pixel(const IDirectDrawSurface* s, int x, int y) {
    const uint8_t* p = s->pixels_ + ptrdiff_t(y) * s->pitch_;
    switch (s->bpp_) {
      case 8: return p[x];
      case 16: {
        uint16_t v;
        // Copied through memcpy because pitch padding can leave a row at an address unsuitable for
        // a direct 16-bit read.
        std::memcpy(&v, p + 2 * x, 2);
        return v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, p + 4 * x, 4);
        return v;
      }
    }
  }

  // The counterpart of pixel, with the same lack of bounds checks. Higher bits are dropped:
  // 0x12345 is stored as 0x2345 at 16 bits and as 0x45 at 8.
  static void put(IDirectDrawSurface* s, int x, int y, uint32_t v) {
    uint8_t* p = s->pixels_ + ptrdiff_t(y) * s->pitch_;
    switch (s->bpp_) {
      case 8: p[x] = uint8_t(v); break;
      case 16: {
        uint16_t w = uint16_t(v);
        std::memcpy(p + 2 * x, &w, 2);
        break;
      }
      default: std::memcpy(p + 4 * x, &v, 4); break;
    }
  }

  // Clips to the surface first, so a rectangle hanging over an edge is filled in part and one
  // wholly outside is ignored. From -5 to 10 across fills columns 0 to 9.
  static void fill(IDirectDrawSurface* s, const RECT& r, uint32_t value) {
    int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
    int right = std::min<int>(r.right, s->width_), bottom = std::min<int>(r.bottom, s->height_);
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
      if (s->bpp_ == 8) {
        std::memset(s->pixels_ + ptrdiff_t(y) * s->pitch_ + left, int(value & 0xFF), size_t(right - left));
      } else {
        for (int x = left; x < right; ++x) put(s, x, y, value);
      }
    }
  }

  // Copies `sr` of `src` over `dr` of `dst` with nearest-pixel scaling; the parts
  // of `dr` outside `dst` and the pixels taken from outside `src` are skipped.
  // With a key, source pixels inside [low, high] are not copied; with a
  // destination key, only destination pixels inside it are replaced.
  static void copy(IDirectDrawSurface* dst, const RECT& dr, const IDirectDrawSurface* srcSurface, const RECT& sr,
                   const DDCOLORKEY* srcKey, const DDCOLORKEY* destKey) {
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    // An empty rectangle copies nothing and is not an error; this also keeps dh and dw from being
    // zero in the divisions below.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // A copy within one surface reads from a copy of its picture.
    std::vector<uint8_t> copyOfSource;
    IDirectDrawSurface shadow;
    const IDirectDrawSurface* src = srcSurface;
    // Without the copy, overlapping areas would read pixels that this same call had already
    // written.
    if (srcSurface == dst) {
      copyOfSource.assign(dst->pixels_, dst->pixels_ + size_t(dst->pitch_) * size_t(dst->height_));
      shadow.pixels_ = copyOfSource.data();
      shadow.pitch_ = dst->pitch_;
      shadow.width_ = dst->width_;
      shadow.height_ = dst->height_;
      shadow.bpp_ = dst->bpp_;
      src = &shadow;
    }
    // Both surfaces must have the same depth; Blt and BltFast check that before they call.
    const int bytes = dst->bpp_ / 8;
    const bool plain = !srcKey && !destKey && sw == dw && sh == dh;
    for (int y = 0; y < dh; ++y) {
      int ty = dr.top + y;
      if (ty < 0 || ty >= dst->height_) continue;
      // Maps each target row to a source row, rounding down. Stretching 2 rows to 4 reads rows 0,
      // 0, 1, 1; shrinking 4 to 2 reads rows 0 and 2. The 64-bit product keeps large rectangles
      // from overflowing.
      int sy = sr.top + int(int64_t(y) * sh / dh);
      if (sy < 0 || sy >= src->height_) continue;
      if (plain) {
        // Same size, no keys: one row copy of the part inside both surfaces.
        int x0 = std::max({0, -dr.left, -sr.left});
        // x0 and x1 are offsets into the rectangles, so source and target stay in step when
        // clipped. With dr.left at -3, sr.left at 0 and a width of 10, x0 is 3: target column 0
        // receives source column 3.
        int x1 = std::min({dw, dst->width_ - dr.left, src->width_ - sr.left});
        if (x1 > x0) {
          std::memmove(dst->pixels_ + ptrdiff_t(ty) * dst->pitch_ + ptrdiff_t(dr.left + x0) * bytes,
                       src->pixels_ + ptrdiff_t(sy) * src->pitch_ + ptrdiff_t(sr.left + x0) * bytes,
                       size_t(x1 - x0) * bytes);
        }
        continue;
      }
      for (int x = 0; x < dw; ++x) {
        int tx = dr.left + x;
        if (tx < 0 || tx >= dst->width_) continue;
        int sx = sr.left + int(int64_t(x) * sw / dw);
        if (sx < 0 || sx >= src->width_) continue;
        uint32_t v = pixel(src, sx, sy);
        // Both ends belong to the range, so a key with equal ends hides exactly one value. The
        // comparison is on the whole raw pixel, not on each colour channel.
        if (srcKey && v >= srcKey->dwColorSpaceLowValue && v <= srcKey->dwColorSpaceHighValue) continue;
        if (destKey) {
          // Reads the target before this pixel is written, so the test sees what was there before
          // the copy.
          uint32_t d = pixel(dst, tx, ty);
          if (d < destKey->dwColorSpaceLowValue || d > destKey->dwColorSpaceHighValue) continue;
        }
        put(dst, tx, ty, v);
      }
    }
  }

  // Overwrites the whole structure, including anything the caller put in it. lpSurface stays null;
  // Lock fills it in afterwards.
  static void describe(const IDirectDrawSurface* s, DDSURFACEDESC* desc) {
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = DWORD(s->width_);
    desc->dwHeight = DWORD(s->height_);
    desc->lPitch = s->pitch_;
    desc->ddsCaps.dwCaps = s->caps_;
    if (s->chain_ && s->chainIndex_ == 0) {
      desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
      // The front surface is not counted: a chain of three members reports 2 back buffers.
      desc->dwBackBufferCount = DWORD(s->chain_->members.size() - 1);
    }
    if (s->hasSrcKey_) desc->ddckCKSrcBlt = s->srcKey_;
    if (s->hasDestKey_) desc->ddckCKDestBlt = s->destKey_;
    fillPixelFormat(&desc->ddpfPixelFormat, s->bpp_);
  }

  // Takes the first display object with a live primary surface. When there is none, it returns
  // false and leaves the output untouched.
  static bool shown(backend::Picture* out) {
    for (IDirectDraw* d : g_draws) {
      if (live(d->primary_)) {
        *out = picture(d->primary_);
        return true;
      }
    }
    return false;
  }

  // Successful results are not logged, so callers may pass whatever they got.
  static void log(const char* what, HRESULT r) {
    if (r != DD_OK) plat::logf("ddraw", "%s failed: %s", what, resultName(r));
  }
};

// Returns string literals, so the text never needs freeing. Codes outside the list come back as
// DDERR_UNKNOWN.
const char* resultName(HRESULT r) {
  switch (r) {
    case DD_OK: return "DD_OK";
    case DDERR_GENERIC: return "DDERR_GENERIC";
    case DDERR_UNSUPPORTED: return "DDERR_UNSUPPORTED";
    case DDERR_OUTOFMEMORY: return "DDERR_OUTOFMEMORY";
    case DDERR_INVALIDPARAMS: return "DDERR_INVALIDPARAMS";
    case DDERR_INVALIDMODE: return "DDERR_INVALIDMODE";
    case DDERR_INVALIDOBJECT: return "DDERR_INVALIDOBJECT";
    case DDERR_INVALIDRECT: return "DDERR_INVALIDRECT";
    case DDERR_NOEXCLUSIVEMODE: return "DDERR_NOEXCLUSIVEMODE";
    case DDERR_NOTFOUND: return "DDERR_NOTFOUND";
    case DDERR_SURFACEBUSY: return "DDERR_SURFACEBUSY";
    case DDERR_SURFACELOST: return "DDERR_SURFACELOST";
    case DDERR_WASSTILLDRAWING: return "DDERR_WASSTILLDRAWING";
    case DDERR_PRIMARYSURFACEALREADYEXISTS: return "DDERR_PRIMARYSURFACEALREADYEXISTS";
    case DDERR_NOPALETTEATTACHED: return "DDERR_NOPALETTEATTACHED";
    case DDERR_NOTFLIPPABLE: return "DDERR_NOTFLIPPABLE";
    case DDERR_NOTLOCKED: return "DDERR_NOTLOCKED";
    case DDERR_NOTPALETTIZED: return "DDERR_NOTPALETTIZED";
    case DDERR_UNSUPPORTEDMODE: return "DDERR_UNSUPPORTEDMODE";
    default: return "DDERR_UNKNOWN";
  }
}

// --- The display object ---------------------------------------------------------------

HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer) {
  // An outer object would mean COM aggregation, which is refused here and in the other creating
  // calls.
  if (!out || outer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (guid) return DDERR_INVALIDPARAMS;  // only the default driver exists
  if (plat::shouldFail("DirectDrawCreate")) {
    Internals::log("DirectDrawCreate", DDERR_GENERIC);
    return DDERR_GENERIC;
  }
  auto* d = new IDirectDraw();
  win::handles::addObject(Kind::Draw, d);
  d->refs_ = 1;
  g_draws.push_back(d);
  plat::logf("ddraw", "create");
  *out = d;
  return DD_OK;
}

// Returns 0 for a released object and leaves its count alone, so a stale pointer cannot bring it
// back to life.
ULONG IDirectDraw::AddRef() { return Internals::live(this) ? ++refs_ : 0; }

ULONG IDirectDraw::Release() {
  if (!Internals::live(this)) return 0;
  if (--refs_ > 0) return refs_;
  // The last reference takes the surfaces and palettes along; pointers to them that the program
  // still holds are then refused as dead.
  Internals::destroyDraw(this);
  plat::logf("ddraw", "release");
  return 0;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0, full = (flags & DDSCL_FULLSCREEN) != 0;
  // Exclusive and full screen must be asked for together and need a window; otherwise DDSCL_NORMAL
  // is required. Exclusive alone, or no flags at all, is an error that leaves the current level
  // unchanged.
  if (exclusive != full || (exclusive && !hwnd) || (!exclusive && !(flags & DDSCL_NORMAL))) {
    Internals::log("SetCooperativeLevel", DDERR_INVALIDPARAMS);
    return DDERR_INVALIDPARAMS;
  }
  // Only exclusive mode may hold a changed display mode, so giving it up also gives back the mode
  // and loses the surfaces.
  if (!exclusive && modeSet_) RestoreDisplayMode();
  // The window that presented pictures go to.
  hwnd_ = hwnd;
  level_ = flags;
  plat::logf("ddraw", "cooperative level=0x%x", unsigned(flags));
  return DD_OK;
}

HRESULT IDirectDraw::EnumDisplayModes(DWORD, DDSURFACEDESC* match, LPVOID context, LPDDENUMMODESCALLBACK callback) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!callback) return DDERR_INVALIDPARAMS;
  for (const Mode& m : g_modes) {
    if (!m.available) continue;
    // Only the fields flagged in match narrow the list: with just DDSD_WIDTH set to 640, both
    // 640-wide depths are reported.
    if (match) {
      if ((match->dwFlags & DDSD_WIDTH) && match->dwWidth != DWORD(m.width)) continue;
      if ((match->dwFlags & DDSD_HEIGHT) && match->dwHeight != DWORD(m.height)) continue;
      if ((match->dwFlags & DDSD_PIXELFORMAT) && match->ddpfPixelFormat.dwRGBBitCount != DWORD(m.bpp)) continue;
    }
    // Built afresh for each mode, so whatever the callback writes into it does not reach the next
    // call.
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc.dwWidth = DWORD(m.width);
    desc.dwHeight = DWORD(m.height);
    // The bare row size without rounding or g_pitchPadding: 1280 for 640 pixels at 16 bits.
    // Surfaces report their real pitch through Lock.
    desc.lPitch = m.width * (m.bpp / 8);
    desc.dwRefreshRate = 60;
    fillPixelFormat(&desc.ddpfPixelFormat, m.bpp);
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  HRESULT r = DD_OK;
  // The checks all come before any state changes, so a failed call leaves the old mode and the
  // surfaces as they were.
  if (!(level_ & DDSCL_EXCLUSIVE)) {
    r = DDERR_NOEXCLUSIVEMODE;
  } else if (plat::shouldFail("IDirectDraw::SetDisplayMode")) {
    r = DDERR_GENERIC;
  } else if (!detail::modeAvailable(int(width), int(height), int(bpp))) {
    r = DDERR_INVALIDMODE;
  }
  if (r != DD_OK) {
    plat::logf("ddraw", "display mode %ux%ux%u failed: %s", unsigned(width), unsigned(height), unsigned(bpp),
               resultName(r));
    return r;
  }
  // Existing surfaces keep their size and depth but must be restored before they can be drawn to
  // again.
  Internals::loseAll(this);
  modeSet_ = true;
  modeWidth_ = int(width);
  modeHeight_ = int(height);
  modeBpp_ = int(bpp);
  // An 8-bit mode starts from the default system palette; the program's colours arrive with
  // SetPalette or SetEntries on the primary surface.
  if (bpp == 8) gdi::detail::resetSystemPalette();
  backend::current().setDisplayMode(int(width), int(height), int(bpp));
  plat::logf("display", "mode w=%u h=%u bpp=%u", unsigned(width), unsigned(height), unsigned(bpp));
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  // Nothing to undo, so surfaces are not marked lost. This also makes repeated calls harmless.
  if (!modeSet_) return DD_OK;
  modeSet_ = false;
  modeWidth_ = modeHeight_ = modeBpp_ = 0;
  Internals::loseAll(this);
  gdi::detail::resetSystemPalette();
  // Zeros tell the backend that no mode is set.
  backend::current().setDisplayMode(0, 0, 0);
  plat::logf("display", "mode restored");
  return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* desc) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!desc) return DDERR_INVALIDPARAMS;
  int w = 640, h = 480;
  backend::current().desktopSize(&w, &h);
  // Without a set mode, the desktop is reported as 32-bit, and CreateSurface assumes the same
  // depth.
  int bpp = modeSet_ ? modeBpp_ : 32;
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = DWORD(modeSet_ ? modeWidth_ : w);
  desc->dwHeight = DWORD(modeSet_ ? modeHeight_ : h);
  desc->lPitch = LONG(desc->dwWidth) * (bpp / 8);
  desc->dwRefreshRate = 60;
  fillPixelFormat(&desc->ddpfPixelFormat, bpp);
  return DD_OK;
}

// Has two separate paths: a primary surface, optionally with a chain of back buffers, and a plain
// offscreen surface. The caller gets one reference, or a null pointer on failure.
HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!out || outer || !desc || desc->dwSize != sizeof(DDSURFACEDESC) || !(desc->dwFlags & DDSD_CAPS)) {
    if (out) *out = nullptr;
    return DDERR_INVALIDPARAMS;
  }
  *out = nullptr;
  DWORD caps = desc->ddsCaps.dwCaps;
  int screenW = 640, screenH = 480;
  backend::current().desktopSize(&screenW, &screenH);
  int displayBpp = modeSet_ ? modeBpp_ : 32;
  HRESULT r = DD_OK;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    bool flip = (caps & DDSCAPS_FLIP) != 0;
    int backs = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? int(desc->dwBackBufferCount) : 0;
    // The flip flag and the back buffer count must agree: flip with 2 passes, flip with 0 or no
    // flip with 1 does not. A chain takes at most three back buffers and needs DDSCAPS_COMPLEX as
    // well.
    if (flip != (backs > 0) || backs > 3 || (flip && !(caps & DDSCAPS_COMPLEX))) {
      r = DDERR_INVALIDPARAMS;
    } else if (flip && !(level_ & DDSCL_EXCLUSIVE)) {
      r = DDERR_NOEXCLUSIVEMODE;
    } else if (Internals::live(primary_)) {
      r = DDERR_PRIMARYSURFACEALREADYEXISTS;
    } else if (plat::shouldFail("IDirectDraw::CreateSurface")) {
      r = DDERR_OUTOFMEMORY;
    }
    if (r != DD_OK) {
      Internals::log("CreateSurface (primary)", r);
      return r;
    }
    // Video memory is the default. The flag is only reported back to the caller; the pixels are
    // allocated in the same way for both.
    DWORD memory = (caps & DDSCAPS_SYSTEMMEMORY) ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
    DWORD frontCaps = DDSCAPS_PRIMARYSURFACE | memory | (flip ? DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0);
    if (displayBpp == 8) frontCaps |= DDSCAPS_PALETTE;
    // The size comes from the backend and the depth from the mode; a width, height or format in
    // desc is not used for a primary surface.
    IDirectDrawSurface* front = Internals::newSurface(this, screenW, screenH, displayBpp, frontCaps);
    if (!front) return DDERR_OUTOFMEMORY;
    front->refs_ = 1;
    if (flip) {
      auto* chain = new Chain();
      chain->members.push_back(front);
      front->chain_ = chain;
      for (int i = 1; i <= backs; ++i) {
        // Only the first back buffer is marked DDSCAPS_BACKBUFFER; the others are found by
        // following GetAttachedSurface along the chain.
        DWORD backCaps = memory | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (i == 1 ? DDSCAPS_BACKBUFFER : 0);
        IDirectDrawSurface* back = Internals::newSurface(this, screenW, screenH, displayBpp, backCaps);
        if (!back) {
          // The front surface already owns the chain, so this also removes the back buffers made
          // so far.
          Internals::destroy(front);
          return DDERR_OUTOFMEMORY;
        }
        back->chain_ = chain;
        back->chainIndex_ = i;
        chain->members.push_back(back);
      }
    }
    // Set only once the whole chain exists, so a failure halfway leaves the display object without
    // a primary surface.
    primary_ = front;
    plat::logf("ddraw", "surface primary %dx%dx%d back=%d", screenW, screenH, displayBpp, backs);
    *out = front;
    return DD_OK;
  }
  // An offscreen surface must give its own size, from 1 to 8192 each way. The limit also keeps the
  // pitch and byte counts well within range.
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 || desc->dwHeight == 0 ||
      desc->dwWidth > 8192 || desc->dwHeight > 8192) {
    r = DDERR_INVALIDPARAMS;
  }
  // Without a pixel format the surface takes the display's depth, so blits to the primary surface
  // find matching depths.
  int bpp = displayBpp;
  if (r == DD_OK && (desc->dwFlags & DDSD_PIXELFORMAT)) {
    const DDPIXELFORMAT& pf = desc->ddpfPixelFormat;
    if (pf.dwFlags & DDPF_PALETTEINDEXED8) bpp = 8;
    else if ((pf.dwFlags & DDPF_RGB) && (pf.dwRGBBitCount == 16 || pf.dwRGBBitCount == 32)) bpp = int(pf.dwRGBBitCount);
    else r = DDERR_INVALIDPARAMS;
    // Only the 5-6-5 layout is supported at 16 bits: a red mask of 0x7C00 is refused, while a mask
    // of 0 is taken as unspecified.
    if (bpp == 16 && pf.dwRBitMask && pf.dwRBitMask != 0xF800) r = DDERR_INVALIDPARAMS;
  }
  if (r == DD_OK && plat::shouldFail("IDirectDraw::CreateSurface")) r = DDERR_OUTOFMEMORY;
  if (r != DD_OK) {
    Internals::log("CreateSurface", r);
    return r;
  }
  DWORD memory = (caps & DDSCAPS_SYSTEMMEMORY) ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface* s =
      Internals::newSurface(this, int(desc->dwWidth), int(desc->dwHeight), bpp, DDSCAPS_OFFSCREENPLAIN | memory);
  if (!s) return DDERR_OUTOFMEMORY;
  s->refs_ = 1;
  *out = s;
  return DD_OK;
}

// Copies the caller's colours, so later changes to that array have no effect; SetEntries is the
// way to change them.
HRESULT IDirectDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!out || outer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!(flags & DDPCAPS_8BIT) || !entries) return DDERR_INVALIDPARAMS;
  if (plat::shouldFail("IDirectDraw::CreatePalette")) {
    Internals::log("CreatePalette", DDERR_OUTOFMEMORY);
    return DDERR_OUTOFMEMORY;
  }
  auto* p = new IDirectDrawPalette();
  win::handles::addObject(Kind::DrawPalette, p);
  p->owner_ = this;
  p->refs_ = 1;
  p->caps_ = flags;
  // Reads a full table from the caller, who must supply all the entries even when only a few
  // matter.
  std::memcpy(p->entries_, entries, sizeof p->entries_);
  p->keepReservedEntries();
  g_palettes.push_back(p);
  *out = p;
  return DD_OK;
}

// Returns at once without waiting, so a program cannot pace its frames by this call.
HRESULT IDirectDraw::WaitForVerticalBlank(DWORD, HANDLE) {
  return Internals::live(this) ? DD_OK : DDERR_INVALIDOBJECT;
}

// --- Palettes ------------------------------------------------------------------------------

ULONG IDirectDrawPalette::AddRef() { return Internals::live(this) ? ++refs_ : 0; }
ULONG IDirectDrawPalette::Release() { return Internals::releasePalette(this); }

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  // Testing start first keeps 256 - start from wrapping, and the subtraction avoids an overflow in
  // start + count. From 250, a count of 6 is accepted and 7 is refused.
  if (!entries || start >= 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_ + start, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!entries || start >= 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memmove(entries_ + start, entries, count * sizeof(PALETTEENTRY));
  // Runs before the sync so that the system palette receives the reserved black and white, not
  // what the caller wrote there.
  keepReservedEntries();
  Internals::syncSystemPalette(this);
  return DD_OK;
}

// A palette made without DDPCAPS_ALLOW256 leaves its first and last entries to the
// system, black and white: what a program writes there is not shown.
void IDirectDrawPalette::keepReservedEntries() {
  if (caps_ & DDPCAPS_ALLOW256) return;
  entries_[0] = PALETTEENTRY{0, 0, 0, 0};
  entries_[255] = PALETTEENTRY{255, 255, 255, 0};
}

HRESULT IDirectDrawPalette::GetCaps(DWORD* caps) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = caps_;
  return DD_OK;
}

// --- Surfaces ----------------------------------------------------------------------------------

ULONG IDirectDrawSurface::AddRef() { return Internals::live(this) ? ++refs_ : 0; }

// Returning refs_ after destroy is valid because the shell stays in memory. Releasing the front
// surface for the last time also ends its back buffers, even if the program still holds references
// to them.
ULONG IDirectDrawSurface::Release() {
  if (!Internals::live(this)) return 0;
  if (refs_ > 0) --refs_;
  // A back buffer of a flip chain lives as long as its front surface.
  if (chain_ && chainIndex_ > 0) return refs_;
  if (refs_ == 0) Internals::destroy(this);
  return refs_;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Either flag is enough, and the search looks only at the position in the chain.
  if (!chain_ || !(caps->dwCaps & (DDSCAPS_BACKBUFFER | DDSCAPS_FLIP))) return DDERR_NOTFOUND;
  // Steps one place along: the front gives the first back buffer, that one gives the second, and
  // the last gives DDERR_NOTFOUND.
  size_t next = size_t(chainIndex_) + 1;
  if (next >= chain_->members.size()) return DDERR_NOTFOUND;
  IDirectDrawSurface* s = chain_->members[next];
  // The caller gets a reference of its own and is expected to release it.
  ++s->refs_;
  *out = s;
  return DD_OK;
}

// Gives direct access to the pixels and keeps the surface busy until Unlock. Only one lock may be
// open at a time, even for areas that do not overlap. The caller's desc is written only on
// success.
HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if (Internals::lost(this)) return DDERR_SURFACELOST;
  if (Internals::busy(this)) return DDERR_SURFACEBUSY;
  if (rect && !validRect(*rect, width_, height_)) return DDERR_INVALIDRECT;
  if (plat::shouldFail("IDirectDrawSurface::Lock")) {
    Internals::log("Lock", DDERR_SURFACEBUSY);
    return DDERR_SURFACEBUSY;
  }
  Internals::describe(this, desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  uint8_t* p = pixels_;
  // Points at the top left pixel of the rectangle. At 16 bits with a pitch of 1280, left 10 and
  // top 2 give an offset of 2 * 1280 + 10 * 2 = 2580 bytes.
  if (rect) p += ptrdiff_t(rect->top) * pitch_ + ptrdiff_t(rect->left) * (bpp_ / 8);
  desc->lpSurface = p;
  locked_ = true;
  return DD_OK;
}

// The pointer is ignored, as one surface has at most one lock. A primary surface without a chain
// is presented here, when the program has finished writing.
HRESULT IDirectDrawSurface::Unlock(LPVOID) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  Internals::changedPrimary(this);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(RECT* dstRect, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (Internals::lost(this)) return DDERR_SURFACELOST;
  RECT dr = dstRect ? *dstRect : RECT{0, 0, width_, height_};
  // Only reversed rectangles are errors; empty ones pass and draw nothing, and parts outside the
  // surface are clipped later.
  if (dr.left > dr.right || dr.top > dr.bottom) return DDERR_INVALIDRECT;
  // A fill needs no source, so src is not looked at on this path.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (Internals::busy(this)) return DDERR_SURFACEBUSY;
    Internals::fill(this, dr, fx->dwFillColor);
    Internals::changedPrimary(this);
    return DD_OK;
  }
  if (!Internals::live(src)) return DDERR_INVALIDPARAMS;
  // Reads the flag instead of calling lost again: an injected loss above has already marked the
  // surfaces of this display object.
  if (src->lost_) return DDERR_SURFACELOST;
  // The second test is skipped when a surface is copied onto itself, since the first has covered
  // it.
  if (Internals::busy(this) || (src != this && Internals::busy(src))) return DDERR_SURFACEBUSY;
  if (src->bpp_ != bpp_) return DDERR_UNSUPPORTED;
  RECT sr = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
  if (sr.left > sr.right || sr.top > sr.bottom) return DDERR_INVALIDRECT;
  const DDCOLORKEY* key = nullptr;
  // A key passed in fx wins over the one stored in the source. DDBLT_KEYSRC without a stored key
  // gives a plain copy.
  if (flags & DDBLT_KEYSRCOVERRIDE) {
    if (!fx) return DDERR_INVALIDPARAMS;
    key = &fx->ddckSrcColorkey;
  } else if ((flags & DDBLT_KEYSRC) && src->hasSrcKey_) {
    key = &src->srcKey_;
  }
  Internals::copy(this, dr, src, sr, key, nullptr);
  Internals::changedPrimary(this);
  return DD_OK;
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* src, RECT* srcRect, DWORD trans) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (Internals::lost(this)) return DDERR_SURFACELOST;
  if (!Internals::live(src)) return DDERR_INVALIDPARAMS;
  if (src->lost_) return DDERR_SURFACELOST;
  if (Internals::busy(this) || (src != this && Internals::busy(src))) return DDERR_SURFACEBUSY;
  if (src->bpp_ != bpp_) return DDERR_UNSUPPORTED;
  RECT sr = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
  if (sr.left > sr.right || sr.top > sr.bottom) return DDERR_INVALIDRECT;
  int dx = int(x), dy = int(y);
  // Takes its size from the source, so this call never scales. Without keys it goes through the
  // row copy.
  RECT dr{dx, dy, dx + (sr.right - sr.left), dy + (sr.bottom - sr.top)};
  // The source key belongs to the source surface, but the destination key belongs to this one.
  // Asking for a key that is not set is not an error.
  const DDCOLORKEY* srcKey = ((trans & DDBLTFAST_SRCCOLORKEY) && src->hasSrcKey_) ? &src->srcKey_ : nullptr;
  const DDCOLORKEY* destKey = ((trans & DDBLTFAST_DESTCOLORKEY) && hasDestKey_) ? &destKey_ : nullptr;
  Internals::copy(this, dr, src, sr, srcKey, destKey);
  Internals::changedPrimary(this);
  return DD_OK;
}

// Moves each picture one place towards the front, while the surface objects keep their places.
// Pointers held by the program stay valid, but what they show changes.
HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface* target, DWORD) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!chain_ || chainIndex_ != 0) return DDERR_NOTFLIPPABLE;
  if (target && (!Internals::live(target) || target->chain_ != chain_ || target == this)) return DDERR_INVALIDPARAMS;
  if (Internals::lost(this)) return DDERR_SURFACELOST;
  // Checks the whole chain before moving anything: a lock or device context on any member holds an
  // address that the rotation would hand to another surface.
  for (IDirectDrawSurface* s : chain_->members) {
    if (s->lost_) return DDERR_SURFACELOST;
    if (Internals::busy(s)) return DDERR_SURFACEBUSY;
  }
  std::vector<IDirectDrawSurface*>& m = chain_->members;
  uint8_t* block = m[0]->block_;
  uint8_t* pixels = m[0]->pixels_;
  // With pictures A, B, C from front to back, the result is B, C, A: the old front picture goes to
  // the end. Only the pointers move, which works because the members of a chain have the same
  // size, depth and pitch.
  for (size_t i = 0; i + 1 < m.size(); ++i) {
    m[i]->block_ = m[i + 1]->block_;
    m[i]->pixels_ = m[i + 1]->pixels_;
  }
  m.back()->block_ = block;
  m.back()->pixels_ = pixels;
  // Comes after the rotation, so the picture presented is the new front.
  Internals::show(owner_, true);
  return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  return Internals::lost(this) ? DDERR_SURFACELOST : DD_OK;
}

// Brings a lost surface back with a blank picture, so the program must draw its contents again.
// Surfaces that are not lost keep theirs.
HRESULT IDirectDrawSurface::Restore() {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  auto restoreOne = [](IDirectDrawSurface* s) {
    if (!s->lost_) return;
    std::memset(s->pixels_, 0, size_t(s->pitch_) * size_t(s->height_));
    s->lost_ = false;
  };
  if (chain_) {
    // Any member restores the whole chain, because Flip refuses to run while one of them is lost.
    for (IDirectDrawSurface* s : chain_->members) restoreOne(s);
  } else {
    restoreOne(this);
  }
  return DD_OK;
}

// The surface counts as busy until ReleaseDC, so locks, blits and flips are refused while GDI can
// draw into it.
HRESULT IDirectDrawSurface::GetDC(HDC* hdc) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!hdc) return DDERR_INVALIDPARAMS;
  *hdc = nullptr;
  if (Internals::lost(this)) return DDERR_SURFACELOST;
  if (Internals::busy(this)) return DDERR_SURFACEBUSY;
  dc_ = gdi::detail::createTargetDC(Internals::target(this));
  *hdc = dc_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC hdc) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!dc_ || hdc != dc_) return DDERR_INVALIDPARAMS;
  gdi::detail::releaseTargetDC(dc_);
  dc_ = nullptr;
  // GDI drew directly into the pixels, so a primary surface without back buffers is presented only
  // now.
  Internals::changedPrimary(this);
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  DDCOLORKEY k{};
  if (key) {
    k = *key;
    // Without DDCKEY_COLORSPACE the key is a single value: low 5 with high 9 becomes the range
    // from 5 to 5.
    if (!(flags & DDCKEY_COLORSPACE)) k.dwColorSpaceHighValue = k.dwColorSpaceLowValue;
  }
  // A null key removes the stored one. When both flags are given, only the source key is changed.
  if (flags & DDCKEY_SRCBLT) {
    hasSrcKey_ = key != nullptr;
    srcKey_ = k;
  } else if (flags & DDCKEY_DESTBLT) {
    hasDestKey_ = key != nullptr;
    destKey_ = k;
  } else {
    return DDERR_INVALIDPARAMS;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (palette && !Internals::live(palette)) return DDERR_INVALIDPARAMS;
  if (bpp_ != 8) return DDERR_NOTPALETTIZED;
  // Setting the same palette again must not take a second reference, since the surface gives back
  // only one.
  if (palette == palette_) return DD_OK;
  // The new palette gains its reference before the old one is dropped.
  if (palette) palette->AddRef();
  if (palette_) Internals::releasePalette(palette_);
  palette_ = palette;
  // The system palette follows at once for the primary surface, if an 8-bit mode is set. Detaching
  // a palette leaves the system palette as it is.
  if (palette && this == owner_->primary_) Internals::syncSystemPalette(palette);
  return DD_OK;
}

// Adds a reference for the caller. With no palette attached, the output is null and the call
// reports DDERR_NOPALETTEATTACHED.
HRESULT IDirectDrawSurface::GetPalette(IDirectDrawPalette** palette) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = palette_;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  return DD_OK;
}

// Works on lost and locked surfaces too, since it reads only the description and not the pixels.
HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  Internals::describe(this, desc);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!Internals::live(this)) return DDERR_INVALIDOBJECT;
  if (!format) return DDERR_INVALIDPARAMS;
  fillPixelFormat(format, bpp_);
  return DD_OK;
}

// --- Shared with the flip recorder and tests ---------------------------------------------------

namespace detail {

bool shownPicture(backend::Picture* picture) { return Internals::shown(picture); }

// Destroys the display objects whatever their reference counts, and puts the mode table and pitch
// padding back to their starting values.
void releaseEverything() {
  // A copy, because destroyDraw removes each object from g_draws while this loop runs.
  std::vector<IDirectDraw*> draws = g_draws;
  for (IDirectDraw* d : draws) Internals::destroyDraw(d);
  for (Mode& m : g_modes) m.available = true;
  g_pitchPadding = 0;
}

}  // namespace detail

}  // namespace plat::ddraw
