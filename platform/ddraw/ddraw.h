// The display interface the programs draw through: a display object with
// exclusive full-screen modes (320 x 240 and 640 x 480, 8 or 16 bits per pixel),
// a flipping primary surface with one or two back buffers, off-screen surfaces,
// 256-entry palettes, locks, colour fills and copies, and device contexts on
// surfaces for text and pictures.
//
// The objects are small C++ classes with the method names the programs call.
// Every result is DD_OK or a DDERR_ value. Surfaces have 4-byte aligned rows and
// a pitch that is a multiple of 4. 16-bit surfaces are red 5, green 6, blue 5.
//
// A flip shows the front surface: the sdl backend draws it scaled into the
// window; every flip is counted, hashed and logged ("flip n=... hash=..."), and
// the flips named by PLAT_CAPTURE are written as PNG files.
//
// Failure injection (PLAT_FAIL): DirectDrawCreate, IDirectDraw::SetDisplayMode,
// IDirectDraw::CreateSurface, IDirectDraw::CreatePalette, IDirectDrawSurface::Lock
// (the lock fails), IDirectDrawSurface::Lost (every surface of the display is lost
// from that surface call on: IsLost, Lock, Blt, BltFast, Flip, GetDC).
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/win/types.h"

namespace plat::ddraw {

using gdi::PALETTEENTRY;
using win::BOOL;
using win::DWORD;
using win::HANDLE;
using win::HDC;
using win::HRESULT;
using win::HWND;
using win::LONG;
using win::LPVOID;
using win::RECT;
using ULONG = uint32_t;

constexpr HRESULT ddResult(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DDERR_INVALIDMODE = ddResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = ddResult(130);
constexpr HRESULT DDERR_INVALIDRECT = ddResult(150);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = ddResult(225);
constexpr HRESULT DDERR_NOTFOUND = ddResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = ddResult(430);
constexpr HRESULT DDERR_SURFACELOST = ddResult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = ddResult(540);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = ddResult(564);
constexpr HRESULT DDERR_NOPALETTEATTACHED = ddResult(572);
constexpr HRESULT DDERR_NOTFLIPPABLE = ddResult(582);
constexpr HRESULT DDERR_NOTLOCKED = ddResult(584);
constexpr HRESULT DDERR_NOTPALETTIZED = ddResult(589);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = ddResult(590);

// The name of a result, for logs and messages ("DDERR_SURFACELOST").
const char* resultName(HRESULT result);

// SetCooperativeLevel.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDSCL_ALLOWMODEX = 0x00000040;

// Surface description fields.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_REFRESHRATE = 0x00040000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PALETTE = 0x00000100;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

// Pixel formats.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// Lock, Flip, Blt, BltFast, colour keys, palettes, vertical blank, mode lists.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x00010000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x00000002;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDCKEY_COLORSPACE = 0x00000001;
constexpr DWORD DDCKEY_DESTBLT = 0x00000002;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;
constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32, "the pixel format record is 32 bytes");

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDSURFACEDESC {
  DWORD dwSize;  // 108
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
static_assert(sizeof(DDSURFACEDESC) == 108, "the programs set the description size to 108");

struct DDBLTFX {
  DWORD dwSize;  // 100
  DWORD dwReserved[19];
  DWORD dwFillColor;  // a palette index (8 bits) or a pixel value
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};
static_assert(sizeof(DDBLTFX) == 100, "the blit effects record is 100 bytes");

struct GUID;
class IDirectDraw;
class IDirectDrawSurface;
class IDirectDrawPalette;
using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;
using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* mode, LPVOID context);

struct Chain;

class IDirectDrawPalette {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
  HRESULT GetCaps(DWORD* caps);

 private:
  friend class IDirectDraw;
  friend class IDirectDrawSurface;
  friend struct Internals;
  IDirectDrawPalette() = default;
  void keepReservedEntries();
  IDirectDraw* owner_ = nullptr;
  ULONG refs_ = 0;
  DWORD caps_ = 0;
  PALETTEENTRY entries_[256] = {};
};

class IDirectDrawSurface {
 public:
  ULONG AddRef();
  ULONG Release();
  // BACKBUFFER (or FLIP) caps: the next surface of the flip chain.
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface);
  // The whole surface (rect null) or a part; the description (dwSize 108)
  // receives the pointer, pitch, size and pixel format.
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(LPVOID pointer);
  // DDBLT_COLORFILL with fx->dwFillColor, or a copy of `srcRect` of `src` stretched
  // over `dstRect` (nearest pixel), optionally with the source colour key. A null
  // rectangle is the whole surface; parts outside either surface are clipped.
  HRESULT Blt(RECT* dstRect, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
  // A copy of `srcRect` (null: all of `src`) to (x, y), clipped to both surfaces.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* src, RECT* srcRect, DWORD trans);
  // Shows the next back buffer: the surfaces of the chain pass their pictures on
  // (front <- back 1 <- back 2 <- front).
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags);
  HRESULT IsLost();
  // A lost surface comes back black (its picture is gone).
  HRESULT Restore();
  HRESULT GetDC(HDC* hdc);
  HRESULT ReleaseDC(HDC hdc);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT SetPalette(IDirectDrawPalette* palette);
  HRESULT GetPalette(IDirectDrawPalette** palette);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);

 private:
  friend class IDirectDraw;
  friend class IDirectDrawPalette;
  friend struct Internals;
  IDirectDrawSurface() = default;
  IDirectDraw* owner_ = nullptr;
  ULONG refs_ = 0;
  DWORD caps_ = 0;
  int width_ = 0;
  int height_ = 0;
  int bpp_ = 8;
  int pitch_ = 0;
  uint8_t* block_ = nullptr;   // the allocation that holds the picture
  uint8_t* pixels_ = nullptr;  // its first pixel, 16-byte aligned (both move along a flip chain)
  bool lost_ = false;
  bool locked_ = false;
  HDC dc_ = nullptr;
  bool hasSrcKey_ = false;
  bool hasDestKey_ = false;
  DDCOLORKEY srcKey_{};
  DDCOLORKEY destKey_{};
  IDirectDrawPalette* palette_ = nullptr;
  Chain* chain_ = nullptr;  // flip chain: null for off-screen surfaces
  int chainIndex_ = 0;      // 0 = front
};

class IDirectDraw {
 public:
  ULONG AddRef();
  // The last release releases every surface and palette made by this object and
  // restores the desktop's display mode.
  ULONG Release();
  // DDSCL_EXCLUSIVE needs DDSCL_FULLSCREEN and a window.
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
  // The modes offered (320 x 240 and 640 x 480 at 8 and 16 bits), optionally only
  // those matching the width, height and bit count set in `match`.
  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* match, LPVOID context, LPDDENUMMODESCALLBACK callback);
  // Needs the exclusive level. Every surface is lost; the screen size reported by
  // GetSystemMetrics and GetDeviceCaps becomes the mode's.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp);
  HRESULT RestoreDisplayMode();
  HRESULT GetDisplayMode(DDSURFACEDESC* desc);
  // A primary surface (PRIMARYSURFACE, with FLIP | COMPLEX and a back buffer count
  // of 1 to 3 for a flip chain) or an off-screen surface (WIDTH and HEIGHT; the
  // display's pixel format unless PIXELFORMAT names 8, 16 or 32 bits).
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer);
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer);
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);

 private:
  friend class IDirectDrawSurface;
  friend class IDirectDrawPalette;
  friend struct Internals;
  IDirectDraw() = default;
  ULONG refs_ = 0;
  HWND hwnd_ = nullptr;
  DWORD level_ = 0;
  bool modeSet_ = false;
  int modeWidth_ = 0;
  int modeHeight_ = 0;
  int modeBpp_ = 0;
  IDirectDrawSurface* primary_ = nullptr;
  friend HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer);
};

// The display object of the default driver (guid null).
HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer);

}  // namespace plat::ddraw
