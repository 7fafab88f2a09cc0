// This build's data of the game's own screens: OPTION.BIN (the option screen's cell
// table and colour table) and, as they come, the select, training and name-entry data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::lorvantis {

// OPTION.BIN: the option screen's 832-byte cell table (208 little-endian block cells),
// then its 512-byte colour table (the 16 text palettes of 16 entries, little-endian),
// then the SOUND TEST page's sprites as a texture set whose texels follow its entries
// (the index file form of sprite_textures.h).
constexpr int kOptionCells = 208;
std::string writeOptionData(const std::vector<uint32_t>& cells, const uint16_t (&colours)[256]);
// The option screen keeps the game's start-up text colours (kStartupTextColours) and
// has no cells of its own.
std::string defaultOptionData();

}  // namespace content::lorvantis
