// The display routines that each build provides to the shared front end and to the
// game: the display flag and the blank between screens, the picture surface shown, and
// the nearest fixed text colour that colour RAM is mapped to (the picture loads are
// entries of g_BuildServices, lorvantis/front/services.h).
#pragma once

#include <cstdint>

namespace lorv {

// Display on: compositions draw the display model.
void Dd_DisplayOn();
// Display off, with the screen blanked where the build can.
void Dd_Blank();

// The picture surface the composition shows: 0 picture surface A, 1 picture surface B.
extern uint16_t g_PictureSelect;

// The fixed text colour (8-bit palette entries 160-207) nearest to a console colour.
uint8_t Soft_NearestTextColour(uint16_t colour);

}  // namespace lorv
