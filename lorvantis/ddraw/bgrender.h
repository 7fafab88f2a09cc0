// `patrol`'s background renderers: the console-style rotation plane drawn line by line
// into the locked back buffer. Bgp_DrawBackground looks up the background mode of the
// current scenery list at the current course position and hands it to one of eight
// renderers (320 x 240 or 640 x 480, 8 or 16 bits, detailed or simple). The detailed
// ones evaluate rotation sets A and B on every output line, decide which set draws
// it, and hand the line's start point and step to a span routine (bgspan.h); the
// simple ones (bgblocks.h) fill coarse blocks from the same line routines.
//
// A background mode: bit 15 set A never draws; bit 14 set A draws only while its line
// depth is at most (bits 8-13) x 32.0; bit 7 set B never draws; bit 6 limits set B:
// with bit 5 to lines whose start Y + 1024.0 is at most (bits 0-4) x 32.0, without it
// to lines whose depth is at most (bits 0-4) x 64.0.
#pragma once

#include <cstdint>

#include "lorvantis/ddraw/bgspan.h"
#include "lorvantis/front/bgmodes.h"
#include "lorvantis/front/rotation.h"

namespace lorv {

// --- Mode lists (lorvantis/front/bgmodes.h) ----------------------------------------------------
// The background table index of the frame (the stage, or stage + 8 in the ending),
// written by Bgp_DrawBackground and read by the simple renderers.
extern int32_t g_BackgroundIndex;

// The mode list and table index of the current frame: the shared list and stage + 8
// in the ending (system mode 10, game mode 14), else the stage's own list.
const BackgroundModeList* Bgp_ModeListOfFrame(int32_t* index);
// The mode of a list's row at a course position; a scenery-list index past the list's
// rows gives mode 0 (nothing limited).
uint16_t Bgp_ModeAt(const BackgroundModeList* list, uint32_t sceneryIndex, uint16_t position);

// Called by the composition while the back buffer is locked.
void Bgp_DrawBackground(uint8_t* destination, int32_t pitch);

// Whether the rotation renderers with this mode write every pixel of every line
// (240 lines of 320 pixels, or 480 of 640): the mode lets both sets draw every line
// they see, and each set has a span that draws (set B's sky counts as its span).
bool Bgp_RotationCoversFrame(int32_t mode);
// Whether Bgp_DrawBackground, as the frame stands now, writes every pixel of its
// 320 x 240 or 640 x 480: the detailed renderers with a covering mode. What a target
// held there before is then never seen.
bool Bgp_BackgroundCoversFrame();

// The renderers (mode: the BackgroundMode sign-extended).
void Bgp_DrawRotation8Low(uint8_t* destination, int32_t pitch, int32_t mode);
void Bgp_DrawRotation8High(uint8_t* destination, int32_t pitch, int32_t mode);
void Bgp_DrawRotation16Low(uint8_t* destination, int32_t pitch, int32_t mode);
void Bgp_DrawRotation16High(uint8_t* destination, int32_t pitch, int32_t mode);

// --- Per-frame and per-line evaluation of a rotation set ---------------------------------------
struct RotationFrame {
  int32_t originX, originY;
  int32_t pixelX, pixelY;
  int32_t rowX0, rowY0;
  int32_t rowStepX, rowStepY;
  int32_t focal;
};
RotationFrame Bgp_ComputeRotationFrame(const RotationParams* set);

// The line state, one record for every renderer: the backdrop values of the frame
// (plane-1 scroll and zoom x 65536) and what the line routines last computed.
struct LineState {
  int32_t backdropYBase, backdropX, backdropXZoom, backdropYZoom;
  int32_t startX, startY;
  int32_t coefficient;
  int32_t depth;
  int32_t endDepth;  // the depth at the line end (written by the line end, read by the simple renderers)
};
extern LineState g_LineState;
// Plane-1 scroll and zoom into the frame part of the line state.
void Bgp_PrepareLineState();

// Line start of a set on output line y (start X, Y, coefficient and depth) and line end
// (the point at screen x = 272: start X and Y only). The line parameter t is y + 1.5 at
// 320 x 240 and (y + 3) / 2 at 640 x 480.
void Bgp_LineStartLow(int32_t y, const RotationParams* set, const RotationFrame* frame);
void Bgp_LineStartHigh(int32_t y, const RotationParams* set, const RotationFrame* frame);
void Bgp_LineEndLow(int32_t y, const RotationParams* set, const RotationFrame* frame);
void Bgp_LineEndHigh(int32_t y, const RotationParams* set, const RotationFrame* frame);
// The backdrop of output line y.
void Bgp_BackdropLineLow(int32_t y, BackdropLine* record);
void Bgp_BackdropLineHigh(int32_t y, BackdropLine* record);

}  // namespace lorv
