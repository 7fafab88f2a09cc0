// The DirectDraw screen layer of `patrol`: exclusive full-screen display in one of
// four modes (320 x 240 or 640 x 480, 8 or 16 bits per pixel), the flipping primary
// surface with its back buffer, the work surface and the two picture surfaces, the
// 8-bit palette, the 16-bit sights, and the GDI font and pen of the screen texts.
// Dd_SetMode rebuilds it all whenever the surfaces must be made again.
#pragma once

#include <cstdint>

#include "lorvantis/front/colour.h"
#include "platform/ddraw/ddraw.h"

namespace lorv {

struct ScreenObjects {
  plat::ddraw::IDirectDraw* directDraw;
  plat::ddraw::IDirectDrawSurface* primary;
  plat::ddraw::IDirectDrawSurface* back;
  plat::ddraw::IDirectDrawSurface* work;      // system memory: filtered frames, settings screens
  plat::ddraw::IDirectDrawSurface* pictureA;
  plat::ddraw::IDirectDrawSurface* pictureB;
  plat::ddraw::IDirectDrawPalette* palette;   // 8-bit only
  plat::win::HFONT font;
  plat::win::HPEN pen;
};
extern ScreenObjects g_Screen;

// The display modes the display offers: 640x480x8, 320x240x8, 640x480x16, 320x240x16.
enum AvailableMode { kMode640x480x8, kMode320x240x8, kMode640x480x16, kMode320x240x16 };
extern int32_t g_AvailableModes[4];

// The live palette image of the 8-bit screen (what the display palette is made from).
extern PaletteColour g_LivePalette[256];
extern int32_t g_SoundAvailable;

// The fixed 8-bit entries written by Dd_SetMode: base palette entries 144-159 (158
// and 159 are the players' sight colours) and live palette entries 248-254 (the
// colours of the screen texts).
struct FixedColour {
  uint8_t entry, red, green, blue;
};
extern const FixedColour kFixedBaseColours[13];
extern const FixedColour kFixedTextColours[7];

int32_t Dd_Init();
int32_t Dd_SetMode();
plat::win::HRESULT Dd_EnumModeCallback(plat::ddraw::DDSURFACEDESC* mode, void* context);
void Dd_ReleaseSurfaces();
void Dd_Shutdown();
int32_t Dd_InitFailed(plat::win::HWND window, const char* step);
int32_t Dd_Exit();
void Dd_BuildSights16();
void Setup_ApplyDisplayMode(int32_t previousScreenHiRes, int32_t previousRenderHiRes, int32_t previousDepth);

// The DirectDraw object exists (the window procedure reacts to activation only then).
bool Dd_Exists();
// Both picture surfaces drawn again from their remembered images and palette ranges.
void Dd_RedrawPictures();
// The reloads after a colour-depth change: the texture, scroll and sky files of the
// current data set for the new depth (named by Fio_TexelFileName, Fio_ScrollFileName
// and Fio_SkyFileName, as the game's loaders name them).
void Dd_ReloadBackgroundForDepth();

}  // namespace lorv
