// This build's full-screen pictures behind the menus (320 x 240 8-bit BMPs,
// shown at twice their size): the title picture title_eg.bmp (the title, the
// mode select, the options and the versus records table), the fighter backdrops
// <name>_bk.bmp (the versus records' detail of that fighter: the fighter's
// portrait between the two players' columns), the certification picture
// daniscr.bmp, and the team battle's picture bankin_t.bmp with its colour
// table t_b_col.bmp.
//
// While such a picture is shown its colour table is the screen's palette: 10-21
// are the fight's interface colours, 22-32 the menu texts' further colours, the
// picture's own pixels use the entries from 33. The title picture, the fighter
// backdrops and the certification picture share one layout of the entries
// above 32 (the certification screen keeps the palette of the picture shown
// before it, the title's): the portraits of character ids 0-8 in banks of 16
// from kMenuPortraitBank, the backdrop's ramp (a fighter backdrop's in the
// fighter's colours), a gold ramp and the title lettering's bronze ramp.
#pragma once

#include <cstdint>
#include <string>

#include "content/arena/media.h"
#include "content/arena/screen_art.h"

namespace content::arena {

// Entries of the team battle's palette (t_b_col.bmp, entries 10-235 taken): the
// portraits of faces 0-7 in banks of 16 from kTeamPortraitBank, the backdrop's
// ramp, a gold and a grey ramp; 226 and 227 the team pictures' frame and text,
// 228-245 the options' entries, which the menus set.
constexpr uint8_t kTeamPortraitBank = 33;  // 33-160
constexpr uint8_t kTeamBack0 = 161;        // 161-192, dark to light
constexpr int kTeamBackShades = 32;
constexpr uint8_t kTeamGold0 = 193;        // 193-208, dark to light
constexpr uint8_t kTeamGrey0 = 209;        // 209-224, black to white
constexpr uint8_t kTeamFrameColour = 226, kTeamInkColour = 227;
// The character of each face of the team battle (the select's slot order).
constexpr int kTeamFaceCharacter[8] = {0, 7, 6, 3, 2, 1, 5, 4};
ColourTable teamPalette();
// bankin_t.bmp: the eight faces in the cursor frames (the select screen's slot
// faces, select_art.h), a heading and a frame.
Bytes makeTeamBackdrop();
// t_b_col.bmp: only its colour table is read (a 16 x 16 picture).
Bytes makeTeamColours();

constexpr uint8_t kMenuPortraitBank = 33;  // 33-176: character id c from 33 + 16 c
constexpr uint8_t kMenuBack0 = 177;        // 177-208, dark to light
constexpr int kMenuBackShades = 32;
constexpr uint8_t kMenuGold0 = 209;        // 209-216, dark to light
constexpr uint8_t kMenuBronze0 = 217;      // 217-224, dark to light: the title lettering
constexpr uint8_t kMenuFrame = 225;
// The palette of these pictures; `tint` (0x00RRGGBB, 0 for the title's night
// blue) colours the backdrop's ramp.
ColourTable menuPalette(uint32_t tint = 0);

// The fighter backdrop of record row 0-8 (RENKO, VUN, OSK, TAVO, HOLGAR, SIRO,
// LINNE, DORIN, ZEKRA): the portrait's box (320 x 240 pixels) lies between the
// detail screen's columns of the two players.
constexpr int kBackdropPortraitX = 154, kBackdropPortraitY = 44, kBackdropPortraitW = 76, kBackdropPortraitH = 168;
Bytes makeFighterBackdrop(int row);
// The character id of record row 0-8.
int recordRowCharacter(int row);

// Lettering in a gold ramp (`golds` entries from `gold0`, lighter towards the
// top) with an outline in `outline` (none when 0): characters `pitch` pixels
// apart, each font pixel sx x sy.
void drawLettering(Canvas& c, int x, int y, const std::string& s, int sx, int sy, int pitch, uint8_t gold0, int golds,
                   uint8_t outline);

// title_eg.bmp.
Bytes makeTitlePicture();

// daniscr.bmp: the certification screen's backdrop with the labels of its
// values (danidata.bin's pictures draw in the same entries: its character
// pictures show the portraits of the menu palette's banks).
Bytes makeDanScreen();

}  // namespace content::arena
