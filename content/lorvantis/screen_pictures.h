// The screen pictures of `patrol` drawn with palette entries 208-247: the stage select's
// backdrop (SELECT.BMP, behind the panels), the briefing picture (SIREI.BMP, behind the
// stage title card and the training's briefing) and the name entry's backdrop
// (ENTRY.BMP). Each is a 640 x 480 8-bit BMP whose pixels use entries 208-247 only; its
// colour table holds the colours both at entries 0-39 (which the 8-bit display copies
// into 208-247) and at 208-247 (which the 16-bit display reads for those pixels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::lorvantis {

constexpr int kScreenPictureFirst = 208, kScreenPictureColours = 40;

std::string selectPicture();
std::string briefingPicture();
std::string entryPicture();

// The picture from up to 40 colours (0x00RRGGBB) and 640 x 480 colour numbers (0-39,
// row by row from the top).
std::string screenPicture(const std::vector<uint32_t>& colours, const std::vector<uint8_t>& numbers);

}  // namespace content::lorvantis
