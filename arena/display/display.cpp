/*
 * Owns the DirectDraw screen: it creates the flipping chain and the offscreen surfaces, rebuilds
 * them for a new resolution, and decides on each frame how long to wait and whether to draw. The
 * size globals must be set first because the creation steps read them; the surfaces follow, and
 * g_DisplayReady is set last. Creation failures end in Disp_ReportError, which releases the
 * surfaces and the DirectDraw object and keeps a reason. Frame pacing stands apart from this: it
 * feeds the measured frame rate back into a delay and a skip level held in g_Pacing.
 */
#include "arena/display/display.h"

#include <cstring>

#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "arena/shell/settings.h"
#include "platform/mm/mm.h"
#include "platform/win/runtime.h"
#include "arena/display/backdrop.h"
#include "arena/display/palette.h"
#include "arena/shell/input.h"

namespace arena {

using namespace plat::ddraw;

IDirectDraw* g_DirectDraw = nullptr;
IDirectDrawSurface* g_PrimarySurface = nullptr;
IDirectDrawSurface* g_BackSurface = nullptr;
IDirectDrawPalette* g_DisplayPaletteObject = nullptr;
IDirectDrawSurface* g_PanoramaStrips[kPanoramaStripCount] = {};
IDirectDrawSurface* g_WorkSurface = nullptr;

uint16_t g_DisplayWidth = 0;
uint16_t g_DisplayHeight = 0;
uint16_t g_DisplayDepth = 0;
uint16_t g_LowResolution = 0;
uint16_t g_PanoramaBandWidth = 0;
uint16_t g_PanoramaBandHeight = 0;
uint32_t g_DisplayReady = 0;
uint32_t g_DisplayErrorState = 0;
const char* g_DisplayErrorReason = nullptr;

ProjectionParamsRecord ProjectionParams;
BackBufferRecord BackBuffer;
plat::gdi::PALETTEENTRY PaletteShadow[256];

uint32_t g_PicturePending[kPictureSlotCount] = {};
plat::win::HBITMAP g_PictureBitmaps[kPictureBitmapCount] = {};
uint32_t g_PictureRequest = 0;
uint32_t g_PictureRequestIndex = 0;
uint32_t g_PanoramaHold = 0;

namespace {

// Exclusive fullscreen is what lets SetDisplayMode change the mode; DDSCL_ALLOWMODEX also admits
// Mode X modes such as 320 x 240.
constexpr DWORD kCooperativeFlags = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX;  // 0x51
constexpr uint32_t kTransparentIndex = 255;

// Takes the pointer by reference so that the global itself becomes null, which makes a second
// release of the same object do nothing.
template <typename T>
void releaseObject(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

void releaseSurfaces() {
  for (IDirectDrawSurface*& s : g_PanoramaStrips) releaseObject(s);
  releaseObject(g_WorkSurface);
  releaseObject(g_BackSurface);
  releaseObject(g_PrimarySurface);
  releaseObject(g_DisplayPaletteObject);
}

// DirectDraw checks dwSize to recognise the structure, so it has to be filled in before any call
// that takes the description.
DDSURFACEDESC blankDescription() {
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  return d;
}

// The flipping chain with 2 back buffers, its back surface and the palette.
// Returns the reason of the first failure, or nullptr.
const char* createChain() {
  DDSURFACEDESC d = blankDescription();
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 2;
  if (g_DirectDraw->CreateSurface(&d, &g_PrimarySurface, nullptr) != DD_OK) return "createsurface error";
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  // GetAttachedSurface adds a reference to the back surface, so releaseSurfaces has to release it
  // separately from the primary.
  if (g_PrimarySurface->GetAttachedSurface(&caps, &g_BackSurface) != DD_OK) return "attach error";
  if (!Pal_InitFromSystem(g_DirectDraw, g_PrimarySurface, &g_DisplayPaletteObject)) return "palette error";
  return nullptr;
}

IDirectDrawSurface* createPlainSurface(int width, int height) {
  DDSURFACEDESC d = blankDescription();
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  d.dwWidth = static_cast<DWORD>(width);
  d.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface* s = nullptr;
  if (g_DirectDraw->CreateSurface(&d, &s, nullptr) != DD_OK) return nullptr;
  return s;
}

// A null loader means that the current screen has no picture of its own, and the stage panorama is
// loaded instead.
void reloadScreenPicture() {
  if (PictureLoader loader = Disp_ScreenPictureLoader()) {
    loader();
  } else {
    Bmp_LoadStageBackdrop(static_cast<int>(g_StageBackdropIndex));
  }
}

// Leaves g_PictureRequest alone, because Disp_ScreenPictureLoader still reads it afterwards to
// choose the picture to reload.
void forgetPictures() {
  for (uint32_t& p : g_PicturePending) p = 0;
  for (plat::win::HBITMAP& b : g_PictureBitmaps) {
    if (b) {
      plat::gdi::DeleteObject(b);
      b = nullptr;
    }
  }
}

}  // namespace

// g_PcSubMode 2 wins over the main mode. In modes 17 and 35 a non-zero g_PictureRequest selects
// the requested picture over the title picture.
PictureLoader Disp_ScreenPictureLoader() {
  if (g_PcSubMode == 2) return Bmp_LoadTeamBattlePicture;
  switch (Ram32(wram::kMainMode)) {
    case 3:
    case 5:
    case 37:
    case 39:
    case 41: return Bmp_LoadTitlePicture;
    case 17:
    case 35: return g_PictureRequest != 0 ? Bmp_LoadRequestedPicture : Bmp_LoadTitlePicture;
    case 9: return Bmp_LoadSelectPictures;
    case 26: return Bmp_LoadDanScreen;
    case 31: return Ram8(wram::kLogoPicture) == 2 ? Bmp_LoadStudioLogo : Bmp_LoadMakerLogo;
    default: return nullptr;
  }
}

// --- Creation, rebuild, release ---------------------------------------------------------------------

int Disp_Start() {
  g_DisplayDepth = 8;
  // Depth and size must be set before Disp_InitDirectDraw, which passes them to SetDisplayMode and
  // sizes the surfaces from them.
  Disp_SetSizeParameters(kSizeHigh);
  if (!Disp_InitDirectDraw()) return 0;
  Joy_Detect();
  g_DisplayReady = 1;
  return 1;
}

int Disp_InitDirectDraw() {
  if (!Disp_CreateScreen() || !Disp_CreateWorkSurfaces()) {
    // Replaces the more specific reason that Disp_CreateScreen may have stored; that one remains
    // in the log only.
    Disp_ReportError("DirectDraw Init Failed");
    return 0;
  }
  // Both ends of the key range are index 255, so a keyed blit leaves out that single palette
  // index.
  DDCOLORKEY key{kTransparentIndex, kTransparentIndex};
  for (IDirectDrawSurface* s : g_PanoramaStrips) s->SetColorKey(DDCKEY_SRCBLT, &key);
  return 1;
}

int Disp_CreateScreen() {
  const char* failure = nullptr;
  if (DirectDrawCreate(nullptr, &g_DirectDraw, nullptr) != DD_OK) {
    // Keeps the pointer null so that the release inside Disp_ReportError skips it.
    g_DirectDraw = nullptr;
    failure = "create error";
  } else if (g_DirectDraw->SetCooperativeLevel(g_MainWindow, kCooperativeFlags) != DD_OK) {
    failure = "cooperrative error";
  } else if (g_DirectDraw->SetDisplayMode(g_DisplayWidth, g_DisplayHeight, g_DisplayDepth) != DD_OK) {
    failure = "displaymode error";
  } else {
    failure = createChain();
  }
  if (failure) {
    Disp_ReportError(failure);
    return 0;
  }
  return 1;
}

// The band is four display widths in either mode: 4 x 640 = 2560 and 4 x 320 = 1280. On failure
// the surfaces already made stay in their globals, and the caller's Disp_ReportError releases
// them.
int Disp_CreateWorkSurfaces() {
  if (!g_DirectDraw) return 0;
  if (g_DisplayWidth == 640) {
    g_PanoramaBandWidth = 2560;
    g_PanoramaBandHeight = 416;
  } else {
    g_PanoramaBandWidth = 1280;
    g_PanoramaBandHeight = 208;
  }
  for (IDirectDrawSurface*& s : g_PanoramaStrips) {
    s = createPlainSurface(g_DisplayWidth, g_PanoramaBandHeight);
    if (!s) return 0;
  }
  g_WorkSurface = createPlainSurface(g_DisplayWidth, g_DisplayHeight);
  return g_WorkSurface ? 1 : 0;
}

// The work surfaces are sized from g_DisplayWidth and g_DisplayHeight, not from the arguments, so
// Disp_SetSizeParameters must already have run with matching values.
int Disp_SetMode(int width, int height, int depth) {
  g_DisplayReady = 0;
  if (!g_DirectDraw || g_DirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                                    static_cast<DWORD>(depth)) != DD_OK) {
    Disp_ReportError("Display Change Failure");
    return 0;
  }
  releaseSurfaces();
  // Must come before reloadScreenPicture, or the newly loaded picture would be deleted along with
  // the old ones.
  forgetPictures();
  // The result is not tested here: a failure has already released g_DirectDraw, so
  // Disp_CreateWorkSurfaces returns 0 and the branch below handles it.
  Disp_ResetScreen(width, height, depth);
  if (!Disp_CreateWorkSurfaces()) {
    Disp_ReportError("Initializing surface error");
    return 0;
  }
  reloadScreenPicture();
  g_DisplayReady = 1;
  return 1;
}

int Disp_ResetScreen(int width, int height, int depth) {
  const char* failure = nullptr;
  if (!g_DirectDraw) return 0;
  if (g_DirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(depth)) !=
      DD_OK) {
    failure = "displaymode error";
  } else {
    failure = createChain();
  }
  if (failure) {
    Disp_ReportError(failure);
    return 0;
  }
  return 1;
}

// Only sets numbers and does not touch the display. Selectors other than 40003 and 40005 give 320
// x 240.
void Disp_SetSizeParameters(uint16_t selector) {
  bool high = selector == 40003 || selector == 40005;
  g_DisplayWidth = high ? 640 : 320;
  g_DisplayHeight = high ? 480 : 240;
  ProjectionParams.nearOffset = 256.0f;
  ProjectionParams.focalLength = high ? 1698.9824f : 849.49121f;
  ProjectionParams.centreX = high ? 319.0f : 160.0f;
  ProjectionParams.centreY = high ? 291.0f : 145.0f;
  ProjectionParams.widthLimit = high ? 641 : 321;
  // The limit sits in the upper 16 bits, one past the height: 481 << 16 for 480 rows.
  ProjectionParams.heightLimit = (high ? 481u : 241u) << 16;
  BackBuffer.width = g_DisplayWidth;
  BackBuffer.height = g_DisplayHeight;
  BackBuffer.lastColumn = g_DisplayWidth - 1u;
  BackBuffer.lastRow = g_DisplayHeight - 1u;
  BackBuffer.lowResolution = high ? 0 : 1;
}

// The globals change before Disp_SetMode because the rebuild reads them, and they are not put back
// if it fails.
int Disp_ChangeResolution(int flag) {
  if (flag == 0) {
    g_LowResolution = 0;
    g_DisplayDepth = 8;
    Disp_SetSizeParameters(kSizeHigh);
  } else {
    g_LowResolution = 1;
    Disp_SetSizeParameters(kSizeLow);
  }
  return Disp_SetMode(g_DisplayWidth, g_DisplayHeight, g_DisplayDepth);
}

// Stores the pointer and not a copy, so the reason must outlive the call, as the string literals
// passed here do.
void Disp_ReportError(const char* reason) {
  Disp_Release();
  g_DisplayErrorState = 1;
  g_DisplayErrorReason = reason;
  plat::logf("display-error", "reason=%s", plat::quoted(reason).c_str());
}

void Disp_Release() {
  // The surfaces go before the DirectDraw object that created them.
  releaseSurfaces();
  releaseObject(g_DirectDraw);
  g_DisplayReady = 0;
}

// --- Frame pacing --------------------------------------------------------------------------------------

uint32_t g_DrawThisFrame = 0;
// The decision that applied to the frame just finished, while g_DrawThisFrame already holds the
// one for the next.
uint32_t g_FrameDrawn = 0;
uint32_t g_DrawnFps = 0;
FramePacingState g_Pacing;

// Row n draws 8 - n of every 8 frames, spread out where possible: row 4 draws every second frame,
// row 7 one in eight.
const uint8_t SkipPatternTable[8][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 0, 1}, {1, 1, 0, 1, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

constexpr int32_t kTargetFrameMs = 33;
constexpr uint32_t kMissedIntervalMs = 35;
constexpr int32_t kCalibrationGiveUp = 10;
constexpr uint32_t kWindowMs = 333;

bool skipsDrawing(uint32_t mainMode) { return mainMode == 7 || mainMode == 9 || mainMode == 11 || mainMode == 33; }

uint32_t pacingTime() { return plat::mm::timeGetTime(); }

}  // namespace

void Disp_FramePacing() {
  FramePacingState& p = g_Pacing;
  const uint32_t now = pacingTime();
  const uint32_t mainMode = Ram32(wram::kMainMode);
  // A new main mode may cost a different amount of time per frame, so delay and skipping start
  // from nothing and calibration runs again.
  if (mainMode != p.lastMainMode) {
    p.delay = 0;
    p.skipLevel = 0;
    p.calibrationSum = 0;
    p.calibrationMisses = 0;
    p.calibrationStep = 1;
  }
  p.lastMainMode = mainMode;
  p.lastSubMode = Ram32(wram::kSubMode);

  if (p.delay > 0) {
    // Busy wait counted from entry to this call. The unsigned difference stays right when the
    // millisecond timer wraps past zero.
    while (pacingTime() - now < static_cast<uint32_t>(p.delay)) {
    }
  }

  const bool smooth = g_MotionSmooth != 0;
  if (!smooth) {
    // Counts the previous call's decision, so it must run before g_DrawThisFrame is replaced
    // below.
    if (g_DrawThisFrame) ++p.drawnCounter;
    ++p.frameCounter;
    g_FrameDrawn = g_DrawThisFrame;
    if (skipsDrawing(mainMode)) {
      g_DrawThisFrame = SkipPatternTable[p.skipLevel][p.patternCounter % 8];
      ++p.patternCounter;
    } else {
      g_DrawThisFrame = 1;
      p.skipLevel = 0;
    }
  } else {
    ++p.drawnCounter;
    ++p.frameCounter;
    g_DrawThisFrame = 1;
    g_FrameDrawn = 1;
    p.skipLevel = 0;
  }

  if (p.calibrationStep != 0) {
    // lastCallTime moves only during calibration, so the first interval after a mode change
    // reaches back to the previous calibration and is a miss if that is over 35 ms ago.
    uint32_t interval = now - p.lastCallTime;
    p.lastCallTime = now;
    if (interval > kMissedIntervalMs) {
      // Misses add up without having to be consecutive; the tenth ends calibration without setting
      // a delay from it.
      if (++p.calibrationMisses >= kCalibrationGiveUp) p.calibrationStep = 0;
    } else {
      p.calibrationSum += static_cast<int32_t>(interval);
      if (p.calibrationStep <= 5) {
        ++p.calibrationStep;
      } else {
        // Six intervals summed, divided by 5.
        int32_t average = p.calibrationSum / 5;
        // Six intervals of 16 ms sum to 96, the average becomes 19, and the delay is 33 - 19 = 14
        // ms.
        if (average < kTargetFrameMs) {
          p.delay = kTargetFrameMs - average;
        } else if (p.delay > 0) {
          --p.delay;
        }
        p.calibrationStep = 0;
      }
    }
  }

  const uint32_t elapsed = now - p.windowStart;
  if (elapsed > kWindowMs) {
    // For example, 20 frames in 334 ms give 20000 / 334 = 59.
    p.framesPerSecond = (p.frameCounter - p.framesAtWindowStart) * 1000 / elapsed;
    g_DrawnFps = (p.drawnCounter - p.drawnAtWindowStart) * 1000 / elapsed;
    p.windowStart = now;
    p.framesAtWindowStart = p.frameCounter;
    p.drawnAtWindowStart = p.drawnCounter;
    const uint32_t fps = p.framesPerSecond;
    if (!smooth) {
      // Rates below 5 and exactly 30 change nothing. When slow, the delay is used up before frames
      // are skipped; a delay of 1 drops to 0 and raises the level in the same pass.
      if (fps >= 5 && fps < 30) {
        if (p.skipLevel == 0 && p.delay > 0) --p.delay;
        if (p.delay <= 0 && p.skipLevel < 7) ++p.skipLevel;
      } else if (fps > 30) {
        if (p.skipLevel == 0) {
          // The further above 30, the bigger the step: 45 fps adds 3 ms, 60 fps adds 6.
          p.delay += 1 + (fps > 37) + (fps > 43) + (fps > 48) + (fps > 52) + (fps > 55);
        } else {
          --p.skipLevel;
        }
      }
    } else {
      if (fps >= 5 && fps < 30) {
        if (p.delay > 0) --p.delay;
      } else if (fps > 30) {
        ++p.delay;
      }
    }
  }

  // Waiting and skipping exclude each other: once frames are skipped, no time is spent waiting.
  if (p.skipLevel != 0) p.delay = 0;
}

// Pointers are dropped without Release and bitmaps without DeleteObject, unlike in Disp_Release
// and forgetPictures.
void Disp_ResetForTests() {
  g_DirectDraw = nullptr;
  g_PrimarySurface = nullptr;
  g_BackSurface = nullptr;
  g_DisplayPaletteObject = nullptr;
  for (IDirectDrawSurface*& s : g_PanoramaStrips) s = nullptr;
  g_WorkSurface = nullptr;
  g_DisplayWidth = g_DisplayHeight = g_DisplayDepth = 0;
  g_LowResolution = 0;
  g_PanoramaBandWidth = g_PanoramaBandHeight = 0;
  g_DisplayReady = 0;
  g_DisplayErrorState = 0;
  g_DisplayErrorReason = nullptr;
  ProjectionParams = {};
  std::memset(&BackBuffer, 0, sizeof BackBuffer);
  std::memset(PaletteShadow, 0, sizeof PaletteShadow);
  for (uint32_t& p : g_PicturePending) p = 0;
  for (plat::win::HBITMAP& b : g_PictureBitmaps) b = nullptr;
  g_PictureRequest = g_PictureRequestIndex = 0;
  g_PanoramaHold = 0;
  g_DrawThisFrame = 0;
  g_FrameDrawn = 0;
  g_DrawnFps = 0;
  g_Pacing = {};
}

}  // namespace arena
