// Writers of the small files that `patrol` reads at start-up from its current folder:
// LORV.INI, MENUS.TXT (the font and the texts of the PC settings screens, one line
// slot per text) and the two sight bitmaps S1P.BMP and S2P.BMP (4 bits per pixel).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content::lorvantis {

// --- LORV.INI -------------------------------------------------------------------------
struct IniEntry {
  std::string section, key, value;
};
// "[section]\r\nkey=value\r\n" for each entry, sections in order of first use.
std::string writeIni(const std::vector<IniEntry>& entries);
// The data set's LORV.INI: English, everything read from the install folder.
std::string defaultIni();

// --- MENUS.TXT ----------------------------------------------------------------------------
// The lines in order, joined with CR LF (also after the last line unless `lastLineEnd`
// is false). Line slot 0 is the font character set, slot 1 the face name, slot 2 the
// font height; the following slots are the screen texts.
std::string writeMenus(const std::vector<std::string>& lines, bool lastLineEnd = true);
// This build's texts: slots 0-84 with a comment header.
std::vector<std::string> defaultMenuLines();
std::string defaultMenus();

// --- Sight bitmaps ----------------------------------------------------------------------------
struct Bgr {
  uint8_t blue, green, red;
};
// A 4-bit BMP: 16 palette entries (missing ones black), `pixels` row by row from the
// top, one nibble value per pixel; rows are stored bottom first, width / 2 bytes each
// (the even column in the high nibble). Width must be even.
std::string writeBmp4(int width, int height, const std::vector<Bgr>& palette, const std::vector<uint8_t>& pixels);
// The sight of player 1 (pixel value 1 in palette colour 1) or player 2 (value 2 in
// palette colour 2): a 32 x 32 ring with a cross.
std::string defaultSight(int player);

}  // namespace content::lorvantis
