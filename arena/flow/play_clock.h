// The play-time clock: hundredths of a second counted on every frame in which a
// round's timer runs (4, 3, 3 hundredths on successive frames at 30 frames a
// second), and the six-character time string of minutes, seconds and
// hundredths shared by the HUD's clock and the ranking.
#pragma once

#include <cstdint>

namespace arena {

// Hundredths added per frame by phase.
extern const uint8_t PlayTimeSteps[3];
// The step phase (0, 1, 2; 0 at program start; no round start resets it).
extern uint8_t g_PlayTimePhase;
constexpr uint32_t kTimeLimit = 600000;  // 100 minutes
// The formatted time: minutes (two characters, blank while zero), seconds (the
// tens blank below ten seconds while the minutes are zero), hundredths; then 0.
extern char TimeText[7];
extern char* const TimeTextPtr;

// g_PlayTime (WorkRam) += the next step.
void Hud_TickPlayTime();
// TimeText := g_PlayTime formatted.
void Hud_FormatPlayTime();
// TimeText := the time in hundredths in r6 formatted.
void Hud_FormatTime();
// The format itself (t compared unsigned: 600000 and up, or a negative time,
// give 99 minutes 59.99 seconds).
void Clock_Format(uint32_t t);

// Test support: the phase and TimeText as at program start.
void Clock_ResetForTests();

}  // namespace arena
