// Drawing helpers for this build's screen pictures: an 8-bit canvas with boxes
// and text in the 5 x 7 font at any scale, and the cutting of a canvas into the
// console's 8 x 8 characters (64 bytes each, one byte a pixel, rows from the
// top) with the cell values that show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::arena {

using Bytes = std::vector<uint8_t>;

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Canvas() = default;
  Canvas(int w, int h, uint8_t fill = 0);
  uint8_t at(int x, int y) const;
  void set(int x, int y, uint8_t v);  // outside the canvas: nothing
  void box(int x, int y, int w, int h, uint8_t v);
  void frame(int x, int y, int w, int h, uint8_t v, int thickness = 1);
  // Text in the 5 x 7 font, each font pixel sx x sy, characters 6 sx apart
  // (lower case is drawn as capitals; unknown characters leave a gap). With a
  // non-zero `outline` every ink pixel gets that colour around it first.
  void text(int x, int y, const std::string& s, int sx, int sy, uint8_t ink, uint8_t outline = 0);
  // One character of the menu font in the 8-pixel cell from x: the 5 x 7 letter
  // six columns wide, its middle column doubled, in the cell's columns 1-6, each
  // font pixel one column by sy rows. The text layer draws a cell 6 to 16
  // pixels wide; at 6 (its narrowest scale at 320 x 240) it skips the cell's
  // columns 4 and 7, which then takes only the middle column's twin and the
  // blank last column: the letter keeps its five columns, and the cell's blank
  // first column keeps it apart from the letter before.
  void cellLetter(int x, int y, char code, int sy, uint8_t ink);
  // The same, centred across the canvas.
  void textCentred(int y, const std::string& s, int sx, int sy, uint8_t ink, uint8_t outline = 0);
  // Horizontal bands from `first` to `last` (colour index per line, top to bottom).
  void gradient(int x, int y, int w, int h, uint8_t first, uint8_t last);
};

// The width in pixels of `s` in the font at scale sx.
int textWidth(const std::string& s, int sx);

// The characters of a canvas whose size is a multiple of 8, cell by cell, row
// after row: each character 64 bytes.
Bytes cutCharacters(const Canvas& c);

// Characters of a canvas with repeats shared: `characters` holds each distinct
// 8 x 8 pattern once, `cells` the character unit of every cell (2 per 64-byte
// character, counting from 0), row after row.
struct SharedCharacters {
  Bytes characters;
  std::vector<uint16_t> cells;
};
SharedCharacters shareCharacters(const Canvas& c);

}  // namespace content::arena
