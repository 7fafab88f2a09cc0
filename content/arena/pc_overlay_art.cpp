#include "content/arena/pc_overlay_art.h"

#include <string>

namespace content::arena {

namespace {

constexpr uint8_t kBlack = 10, kWhite = 11, kLightOrange = 12, kYellow = 13, kRed = 14, kOrange = 15, kOlive = 16,
                  kDarkOlive = 17, kGreen = 18, kDarkGreen = 19, kLightBlue = 20, kSlate = 21;

// The caption styles: gold for the match, cool white for the menus, gold for a
// highlighted menu entry.
const TextStyle kGold = {{kYellow, kYellow, kLightOrange, kOrange, kOrange, kRed}, kBlack, 2, 0};
const TextStyle kGoldThin = {{kYellow, kLightOrange, kOrange}, kBlack, 1, 0};
const TextStyle kCool = {{kWhite, kWhite, kLightBlue, kSlate}, kBlack, 2, 0};
const TextStyle kCoolThin = {{kWhite, kLightBlue}, kBlack, 1, 0};
const TextStyle kRedText = {{kOrange, kRed, kRed}, kBlack, 2, 0};

PictureRecord text(const std::string& s, int w, int h, const TextStyle& style) {
  return pictureRecord(renderText(s, w, h, style));
}
// A caption centred on the screen's middle column from its left edge x.
PictureRecord centred(const std::string& s, int x, int h, const TextStyle& style) {
  return text(s, 2 * (320 - x), h, style);
}

// Capitals in 3 x 5 dots (row bits, the left column in bit 2), for the labels
// of the fight HUD that 320 x 240 draws at half size.
const uint8_t kSmallCapitals[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
    {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
    {5, 7, 5, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 7, 3}, {6, 5, 6, 5, 5},
    {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
    {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7},
};

// A label that stays whole at half size: drawn in dots of 2 x 2 texels on the
// even grid, so that 320 x 240, which keeps every second texel of each row
// and column, shows every stroke. The capitals stand centred in the width x
// height picture (both even), in the style's body colours from the top, with
// a one-dot outline.
Picture8 halvingSafeText(const std::string& s, int width, int height, const TextStyle& style) {
  const int w = width / 2, h = height / 2;
  Picture8 small;
  small.width = w;
  small.height = h;
  small.pixels.assign(static_cast<size_t>(w) * h, style.background);
  const int textW = static_cast<int>(s.size()) * 4 - 1;
  const int x0 = (w - textW) / 2, y0 = (h - 5) / 2;
  std::vector<uint8_t> ink(small.pixels.size(), 0);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c < 'A' || c > 'Z') continue;
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (((kSmallCapitals[c - 'A'][row] >> (2 - col)) & 1) == 0) continue;
        const int x = x0 + 4 * static_cast<int>(i) + col, y = y0 + row;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        ink[static_cast<size_t>(y) * w + x] = 1;
        small.at(x, y) = style.body[static_cast<size_t>(row) * style.body.size() / 5];
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (ink[static_cast<size_t>(y) * w + x] || !style.outline) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          near = near || (xx >= 0 && yy >= 0 && xx < w && yy < h && ink[static_cast<size_t>(yy) * w + xx]);
        }
      }
      if (near) small.at(x, y) = style.outline;
    }
  }
  Picture8 p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, style.background);
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < 2 * w; ++x) p.at(x, y) = small.get(x / 2, y / 2);
  }
  return p;
}

OverlayArt build() {
  OverlayArt a;
  const char* const kModes[6] = {"ARCADE", "VS", "OPTION", "TEAM BATTLE MODE", "WATCH MODE", "RANKING MODE"};
  const int kModeX[6] = {247, 290, 247, 160, 203, 189};
  a.menu[0] = centred("PRESS START BUTTON", 160, 30, kGold);
  for (int k = 0; k < 6; ++k) {
    a.menu[static_cast<size_t>(1 + k)] = centred(kModes[k], kModeX[k], 30, kCool);
    a.menu[static_cast<size_t>(7 + k)] = centred(kModes[k], kModeX[k], 30, kGold);
  }
  // The title's legal line: 28 characters in the 276 pixels between x 182 and
  // its mirror leave the 5 x 7 font's strokes one texel wide, which 320 x 240
  // (half size) drops; the even-grid capitals stay whole there.
  a.menu[13] = pictureRecord(halvingSafeText("KORVANE PRAVO  PC  FREE DATA", 2 * (320 - 182), 20, kCoolThin));

  a.round = text("ROUND", 120, 26, kGold);
  a.bonusStage = text("BONUS STAGE", 240, 26, kGold);
  a.set = text("SET", 84, 30, kGold);
  a.continueCaption = text("CONTINUE?", 200, 30, kGold);
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    a.digits[static_cast<size_t>(d)] = text(digit, 26, 30, kGold);
    a.counts[static_cast<size_t>(d)] = text("0" + digit, 64, 34, kGold);
    a.smallDigits[static_cast<size_t>(d)] = text(digit, 14, 18, kGoldThin);
  }
  struct Big {
    int number;
    const char* text;
    int x, height;
    const TextStyle* style;
  } bigs[] = {
      {1, "READY", 198, 72, &kGold},        {2, "DRAW", 213, 72, &kCool},
      {3, "GAME OVER", 121, 64, &kRedText}, {4, "K.O.", 259, 72, &kRedText},
      {5, "RING OUT", 152, 72, &kRedText},  {6, "YOU LOSE", 137, 64, &kRedText},
      {7, "TIME OVER", 137, 72, &kRedText}, {8, "WINNER", 167, 64, &kGold},
      {9, "Congratulations!", 137, 48, &kGold}, {10, "CHALLENGER COMES", 121, 40, &kGold},
      {11, "FIGHT", 167, 72, &kGold},       {12, "SUDDEN DEATH", 152, 64, &kRedText},
      {13, "REPLAY", 266, 36, &kCool},
  };
  for (const Big& b : bigs) a.big[static_cast<size_t>(b.number)] = centred(b.text, b.x, b.height, *b.style);
  a.pressStartSmall = text("PRESS START BUTTON", 214, 18, kCoolThin);
  a.challenger = text("CHALLENGER", 214, 18, kGoldThin);
  // CHAMPION, a gap for the streak digits (drawn at 112-160 of the picture), WIN
  // or WINS.
  for (int plural = 0; plural < 2; ++plural) {
    Picture8 p;
    p.width = 216;
    p.height = 18;
    p.pixels.assign(216 * 18, 0);
    blit(p, renderText("CHAMPION", 108, 18, kGoldThin), 0, 0);
    blit(p, renderText(plural ? "WINS" : "WIN", plural ? 52 : 39, 18, kGoldThin), 164, 0);
    (plural ? a.championPlural : a.champion) = pictureRecord(p);
  }
  a.pause[0] = text("1P PAUSE", 92, 22, kCoolThin);
  a.pause[1] = text("2P PAUSE", 92, 22, kCoolThin);

  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    a.timerLarge[static_cast<size_t>(d)] = renderText(digit, kTimerLargeWidth, kTimerLargeHeight, kGold);
    a.timerSmall[static_cast<size_t>(d)] = renderText(digit, kTimerSmallWidth, kTimerSmallHeight, kGoldThin);
  }
  // The frame around the timer: a band over it, a line under it, two sides, a
  // TIME label, and the bars' end marks.
  auto filled = [](int w, int h, const std::vector<uint8_t>& rows) {
    Picture8 p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) p.pixels.push_back(rows[static_cast<size_t>(y) * rows.size() / h]);
    }
    return p;
  };
  a.frameTop = filled(64, 7, {kBlack, kOlive, kYellow, kOlive, kDarkOlive, kDarkOlive, kBlack});
  for (int y = 0; y < 7; ++y) {  // rounded ends
    const int cut = y == 0 || y == 6 ? 2 : y == 1 || y == 5 ? 1 : 0;
    for (int x = 0; x < cut; ++x) {
      a.frameTop.at(x, y) = 0;
      a.frameTop.at(63 - x, y) = 0;
    }
  }
  a.frameLine = filled(52, 2, {kOlive, kDarkOlive});
  a.frameSide = filled(2, 21, {kOlive});
  a.frameSide.at(1, 0) = kYellow;
  a.frameCentre = halvingSafeText("TIME", 32, 14, kCoolThin);
  a.endMark = filled(2, 18, {kWhite, kLightBlue, kSlate});

  const char* const kNames[9] = {"RENKO", "SIRO", "HOLGAR", "TAVO", "DORIN", "LINNE", "OSK", "VUN", "ZEK"};
  for (int c = 0; c < 9; ++c) {
    Picture8 plate = filled(kNamePlateWidth, kNamePlateHeight, {kDarkGreen, kBlack, kBlack, kBlack, kDarkGreen});
    // The name on the even grid too (from texel row 2), whole at half size.
    blit(plate, halvingSafeText(kNames[c], kNamePlateWidth, 12, kCoolThin), 0, 2);
    std::copy(plate.pixels.begin(), plate.pixels.end(), a.namePlates[static_cast<size_t>(c)].begin());
  }
  return a;
}

void place(std::vector<uint8_t>& file, uint32_t offset, const Picture8& p) {
  std::copy(p.pixels.begin(), p.pixels.end(), file.begin() + offset);
}

}  // namespace

const OverlayArt& builtinOverlayArt() {
  static const OverlayArt art = build();
  return art;
}
const OverlayArt* g_OverlayArt = nullptr;
void restoreOverlayArt() { g_OverlayArt = nullptr; }

std::vector<uint8_t> writeRankGlyphSheet() {
  std::vector<uint8_t> sheet(static_cast<size_t>(kRankGlyphs) * kRankGlyphBytes, 0);
  for (int g = 0; g < kRankGlyphs; ++g) {
    Picture8 cell;
    if (g >= 10 && g <= 13) {
      static const char* const kEndings[4] = {"ST", "ND", "RD", "TH"};
      cell = Picture8{32, 32, std::vector<uint8_t>(1024, 0)};
      blit(cell, renderText(kEndings[g - 10], 26, 16, kGoldThin), 2, 14);
    } else {
      char c = static_cast<char>(48 + g);
      if (g == 44) c = '\'';
      if (g == 45) c = '"';
      if (g == 46) c = '^';
      cell = Picture8{32, 32, std::vector<uint8_t>(1024, 0)};
      blit(cell, renderText(std::string(1, c), 24, 28, kGoldThin), 4, 2);
    }
    place(sheet, static_cast<uint32_t>(g) * kRankGlyphBytes, cell);
  }
  return sheet;
}

std::vector<uint8_t> writeRankPictures() {
  std::vector<uint8_t> file(kRankDataBytes, 0);
  place(file, kRankTitle.offset, renderText("RANKING", kRankTitle.width, kRankTitle.height, kGold));
  const char* const kHeadings[4] = {"RANK", "NAME", "TIME", "CHAR"};
  for (int i = 0; i < 4; ++i) {
    const RawPictureSlot& s = kRankHeadings[i];
    const int w = i == 2 ? 96 : s.width;
    Picture8 p{s.width, s.height, std::vector<uint8_t>(static_cast<size_t>(s.width) * s.height, 0)};
    blit(p, renderText(kHeadings[i], w - 8, s.height, kCoolThin), 4, 0);
    place(file, s.offset, p);
  }
  place(file, kRankEntryHeading.offset,
        renderText("ENTER YOUR NAME", kRankEntryHeading.width, kRankEntryHeading.height, kGold));
  return file;
}

std::vector<uint8_t> writeEndPictures() {
  std::vector<uint8_t> file(kEndDataBytes, 0);
  // One panel per stage: its number and its arena, for the replay of that stage
  // and, in turn, for the ending's look back.
  const char* const kPlaces[9] = {"HARBOUR", "TEMPLE", "MARKET", "ROOFTOP", "FOREST",
                                  "BRIDGE",  "CASTLE", "ARENA",  "THE SUMMIT"};
  for (int k = 0; k < 9; ++k) {
    const EndPictureSlot& s = kEndPictures[k];
    Picture8 p{s.width, s.height, std::vector<uint8_t>(static_cast<size_t>(s.width) * s.height, 0)};
    for (int x = 0; x < s.width; ++x) {  // a thin frame
      p.at(x, 0) = p.at(x, s.height - 1) = kSlate;
    }
    for (int y = 0; y < s.height; ++y) p.at(0, y) = p.at(s.width - 1, y) = kSlate;
    const std::string title = k == 8 ? "FINAL STAGE" : "STAGE " + std::to_string(k + 1);
    const int lineH = s.height / 2 - 6;
    blit(p, renderText(title, s.width - 16, lineH, kGold), 8, 4);
    blit(p, renderText(kPlaces[k], s.width - 40, lineH, kCool), 20, 4 + lineH + 4);
    place(file, s.offset, p);
  }
  return file;
}

}  // namespace content::arena
