// The fighters' portraits of the menu pictures: a head-and-shoulders picture of
// each fighter drawn from shapes (head, hair, face, neck, shoulders, collar) in
// the colours of the fighter's own model palette (skin, hair, upper clothes and
// their trim), shaded from the upper left, with a dark outline so that it
// stands out from any backdrop.
//
// A picture file holds a portrait's colours in a bank of 16 palette entries per
// fighter (four shades of each of the four ramps, darkest first): the writer of
// the file puts `portraitBankColours` at the bank's first entry and draws with
// `portraitInks` of the same first entry.
#pragma once

#include <array>
#include <cstdint>

#include "content/arena/screen_art.h"

namespace content::arena {

// Character ids 0-8: RENKO, SIRO, HOLGAR, TAVO, DORIN, LINNE, OSK, VUN, ZEKRA.
constexpr int kPortraitCharacters = 9;
constexpr int kPortraitBankEntries = 16;

struct PortraitInks {
  uint8_t skin[4];
  uint8_t hair[4];
  uint8_t cloth[4];
  uint8_t trim[4];
  uint8_t outline;  // the outline and the pupils
  uint8_t white;    // the eyes' whites
};

// The inks of a bank at `first` (16 entries), with the palette's own dark and
// light entries.
PortraitInks portraitInks(uint8_t first, uint8_t outline, uint8_t white);
// The bank's 16 colours (0x00RRGGBB) of a character (0-8) in colour variant 0
// or 1, taken from the fighter's model palette.
std::array<uint32_t, kPortraitBankEntries> portraitBankColours(int character, int variant);

// Draws the portrait of `character` into the box (x, y, w, h) of the canvas:
// the head in the upper part of a box about as wide as high, the shoulders and
// chest down to the box's bottom. `turn` (-1, 0, 1) turns the face towards the
// left, the front or the right. Pixels outside the figure are left alone.
void drawPortrait(Canvas& c, int x, int y, int w, int h, int character, const PortraitInks& inks, int turn = 0);

}  // namespace content::arena
