// The display routines that each build provides to the shared game start-up and to
// the game: the display flag and the blank between screens.
#pragma once

namespace lorv {

// Display on: compositions draw the display model.
void Dd_DisplayOn();
// Display off, with the screen blanked where the build can.
void Dd_Blank();

}  // namespace lorv
