/*
 * Drives one tick of the game and draws its picture on the NV1. Nv_RunFrame advances the deadline,
 * runs the game step and turns the step's colour offset into a blend colour and strength; it then
 * either returns early because it is late, or polls Nv_Paint, waits for the deadline and flips.
 * Nv_Paint answers through g_DrawRequest: clearing it ends the polling. Nv_Draw paints the layers
 * from priority 1 up to 7, so later layers cover earlier ones, and leaves their times in the
 * millisecond counters that printStatistics shows.
 */
#include "lorvantis/nv1/frame.h"

#include <cstdio>

#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/dpage.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/sprite.h"
#include "lorvantis/nv1/input.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/nv1/shell.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace lorv {

using namespace plat::win;

int32_t g_SkippedDraws = 0;
int32_t g_DrawRequest = 0;
int32_t g_DisplayOn = 1;
double g_StatsDeadline = 1000000000.0;
uint16_t g_FrameCount = 0, g_FramesPerSecond = 0;
uint16_t g_StepMs = 0, g_SpriteMs = 0, g_RotationMs = 0, g_PlaneMs[4] = {0, 0, 0, 0};
int32_t g_SpriteCommands = 0;
int32_t g_SourceWidth = 352, g_SourceHeight = 240, g_OutputWidth = 640, g_OutputHeight = 400;
uint16_t g_OutputSize[2] = {640, 400};
uint16_t g_NvBlendColour = 0x8000;
uint16_t g_NvBlendStrength = 0x7FFF;
NvImage g_PreparedTextures[256];
const NvImage* g_KeptPreparedTextures = nullptr;

namespace {

constexpr uint32_t kMovieTimer = 3;
constexpr uint16_t kNeutralColour = 0x8000;
constexpr uint16_t kNeutralStrength = 0x7FFF;
HCURSOR g_KeptCursor = nullptr;
bool g_CursorClipped = false;

// Nanoseconds become whole milliseconds with the fraction dropped: 2,900,000 ns gives 2. A timer
// that reads lower than `start` gives 0, and the 16-bit result wraps at 65,536 ms.
uint16_t msSince(double start) {
  double passed = (Nv_ReadTimer() - start) * 0.000001;
  if (passed <= 0) return 0;
  return static_cast<uint16_t>(static_cast<uint32_t>(passed));
}

// The cell planes in the order they are drawn within a level: 3, 2, 1.
void drawCellPlane(int plane, uint16_t level, uint16_t rotationPriority) {
  const DisplayRegisters& r = g_DisplayRegisters;
  const uint32_t bit = 1u << plane;
  // A plane at or below the rotation plane's priority is left out: with rotation at 3, a plane at
  // 3 is skipped and one at 4 is drawn. Nv_Draw passes 0 while the rotation plane is disabled, so
  // this test then stops none of the levels 1 to 7.
  if (r.plane[plane].priority != level || !(r.planeEnable & bit) || level <= rotationPriority) return;
  const uint16_t strength = (r.colourOffsetEnable & bit) ? g_NvBlendStrength : kNeutralStrength;
  double start = Nv_ReadTimer();
  Nvd_SetRasterMode(9, g_NvBlendColour);
  switch (plane) {
    case 3: Nvbg_DrawPlane3(g_OutputSize[0], g_OutputSize[1], strength); break;
    case 2: Nvbg_DrawPlane2(g_OutputSize[0], g_OutputSize[1], strength); break;
    default: Nvbg_DrawPlane1(g_OutputSize[0], g_OutputSize[1], strength); break;
  }
  g_PlaneMs[plane] = msSince(start);
}

void printStatistics(uint32_t spriteCommands) {
  const DisplayRegisters& r = g_DisplayRegisters;
  Dpage_SetTextCursor(0, 0);
  Dpage_Printf("%d Frame/Sec\n", int32_t(g_FramesPerSecond));
  Dpage_Printf("%d Sprite\n", int32_t(spriteCommands));
  Dpage_Printf("Main   :%d\n", int32_t(g_StepMs));
  Dpage_Printf("Sprite :%d :%d\n", int32_t(g_SpriteMs), int32_t(r.spritePriority));
  Dpage_Printf("Rbg0   :%d : %d\n", int32_t(g_RotationMs), int32_t(r.rotationPriority));
  Dpage_Printf("Nbg0   :%d : %d\n", int32_t(g_PlaneMs[0]), int32_t(r.plane[0].priority));
  Dpage_Printf("Nbg1   :%d : %d\n", int32_t(g_PlaneMs[1]), int32_t(r.plane[1].priority));
  Dpage_Printf("Nbg2   :%d : %d\n", int32_t(g_PlaneMs[2]), int32_t(r.plane[2].priority));
  Dpage_Printf("Nbg3   :%d : %d\n", int32_t(g_PlaneMs[3]), int32_t(r.plane[3].priority));
  Dpage_Printf("Disp %d\n", int32_t(r.planeEnable));
  Dpage_Printf("PAD1 %04x,%04x,%04x\n", uint32_t(g_NvPort1[0]), uint32_t(g_NvPort1[1]), uint32_t(g_NvPort1[2]));
  Dpage_Printf("PAD2 %04x,%04x,%04x\n", uint32_t(g_NvPort2[0]), uint32_t(g_NvPort2[1]), uint32_t(g_NvPort2[2]));
}

}  // namespace

void Vreg_SetColorOffsetBlend(int16_t r, int16_t g, int16_t b) {
  if (r == 0 && g == 0 && b == 0) {
    g_NvBlendColour = kNeutralColour;
    g_NvBlendStrength = kNeutralStrength;
    return;
  }
  auto magnitude = [](int32_t v) { return v < 0 ? -v : v; };
  // The component of greatest magnitude sets the direction through its sign; g wins a tie with r,
  // and b must be strictly larger. The all-zero case has returned above, so `size` cannot be 0 in
  // the divisions.
  int32_t m = magnitude(g) >= magnitude(r) ? g : r;
  if (magnitude(b) > magnitude(m)) m = b;
  const int32_t size = magnitude(m);
  int32_t c[3] = {r, g, b};
  for (int32_t& v : c) {
    // Brightening: negative components count as 0, and the strongest gives 32, cut to 31. For (64,
    // 32, 0) the fields are 31, 16 and 0, the colour is 0xFE00 and the strength 0x7FFF - 128 * 64
    // = 0x5FFF.
    if (m > 0) {
      v = v < 0 ? 0 : v * 32 / size;
      if (v > 31) v = 31;
    } else {
      // Darkening mirrors this and then adds 31, so a zero component ends at 31 and the strongest
      // at 0: (-128, -64, 0) gives 0, 15 and 31, the colour 0x81FF and the strength 0x3FFF.
      v = v > 0 ? 0 : v * 32 / size;
      if (v < -31) v = -31;
      v += 31;
    }
  }
  g_NvBlendColour = static_cast<uint16_t>(0x8000 | (c[0] << 10) | (c[1] << 5) | c[2]);
  // Offsets beyond 255 steps fade all the way (no weight below 0).
  const int32_t strength = 0x7FFF - 128 * size;
  g_NvBlendStrength = static_cast<uint16_t>(strength < 0 ? 0 : strength);
}

void Dd_DisplayOn() { g_DisplayOn = 1; }

// The frame driver clears every frame, so blanking the display is turning its layers
// off until the display is on again.
void Dd_Blank() { Nv_DisplayOff(); }

void Nv_DisplayOff() { g_DisplayOn = 0; }

void Nv_SetScreenSizes(int16_t sourceWidth, int16_t sourceHeight, int16_t outputWidth, int16_t outputHeight) {
  g_SourceWidth = sourceWidth;
  g_SourceHeight = sourceHeight;
  g_OutputWidth = outputWidth;
  g_OutputHeight = outputHeight;
  g_KeptPreparedTextures = nullptr;
}

int32_t Nv_RunFrame() {
  double now = Nv_ReadTimer();
  if (now >= g_StatsDeadline) {
    // The count rises only on ticks that reach the flip, so skipped draws lower this figure
    // although their game steps ran.
    g_FramesPerSecond = g_FrameCount;
    g_FrameCount = 0;
    g_StatsDeadline = now + 1000000000.0;
  }
  // The deadline moves on from its old value, not from the current time, so a tick that ran long
  // shortens the waits after it and the average rate holds.
  g_FrameDeadline += Shell_FramePeriod();
  double before = Nv_ReadTimer();
  Nvbg_ClearPictures();
  Loop_GameStep();
  Vreg_SetColorOffsetBlend(static_cast<int16_t>(colourOffsetR), static_cast<int16_t>(colourOffsetG),
                           static_cast<int16_t>(colourOffsetB));
  g_DrawRequest = 1;
  g_StepMs = msSince(before);
  // A late tick returns without drawing, waiting, flipping or being counted. After two of these in
  // a row the next tick draws even if it is late too.
  if (Nv_ReadTimer() >= g_FrameDeadline && g_SkippedDraws < 2) {
    ++g_SkippedDraws;
    return 0;
  }
  // During play a schedule that fell behind restarts from now; elsewhere it catches up.
  if (Gm_AnyPlayerActive() && g_SkippedDraws >= 2) g_FrameDeadline = Nv_ReadTimer();
  g_SkippedDraws = 0;
  // Nv_Paint draws only once the last flip is complete, so this also waits for the flip;
  // a flip that never completes gives up the drawing of this frame.
  for (uint32_t polls = 0; g_DrawRequest && polls < kNvOpenPolls; ++polls) Nv_Paint();
  g_DrawRequest = 0;
  // A chip that stops answering the timer (0.0) cannot pace the frame: the wait ends.
  for (;;) {
    double t = Nv_ReadTimer();
    if (t >= g_FrameDeadline || t == 0.0) break;
  }
  Nv_Flip();
  ++g_FrameCount;
  return 0;
}

int32_t Nv_Paint() {
  const volatile uint8_t* flipStatus = &g_NvFlipNote.status;
  // While the flip is pending g_DrawRequest stays set, which makes Nv_RunFrame ask again. The
  // volatile read fetches the status anew on each call, so a change made outside this code is
  // seen.
  if (*flipStatus == kNvPending) return 0;
  PAINTSTRUCT ps;
  BeginPaint(g_MainWindow, &ps);
  int32_t result = g_DisplayState == kNvDisplayMovie ? 0 : Nv_Draw();
  EndPaint(g_MainWindow, &ps);
  if (result < 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Nv_Draw() failed! %x \n\r", static_cast<unsigned>(result));
    MessageBoxA(nullptr, text, kNvWindowTitle, MB_OK);
    PostQuitMessage(0);
  }
  g_DrawRequest = 0;
  return result;
}

int32_t Nv_Draw() {
  const DisplayRegisters& r = g_DisplayRegisters;
  const uint16_t rotationPriority = (r.planeEnable & kPlaneRotation) ? r.rotationPriority : 0;
  // The layers' times start at 0 (the step's time is the tick's).
  g_SpriteMs = g_RotationMs = 0;
  for (uint16_t& t : g_PlaneMs) t = 0;
  int32_t spriteCommands = 0;
  Nvd_ResetRasterMode();
  Nvd_ClearRect(g_OutputSize[0], g_OutputSize[1], 0);
  if (g_DisplayOn) {
    // A layer of priority 0 falls outside the loop and is not drawn. At equal priority the order
    // in the loop decides: plane 1 covers 2, 2 covers 3, and the sprites cover the planes.
    for (uint16_t level = 1; level <= 7; ++level) {
      drawCellPlane(3, level, rotationPriority);
      drawCellPlane(2, level, rotationPriority);
      drawCellPlane(1, level, rotationPriority);
      // Plane 0 is never drawn; only its time is taken.
      if (r.plane[0].priority == level && (r.planeEnable & kPlaneCell0) && r.plane[1].priority > rotationPriority) {
        g_PlaneMs[0] = msSince(Nv_ReadTimer());
      }
      if (r.rotationPriority == level && (r.planeEnable & kPlaneRotation)) {
        double start = Nv_ReadTimer();
        Nvd_SetRasterMode(9, g_NvBlendColour);
        uint16_t strength = (r.colourOffsetEnable & kPlaneRotation) ? g_NvBlendStrength : kNeutralStrength;
        Nvbg_DrawRotationPlane(g_OutputSize[0], g_OutputSize[1], strength, g_BackgroundDetail);
        g_RotationMs = msSince(start);
      }
      if (r.spritePriority == level) {
        double start = Nv_ReadTimer();
        const bool faded = (r.colourOffsetEnable & 0x40) != 0;
        spriteCommands = Nvc_RunCommandList(P3d_ListStart(), nullptr, faded ? g_NvBlendColour : kNeutralColour,
                                            faded ? g_NvBlendStrength : kNeutralStrength, g_SpriteDetail,
                                            g_PreparedTextures);
        Nvbg_DrawPictures();
        g_SpriteMs = msSince(start);
      }
      // The sights follow the other layers of level 6, so a layer at 7 can cover them. Both
      // requests are then cleared, and a sight needs a new request to show in the next frame; with
      // the display off they stay pending.
      if (level == 6) {
        for (int p = 0; p < 2; ++p) {
          const SightRequest& s = g_SightRequests[p];
          if (s.show) Nvbg_DrawSight(s.x, s.y, p + 1, g_OutputSize[0], g_OutputSize[1]);
        }
        g_SightRequests[0].show = 0;
        g_SightRequests[1].show = 0;
      }
    }
  }
  g_SpriteCommands = spriteCommands;
  Nvd_SetRasterMode(4, 0);
  if (g_ShowInfo) printStatistics(static_cast<uint32_t>(spriteCommands));
  return 0;
}

void Nv_CheckMovieAbort() {
  // The port words tested below are read after this poll; their bit 0 is Start. Both players' key
  // sets are tested too, whatever devices the players chose.
  Nv_PollInputs();
  uint16_t keys1 = Dev_ReadKeys(0), keys2 = Dev_ReadKeys(1);
  bool abort = (g_NvPort1[0] & 1) || (g_NvPort2[0] & 1) || (Shell_TakeMouseButtons() & 1) || (keys1 & kButtonStart) ||
               (keys2 & kButtonStart);
  if (!abort) return;
  // On a paused movie the press only clears the pause; it takes a later one to end the movie.
  if (g_MoviePaused == 1) {
    g_MoviePaused = 0;
    return;
  }
  Avi_Close(g_MainWindow);
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
  g_DisplayState = kNvDisplayMovieEnded;
  KillTimer(g_MainWindow, kMovieTimer);
}

void Nv_ClipMouse(int32_t on) {
  // Without a mouse player, a call with `on` set falls through to the release below.
  if (on && (g_PollKinds[0] == kPollMouse || g_PollKinds[1] == kPollMouse)) {
    RECT client;
    GetClientRect(g_MainWindow, &client);
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(g_MainWindow, &topLeft);
    ClientToScreen(g_MainWindow, &bottomRight);
    RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ClipCursor(&screen);
    // Repeated calls renew the clip rectangle, but the cursor is saved once: a second
    // SetCursor(nullptr) would return null and lose the cursor to restore.
    if (!g_CursorClipped) {
      g_KeptCursor = SetCursor(nullptr);
      g_CursorClipped = true;
    }
    return;
  }
  ClipCursor(nullptr);
  if (g_CursorClipped) {
    SetCursor(g_KeptCursor);
    g_CursorClipped = false;
  }
}

}  // namespace lorv
