// Backdrops, pictures and the screen capture of arena: 8-bit BMPs from the
// current folder are loaded into DIB sections (Bmp_ loaders), uploaded with their
// palettes into the DirectDraw surfaces on the next frame that shows them, and
// copied into the back surface at the start of each frame, before the game pass
// draws over them (Bkd_ blits): the stage panorama scrolled by the camera's
// heading and pitch with sky and floor fills, the select screen's two panorama
// windows, full-screen pictures and logos, colour fills, and F12's kvpcr.bmp.
//
// The picture-slot state (pending flags, DIB sections, the picture request and
// g_PanoramaHold) is declared with the display (display.h), whose rebuild
// forgets it.
//
// BMP headers are trusted only as far as the DIB reaches: the colour count is at
// most 256 (2 to the bit count for 8 bits or less) and no more pixel bytes are
// read than the DIB section holds.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/win/types.h"

namespace arena {

// Palette indices of the panorama fills: from the stage panorama's own pixels
// when it is loaded (floor: its first pixel byte, the bottom-left pixel; sky: its
// last, the top-right); the select screen sets both to 0.
extern uint32_t g_SkyColour;
extern uint32_t g_FloorColour;
// The pixels of the DIB section loaded last.
extern uint8_t* g_LastLoadedPixels;

// The panorama size of the display mode: 2560 x 416 at 640 x 480, 1280 x 208 at
// 320 x 240, whatever the file holds.
constexpr int kPanoramaWidthHigh = 2560;
constexpr int kPanoramaHeightHigh = 416;

// --- Loaders (1 loaded, 0 not; the slot's previous DIB section goes first) ---------------
int Bmp_LoadRequestedPicture();
int Bmp_LoadTitlePicture();
int Bmp_LoadDanScreen();
int Bmp_LoadMakerLogo();
int Bmp_LoadStudioLogo();
int Bmp_LoadSelectPictures();
int Bmp_LoadTeamBattlePicture();
// Stage index 0-9 for the current resolution setting.
int Bmp_LoadStageBackdrop(int index);
// Command 40006 + k: the panorama of stage index k.
int Bmp_LoadBackgroundChoice(int command);
int Bmp_LoadPanorama(const char* fileName);

// --- Support -------------------------------------------------------------------------------
// The picture of an 8-bit (or 24- or 32-bit) BMP in a DIB section, or null.
plat::win::HBITMAP Bmp_LoadDibSection(const char* fileName);
// That part of the picture stretched over the whole surface (indices kept); a
// width or height of 0 is the picture's own. E_FAIL for a null surface or
// picture, else the result of getting the surface's device context.
plat::win::HRESULT Bmp_StretchToSurface(plat::ddraw::IDirectDrawSurface* surface, plat::win::HBITMAP picture,
                                        int sourceX, int sourceY, int sourceWidth, int sourceHeight);

// --- Per-frame blits ---------------------------------------------------------------------------
void Bkd_ShowPicture();
void Bkd_ShowPicture2();
void Bkd_ShowLogo();
void Bkd_ShowSelectPicture();
// The stage panorama at heading x, pitch y; 1.
int Bkd_DrawPanorama(int32_t heading, int32_t pitch);
// The strip surfaces' picture inside select-screen window 0 or 1.
void Bkd_DrawPanoramaWindow(int32_t heading, int32_t pitch, int window);
void Bkd_ClearScreen();
void Bkd_FillLogoBackground();
void Bkd_ClearBothBuffers();
// F12: the primary surface as an 8-bit BMP, kvpcr.bmp in the current folder.
void Bmp_CaptureScreen();

// Test support: the state of this layer as at program start.
void Bkd_ResetForTests();

}  // namespace arena
