/*
 * Adds each frame's hundredths to the play time in work RAM and turns a time into the shared
 * six-character string; both formatting wrappers end in Clock_Format, so each call overwrites the
 * string before it.
 */
#include "arena/flow/play_clock.h"

#include <cstring>

#include "arena/flow/view_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"

namespace arena {

const uint8_t PlayTimeSteps[3] = {3, 3, 4};
uint8_t g_PlayTimePhase = 0;
char TimeText[7] = "   000";
char* const TimeTextPtr = TimeText;

void Hud_TickPlayTime() {
  if (g_PlayTimePhase == 0) g_PlayTimePhase = 3;
  --g_PlayTimePhase;
  SetRam32(vw::kPlayTime, Ram32(vw::kPlayTime) + PlayTimeSteps[g_PlayTimePhase]);
}

void Clock_Format(uint32_t t) {
  if (t >= kTimeLimit) {
    std::memcpy(TimeText, "995999", 7);
    return;
  }
  std::memcpy(TimeText, "   000", 7);
  // Characters 5 down to 0 with the radices 10, 10, 10, 6, 10 and the rest;
  // the digits stop as soon as nothing is left.
  static constexpr uint32_t kRadix[6] = {10, 10, 10, 6, 10, 10};
  // 6123 hundredths yields 3, 2, 1, 0 and 1 from the right, giving " 10123": 1 minute 01.23
  // seconds.
  for (int i = 5; i >= 0 && t != 0; --i) {
    const uint32_t radix = kRadix[5 - i];
    TimeText[i] = static_cast<char>('0' + (i == 0 ? t : t % radix));
    t /= radix;
  }
}

void Hud_FormatPlayTime() { Clock_Format(Ram32(vw::kPlayTime)); }

void Hud_FormatTime() { Clock_Format(Cpu.r[6]); }

void Clock_ResetForTests() {
  g_PlayTimePhase = 0;
  std::memcpy(TimeText, "   000", 7);
}

}  // namespace arena
