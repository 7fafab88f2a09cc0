// The frame driver of `patrol`: called by the message loop whenever no message waits,
// it runs one game step and composes one frame into the back buffer, paced to one
// frame per 33 ms. With frame catch-up on, a frame that is already late is not
// composed (the game keeps its speed of 30 steps a second); after 31 late frames the
// deadline restarts 66 ms ahead.
#pragma once

#include <cstdint>

#include "content/lorvantis/text_colours.h"

namespace lorv {

constexpr uint32_t kFrameMs = 33;
constexpr uint32_t kLateFramesInitial = 16;
constexpr uint32_t kLateFramesLimit = 30;

extern uint32_t g_FrameDeadline;  // the clock value by which the current frame is due
extern uint32_t g_LateFrames;     // late frames since the last restart of the deadline

// The counters of the debug line.
struct FrameCounters {
  uint32_t stepMs;
  uint32_t composedFrames;
  uint32_t framesPerSecond;
  uint32_t lastMeasureMs;
  uint32_t lastMeasureFrames;
  uint32_t commandCount;
  uint32_t spriteMs;
  uint32_t backgroundMs;
  uint32_t filterTextMs;
  uint32_t lineMs;
};
extern FrameCounters g_FrameCounters;
// Whether each player's sight trail was drawn in the previous frame.
extern int32_t g_SightTrailDrawn[2];

// The 48 fixed colours of 8-bit palette entries 160-207 (red, green, blue).
using content::lorvantis::kFixedTextPalette;

// The millisecond clock the frames are paced on.
uint32_t Frm_Now();
// The frame deadline restarts now (after a long file read).
void Frm_RestartDeadline();
// One frame: the game step (or the settings screen's keys), the sight trails, and the
// composition when the frame is on time, then the wait to 33 ms. Returns 0.
int32_t Frm_Run();
// Composes and flips one frame; returns early, without flipping, when a display call
// fails or the movie plays. Returns 0.
int32_t Frm_Compose();
// While the movie plays, on each timer tick: a mouse button or Start of either player
// ends it.
void Frm_CheckMovieAbort();

}  // namespace lorv
