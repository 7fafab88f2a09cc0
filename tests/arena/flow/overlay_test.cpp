// The PC overlays drawn into a back buffer of the test's own: the fight HUD's
// life bars, timer, clock strip and name plates; the menu and match captions
// at 640 x 480 and 320 x 240; the text-row layer by main mode through the cell
// drawing; the ranking table, the name entry, the replay and ending captions
// from the picture files of the data set, and what they do without them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arena/data/save.h"
#include "arena/display/display.h"
#include "arena/flow/backdrops.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/hud.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/overlays.h"
#include "arena/flow/pc_cells.h"
#include "arena/flow/view_words.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "content/arena/glyphs.h"
#include "content/arena/pc_overlay_art.h"
#include "content/arena/screen_art.h"
#include "content/arena/screens.h"
#include "tests/arena/flow/data_folder.h"
#include "tests/arena/display/raster/raster_fixture.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena::testing {
namespace {

namespace ca = content::arena;

class OverlayTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    resetArena();
    use(640, 480);
  }
  void TearDown() override {
    Overlays_ResetForTests();
    if (!oldDir_.empty() && chdir(oldDir_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    RasterFixture::TearDown();
  }
  void use(int w, int h) {
    useSurface(w, h);
    BackBuffer.lowResolution = w == 320 ? 1 : 0;
  }
  // A private current folder with the overlays' picture files of the data set
  // (each can be left out or cut short).
  void pictureFolder(uint32_t rankDataBytes = ca::kRankDataBytes, bool glyphs = true,
                     uint32_t endDataBytes = ca::kEndDataBytes) {
    dir_ = std::make_unique<testsupport::TempDir>("arenaovl");
    auto write = [&](const char* name, std::vector<uint8_t> bytes, uint32_t keep) {
      bytes.resize(std::min<size_t>(bytes.size(), keep));
      std::ofstream f(dir_->file(name), std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    if (rankDataBytes) write("rankdata.bin", ca::writeRankPictures(), rankDataBytes);
    if (glyphs) write("rank_asc.bin", ca::writeRankGlyphSheet(), UINT32_MAX);
    if (endDataBytes) write("enddata.bin", ca::writeEndPictures(), endDataBytes);
    char buf[PATH_MAX];
    oldDir_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
  }
  // True when the picture's non-zero pixels stand at (x, y) (at half size in
  // 320 x 240: every other pixel of every other row, at half the position).
  bool shows(const ca::Picture8& p, int x, int y) {
    const bool half = BackBuffer.lowResolution != 0;
    int seen = 0;
    for (int r = 0; r < p.height; r += half ? 2 : 1) {
      for (int c = 0; c < p.width; c += half ? 2 : 1) {
        const uint8_t v = p.get(c, r);
        if (v == 0) continue;
        const int sx = half ? (x >> 1) + c / 2 : x + c, sy = half ? (y >> 1) + r / 2 : y + r;
        if (sx < 0 || sy < 0 || sx >= width() || sy >= height()) continue;
        if (at(sx, sy) != v) return false;
        ++seen;
      }
    }
    return seen > 0;
  }
  static ca::Picture8 fromRecord(const ca::PictureRecord& r) {
    ca::Picture8 p;
    p.width = r[0] | r[1] << 8;
    p.height = r[2] | r[3] << 8;
    p.pixels.assign(r.begin() + 4, r.end());
    return p;
  }
  bool showsRecord(const ca::PictureRecord& r, int x, int y) { return shows(fromRecord(r), x, y); }
  // Glyph g of the data set's sheet.
  static ca::Picture8 glyph(int g) {
    static const std::vector<uint8_t> sheet = ca::writeRankGlyphSheet();
    ca::Picture8 p{32, 32, std::vector<uint8_t>(sheet.begin() + g * 1024, sheet.begin() + (g + 1) * 1024)};
    return p;
  }
  // The glyph drawn in the 32 x 32 cell at (x, y), or -1 (nothing, or no glyph).
  int glyphAt(int x, int y) {
    for (int g = 0; g < ca::kRankGlyphs; ++g) {
      const ca::Picture8 p = glyph(g);
      bool same = true, any = false;
      for (int r = 0; r < 32 && same; ++r) {
        for (int c = 0; c < 32 && same; ++c) {
          const uint8_t want = p.get(c, r);
          const uint8_t got = at(x + c, y + r);
          any = any || got != 0;
          if (want != 0 ? got != want : got != 0) same = false;
        }
      }
      if (same && any) return g;
    }
    return -1;
  }
  bool empty(int x, int y, int w, int h) {
    for (int r = y; r < y + h; ++r) {
      for (int c = x; c < x + w; ++c) {
        if (at(c, r) != 0) return false;
      }
    }
    return true;
  }
  static void mode(uint32_t m, uint32_t s = 0) {
    SetRam32(wram::kMainMode, m);
    SetRam32(wram::kSubMode, s);
  }
  static void setRank(int index, int16_t character, int32_t time, const char* name) {
    uint8_t* r = SaveRecord() + kSaveRanking + 12 * index;
    Wr16(r, 9);
    Wr16(r + 2, static_cast<uint16_t>(character));
    Wr32(r + 4, static_cast<uint32_t>(time));
    std::memcpy(r + 8, name, 4);
  }

  std::unique_ptr<testsupport::TempDir> dir_;
  std::string oldDir_;
  CallRecorder recorder_;
};

// --- The fight HUD ------------------------------------------------------------------------------

TEST_F(OverlayTest, LifeBarsSplitAtTheShownLife) {
  // Rows from y 24: the lost part dark (black, then red, then the blues), the
  // rest bright (black, dark green, then green, then the blues).
  const uint8_t lostRow[18] = {10, 10, 10, 10, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 21, 21, 20, 20};
  const uint8_t lifeRow[18] = {10, 10, 19, 19, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 21, 21, 20, 20};
  struct Case {
    int32_t life;
    int32_t boundary1, boundary2;  // the first pixel of the remaining part, the first lost pixel
  } cases[] = {{0, 260, 380}, {128, 16, 624}, {56, 153, 487}, {112, 46, 594}, {1, 259, 381}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    fill(0);
    g_HudLifeShown[0] = g_HudLifeShown[1] = c.life;
    Pcov_DrawFightHud();
    for (int r = 0; r < 18; ++r) {
      // Player 1: lost from 16 to the boundary, the rest to 260 (the end marks
      // cover the two columns at 260).
      if (c.boundary1 > 17) {
        EXPECT_EQ(at(17, 24 + r), lostRow[r]) << r;
        EXPECT_EQ(at(c.boundary1 - 1, 24 + r), lostRow[r]) << r;
      }
      if (c.boundary1 < 258) {
        EXPECT_EQ(at(c.boundary1, 24 + r), lifeRow[r]) << r;
        EXPECT_EQ(at(257, 24 + r), lifeRow[r]) << r;
      }
      // Player 2: the rest from 382 to the boundary, lost from it to 624.
      if (c.boundary2 > 382) {
        EXPECT_EQ(at(c.boundary2 - 1, 24 + r), lifeRow[r]) << r;
      }
      if (c.boundary2 < 623) {
        EXPECT_EQ(at(c.boundary2, 24 + r), lostRow[r]) << r;
      }
    }
    EXPECT_EQ(at(100, 42), 0);  // 18 rows
  }
}

TEST_F(OverlayTest, TheTimerDigitsTheClockStripAndTheNamePlates) {
  const ca::OverlayArt& art = ca::overlayArt();
  for (int size : {640, 320}) {
    SCOPED_TRACE(size);
    use(size, size * 3 / 4);
    const uint8_t digits[4] = {4, 7, 0, 9};
    std::memcpy(g_HudTimeDigits, digits, 4);
    g_HudTimeShown = 1;
    g_HudCharIds[0] = 2;
    g_HudCharIds[1] = 8;
    Pcov_DrawFightHud();
    EXPECT_TRUE(shows(art.timerLarge[4], 272, 26));
    EXPECT_TRUE(shows(art.timerLarge[7], 304, 26));
    EXPECT_TRUE(shows(art.timerSmall[0], 336, 40));
    EXPECT_TRUE(shows(art.timerSmall[9], 352, 40));
    ca::Picture8 plate1{64, 16, std::vector<uint8_t>(art.namePlates[2].begin(), art.namePlates[2].end())};
    ca::Picture8 plate2{64, 16, std::vector<uint8_t>(art.namePlates[8].begin(), art.namePlates[8].end())};
    EXPECT_TRUE(shows(plate1, 16, 49));
    EXPECT_TRUE(shows(plate2, 560, 49));
    if (size == 640) {
      const uint8_t strip[4] = {0, 10, 14, 10};
      for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(at(468, 470 + r), strip[r]);
        EXPECT_EQ(at(625, 470 + r), strip[r]);
      }
      // The clock strip only with the clock.
      fill(3);
      g_HudTimeShown = 0;
      Pcov_DrawFightHud();
      EXPECT_EQ(at(500, 471), 3);
    }
  }
}

// --- Captions ----------------------------------------------------------------------------------------

TEST_F(OverlayTest, MenuCaptionsAtBothSizes) {
  const ca::OverlayArt& art = ca::overlayArt();
  for (int size : {640, 320}) {
    SCOPED_TRACE(size);
    use(size, size * 3 / 4);
    mode(5);
    ModeCaption(kModeMenuOn) = 1;
    ModeCaption(kModeSixthEntryOn) = 1;
    g_ModeHighlight[3] = 1;
    g_ModeHighlight[6] = 1;
    Pcov_FrameOverlay();
    EXPECT_TRUE(showsRecord(art.menu[1], 247, 240));  // ARCADE
    EXPECT_TRUE(showsRecord(art.menu[2], 290, 274));  // VS
    EXPECT_TRUE(showsRecord(art.menu[9], 247, 308));  // OPTION highlighted
    EXPECT_TRUE(showsRecord(art.menu[4], 160, 342));
    EXPECT_TRUE(showsRecord(art.menu[5], 203, 377));
    EXPECT_TRUE(showsRecord(art.menu[12], 189, 411));  // RANKING MODE highlighted
    // The title: PRESS START BUTTON and the legal line; the text plane is not redrawn.
    fill(0);
    mode(3);
    Captions_ResetForTests();
    ModeCaption(kModeMenuOn) = ModeCaption(kModeSixthEntryOn) = 0;
    ModeCaption(kModeCaptionOn) = 1;
    ModeCaption(kModeLegalLineOn) = 1;
    Wr32(PlaneMemory + 0x10000 + 256 * 2, 200);  // a drawable cell on row 2
    for (int i = 0; i < 64; ++i) PlaneMemory[200 * 32 + i] = 1;
    Wr16(ColorRam + 2, 77);
    Pcov_FrameOverlay();
    EXPECT_TRUE(showsRecord(art.menu[0], 160, 377));
    EXPECT_TRUE(showsRecord(art.menu[13], 182, 445));
    EXPECT_TRUE(empty(0, 0, width(), height() / 4));
    ModeCaption(kModeCaptionOn) = ModeCaption(kModeLegalLineOn) = 0;
  }
}

TEST_F(OverlayTest, MatchCaptions) {
  const ca::OverlayArt& art = ca::overlayArt();
  mode(11, 7);
  struct Big {
    uint32_t number;
    int x, y;
  } bigs[] = {{1, 198, 154}, {4, 259, 205}, {9, 137, 34}, {13, 266, 222}};
  for (const Big& b : bigs) {
    fill(0);
    MatchCaption(kCaptionBig) = b.number;
    Pcov_FrameOverlay();
    EXPECT_TRUE(showsRecord(art.big[b.number], b.x, b.y)) << b.number;
  }
  MatchCaption(kCaptionBig) = 0;
  // ROUND n, and stage 9 outside ranking mode as BONUS STAGE.
  struct Round {
    uint32_t number;
    uint8_t kind;
    bool bonus;
  } rounds[] = {{3, 1, false}, {9, 1, true}, {9, 2, false}};
  for (const Round& r : rounds) {
    fill(0);
    SetRam8(vw::kGameKind, r.kind);
    MatchCaption(kCaptionRoundOn) = 1;
    MatchCaption(kCaptionRoundNumber) = r.number;
    Pcov_FrameOverlay();
    EXPECT_EQ(showsRecord(art.bonusStage, 12, 450), r.bonus);
    EXPECT_EQ(showsRecord(art.round, 12, 450), !r.bonus);
    EXPECT_EQ(showsRecord(art.digits[r.number], 140, 450), !r.bonus);
  }
  MatchCaption(kCaptionRoundOn) = 0;
  // CONTINUE? at its three places with the count below.
  const int places[3] = {228, 15, 426};
  for (uint32_t p = 1; p <= 3; ++p) {
    fill(0);
    MatchCaption(kCaptionContinuePlace) = p;
    MatchCaption(kCaptionContinueCount) = 7;
    Pcov_FrameOverlay();
    EXPECT_TRUE(showsRecord(art.continueCaption, places[p - 1], 274)) << p;
    EXPECT_TRUE(showsRecord(art.counts[7], places[p - 1] + 68, 308)) << p;
  }
  MatchCaption(kCaptionContinuePlace) = 0;
  // The side captions, and the win streak mirrored for player 2.
  struct Side {
    uint32_t side, streak;
    int champion, challenger, units;
  } sides[] = {{3, 1, 30, 396, 174}, {3, 123, 30, 396, 174}, {4, 12, 396, 30, 540}};
  for (const Side& s : sides) {
    SCOPED_TRACE(s.streak);
    fill(0);
    MatchCaption(kCaptionSide) = s.side;
    MatchCaption(kCaptionStreak) = s.streak;
    Pcov_FrameOverlay();
    EXPECT_TRUE(showsRecord(s.streak == 1 ? art.champion : art.championPlural, s.champion, 6));
    EXPECT_TRUE(showsRecord(art.challenger, s.challenger, 6));
    EXPECT_TRUE(showsRecord(art.smallDigits[s.streak % 10], s.units, 6));
    EXPECT_EQ(showsRecord(art.smallDigits[(s.streak / 10) % 10], s.units - 16, 6), s.streak >= 10);
    EXPECT_EQ(showsRecord(art.smallDigits[(s.streak / 100) % 10], s.units - 32, 6), s.streak >= 100);
  }
  // Not in the PC sub-modes.
  fill(0);
  g_PcSubMode = 1;
  Pcov_FrameOverlay();
  EXPECT_FALSE(showsRecord(art.challenger, 30, 6));
  g_PcSubMode = 0;
  for (uint32_t side : {1u, 2u}) {
    fill(0);
    MatchCaption(kCaptionSide) = side;
    Pcov_FrameOverlay();
    EXPECT_TRUE(showsRecord(art.pressStartSmall, side == 1 ? 396 : 30, 6));
  }
  MatchCaption(kCaptionSide) = 0;
  fill(0);
  MatchCaption(kCaptionPause) = 2;
  Pcov_FrameOverlay();
  EXPECT_TRUE(showsRecord(art.pause[1], 274, 453));
}

// --- Text rows and cells ---------------------------------------------------------------------------

// A cell with an 8 x 8 pattern of colour-table index 1 on row `row`, column
// `col` of the menu map; the colour table's entry 1 is 77.
void putCell(int row, int col, uint32_t extra = 0) {
  for (int i = 0; i < 64; ++i) PlaneMemory[200 * 32 + i] = 1;
  Wr16(ColorRam + 2, 77);
  Wr32(PlaneMemory + 0x10000 + 256 * row + 4 * col, 200 | extra);
}

// The box of pixels of colour 77.
struct Box {
  int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
};

TEST_F(OverlayTest, CellsByScaleModeAndResolution) {
  struct Case {
    int size;
    int mode;
    uint16_t x, y;
    Box box;  // inclusive
  } cases[] = {
      {320, 0, 40, 64, {40, 68, 47, 76}},    {320, 1, 40, 64, {37, 68, 44, 76}},
      {320, 2, 40, 64, {35, 68, 41, 76}},    {320, 3, 40, 64, {30, 68, 35, 76}},
      {640, 0, 40, 64, {80, 136, 95, 152}},  {640, 1, 40, 64, {75, 136, 89, 152}},
      {640, 2, 40, 64, {70, 136, 83, 152}},  {640, 3, 40, 64, {60, 136, 71, 152}},
      // Mode 1 lifts rows 0-3 by 7 (15) lines and rows 4-5 by 12 (25).
      {320, 1, 0, 16, {0, 10, 7, 18}},       {640, 1, 0, 16, {0, 19, 14, 35}},
      {320, 1, 0, 40, {0, 30, 7, 38}},       {640, 1, 0, 40, {0, 60, 14, 76}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size * 100 + c.mode * 10 + c.y);
    use(c.size, c.size * 3 / 4);
    uint8_t pat[64];
    for (int i = 0; i < 64; ++i) pat[i] = 1;
    uint8_t colours[512] = {};
    Wr16(colours + 2, 77);
    CellDraw = {c.x, c.y, 0, 0, pat, colours};
    Pcov_SetCellScale(c.mode, 99);
    Pcov_DrawCell();
    Box got;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (at(x, y) != 77) continue;
        got.l = std::min(got.l, x);
        got.t = std::min(got.t, y);
        got.r = std::max(got.r, x);
        got.b = std::max(got.b, y);
      }
    }
    EXPECT_EQ(got.l, c.box.l);
    EXPECT_EQ(got.t, c.box.t);
    EXPECT_EQ(got.r, c.box.r);
    EXPECT_EQ(got.b, c.box.b);
  }
}

TEST_F(OverlayTest, CellsMirrorAndKeepTheirTransparentTexels) {
  use(320, 240);
  uint8_t pat[64];
  for (int i = 0; i < 64; ++i) {
    // Pixel k at byte k. Column 0 colour 1, column 1 colour 0, the rest 2.
    const int x = i % 8;
    pat[i] = static_cast<uint8_t>(x == 0 ? 1 : x == 1 ? 0 : 2);
  }
  uint8_t colours[512] = {};
  Wr16(colours + 2, 77);
  Wr16(colours + 4, 88);
  fill(5);
  CellDraw = {0, 0, 0, 0, pat, colours};
  Pcov_SetCellScale(0, 0);
  Pcov_DrawCell();
  EXPECT_EQ(at(0, 0), 77);
  EXPECT_EQ(at(1, 0), 5);  // transparent
  EXPECT_EQ(at(2, 0), 88);
  fill(5);
  CellDraw.flip = 1;
  Pcov_DrawCell();
  EXPECT_EQ(at(7, 0), 77);
  EXPECT_EQ(at(6, 0), 5);
  EXPECT_EQ(at(0, 0), 88);
}

// A picture of ink as a reader takes it in: blank edges trimmed, and a run of
// like columns, then of like rows, taken as one.
using InkPicture = std::vector<std::vector<bool>>;
InkPicture asRead(InkPicture rows) {
  auto blankRow = [](const std::vector<bool>& r) { return std::find(r.begin(), r.end(), true) == r.end(); };
  while (!rows.empty() && blankRow(rows.front())) rows.erase(rows.begin());
  while (!rows.empty() && blankRow(rows.back())) rows.pop_back();
  if (rows.empty()) return rows;
  auto column = [&](size_t x) {
    std::vector<bool> c;
    for (const auto& r : rows) c.push_back(r[x]);
    return c;
  };
  std::vector<size_t> keep;
  for (size_t x = 0; x < rows[0].size(); ++x) {
    if (blankRow(column(x))) continue;
    if (!keep.empty() && keep.back() + 1 == x && column(keep.back()) == column(x)) {
      keep.back() = x;
      continue;
    }
    keep.push_back(x);
  }
  InkPicture out;
  for (const auto& r : rows) {
    std::vector<bool> narrowed;
    for (size_t x : keep) narrowed.push_back(r[x]);
    if (out.empty() || out.back() != narrowed) out.push_back(narrowed);
  }
  return out;
}

TEST_F(OverlayTest, EveryLetterOfTheMenuFontReadsAtEveryTextScale) {
  // The menu font's characters as the data set carries them, set in a line of
  // cells at each of the four text scales and both resolutions: each character
  // stays apart from the next (a blank pixel column between) and reads as its
  // 5 x 7 letter. At 320 x 240 the narrowest scale draws a cell 6 pixels wide
  // and skips two of its eight columns; there a letter that lost a column of
  // its own read as another (SUM as SUN, WINS as VINS, 1P as JP).
  const ca::Bytes font = ca::elementPicture(1).characters;
  ASSERT_GE(font.size(), 64u * 127);
  uint8_t colours[512] = {};
  Wr16(colours + 2 * 2, 77);  // the font's ink, colour 2
  const std::string lines[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789?!:.-/+'%=()"};
  for (const int size : {320, 640}) {
    for (int mode = 0; mode < 4; ++mode) {
      SCOPED_TRACE(size * 10 + mode);
      use(size, size * 3 / 4);
      fill(0);
      Pcov_SetCellScale(mode, 0);
      for (size_t line = 0; line < 2; ++line) {
        const std::string& text = lines[line];
        const uint16_t y = static_cast<uint16_t>(64 + 16 * line);
        for (size_t i = 0; i < text.size(); ++i) {
          const uint8_t* pattern = font.data() + 64 * static_cast<unsigned char>(text[i]);
          CellDraw = {static_cast<uint16_t>(8 * i), y, 0, static_cast<uint16_t>(mode), pattern, colours};
          Pcov_DrawCell();
        }
        // The line's rows: every pixel row a cell of it can reach.
        const int top = size == 320 ? (y * 17) >> 4 : (y * 17) >> 3;
        const int bottom = top + (size == 320 ? 9 : 17);
        auto inkAt = [&](int x) {
          for (int yy = top; yy < bottom; ++yy) {
            if (at(x, yy) == 77) return true;
          }
          return false;
        };
        size_t letter = 0;
        for (int x = 0; x < width(); ++x) {
          if (!inkAt(x)) continue;
          int end = x;
          while (end < width() && inkAt(end)) ++end;
          ASSERT_LT(letter, text.size()) << "letters run together or break apart on line " << line;
          const char* rows = ca::font5x7(text[letter]);
          ASSERT_NE(rows, nullptr);
          InkPicture want(7, std::vector<bool>(5));
          for (int r = 0; r < 7; ++r) {
            for (int k = 0; k < 5; ++k) want[r][k] = rows[r * 5 + k] == '#';
          }
          InkPicture got;
          for (int yy = top; yy < bottom; ++yy) {
            got.emplace_back();
            for (int xx = x; xx < end; ++xx) got.back().push_back(at(xx, yy) == 77);
          }
          EXPECT_EQ(asRead(got), asRead(want)) << "'" << text[letter] << "' does not read as itself";
          ++letter;
          x = end;
        }
        EXPECT_EQ(letter, text.size()) << "letters run together on line " << line;
      }
    }
  }
}

TEST_F(OverlayTest, ATextCellTakesTheColourBankItsAttributeNames) {
  // Attribute bits 20-22 pick the bank by its first colour entry: 0 the menu
  // colours, 0x100 the menu palette, 0x200-0x700 the six text banks (up to the
  // last entries of colour RAM).
  use(320, 240);
  for (int i = 0; i < 64; ++i) PlaneMemory[200 * 32 + i] = 1;
  const struct {
    uint32_t attribute;
    int firstEntry;
  } cases[] = {{0x000000, 0}, {0x100000, 0x100}, {0x200000, 0x200}, {0x500000, 0x500}, {0x700000, 0x700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    std::memset(ColorRam, 0, 0x1000);
    Wr16(ColorRam + 2 * (c.firstEntry + 1), 77);
    fill(0);
    Wr32(PlaneMemory + 0x10000 + 256 * 3 + 4 * 2, 200 | c.attribute);
    g_TextRowXOffset = 0;
    Pcov_SetCellScale(0, 0);
    Pcov_DrawTextRow(3);
    EXPECT_EQ(at(16, (24 * 17) >> 4), 77);
  }
}

TEST_F(OverlayTest, TheTextRowLayerByMainMode) {
  use(640, 480);
  struct Case {
    uint32_t mode;
    int row;
    bool drawn;
    int x, y;  // the cell's first pixel (column 4)
  } cases[] = {
      {8, 10, true, 64, 170},    // scale 0: x 2 x, y 17 y / 8
      {16, 10, true, 56, 170},   // scale 2
      {26, 10, true, 70, 170},   // scale 2, x offset 8
      {30, 27, true, 56, 459},
      {0, 10, false, 0, 0},      // none
      {32, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fill(0);
    std::memset(PlaneMemory + 0x10000, 0, 28 * 256);
    for (int i = 0; i < 28 * 64; ++i) Wr32(PlaneMemory + 0x10000 + 4 * i, 0x40);
    putCell(c.row, 4);
    mode(c.mode);
    g_PcTextFirstRow = 3;
    g_PcTextEndRow = 5;
    Pcov_FrameOverlay();
    if (c.drawn) {
      EXPECT_EQ(at(c.x, c.y), 77);
      EXPECT_EQ(g_PcTextFirstRow, 0u);
      EXPECT_EQ(g_PcTextEndRow, 28u);
    } else {
      EXPECT_TRUE(empty(0, 0, 640, 480));
      EXPECT_EQ(g_PcTextFirstRow, 0u);  // the skip carried out
      EXPECT_EQ(g_PcTextEndRow, 0u);
      EXPECT_EQ(g_PcTextSuppress, 0u);
    }
  }
  // The records screen narrows the text of the option modes (scale 3).
  fill(0);
  mode(17);
  g_RecordsScreenOn = 1;
  Pcov_FrameOverlay();
  EXPECT_EQ(at(48, 170), 77);  // x 3 x / 2
  g_RecordsScreenOn = 0;
  // Cells that are blank, or marked, are not drawn.
  for (uint32_t cell : {0x40u, 0x28C2u, 0x4000u | 200u}) {
    fill(0);
    Wr32(PlaneMemory + 0x10000 + 256 * 10 + 16, cell);
    mode(8);
    Pcov_FrameOverlay();
    EXPECT_TRUE(empty(0, 0, 640, 480)) << cell;
  }
}

TEST_F(OverlayTest, MainModeTwelveAfterTheMatchAndAfterAReplay) {
  use(640, 480);
  for (int i = 0; i < 28 * 64; ++i) Wr32(PlaneMemory + 0x10000 + 4 * i, 0x40);
  putCell(1, 4);
  putCell(20, 4);
  mode(12);
  // Rows 1, 26 and 27 at scale 1 with the x offset -5; the override range too
  // while its flag is set.
  g_Redraw.lastMainMode = 12;
  g_PcTextPlaneOn = 0;
  g_PcTextFirstRow = 20;
  g_PcTextEndRow = 21;
  Pcov_FrameOverlay();
  EXPECT_EQ(at(((4 * 8 - 5) * 15) >> 3, ((1 * 136 - 120) >> 3) + 4), 77);
  EXPECT_TRUE(empty(0, 300, 640, 100));  // row 20 not drawn
  fill(0);
  g_PcTextPlaneOn = 1;
  Pcov_FrameOverlay();
  EXPECT_FALSE(empty(0, 300, 640, 100));
  // On the frame after a replay: scale 2 and the range only.
  fill(0);
  g_PcTextPlaneOn = 0;
  g_Redraw.lastMainMode = 23;
  Pcov_FrameOverlay();
  EXPECT_TRUE(empty(0, 0, 640, 40));
  EXPECT_EQ(at((4 * 8 * 7) >> 2, ((20 * 8 * 17) >> 3) + 4), 77);
}

// --- Ranking, name entry, replay and ending ----------------------------------------------------------

TEST_F(OverlayTest, TheRankingTablePage) {
  pictureFolder();
  Pcov_LoadRankPictures();
  ASSERT_EQ(g_RankOverlay, 1u);
  setRank(5, 3, 65432, "QED");   // 10'54"32, TAV
  setRank(7, 8, 1234, "A_\0\0");  // 00'12"34
  SetRam8(vw::kRankPage, 1);
  mode(33);
  Pcov_FrameOverlay();
  const int y5 = 0 * 48 + 144, y7 = 2 * 48 + 144;
  // The ordinal 6TH: no tens digit, the units, the ending.
  EXPECT_EQ(glyphAt(16, y5), -1);
  EXPECT_EQ(glyphAt(48, y5), 6);
  EXPECT_EQ(glyphAt(80, y5), 13);  // TH
  // The name, the time and the character code.
  EXPECT_EQ(glyphAt(144, y5), 17 + 'Q' - 'A');
  EXPECT_EQ(glyphAt(176, y5), 17 + 'E' - 'A');
  EXPECT_EQ(glyphAt(208, y5), 17 + 'D' - 'A');
  const int time[8] = {1, 0, 44, 5, 4, 45, 3, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(glyphAt(256 + 32 * i, y5), time[i]) << i;
  EXPECT_EQ(glyphAt(528, y5), 17 + 'T' - 'A');
  EXPECT_EQ(glyphAt(560, y5), 17 + 'A' - 'A');
  EXPECT_EQ(glyphAt(592, y5), 17 + 'V' - 'A');
  // Below ten minutes no minutes tens; "_" leaves its cell empty; the zero byte
  // of an incomplete name draws the circumflex.
  EXPECT_EQ(glyphAt(256, y7), -1);
  EXPECT_EQ(glyphAt(288, y7), 0);
  EXPECT_EQ(glyphAt(176, y7), -1);
  EXPECT_EQ(glyphAt(208, y7), 46);
  // The pictures of rankdata.bin: the title at (176, 34).
  EXPECT_FALSE(empty(176, 34, 288, 48));
  EXPECT_TRUE(empty(0, 0, 640, 30));
}

TEST_F(OverlayTest, TheNameEntryRowAndTimer) {
  pictureFolder();
  Pcov_LoadRankPictures();
  setRank(2, 1, 45000, "AB\0\0");
  SetRam8(vw::kRankInsertPos, 2);
  SetRam8(vw::kRankCursor, 2);
  SetRam8(vw::kRankLetterIndex, 9);  // H
  SetRam32(vw::kRankTimer, static_cast<uint32_t>(-1 - 64 * 3));
  g_RankOverlay = 2;
  mode(15);
  for (uint32_t frame : {4u, 5u}) {
    fill(0);
    SetRam32(0x9EA30, frame);
    Pcov_FrameOverlay();
    EXPECT_FALSE(empty(96, 16, 432, 64));  // the heading
    // (-193 + 1500) / 64 = 20 seconds.
    EXPECT_EQ(glyphAt(560, 24), 2);
    EXPECT_EQ(glyphAt(592, 24), 0);
    EXPECT_EQ(glyphAt(48, 384), 3);
    EXPECT_EQ(glyphAt(80, 384), 12);  // RD
    EXPECT_EQ(glyphAt(144, 384), 17);
    EXPECT_EQ(glyphAt(176, 384), 18);
    // The letter under the cursor one frame in four.
    EXPECT_EQ(glyphAt(208, 384), frame == 4 ? 17 + 'H' - 'A' : -1);
    EXPECT_EQ(glyphAt(240, 384), -1);
  }
  // With 3 the whole table, 64 pixels lower.
  fill(0);
  g_RankOverlay = 3;
  SetRam8(vw::kRankPage, 0);
  Pcov_FrameOverlay();
  EXPECT_EQ(glyphAt(48, 2 * 48 + 208), 3);
  EXPECT_FALSE(empty(176, 98, 288, 48));
}

TEST_F(OverlayTest, ReplayAndEndingCaptions) {
  pictureFolder();
  Pcov_LoadEndPictures();
  ASSERT_EQ(g_EndPicturesLoaded, 1u);
  mode(23);
  struct Case {
    uint8_t stage;
    int picture;
    bool bonus;
  } cases[] = {{1, 0, false}, {8, 7, false}, {9, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    fill(0);
    SetRam8(vw::kStageNumber, c.stage);
    Pcov_FrameOverlay();
    const EndPicture& p = EndPictures[c.picture];
    EXPECT_FALSE(empty(p.x + 64, p.y + 64, p.width, p.height));
    const char* text = c.bonus ? "REPLAY BONUS STAGE" : "REPLAY ROUND";
    const int x = c.bonus ? 0 : 64;
    for (int i = 0; text[i]; ++i) {
      EXPECT_EQ(glyphAt(x + 32 + 32 * i, 416), text[i] == ' ' ? -1 : 17 + text[i] - 'A') << i;
    }
    if (!c.bonus) {
      EXPECT_EQ(glyphAt(512, 416), c.stage);
    }
  }
  // The ending: the first threshold above the frame counter picks the picture.
  mode(7, 4);
  g_EndCaptionOn = 1;
  struct Frame {
    int32_t timer;
    int picture;
  } frames[] = {{0, 0}, {49, 0}, {50, 1}, {769, 8}, {770, 8}, {900, 8}};
  for (const Frame& f : frames) {
    fill(0);
    SetRam32(vw::kRoundTimer, static_cast<uint32_t>(f.timer));
    Pcov_FrameOverlay();
    const EndPicture& p = EndPictures[f.picture];
    EXPECT_FALSE(empty(p.x + 64 + 1, p.y + 64 + 1, p.width - 2, p.height - 2)) << f.timer;
  }
}

// The loaders report nothing; a file that is missing or cut short leaves its
// pictures out, and nothing is drawn from what is not there.
TEST_F(OverlayTest, MissingOrShortPictureFiles) {
  pictureFolder(8064 + 100, false, 50000);
  Pcov_LoadRankPictures();
  EXPECT_EQ(g_RankOverlay, 1u);
  EXPECT_EQ(g_RankGlyphs.bytes, nullptr);
  setRank(0, 0, 100, "ABC");
  mode(33);
  Pcov_FrameOverlay();
  EXPECT_FALSE(empty(16, 102, 96, 28));      // a heading inside the short file
  EXPECT_TRUE(empty(176, 34, 288, 48));      // the title runs past its end
  EXPECT_TRUE(empty(0, 144, 640, 240));      // no glyphs
  Pcov_LoadEndPictures();
  mode(23);
  SetRam8(vw::kStageNumber, 3);  // picture 2 at 119488, past the 50000 bytes
  fill(0);
  Pcov_FrameOverlay();
  EXPECT_TRUE(empty(0, 0, 640, 480));
  SetRam8(vw::kStageNumber, 4);  // picture 3 at 0
  Pcov_FrameOverlay();
  EXPECT_FALSE(empty(0, 0, 640, 480));
  Pcov_FreeRankPictures();
  Pcov_FreeEndPictures();
  EXPECT_EQ(g_RankOverlay, 0u);
  EXPECT_EQ(g_EndPicturesLoaded, 0u);
  EXPECT_EQ(g_EndPictures.bytes, nullptr);
}

// The game's table of the ending pictures is the one the data set's file is
// written by.
TEST(OverlayTables, TheEndPictureTableMatchesTheFile) {
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(EndPictures[k].x, ca::kEndPictures[k].x);
    EXPECT_EQ(EndPictures[k].y, ca::kEndPictures[k].y);
    EXPECT_EQ(EndPictures[k].width, ca::kEndPictures[k].width);
    EXPECT_EQ(EndPictures[k].height, ca::kEndPictures[k].height);
    EXPECT_EQ(EndPictures[k].offset, ca::kEndPictures[k].offset);
    EXPECT_LE(EndPictures[k].offset + uint32_t(EndPictures[k].width) * EndPictures[k].height, ca::kEndDataBytes);
  }
  EXPECT_EQ(ca::writeEndPictures().size(), ca::kEndDataBytes);
  EXPECT_EQ(ca::writeRankPictures().size(), ca::kRankDataBytes);
  EXPECT_EQ(ca::writeRankGlyphSheet().size(), size_t(ca::kRankGlyphs) * ca::kRankGlyphBytes);
}

// The menu screens' characters as the player sees them: a screen of the real
// VS_CG.BIN set up by its own routine, one line of its menu map drawn by the
// text-row layer, and every character of a known heading compared, pixel row by
// pixel row, with the same letter drawn in the menu font (at 320 x 240 and text
// scale 0 a character keeps its 8 columns; its 8 rows stretch to 9).
class MenuGlyphTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    resetArena();
    useSurface(320, 240);
    BackBuffer.lowResolution = 1;
  }
  void TearDown() override {
    Overlays_ResetForTests();
    RasterFixture::TearDown();
  }
  arenaflow::InDataFolder data_;
};

TEST_F(MenuGlyphTest, MenuHeadingsShowTheirLettersTheRightWayRound) {
  struct Case {
    const char* screen;
    void (*setup)();
    int line, column;
    const char* text;
  } cases[] = {
      {"option", [] { Opt_LoadMenuGraphics(); Opt_ScreenSetup(); }, 2, 17, "OPTION"},
      {"special config", [] { Opt_LoadMenuGraphics(); Opt_SpecialSetup(); }, 2, 13, "SPECIAL CONFIG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    c.setup();
    fill(0);
    g_TextRowXOffset = 0;
    Pcov_SetCellScale(0, 0);
    Pcov_DrawTextRow(c.line);
    const int top = (c.line * 8 * 17) >> 4;
    for (int i = 0; c.text[i]; ++i) {
      SCOPED_TRACE(std::string(1, c.text[i]));
      content::arena::Canvas letter(8, 8);
      letter.cellLetter(0, 0, c.text[i], 1, 1);
      const int left = (c.column + i) * 8;
      // Each drawn row shows one row of the letter, in order, and every row of
      // the letter is shown.
      int source = 0;
      bool inked = false;
      for (int y = top; y < top + 9; ++y) {
        std::string drawn, want;
        for (int x = 0; x < 8; ++x) {
          // The headings' ink is the normal text colour of the menus (11), on
          // a black plate (10) that keeps the picture behind the menu out.
          drawn += at(left + x, y) == 11 ? '#' : '.';
          if (y < top + 8) {
            EXPECT_TRUE(at(left + x, y) == 11 || at(left + x, y) == 10) << int(at(left + x, y));
          }
        }
        auto rowOf = [&](int r) {
          std::string s;
          for (int x = 0; x < 8; ++x) s += letter.at(x, r) ? '#' : '.';
          return s;
        };
        while (source < 8 && rowOf(source) != drawn) ++source;
        ASSERT_LT(source, 8) << "drawn row " << y - top << ": " << drawn;
        inked = inked || drawn.find('#') != std::string::npos;
      }
      EXPECT_EQ(inked, c.text[i] != ' ');
      if (inked) {
        EXPECT_EQ(source, 7);
      }
    }
  }
}

TEST_F(MenuGlyphTest, TheOptionRowsShowTheCursorRowInTheHighlight) {
  // The screens write their colour entries, the cell drawer reads them: the
  // cursor row's label in 13, the others in 11.
  Opt_LoadMenuGraphics();
  g_OptCursor = 1;
  Opt_ScreenSetup();
  g_TextRowXOffset = 0;
  Pcov_SetCellScale(0, 0);
  auto inkOf = [&](int line, int column, int columns) {
    fill(0);
    Pcov_DrawTextRow(line);
    Pcov_DrawTextRow(line + 1);
    std::set<int> seen;
    for (int y = (line * 8 * 17) >> 4; y < (((line + 2) * 8 * 17) >> 4); ++y) {
      for (int x = column * 8; x < (column + columns) * 8; ++x) {
        if (at(x, y)) seen.insert(at(x, y));
      }
    }
    return seen;
  };
  EXPECT_EQ(inkOf(5, 3, 4), std::set<int>{11});   // LIFE
  EXPECT_EQ(inkOf(7, 3, 6), std::set<int>{13});   // ROUNDS, the cursor row
  EXPECT_EQ(inkOf(9, 3, 10), std::set<int>{11});  // ROUND TIME
}

}  // namespace
}  // namespace arena::testing
