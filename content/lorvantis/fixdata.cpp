/*
 * Turns words set in a small dot font, together with ready-drawn pictures, into the character
 * patterns and block cells of the fixed text data. defaultFixData gathers the worded blocks and
 * the drawn ones and hands both lists to fixDataOf, which paints each block on a Canvas, cuts it
 * into 16 x 16 characters and points the block's cells at them. Worded blocks go first and drawn
 * ones after, so where two share an area cell the later one stays. Pixel value 0 means unpainted
 * throughout: the edging, the panel fill and the empty-character test all rest on it.
 */
#include "content/lorvantis/fixdata.h"

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/hud_blocks.h"

#include <algorithm>
#include <map>

namespace content::lorvantis {

namespace {

struct Glyph {
  char c;
  uint8_t rows[7];
};
// The space has an entry of its own with no dots lit, so fontRows finds it, while a lower-case
// letter has none and gives null. In a row 0x10 is the leftmost dot: L is six rows of 0x10 over
// one of 0x1F.
const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
};

// Text patterns start after the cell-plane patterns that lie inside the pattern area.
constexpr uint32_t kFirstFreePattern = (0xD390 + 0x6000 + 127) / 128;

// A block's pixels, 4 bits each.
struct Canvas {
  // Width and height are in pixels here, not cells, and px holds one byte a pixel, row by row. The
  // accessor checks no bounds, so callers clip first.
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height), 0) {}
  uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
};

// Draws the text centred, at the largest whole dot size that fits, then edges it. Empty text gives
// a bar instead, so a block meant to stay blank must be given a space.
void drawText(Canvas& c, const std::string& text, uint8_t body, uint8_t outline) {
  if (text.empty()) {
    // A bar across the block's middle.
    for (int y = c.h / 4; y < c.h - c.h / 4; ++y) {
      for (int x = 2; x < c.w - 2; ++x) c.at(x, y) = (y == c.h / 4 || y == c.h - c.h / 4 - 1) ? outline : body;
    }
    return;
  }
  const int n = static_cast<int>(text.size());
  // Each character takes five dots and a one-dot gap, with no gap after the last: nine characters
  // need 53 columns.
  const int columns = n * 5 + (n - 1);
  // The 2 taken off each side leaves a pixel all round for the edge. A digit in a 16 x 32 block
  // gets sy = 30 / 7 = 4 and sx = 14 / 5 = 2, so it measures 10 x 28 and starts at (3, 2).
  int sy = std::max(1, (c.h - 2) / 7);
  int sx = std::max(1, std::min((c.w - 2) / columns, sy));
  // Keeps long texts from becoming too tall and thin. SHOOT OFF SCREEN on 240 x 48 pixels has 95
  // columns, so sx is 2 and sy drops from 6 to 5.
  sy = std::min(sy, 2 * sx + 1);
  const int gw = columns * sx, gh = 7 * sy;
  const int x0 = (c.w - gw) / 2, y0 = (c.h - gh) / 2;
  for (int i = 0; i < n; ++i) {
    const uint8_t* rows = fontRows(text[static_cast<size_t>(i)]);
    // A character missing from the font is skipped but keeps its six-dot place, since x comes from
    // the index i.
    if (!rows) continue;
    for (int r = 0; r < 7; ++r) {
      for (int b = 0; b < 5; ++b) {
        if (!(rows[r] & (0x10 >> b))) continue;
        for (int dy = 0; dy < sy; ++dy) {
          for (int dx = 0; dx < sx; ++dx) {
            const int x = x0 + (i * 6 + b) * sx + dx, y = y0 + r * sy + dy;
            // The dot size never goes below 1, so a text too long for its block can start left of
            // it; the parts outside are cut off here.
            if (x >= 0 && x < c.w && y >= 0 && y < c.h) c.at(x, y) = body;
          }
        }
      }
    }
  }
  // A dark edge around the strokes, so that the text reads over any picture.
  Canvas edged = c;
  // The edge is written to the copy while the tests read the untouched strokes, so it stays one
  // pixel wide even if both colours were equal.
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      if (c.at(x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // All eight neighbours count, so stroke corners are edged diagonally too.
          near = nx >= 0 && nx < c.w && ny >= 0 && ny < c.h && c.at(nx, ny) == body;
        }
      }
      if (near) edged.at(x, y) = outline;
    }
  }
  c = edged;
}

}  // namespace

// The result points into the static font table: it stays valid for the whole run and the caller
// must not free it.
const uint8_t* fontRows(char c) {
  for (const Glyph& g : kFont) {
    if (g.c == c) return g.rows;
  }
  return nullptr;
}

// Unlike drawText this neither fits nor centres nor edges: the caller picks the place and the dot
// size. A character without a glyph leaves a gap of six dots.
std::vector<uint8_t> fontMask(const std::string& text, int x, int y, int sx, int sy, int width, int height) {
  std::vector<uint8_t> mask(static_cast<size_t>(width * height), 0);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = fontRows(text[i]);
    if (!rows) continue;
    for (int r = 0; r < 7; ++r) {
      for (int b = 0; b < 5; ++b) {
        if (!(rows[r] & (0x10 >> b))) continue;
        for (int dy = 0; dy < sy; ++dy) {
          for (int dx = 0; dx < sx; ++dx) {
            const int px = x + (static_cast<int>(i) * 6 + b) * sx + dx, py = y + r * sy + dy;
            if (px >= 0 && px < width && py >= 0 && py < height) mask[static_cast<size_t>(py * width + px)] = 1;
          }
        }
      }
    }
  }
  return mask;
}

// A block covers width x height cells from its area cell, and many blocks lie end to end, so
// widening one would overwrite the next. The weapon icons, for example, fill 1932 to 1969 without
// a gap.
std::vector<FixTextBlock> defaultFixBlocks() {
  std::vector<FixTextBlock> b;
  // The glyph blocks of the text routines (palette 13: body 1, edge 7).
  for (int d = 0; d < 10; ++d) b.push_back({static_cast<uint32_t>(231 + 2 * d), 1, 2, std::string(1, char('0' + d)), 1, 7});
  for (int i = 0; i < 26; ++i) b.push_back({static_cast<uint32_t>(251 + 2 * i), 1, 2, std::string(1, char('A' + i)), 1, 7});
  b.push_back({303, 1, 2, " ", 1, 7});
  b.push_back({305, 1, 2, "%", 1, 7});
  // Every sign without a glyph of its own shares this one; of those the game's texts
  // use only the full stop (the accuracy's ". %", "V.S.").
  b.push_back({307, 1, 2, ".", 1, 7});
  b.push_back({309, 1, 2, "/", 1, 7});
  b.push_back({1928, 1, 2, "<", 1, 7});
  b.push_back({1930, 1, 2, ">", 1, 7});
  // The second digit font (palette 5), the countdown digits (palette 3) and the
  // bullet-count digits.
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, char('0' + d));
    b.push_back({static_cast<uint32_t>(901 + 2 * d), 1, 2, digit, 9, 1});
    // Two by two cells make four a digit, so the ten end at 1927, right before the < glyph at
    // 1928.
    b.push_back({static_cast<uint32_t>(1888 + 4 * d), 2, 2, digit, 5, 7});
    b.push_back({static_cast<uint32_t>(819 + 6 * d), 2, 3, digit, 1, 7});
  }
  // The worded blocks of the HUD.
  b.push_back({1862, 13, 2, "CONTINUE?", 5, 7});
  b.push_back({1254, 31, 4, "GAME OVER", 5, 7});
  b.push_back({1774, 16, 2, "GAME OVER", 5, 7});
  b.push_back({925, 9, 2, "JUSTICE!", 9, 1});
  b.push_back({943, 9, 2, "BULLSEYE", 9, 1});
  b.push_back({95, 17, 4, "RELOAD!", 1, 7});
  b.push_back({1378, 15, 3, "SHOOT OFF SCREEN", 1, 7});
  b.push_back({1735, 13, 3, "AIM OFF SCREEN", 1, 7});
  b.push_back({1157, 11, 2, "STAND BY", 9, 1});
  b.push_back({1806, 28, 2, "LORVANTIS", 3, 6});
  // Eight cells from 3352 reach 3359, the last of the 3360 block cells.
  b.push_back({3352, 4, 2, "NET", 10, 1});
  // The weapon icons of kinds 1-6.
  b.push_back({1932, 7, 1, "AUTO", 1, 7});
  b.push_back({1953, 4, 1, "SMG", 1, 7});
  b.push_back({1939, 8, 1, "MACHINE", 1, 7});
  b.push_back({1957, 7, 1, "SHOTGUN", 1, 7});
  b.push_back({1947, 6, 1, "MAGNUM", 1, 7});
  b.push_back({1964, 6, 1, "UNLIMIT", 1, 7});
  // The attract demo's title line and the line that blinks in it.
  b.push_back({2600, 9, 2, "LORVANTIS", 1, 7});
  b.push_back({2618, 9, 2, "HOLD FIRE", 1, 7});
  // The opening cut-scene's line under the title.
  b.push_back({2636, 9, 2, "PATROL", 1, 7});
  // The rank symbol that ends the ranking sheet: its class letter and its sign, drawn
  // with the sheet's own text palette (9 red over 1, the shadow).
  for (int r = 0; r < kRanks; ++r) {
    for (int k = 0; k < 2; ++k) {
      const HudBlock& block = kHudBlocks.rank[r][k];
      const std::string text = kHudBlocks.rankText[r][k];
      // An empty rank text becomes a space, because drawText would paint a bar for it.
      b.push_back({block.areaCell, block.width, block.height, text.empty() ? " " : text, 9, 1});
    }
  }
  addBossGaugeBlocks(b);
  return b;
}

std::string fixDataOf(const std::vector<FixTextBlock>& blocks) { return fixDataOf(blocks, {}); }

// Patterns and cells start out empty, so a cell no block covers names character 0. The table of
// stored patterns is shared by both passes, so a drawn block can reuse a character of a worded
// one.
std::string fixDataOf(const std::vector<FixTextBlock>& blocks, const std::vector<FixArtBlock>& art) {
  std::vector<std::vector<uint8_t>> patterns(kFixCharacters);
  std::vector<uint32_t> cells(kFixBlockCells, 0);
  std::map<std::vector<uint8_t>, uint32_t> stored;  // a character's pattern -> its number
  // The cell-plane patterns end at byte 78,736, inside character 615, so the first free number is
  // 616.
  uint32_t nextCharacter = kFirstFreePattern;
  // Writes the cells of a block row by row. The canvas must be exactly width x 16 by height x 16
  // pixels, since it is read without a bounds check.
  auto place = [&](uint32_t areaCell, int width, int height, Canvas& canvas) {
    for (int cy = 0; cy < height; ++cy) {
      for (int cx = 0; cx < width; ++cx) {
        std::vector<std::vector<uint8_t>> rows(16, std::vector<uint8_t>(16));
        bool empty = true;
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 16; ++x) {
            rows[y][x] = canvas.at(cx * 16 + x, cy * 16 + y);
            empty = empty && rows[y][x] == 0;
          }
        }
        uint32_t number = 0;
        if (!empty) {
          std::vector<uint8_t> pattern = characterPattern(rows);
          auto it = stored.find(pattern);
          if (it != stored.end()) {
            number = it->second;
          } else if (nextCharacter < static_cast<uint32_t>(kFixCharacters)) {
            number = nextCharacter++;
            stored.emplace(pattern, number);
            patterns[number] = pattern;
          }
        }
        const uint32_t cell = areaCell + static_cast<uint32_t>(cy * width + cx);
        // The character number goes in the high half of the cell, so 616 is stored as 0x02680000.
        // Cells past the end of the table are dropped.
        if (cell < static_cast<uint32_t>(kFixBlockCells)) cells[cell] = number << 16;
      }
    }
  };
  for (const FixTextBlock& block : blocks) {
    Canvas canvas(block.width * 16, block.height * 16);
    drawText(canvas, block.text, block.body, block.outline);
    place(block.areaCell, block.width, block.height, canvas);
  }
  // These overwrite the cells of worded blocks beneath them, but the characters stored for those
  // blocks keep their numbers.
  for (const FixArtBlock& block : art) {
    Canvas canvas(block.width * 16, block.height * 16);
    // A picture whose pixel count does not match its size is left out; the canvas stays zero and
    // the block's cells turn to character 0.
    if (block.pixels.size() == canvas.px.size()) canvas.px = block.pixels;
    place(block.areaCell, block.width, block.height, canvas);
  }
  return writeFixData(patterns, cells);
}

FixArtBlock textPanel(uint32_t areaCell, int width, int height, const std::string& text, uint8_t body, uint8_t outline,
                      uint8_t ground) {
  Canvas canvas(width * 16, height * 16);
  drawText(canvas, text, body, outline);
  // The fill must come after drawText, which edges only pixels that are still 0; on a ground
  // filled beforehand no edge would appear.
  for (uint8_t& p : canvas.px) {
    if (p == 0) p = ground;
  }
  return FixArtBlock{areaCell, width, height, canvas.px};
}

// The panels lie end to end from cell 1423 to 1734, two rows each, so a longer caption has to fit
// its present width. HQ TO UNIT 7 takes 26 cells from 1451, and the next panel starts at 1477.
std::vector<FixArtBlock> captionPanels() {
  // The boss radio captions: their colour sets come with each caption and have no
  // transparent entry, so the panel is filled (text 8, edge and ground 1).
  const struct {
    uint32_t cell;
    int width;
    const char* text;
  } captions[] = {{1451, 13, "HQ TO UNIT 7"},      {1477, 14, "SUSPECT AHEAD"},  {1505, 14, "HEAVILY ARMED"},
                  {1423, 8, "CAREFUL"},            {1533, 18, "REQUEST BACKUP"}, {1439, 6, "ROGER"},
                  {1569, 17, "HE HAS A ROCKET"},   {1603, 23, "THE LEADER IS IN THE CAR"},
                  {1649, 23, "HELICOPTER INBOUND"}, {1695, 10, "TAKE COVER"},    {1715, 10, "FIRE NOW"}};
  std::vector<FixArtBlock> out;
  for (const auto& c : captions) out.push_back(textPanel(c.cell, c.width, 2, c.text, 8, 1, 1));
  return out;
}

// The gauge art has to go through the drawn list, because defaultFixBlocks already puts worded
// gauge blocks at its cells.
std::string defaultFixData() {
  std::vector<FixArtBlock> art = hudArtBlocks();
  for (FixArtBlock& b : captionPanels()) art.push_back(std::move(b));
  for (FixArtBlock& b : bossGaugeArt()) art.push_back(std::move(b));
  return fixDataOf(defaultFixBlocks(), art);
}

}  // namespace content::lorvantis
