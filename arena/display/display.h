// The display: the DirectDraw objects arena draws through (a full-screen 8-bit
// flipping chain with its back surface, the palette, four panorama strips and a
// work surface), their creation, rebuild and release, the two display sizes and
// the parameters that follow them, the display error latch, and the frame pacing
// (a busy wait tuned to 30 frames a second and, in the fight modes, a pattern
// that skips drawing whole frames while the game logic runs every frame).
//
// Also here: records of the drawing layers that the display-size switch and the
// shell write (BackBuffer, ProjectionParams, PaletteShadow) and the picture-slot
// state that a display rebuild clears.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

namespace arena {

using plat::ddraw::IDirectDraw;
using plat::ddraw::IDirectDrawPalette;
using plat::ddraw::IDirectDrawSurface;

// --- Display objects (created by Disp_Start, rebuilt by Disp_SetMode, released by
// Disp_Release; null while absent) ------------------------------------------------------
extern IDirectDraw* g_DirectDraw;
extern IDirectDrawSurface* g_PrimarySurface;   // the flipping chain, 2 back buffers
extern IDirectDrawSurface* g_BackSurface;      // its back buffer: the rasterizer's target
extern IDirectDrawPalette* g_DisplayPaletteObject;  // attached to the primary surface
constexpr int kPanoramaStripCount = 4;
extern IDirectDrawSurface* g_PanoramaStrips[kPanoramaStripCount];  // display width x band height, key 255
extern IDirectDrawSurface* g_WorkSurface;      // display size, for full-screen pictures

// --- Display parameters --------------------------------------------------------------------
extern uint16_t g_DisplayWidth;   // 640 or 320
extern uint16_t g_DisplayHeight;  // 480 or 240
extern uint16_t g_DisplayDepth;   // always 8
extern uint16_t g_LowResolution;  // the RESOLUTION setting: 0 = 640 x 480, 1 = 320 x 240
extern uint16_t g_PanoramaBandWidth;   // 4 x display width
extern uint16_t g_PanoramaBandHeight;  // 416 or 208
// 1 while the surfaces exist and are valid.
extern uint32_t g_DisplayReady;
// 0 normal; 1 a display error has been latched; 2 one frame has been skipped since.
extern uint32_t g_DisplayErrorState;
// The reason of the last display error (recorded, never shown).
extern const char* g_DisplayErrorReason;

// Size selectors of Disp_SetSizeParameters: 40003 and 40005 are 640 x 480, any
// other selector 320 x 240.
constexpr uint16_t kSizeHigh = 40003;
constexpr uint16_t kSizeLow = 40004;

// --- Records of the drawing layers written by the display-size switch -------------------
// The projection constants of the geometry.
struct ProjectionParamsRecord {
  float nearOffset;    // 256.0
  float focalLength;   // 1698.9824 or 849.49121
  float centreX;       // 319.0 or 160.0
  float centreY;       // 291.0 or 145.0
  uint32_t widthLimit;   // 641 or 321
  uint32_t heightLimit;  // 481 or 241, in the high half
};
extern ProjectionParamsRecord ProjectionParams;

// The locked back surface the rasterizer draws into. The lock fills surface,
// pitch, row offsets and the description every frame; the display-size switch
// sets the clip size and the low-resolution flag.
struct BackBufferRecord {
  uint8_t* surface;       // pixel (0, 0), valid between lock and unlock
  int32_t pitch;
  int32_t rowOffsets[480];  // r x pitch for rows 0-479 in both sizes
  uint32_t width;
  uint32_t height;
  uint32_t lastColumn;
  uint32_t lastRow;
  uint32_t lowResolution;  // 1 in 320 x 240
  plat::ddraw::DDSURFACEDESC description;
};
extern BackBufferRecord BackBuffer;

// The assembled colours of the palette layer (entries 10-245 are the game's);
// filled from the system palette at start-up when the screen has a palette.
extern plat::gdi::PALETTEENTRY PaletteShadow[256];

// --- Picture-slot state of the backdrop layer (cleared by a display rebuild) --------------
enum PictureSlot { kPictureFull = 0, kPictureLogo = 1, kPictureSelect = 2, kPicturePanorama = 3 };
constexpr int kPictureSlotCount = 4;
// Set when a picture was loaded and not yet uploaded.
extern uint32_t g_PicturePending[kPictureSlotCount];
// The DIB sections of the slots, and the select slot's second one (the sky).
enum PictureBitmap { kBitmapFull = 0, kBitmapLogo = 1, kBitmapSelect = 2, kBitmapSelectSky = 3, kBitmapPanorama = 4 };
constexpr int kPictureBitmapCount = 5;
extern plat::win::HBITMAP g_PictureBitmaps[kPictureBitmapCount];
// The picture request of the options screens: 0 none, 1 fighter backdrop (index
// 0-8), 2 title picture.
extern uint32_t g_PictureRequest;
extern uint32_t g_PictureRequestIndex;
// Set by the configuration overlay while it changes the background; cleared by
// the frame step.
extern uint32_t g_PanoramaHold;

// --- Operations ---------------------------------------------------------------------------------
// Depth 8, 640 x 480 parameters, the DirectDraw objects, joystick detection,
// g_DisplayReady := 1. 1 on success, 0 on failure.
int Disp_Start();
int Disp_InitDirectDraw();
int Disp_CreateScreen();
int Disp_CreateWorkSurfaces();
// The rebuild after a task switch or a resolution change. 1 or 0.
int Disp_SetMode(int width, int height, int depth);
int Disp_ResetScreen(int width, int height, int depth);
// The loader that reloads the picture of the current screen after a rebuild (by
// the PC sub-mode, MAIN_MODE, the picture request and the logo byte); nullptr for
// the stage backdrop (Bmp_LoadStageBackdrop with g_StageBackdropIndex).
using PictureLoader = int (*)();
PictureLoader Disp_ScreenPictureLoader();
void Disp_SetSizeParameters(uint16_t selector);
// flag 0: 640 x 480; otherwise 320 x 240; then Disp_SetMode.
int Disp_ChangeResolution(int flag);
// Releases everything and latches g_DisplayErrorState := 1.
void Disp_ReportError(const char* reason);
// Releases the strips, the work surface, the back surface, the primary surface,
// the palette and the DirectDraw object (each when present); g_DisplayReady := 0.
void Disp_Release();

// --- Frame pacing ----------------------------------------------------------------------------
// 1 = the rasterizer draws during the next game pass. 0 at start.
extern uint32_t g_DrawThisFrame;
// The value g_DrawThisFrame had during the pass just run; the shell flips only
// when it is 1.
extern uint32_t g_FrameDrawn;
// Drawn frames per second of the last 333 ms window.
extern uint32_t g_DrawnFps;

// 8 levels x 8 columns, 1 = draw.
extern const uint8_t SkipPatternTable[8][8];

struct FramePacingState {
  int32_t delay;          // busy wait in ms at the start of the pacing
  int32_t skipLevel;      // 0-7, row of SkipPatternTable
  uint32_t patternCounter;
  int32_t calibrationStep;
  int32_t calibrationSum;
  int32_t calibrationMisses;
  uint32_t lastMainMode;
  uint32_t lastSubMode;
  uint32_t lastCallTime;
  uint32_t frameCounter;
  uint32_t drawnCounter;
  uint32_t windowStart;
  uint32_t framesAtWindowStart;
  uint32_t drawnAtWindowStart;
  uint32_t framesPerSecond;
};
extern FramePacingState g_Pacing;

// Once per frame after the game pass.
void Disp_FramePacing();

// Test support: every display and pacing global as at program start (objects
// are forgotten, not released).
void Disp_ResetForTests();

}  // namespace arena
