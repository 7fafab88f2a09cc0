// What the fuzz targets that draw through `patrol`'s display share: its shell's files
// in the scratch folder, its window, and the display at a colour depth.
#pragma once

namespace fuzzpatrol {

// The shell's files (MENUS.TXT, the sights, LORV.INI) written and the game window
// made, once; false when the window cannot be made.
bool openShell();
// The display at 8 or 16 bits per pixel (made again when the depth changes); false
// when it cannot be made.
bool useDepth(int bits);

}  // namespace fuzzpatrol
