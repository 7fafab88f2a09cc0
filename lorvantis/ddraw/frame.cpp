/*
 * Runs one game step per call and turns its result into a frame on screen. Frm_Run steps the game,
 * or the settings screen, updates the sight trails and then either composes the frame or, when
 * catching up, drops it against a running deadline. Frm_Compose draws to the work surface or the
 * back buffer in a fixed order: picture, palette, background, command list, filter, text, sights,
 * overlay, flip. In 8 bits fades and dimming are done through the live palette, in 16 bits on the
 * pixels. A failed surface call ends the composition before the flip, so the previous frame stays
 * up.
 */
#include "lorvantis/ddraw/frame.h"

#include <cstdio>
#include <cstring>

#include "lorvantis/ddraw/bgblocks.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/ddraw/tcell.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "platform/gdi/gdi.h"
#include "platform/win/kernel.h"
#include "platform/mm/mm.h"
#include "lorvantis/ddraw/setup.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/system.h"

namespace lorv {

using namespace plat::ddraw;

uint32_t g_FrameDeadline = 0;
// Total of dropped frames, not a run of them: an on-time frame does not clear it in Frm_Run, which
// zeroes it only once it passes kLateFramesLimit.
uint32_t g_LateFrames = kLateFramesInitial;
FrameCounters g_FrameCounters = {};
// Whether each player's sight was requested at the previous Frm_Run; it is set even when that
// frame was dropped.
int32_t g_SightTrailDrawn[2] = {0, 0};

namespace {

constexpr uint32_t kMeasureMs = 1000;

int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

struct Origin {
  int x, y;
};

// 320 x 240 rendered on a 640 x 480 screen is placed at 160,120.
Origin destinationOrigin() { return (!g_RenderHiRes && g_ScreenHiRes) ? Origin{160, 120} : Origin{0, 0}; }

// Waits until `ms` have passed since `start`: sleeps while more than a millisecond
// is left, then spins on the clock.
void waitSince(uint32_t start, uint32_t ms) {
  for (;;) {
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // it gives 32.
    uint32_t passed = Frm_Now() - start;
    if (passed >= ms) return;
    if (ms - passed > 1) {
      plat::win::Sleep(1);
    }
  }
}

// Rebuilds entries 0-247 from their sources on each 8-bit frame. This is needed because
// applyColourOffsets changes the image in place; without a fresh copy, offsets and dimming would
// add up from frame to frame. Entries 248-255 are not written here, and applyColourOffsets leaves
// them alone too.
void buildPaletteImage() {
  for (int i = 0; i < 160; ++i) g_LivePalette[i] = g_BasePalette[i];
  const PaletteColour* background = g_DetailedBackground ? g_BackgroundPalette : g_SimplePalette;
  for (int i = 0; i < 40; ++i) g_LivePalette[208 + i] = background[i];
  for (int i = 0; i < 48; ++i) {
    g_LivePalette[160 + i] = PaletteColour{kFixedTextPalette[i][0], kFixedTextPalette[i][1], kFixedTextPalette[i][2], 0};
  }
}

// The picture's palette range taken into the palette image (entries past 255 are not).
void takePictureRange(const PictureState& picture) {
  for (uint32_t i = 0; i < picture.count && picture.first + i < 256; ++i) {
    // The store is indexed by palette entry, not from the start of the range: with first = 16,
    // colour 0 of the range is store[16].
    g_LivePalette[picture.first + i] = picture.store[picture.first + i];
  }
}

void applyColourOffsets() {
  // Sums are clamped, not wrapped: red 250 with an offset of 20 becomes 255, not 14. The fixed
  // text colours at 160-207 are skipped, so text keeps its brightness during a fade.
  if (colourOffsetR || colourOffsetG || colourOffsetB) {
    auto offset = [](PaletteColour& c) {
      c.red = static_cast<uint8_t>(clamp255(c.red + colourOffsetR));
      c.green = static_cast<uint8_t>(clamp255(c.green + colourOffsetG));
      c.blue = static_cast<uint8_t>(clamp255(c.blue + colourOffsetB));
    };
    for (int i = 0; i < 160; ++i) offset(g_LivePalette[i]);
    for (int i = 208; i < 248; ++i) offset(g_LivePalette[i]);
  }
  // Dimming follows the offsets and includes the text entries: a red of 255 ends as 63.
  if (g_SettingsScreenOpen) {
    for (int i = 0; i < 248; ++i) {
      g_LivePalette[i].red /= 4;
      g_LivePalette[i].green /= 4;
      g_LivePalette[i].blue /= 4;
    }
  }
}

// Sets the display palette when entries 1-254 changed; false when setting it failed.
bool updatePalette() {
  if (!g_Screen.palette) return true;
  PALETTEENTRY current[256];
  // An unreadable palette counts as success, so the frame is still shown with the colours already
  // set.
  if (g_Screen.palette->GetEntries(0, 0, 256, current) != DD_OK) return true;
  bool differs = false;
  // Entries 0 and 255 are not compared, so a change in those alone is not sent until another entry
  // differs; then all 256 are set together.
  for (int i = 1; i < 255 && !differs; ++i) {
    differs = current[i].peRed != g_LivePalette[i].red || current[i].peGreen != g_LivePalette[i].green ||
              current[i].peBlue != g_LivePalette[i].blue;
  }
  if (!differs) return true;
  // Waiting for the blank keeps the colours from changing partway down a visible picture.
  g_Screen.directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  PALETTEENTRY entries[256];
  // A raw copy, which relies on PaletteColour having the four-byte layout of PALETTEENTRY and on
  // g_LivePalette holding 256 entries.
  std::memcpy(entries, g_LivePalette, sizeof entries);
  return g_Screen.palette->SetEntries(0, 0, 256, entries) == DD_OK;
}

// The logo screens with the picture flag clear: a plain fill.
bool fillLogoBackground(IDirectDrawSurface* target, Origin o, int w, int h) {
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  if (g_ColorDepth == 16) {
    int r = clamp255(224 + colourOffsetR), g = clamp255(232 + colourOffsetG), b = clamp255(232 + colourOffsetB);
    // The table index holds five bits a channel with red lowest. With no offsets, 224, 232, 232
    // give 28, 29, 29, so the index is 28 + 29 x 32 + 29 x 1024 = 30652.
    fx.dwFillColor = Colour16Table[(r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)];
  } else {
    // In 8 bits the fill is palette entry 1, so the colour offsets reach it through the palette
    // and not here.
    fx.dwFillColor = 1;
  }
  RECT area{o.x, o.y, o.x + w, o.y + h};
  return target->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) == DD_OK;
}

// The screen picture, when the display is on, a picture plane is enabled and the
// rotation plane is not. False when a copy failed.
bool drawScreenPicture(IDirectDrawSurface* target, Origin o, int w, int h) {
  const int sel = g_PictureSelect ? 1 : 0;
  IDirectDrawSurface* picture = sel ? g_Screen.pictureB : g_Screen.pictureA;
  const PictureState& state = g_PictureStates[sel];
  const bool logo = g_SystemMode == kSysLogoSetup || g_SystemMode == kSysLogo;
  if (logo && !g_LogoPictureFlag) return fillLogoBackground(target, o, w, h);
  if (logo && g_ColorDepth == 16) {
    Soft_DrawPictureFaded(target, state.image);
    return true;
  }
  RECT source{0, 0, w, h};
  if (target->BltFast(static_cast<DWORD>(o.x), static_cast<DWORD>(o.y), picture, &source, DDBLTFAST_WAIT) != DD_OK) {
    return false;
  }
  // Taken only after the copy succeeded, and before applyColourOffsets, so that the picture's
  // colours fade with the rest.
  if (g_ColorDepth == 8) takePictureRange(state);
  return true;
}

// The locked target's first pixel at the destination origin.
uint8_t* lockAt(IDirectDrawSurface* surface, Origin o, int32_t* pitch) {
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
  *pitch = d.lPitch;
  return static_cast<uint8_t*>(d.lpSurface) + o.y * d.lPitch + o.x * (g_ColorDepth / 8);
}

// The layers over the picture: background, commands, filter, text cells, sights.
void drawLayers(uint8_t* target, int32_t pitch, bool filter) {
  const DisplayRegisters& r = g_DisplayRegisters;
  const bool depth16 = g_ColorDepth == 16;
  const bool hi = g_RenderHiRes != 0;
  Soft_SetTarget(target, pitch);
  uint32_t t = Frm_Now();
  if ((r.planeEnable & kPlaneRotation) && r.rotationPriority > r.plane[1].priority) {
    // The renderers leave the lines that neither rotation set draws (the background
    // mode's limits) as they are: cleared first, as the NV1 build clears its frame,
    // such a line is black, never what an earlier frame drew there. A background that
    // writes every pixel the clear would (the rasterizer's output is the frame) needs
    // none.
    const uint32_t w = hi ? 640 : 320, h = hi ? 480 : 240;
    if (!Bgp_BackgroundCoversFrame() || g_DisplayOutput.width != w || g_DisplayOutput.height != h) {
      Soft_ClearTarget(target, pitch, depth16 ? Colour16Table[0] : 0);
    }
    Bgp_DrawBackground(target, pitch);
  } else if (!(r.planeEnable & (kPlaneCell1 | kPlaneCell3))) {
    // With neither picture plane enabled, no picture was copied under the layers, so the surface
    // would still hold older pixels.
    Soft_ClearTarget(target, pitch, depth16 ? Colour16Table[0] : 0);
  }
  uint32_t t1 = Frm_Now();
  g_FrameCounters.backgroundMs = t1 - t;
  g_FrameCounters.commandCount = static_cast<uint32_t>(Soft_RunCommandList(P3d_ListStart(), g_TextureTable, target, pitch));
  uint32_t t2 = Frm_Now();
  g_FrameCounters.spriteMs = t2 - t1;
  // Applied before the text cells and the sights, which therefore stay untinted.
  if (filter) {
    if (g_ScreenFilter == 2) {
      Soft_RedTintScreen16(target, pitch);
    } else {
      Soft_DarkenScreen16(target, pitch);
    }
  }
  if (r.planeEnable & kPlaneCell2) {
    if (depth16) {
      hi ? Tcell_DrawLayer16(target, pitch) : Tcell_DrawLayer16Low(target, pitch);
    } else {
      hi ? Tcell_DrawLayer8(target, pitch) : Tcell_DrawLayer8Low(target, pitch);
    }
  }
  for (int p = 0; p < 2; ++p) {
    if (!g_SightRequests[p].show) continue;
    if (depth16) {
      hi ? Soft_DrawSight16(target, pitch, p + 1) : Soft_DrawSight16Low(target, pitch, p + 1);
    } else {
      hi ? Soft_DrawSight8(target, pitch, p + 1) : Soft_DrawSight8Low(target, pitch, p + 1);
    }
  }
  // Cleared once drawn, so a sight needs a new request for the next composed frame. A dropped
  // frame, or one with the display off, does not get here and leaves the requests standing.
  g_SightRequests[0].show = g_SightRequests[1].show = 0;
  // The 16-bit counterpart of the palette dimming in applyColourOffsets. It comes last so that
  // text and sights darken too.
  if (g_SettingsScreenOpen && depth16) {
    Soft_DarkenScreen16(target, pitch);
    Soft_DarkenScreen16(target, pitch);
  }
  g_FrameCounters.filterTextMs = Frm_Now() - t2;
}

// Draws on the back buffer after the work surface was copied there, so the 16-bit darkening does
// not touch the overlay. DirectDraw gives no device context for a locked surface, so the pixels
// must be unlocked by then.
void drawOverlay() {
  HDC dc = nullptr;
  if (g_Screen.back->GetDC(&dc) != DD_OK) return;
  plat::gdi::SetBkMode(dc, plat::gdi::TRANSPARENT);
  plat::gdi::SelectObject(dc, g_Screen.font);
  plat::gdi::SelectObject(dc, g_Screen.pen);
  Soft_OverlayDraw(dc);
  g_Screen.back->ReleaseDC(dc);
}

void drawCounters(Origin o) {
  uint32_t start = Frm_Now();
  HDC dc = nullptr;
  if (g_Screen.back->GetDC(&dc) != DD_OK) return;
  const FrameCounters& c = g_FrameCounters;
  char line[96];
  int n = std::snprintf(line, sizeof line, "M %3d F %3d P %3d S %3d R %3d F %3d G %3d", int(c.stepMs),
                        int(c.framesPerSecond), int(c.commandCount), int(c.spriteMs), int(c.backgroundMs),
                        int(c.filterTextMs), int(c.lineMs));
  plat::gdi::SetBkMode(dc, plat::gdi::TRANSPARENT);
  plat::gdi::SetTextColor(dc, plat::win::RGB(0, 192, 0));
  plat::gdi::TextOutA(dc, o.x, o.y, line, n);
  g_Screen.back->ReleaseDC(dc);
  // Measured after the line is printed, so the G figure on screen is the cost of the previous
  // counter line.
  g_FrameCounters.lineMs = Frm_Now() - start;
}

}  // namespace

uint32_t Frm_Now() { return plat::mm::timeGetTime(); }

void Frm_RestartDeadline() { g_FrameDeadline = Frm_Now(); }

int32_t Frm_Compose() {
  if (g_DisplayState == kDisplayMovie) return 0;
  // After a failed display set-up there are no surfaces to draw to.
  if (!g_Screen.primary || !g_Screen.back || !g_Screen.work || !g_Screen.pictureA || !g_Screen.pictureB) return 0;
  const int w = g_RenderHiRes ? 640 : 320, h = g_RenderHiRes ? 480 : 240;
  const Origin o = destinationOrigin();
  const bool depth16 = g_ColorDepth == 16;
  const bool filter = g_ScreenFilter != 0 && depth16;
  // A filtered frame or one under the settings screen is built on the work surface and copied to
  // the back buffer when finished.
  IDirectDrawSurface* target = (filter || g_SettingsScreenOpen) ? g_Screen.work : g_Screen.back;
  if (!depth16) buildPaletteImage();
  const uint32_t planes = g_DisplayRegisters.planeEnable;
  // The picture is copied before lockAt, since a surface cannot be blitted to while it is locked,
  // and before updatePalette, which needs its colour range.
  if (g_DisplayOn && (planes & (kPlaneCell1 | kPlaneCell3)) && !(planes & kPlaneRotation)) {
    if (!drawScreenPicture(target, o, w, h)) return 0;
  }
  if (!depth16) {
    applyColourOffsets();
    if (!updatePalette()) return 0;
  }
  if (g_DisplayOn) {
    int32_t pitch = 0;
    uint8_t* pixels = lockAt(target, o, &pitch);
    if (!pixels) return 0;
    drawLayers(pixels, pitch, filter);
    target->Unlock(nullptr);
    if (target == g_Screen.work) {
      RECT source{o.x, o.y, o.x + w, o.y + h};
      if (g_Screen.back->BltFast(static_cast<DWORD>(o.x), static_cast<DWORD>(o.y), g_Screen.work, &source,
                                 DDBLTFAST_WAIT) != DD_OK) {
        return 0;
      }
    }
  } else {
    int32_t pitch = 0;
    // With the display off, the back buffer is cleared directly, whatever target was chosen,
    // because this branch has no copy from the work surface.
    uint8_t* pixels = lockAt(g_Screen.back, o, &pitch);
    if (!pixels) return 0;
    Soft_SetTarget(pixels, pitch);
    Soft_ClearTarget(pixels, pitch, depth16 ? Colour16Table[0] : 0);
    g_Screen.back->Unlock(nullptr);
  }
  if (g_SettingsScreenOpen) drawOverlay();
  if (g_ShowFrameCounters) drawCounters(o);
  FrameCounters& c = g_FrameCounters;
  ++c.composedFrames;
  uint32_t now = Frm_Now();
  uint32_t elapsed = now - c.lastMeasureMs;
  if (elapsed > kMeasureMs) {
    // 61 frames in 1016 ms give 61000 / 1016 = 60. The test above keeps the divisor over 1000, so
    // it is never zero.
    c.framesPerSecond = (c.composedFrames - c.lastMeasureFrames) * 1000 / elapsed;
    c.lastMeasureMs = now;
    c.lastMeasureFrames = c.composedFrames;
  }
  g_Screen.primary->Flip(nullptr, DDFLIP_WAIT);
  return 0;
}

int32_t Frm_Run() {
  const uint32_t t0 = Frm_Now();
  if (g_SettingsScreenOpen) {
    Setup_ReadKeys();
  } else {
    Loop_GameStep();
  }
  // Done before the choice to compose, so trails advance with each step even when frames are
  // dropped. A sight that was hidden last time restarts its trail at its new position instead of
  // joining it to the old one.
  for (int p = 0; p < 2; ++p) {
    const SightRequest& s = g_SightRequests[p];
    if (s.show) {
      if (g_SightTrailDrawn[p]) {
        Soft_PushSightTrail(s.x, s.y, p + 1);
      } else {
        Soft_ResetSightTrail(s.x, s.y, p + 1);
      }
    }
    g_SightTrailDrawn[p] = s.show ? 1 : 0;
  }
  uint32_t now = Frm_Now();
  g_FrameCounters.stepMs = now - t0;
  if (g_FrameCatchUp) {
    // The signed difference orders times across a clock wrap: now 0xFFFFFFF0 against a deadline of
    // 0x10 gives -32, still on time.
    if (static_cast<int32_t>(now - g_FrameDeadline) < 0) {
      Frm_Compose();
      waitSince(t0, kFrameMs);
      // Advanced from the old deadline and not from the clock, so lateness is carried over and
      // made up by later steps.
      g_FrameDeadline += kFrameMs;
    } else {
      // Late: the step ran, the frame is not composed.
      ++g_LateFrames;
      // Too many drops in total: the debt is forgiven. The deadline moves two frames past now, so
      // the next call composes unless its step alone takes that long.
      if (g_LateFrames > kLateFramesLimit) {
        g_LateFrames = 0;
        g_FrameDeadline = now + 2 * kFrameMs;
      } else {
        // No wait here, so the next step starts at once; each late call gains kFrameMs less the
        // time it took.
        g_FrameDeadline += kFrameMs;
      }
    }
  } else {
    // Without catch-up each step is composed, so a slow machine slows the game instead of dropping
    // frames.
    Frm_Compose();
    waitSince(t0, kFrameMs);
  }
  return 0;
}

void Frm_CheckMovieAbort() {
  if (g_DisplayState != kDisplayMovie) return;
  constexpr uint16_t kStart = 0x800;
  // Taking the mouse buttons also uses up the kept clicks, so the click that ends the movie is not
  // read again by the game.
  if (Host_TakeMouseButtons() || (Dev_ReadKeys(0) & kStart) || (Dev_ReadKeys(1) & kStart)) Avi_StopOpening();
}

}  // namespace lorv
