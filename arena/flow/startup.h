// The start-up mode (main mode 0), the character select's set-up and per-frame
// modes (8 and 9), the step from the select into the match (24), and the
// clearing of the select entry state (called by the logo set-up).
#pragma once

#include <cstdint>

namespace arena {

void Mode_StartUp();     // main mode 0
void Sel_Enter();        // main mode 8
void Sel_Run();          // main mode 9
void Mode_EnterMatch();  // main mode 24
void Sel_ClearEntry();

// The start-up's light mode: stored, the light-on flag set when it is 1, the
// light counter cleared (nothing else reads them on the PC).
void Geo_SetLightMode(int32_t mode);
extern int32_t g_LightMode;
extern int32_t g_LightOn;
extern int32_t g_LightCounter;

// The draw task's record (task row 1).
constexpr uint32_t kHandleRow1 = 0x9EE70;

}  // namespace arena
