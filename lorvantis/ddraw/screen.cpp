/*
 * Creates the full-screen display and remakes it whenever the screen size, render size or colour
 * depth changes. Start-up makes the DirectDraw object, then Dd_SetMode builds the surfaces,
 * palette or 16-bit sights, font and pen from g_ScreenHiRes, g_RenderHiRes and g_ColorDepth. The
 * objects are held in g_Screen, where a null pointer means "not there", so teardown can run from a
 * half-built state. A failing step goes through Dd_InitFailed, which releases everything and
 * reports the step. A later change comes in through Setup_ApplyDisplayMode, which sets the mode
 * first, then redraws the pictures and, for a new depth, reloads the background data.
 */
#include "lorvantis/ddraw/screen.h"

#include <cstdio>
#include <cstring>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/ddraw/texts.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "platform/gdi/gdi.h"
#include "platform/win/user.h"
#include "lorvantis/ddraw/sound.h"
#include "lorvantis/front/fio.h"

namespace lorv {

using namespace plat::ddraw;
using plat::win::HWND;

ScreenObjects g_Screen = {};
int32_t g_AvailableModes[4] = {};
PaletteColour g_LivePalette[256];
int32_t g_SoundAvailable = 0;

const FixedColour kFixedBaseColours[13] = {
    {144, 72, 224, 248}, {145, 248, 152, 216}, {146, 160, 0, 0},   {147, 160, 0, 160}, {148, 0, 160, 0},
    {149, 0, 160, 160},  {150, 160, 160, 0},   {151, 224, 176, 128}, {152, 255, 0, 0}, {153, 255, 0, 255},
    {154, 0, 255, 0},    {155, 0, 255, 255},   {156, 255, 255, 0},
};
const FixedColour kFixedTextColours[7] = {
    {248, 0, 255, 255}, {249, 200, 200, 200}, {250, 0, 255, 0}, {251, 255, 255, 0},
    {252, 128, 128, 128}, {253, 0, 160, 160}, {254, 0, 160, 0},
};

namespace {

// Set while Dd_Init runs. Dd_InitFailed reads it to decide whether it must post WM_CLOSE itself or
// leave the ending to the caller.
bool g_InStartUp = false;
int32_t startUp();

struct ModeSize {
  DWORD width, height, bpp;
};
// The order is that of AvailableMode: a match at index i here sets g_AvailableModes[i], so the two
// lists must change together.
constexpr ModeSize kModes[4] = {{640, 480, 8}, {320, 240, 8}, {640, 480, 16}, {320, 240, 16}};

template <typename T>
void release(T*& object) {
  // The pointer is nulled after the release, so a second call on the same object does nothing.
  if (object) object->Release();
  object = nullptr;
}

void deleteGdi(plat::win::HGDIOBJ& object) {
  if (object) plat::gdi::DeleteObject(object);
  object = nullptr;
}

int screenWidth() { return g_ScreenHiRes ? 640 : 320; }
int screenHeight() { return g_ScreenHiRes ? 480 : 240; }

HRESULT createOffscreen(IDirectDrawSurface** out, bool systemMemory) {
  // The size is the screen's, not the rendering's, so a 320 x 240 rendering on a 640 x 480 screen
  // still gets 640 x 480 surfaces. Without the system memory flag DirectDraw chooses where the
  // surface lives.
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (systemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
  d.dwWidth = static_cast<DWORD>(screenWidth());
  d.dwHeight = static_cast<DWORD>(screenHeight());
  return g_Screen.directDraw->CreateSurface(&d, out, nullptr);
}

// The flip chain: two back buffers in video memory, else one, else one in system memory.
HRESULT createPrimary() {
  struct Try {
    DWORD backBuffers;
    bool videoMemory;
  } tries[3] = {{2, true}, {1, true}, {1, false}};
  HRESULT r = DDERR_GENERIC;
  for (const Try& t : tries) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (t.videoMemory ? DDSCAPS_VIDEOMEMORY : 0);
    d.dwBackBufferCount = t.backBuffers;
    r = g_Screen.directDraw->CreateSurface(&d, &g_Screen.primary, nullptr);
    if (r == DD_OK) return r;
  }
  return r;
}

// A 16-bit surface needs console colour 0 turned into its own pixel format; an 8-bit one takes
// palette index 0.
uint32_t clearColour() { return g_ColorDepth == 16 ? Colour16Table[0] : 0; }

// Every buffer of the flip chain starts black.
void clearFlipChain() {
  // Three passes cover the longest chain, the primary and two back buffers: each pass clears the
  // current back buffer and flips the next one into its place. With a single back buffer one of
  // the two is just cleared twice. The rasterizer must be set to the screen size beforehand, as
  // Dd_SetMode does.
  for (int i = 0; i < 3; ++i) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    if (g_Screen.back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) == DD_OK) {
      auto* target = static_cast<uint8_t*>(d.lpSurface);
      Soft_SetTarget(target, d.lPitch);
      Soft_ClearTarget(target, d.lPitch, clearColour());
      g_Screen.back->Unlock(nullptr);
    }
    g_Screen.primary->Flip(nullptr, DDFLIP_WAIT);
  }
}

void loadBackgroundFile(const char* name, uint8_t* destination) {
  // An empty name means there is no file for this set, and a null destination that the area is
  // absent; both leave memory as it was.
  if (!name[0] || !destination) return;
  if (g_InstallFromCd) {
    char path[kHostPathChars];
    if (Host_MakeCdPath(name, path, 0) == 0) Ldr_ReadFileAt(path, destination);
    return;
  }
  Ldr_ReadDataFile(name, destination);
}

}  // namespace

bool Dd_Exists() { return g_Screen.directDraw != nullptr; }

HRESULT Dd_EnumModeCallback(DDSURFACEDESC* mode, void*) {
  // Modes outside the table are passed over, and DDENUMRET_OK keeps the enumeration going to the
  // last mode.
  for (int i = 0; i < 4; ++i) {
    if (mode->dwWidth == kModes[i].width && mode->dwHeight == kModes[i].height &&
        mode->ddpfPixelFormat.dwRGBBitCount == kModes[i].bpp) {
      g_AvailableModes[i] = 1;
    }
  }
  return DDENUMRET_OK;
}

int32_t Dd_Init() {
  // Texts and sight bitmaps come first because the later steps use them: Dd_InitFailed takes its
  // message from the texts, and Dd_SetMode takes the font name and two palette colours from them.
  if (Host_LoadMenuTexts() != 0 || Host_LoadSightBitmaps() != 0) return 1;
  g_InStartUp = true;
  int32_t r = startUp();
  g_InStartUp = false;
  return r;
}

namespace {

int32_t startUp() {
  if (DirectDrawCreate(nullptr, &g_Screen.directDraw, nullptr) != DD_OK) {
    g_Screen.directDraw = nullptr;
    return Dd_InitFailed(g_GameWindow, "DirectDrawCreateError");
  }
  // Exclusive full-screen level has to be in force before the display mode is set and a flipping
  // primary surface is made.
  if (g_Screen.directDraw->SetCooperativeLevel(g_GameWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX) !=
      DD_OK) {
    return Dd_InitFailed(g_GameWindow, "SetCooperativeLevelError");
  }
  // The callback only writes ones, so the flags are zeroed before the enumeration.
  std::memset(g_AvailableModes, 0, sizeof g_AvailableModes);
  g_Screen.directDraw->EnumDisplayModes(0, nullptr, nullptr, Dd_EnumModeCallback);
  if (Dd_SetMode() != 0) return 1;
  // The result is kept as a flag and does not fail the start-up.
  g_SoundAvailable = Wave_Init(g_GameWindow);
  return 0;
}

}  // namespace

int32_t Dd_SetMode() {
  // The old surfaces go before the mode changes. Font and pen stay until their replacements are
  // made further down.
  Dd_ReleaseSurfaces();
  // Without the DirectDraw object (an earlier failure released it) there is nothing to set.
  if (!g_Screen.directDraw) return 1;
  int w = screenWidth(), h = screenHeight();
  if (g_Screen.directDraw->SetDisplayMode(static_cast<DWORD>(w), static_cast<DWORD>(h),
                                          static_cast<DWORD>(g_ColorDepth)) != DD_OK) {
    return Dd_InitFailed(g_GameWindow, "SetDisplayMode");
  }
  if (createPrimary() != DD_OK) {
    // A failed creation leaves null here, so the shutdown inside Dd_InitFailed has no stale
    // pointer to release.
    g_Screen.primary = nullptr;
    return Dd_InitFailed(g_GameWindow, "CreateSurfaceError");
  }
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  if (g_Screen.primary->GetAttachedSurface(&caps, &g_Screen.back) != DD_OK) {
    g_Screen.back = nullptr;
    return Dd_InitFailed(g_GameWindow, "GetAttachedError");
  }
  if (createOffscreen(&g_Screen.work, true) != DD_OK) {
    g_Screen.work = nullptr;
    return Dd_InitFailed(g_GameWindow, "SurfaceError1");
  }
  if (createOffscreen(&g_Screen.pictureA, false) != DD_OK) {
    g_Screen.pictureA = nullptr;
    return Dd_InitFailed(g_GameWindow, "SurfaceError2");
  }
  if (createOffscreen(&g_Screen.pictureB, false) != DD_OK) {
    g_Screen.pictureB = nullptr;
    return Dd_InitFailed(g_GameWindow, "SurfaceError3");
  }
  // The rasterizer is set twice. At screen size first, so that the clearing reaches the whole of
  // each buffer; then at render size, which is what stays in force. With a 640 x 480 screen and
  // g_RenderHiRes 0 that is 640 x 480, then 320 x 240.
  Soft_InitRasterizer(w, h, g_ColorDepth);
  clearFlipChain();
  Soft_InitRasterizer(g_RenderHiRes ? 640 : 320, g_RenderHiRes ? 480 : 240, g_ColorDepth);
  if (g_ColorDepth == 8) {
    for (const FixedColour& c : kFixedBaseColours) g_BasePalette[c.entry] = PaletteColour{c.red, c.green, c.blue, 0};
    const uint8_t* s1 = g_SightImages[0].colour;  // blue, green, red, reserved
    const uint8_t* s2 = g_SightImages[1].colour;
    // The sight colours are stored blue first, so bytes 2, 1 and 0 give red, green and blue.
    g_BasePalette[158] = PaletteColour{s1[2], s1[1], s1[0], 0};
    g_BasePalette[159] = PaletteColour{s2[2], s2[1], s2[0], 0};
    // The text colours go straight into the live palette. They lie above entry 247, the last one
    // Dd_Blank blacks.
    for (const FixedColour& c : kFixedTextColours) g_LivePalette[c.entry] = PaletteColour{c.red, c.green, c.blue, 0};
    static_assert(sizeof(PaletteColour) == sizeof(PALETTEENTRY));
    PALETTEENTRY entries[256];
    std::memcpy(entries, g_LivePalette, sizeof entries);
    if (g_Screen.directDraw->CreatePalette(DDPCAPS_8BIT, entries, &g_Screen.palette, nullptr) != DD_OK) {
      g_Screen.palette = nullptr;
      return Dd_InitFailed(g_GameWindow, "CreatePaletteError");
    }
    g_Screen.primary->SetPalette(g_Screen.palette);
  } else {
    Dd_BuildSights16();
  }
  deleteGdi(reinterpret_cast<plat::win::HGDIOBJ&>(g_Screen.font));
  namespace gdi = plat::gdi;
  // The font height follows the render size, halved at 320 x 240, while the pen follows the screen
  // size: g_ScreenHiRes + 1 gives 1 or 2 pixels.
  g_Screen.font = gdi::CreateFontA(g_RenderHiRes ? FontHeight : FontHeight / 2, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0,
                                   static_cast<DWORD>(FontCharset), gdi::OUT_DEFAULT_PRECIS, gdi::CLIP_DEFAULT_PRECIS,
                                   gdi::NONANTIALIASED_QUALITY, gdi::VARIABLE_PITCH, g_MenuTexts.line[1]);
  if (!g_Screen.font) return Dd_InitFailed(g_GameWindow, "Create Font Error");
  deleteGdi(reinterpret_cast<plat::win::HGDIOBJ&>(g_Screen.pen));
  g_Screen.pen = gdi::CreatePen(gdi::PS_SOLID, g_ScreenHiRes + 1, plat::win::RGB(0, 255, 0));
  if (!g_Screen.pen) return Dd_InitFailed(g_GameWindow, "Create Pen Error");
  return 0;
}

void Dd_ReleaseSurfaces() {
  if (!g_Screen.directDraw) return;
  release(g_Screen.work);
  release(g_Screen.pictureA);
  release(g_Screen.pictureB);
  release(g_Screen.back);
  release(g_Screen.primary);
  release(g_Screen.palette);
}

void Dd_Shutdown() {
  // Surfaces go before the DirectDraw object, because Dd_ReleaseSurfaces returns at once when that
  // object is null.
  Dd_ReleaseSurfaces();
  release(g_Screen.directDraw);
  deleteGdi(reinterpret_cast<plat::win::HGDIOBJ&>(g_Screen.font));
  deleteGdi(reinterpret_cast<plat::win::HGDIOBJ&>(g_Screen.pen));
}

int32_t Dd_InitFailed(HWND window, const char* step) {
  // The display is given up before the message box, which could otherwise be hidden behind the
  // full-screen surface.
  Dd_Shutdown();
  char text[128];
  std::snprintf(text, sizeof text, Host_Text(kTextDirectDrawFailed), step);
  plat::win::MessageBoxA(window, text, Host_Text(kTextErrorCaption), plat::win::MB_OK);
  // Later in the run (activation, netplay, settings) nothing is left to draw with: the
  // program ends through its own close path. At start-up the caller ends it.
  if (!g_InStartUp && g_GameWindow) plat::win::PostMessageA(g_GameWindow, plat::win::WM_CLOSE, 0, 0);
  return 1;
}

int32_t Dd_Exit() {
  Dd_Shutdown();
  return 0;
}

void Dd_BuildSights16() {
  const uint16_t white = Colour16Table[32767];
  for (int p = 0; p < 2; ++p) {
    SightImage& s = g_SightImages[p];
    const uint8_t* c = s.colour;  // blue, green, red
    // Packs five bits per channel, red lowest: red 255, green 128, blue 0 give 31 + 16 * 32 + 0 =
    // 543, the index into Colour16Table.
    uint16_t sight = Colour16Table[c[2] / 8 + (c[1] / 8) * 32 + (c[0] / 8) * 1024];
    const uint8_t sightIndex = p == 0 ? 158 : 159;
    int pixels = s.width * s.height;
    for (int i = 0; i < pixels && i < kSightMaxPixels; ++i) {
      uint8_t v = s.image8[i];
      // Index 0 is an empty pixel in both image and mask. The player's own index takes the sight
      // colour, and other indices become white.
      if (v == 0) {
        s.image16[i] = 0;
        s.mask16[i] = 0;
      } else {
        s.image16[i] = v == sightIndex ? sight : white;
        s.mask16[i] = white;
      }
    }
  }
}

void Dd_RedrawPictures() {
  if (g_PictureStates[0].image) Dd_LoadPictureA(g_PictureStates[0].image, g_PictureStates[0].first, g_PictureStates[0].count);
  if (g_PictureStates[1].image) Dd_LoadPictureB(g_PictureStates[1].image, g_PictureStates[1].first, g_PictureStates[1].count);
}

void Dd_ReloadBackgroundForDepth() {
  const int32_t depth = g_ColorDepth;
  // Set 6 is made of two files: set 2's in the first buffer and its own in the second.
  if (g_TextureSetIndex == 6) {
    loadBackgroundFile(Fio_TexelFileName(2, depth), g_TextureBuffers[0]);
    loadBackgroundFile(Fio_TexelFileName(6, depth), g_TextureBuffers[1]);
  } else {
    loadBackgroundFile(Fio_TexelFileName(g_TextureSetIndex, depth), g_TextureBuffers[0]);
  }
  if (depth == 16) Soft_ConvertTextures16();
  Ldr_ReapplyTextureIndex();
  const char* scroll = Fio_ScrollFileName(g_ScrollSetIndex, depth);
  loadBackgroundFile(scroll, g_StageScrollArea);
  // Conversion replaces values in place, so it must follow a fresh load. An empty name loaded
  // nothing, and the old contents must not go through the table.
  if (depth == 16 && scroll[0]) Soft_ConvertStageCells16();
  const char* sky = Fio_SkyFileName(g_SkySetIndex, depth);
  loadBackgroundFile(sky, g_SkyArea);
  if (depth == 16 && sky[0]) Soft_ConvertSky16();
  // Row 0 is laid down first and the set's row last, with row 3 between them for set 7: set 2
  // copies 0, 2 and set 7 copies 0, 3, 7.
  int32_t row = g_ColorTableSet;
  Bgp_CopyColorTable(0);
  if (row == 7) Bgp_CopyColorTable(3);
  Bgp_CopyColorTable(row);
}

void Setup_ApplyDisplayMode(int32_t previousScreenHiRes, int32_t previousRenderHiRes, int32_t previousDepth) {
  // The globals already hold the new values; the arguments are the old ones, and equal triples
  // need no work.
  if (previousScreenHiRes == g_ScreenHiRes && previousRenderHiRes == g_RenderHiRes && previousDepth == g_ColorDepth) {
    return;
  }
  if (Dd_SetMode() == 0) Dd_RedrawPictures();
  if (!g_RenderHiRes) {
    // The position packs x in the low and y in the high 16 bits. At the small render size (500,
    // 300) is pulled in to (319, 239).
    uint32_t x = g_MousePosition & 0xFFFF, y = g_MousePosition >> 16;
    if (x > 319) x = 319;
    if (y > 239) y = 239;
    g_MousePosition = (y << 16) | x;
  }
  if (previousDepth != g_ColorDepth) {
    Bgp_RebuildPlaneTextures();
    Dd_ReloadBackgroundForDepth();
  }
}

// What the game asks of this build's screens and shell (the display-off and cursor
// entries are `patrolnv`'s alone).
BuildServices g_BuildServices = {
    .loadPictureA = Dd_LoadPictureA,
    .loadPictureB = Dd_LoadPictureB,
    .applyDisplayMode = Setup_ApplyDisplayMode,
    .convertStageCells16 = Soft_ConvertStageCells16,
    .convertSky16 = Soft_ConvertSky16,
    .convertTextures16 = Soft_ConvertTextures16,
    .makeCdPath = Host_MakeCdPath,
    .restartFrameDeadline = Frm_RestartDeadline,
    .displayOff = nullptr,
    .clipMouse = nullptr,
};

}  // namespace lorv
