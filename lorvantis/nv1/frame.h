// The frame driver of `patrolnv`: one game tick whenever the message queue is empty,
// paced to 30 ticks a second on the NV1 nanosecond clock, at most two draws in a row
// skipped when late; the frame drawn through the NV1 layer by layer in priority order,
// the frame statistics, the wait to the deadline and the flip. Beside it the small
// window-side routines of the game: the movie-abort test, the mouse clip, the display
// flag and the screen sizes.
#pragma once

#include <cstdint>

#include "lorvantis/nv1/draw_types.h"

namespace lorv {

extern int32_t g_SkippedDraws;  // consecutive ticks whose drawing was skipped
extern int32_t g_DrawRequest;   // set by each tick's game step, cleared by Nv_Paint
extern int32_t g_DisplayOn;     // 1 = the layers are drawn; 0 = the frame is only cleared
extern double g_StatsDeadline;  // next time the frames-per-second figure is taken
extern uint16_t g_FrameCount, g_FramesPerSecond;
extern uint16_t g_StepMs, g_SpriteMs, g_RotationMs, g_PlaneMs[4];
extern int32_t g_SpriteCommands;  // commands the last sprite walk visited (0 when not drawn)
extern int32_t g_SourceWidth, g_SourceHeight, g_OutputWidth, g_OutputHeight;
extern uint16_t g_OutputSize[2];
// The blend colour and strength the colour-offset blend setter keeps (neutral 0x8000
// and 0x7FFF), read by the frame and the plane renderers.
extern uint16_t g_NvBlendColour;
extern uint16_t g_NvBlendStrength;
// This build's colour offset: the blend colour (the offset's direction, each field
// scaled so that the strongest is 31; darkening counts down from 31) and the blend
// strength (0x7FFF less 128 per step of the strongest component) that the planes and
// sprites fade towards. The game's colour offset of the step goes through it at the
// end of every game step.
void Vreg_SetColorOffsetBlend(int16_t r, int16_t g, int16_t b);
// The ready textures of the sprites' prepared path, handed to every sprite walk, and
// the table the interpreter keeps from the last walk (cleared with the screen sizes).
extern NvImage g_PreparedTextures[256];
extern const NvImage* g_KeptPreparedTextures;

// One tick; returns 0.
int32_t Nv_RunFrame();
// Nv_Draw inside the window's paint bracket, once the last flip is complete.
int32_t Nv_Paint();
// Draws one frame; returns 0.
int32_t Nv_Draw();
// Every timer message while the movie plays: Start on a pad or the keys, or the left
// mouse button, ends it.
void Nv_CheckMovieAbort();
// On (with a mouse player): the cursor confined to the client area and hidden; off:
// freed and shown as before.
void Nv_ClipMouse(int32_t on);
void Nv_DisplayOff();
void Nv_SetScreenSizes(int16_t sourceWidth, int16_t sourceHeight, int16_t outputWidth, int16_t outputHeight);

}  // namespace lorv
