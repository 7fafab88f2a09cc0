// The start-up wiring of arena: the tables of the lower layers that name routines
// of the higher ones, filled in before anything runs; and the game side's system
// start.
#pragma once

namespace arena {

// Fills the main-mode table, the entry routines of the task rows and the game
// flow's entries of the draw task's table. App_WinMain calls it first; test
// programs call it when they reset the game (it may be called again).
void App_RegisterTables();

// The game side's system start, run by the main loop's start-up path: the file
// layer, the blank work, display request 0x80000003, the start-up display and
// sprite screen, the 2D draw state, the pads.
void Glue_SystemInit();

}  // namespace arena
