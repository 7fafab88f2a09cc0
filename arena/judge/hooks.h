// Routines of the higher layers that the judge calls directly, declared here so that judge/ includes no
// folder above it. Each is defined by its owner, and the program links them in.
#pragma once

#include <cstdint>

namespace arena {

// --- Game flow: camera and HUD (flow/camera.h, flow/hud.h) -----------------------------------
// Second-processor job run at the start of every judge frame: both fighters' root
// points into view depth and the camera's framing step.
void Cam_FighterDepthStep();
// r14 = the HUD task record (row 24): the HUD's set-up; its per-frame routine
// becomes the record's routine, which the judge calls every frame.
void Hud_TaskInit();

}  // namespace arena
