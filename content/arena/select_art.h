// This build's own pictures of the character select screen and the opening
// logos: SELECT.BIN (the 78 sprite definitions of the select screen, then the 51
// animated portrait parts, in the sizes of the display's definition tables),
// the select screen's backdrop picture (bankin.bmp, whose colour table is the
// select screen's palette), and the two logos the opening fades (zelk.bmp,
// kr7.bmp).
//
// Select colours (palette indices of bankin.bmp): 10-21 the fight palette's
// interface colours, then a grey ramp, the portraits' colours of the eight
// slots' fighters (portrait_art.h) and the second colour's clothes of five of
// them, the backdrop's blues and gold; 0 is clear.
#pragma once

#include <cstdint>
#include <vector>

#include "content/arena/media.h"

namespace content::arena {

// SELECT.BIN: every image one after another, table 1 then table 2.
Bytes makeSelectSprites();
// The images' sizes (width, height) in file order.
struct SpriteSize {
  int width, height;
};
std::vector<SpriteSize> selectSpriteSizes();
// One image of SELECT.BIN (0-128), pixels row by row.
IndexPicture selectSprite(int image);
// bankin.bmp (320 x 240, shown at twice its size), with the eight slot faces at
// x0 + step x slot, y, in the cursor frames of the select screen.
Bytes makeSelectBackdrop();
constexpr int kSlotFaces = 8, kSlotFaceX0 = 10, kSlotFaceStep = 38, kSlotFaceY = 177;
constexpr int kSlotFaceWidth = 32, kSlotFaceHeight = 39;
// The select screen's sky behind the portraits (backsky.bmp: 1280 x 208,
// backsky2.bmp: 2560 x 416, `high`), in the select screen's palette.
Bytes makeSelectSky(bool high);
// zelk.bmp (1) and kr7.bmp (2).
Bytes makeOpeningLogo(int picture);

}  // namespace content::arena
