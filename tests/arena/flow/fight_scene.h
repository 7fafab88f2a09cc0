// A fight of the real game side without the match flow: the first pass runs the
// real start-up mode, then sets up two fighters on stage 1 of the generated data
// set (RNK against HOL, player 2 a little hurt, player 1 one round up) with the
// round's tasks, the HUD and the camera, and stays in the fight (main mode 11,
// sub-mode 7). The fighters stand in their stances: the control rows set them
// up and ask for nothing else, and no computer opponent plays.
//
// For the captured-frame run and the whole-frame benchmark. The data set must
// be in the current folder.
#pragma once

#include <cstdint>

namespace arena::fightscene {

// The main modes and the draw task's hook of the scene in place (call after the
// tables are registered, before the first pass; the shell's App_WinMain
// registers them, so a program calls it from its first main mode instead:
// Install puts its own mode table in g_MainModes, which App_RegisterTables does
// not touch).
void Install();

// Frames of the fight so far, and what the draw task found in the lists on the
// last frame.
struct Look {
  uint32_t frames;
  uint32_t rowsA, rowsB, floorTiles;
};
const Look& LastLook();

}  // namespace arena::fightscene
