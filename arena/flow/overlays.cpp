// The PC high-resolution overlays.
#include "arena/flow/overlays.h"

#include <cstring>

#include "arena/data/save.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/raster/raster.h"
#include "arena/flow/backdrops.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/hud.h"
#include "arena/flow/pc_cells.h"
#include "arena/flow/view_words.h"
#include "arena/flow/whole_file.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "content/arena/pc_overlay_art.h"
#include "platform/win/kernel.h"

namespace arena {

// Draws the high-resolution layer on top of each frame: captions, ranking pages, name entry,
// replay and ending pictures, and rows of text cells. Pcov_FrameOverlay picks one path by main
// mode, and modes without pictures of their own fall through to the text rows. The ranking and
// ending paths read raw pictures from files that the Pcov_Load functions must have brought in
// first; the flags here tell the frame code that such a load was made. Pcov_DrawFightHud stands
// apart and is not called from the frame path. Missing or short files lead to pictures being left
// out.
uint32_t g_RankOverlay = 0;
// Set by Pcov_LoadEndPictures even when a file fails to load, so it permits the replay caption but
// does not prove the bytes are there; RawPicture checks that.
uint32_t g_EndPicturesLoaded = 0;
uint32_t g_EndCaptionOn = 0;
// Makes the menu and option modes draw their text rows with cell scale 3 in place of 2.
uint32_t g_RecordsScreenOn = 0;
// Added to the x of each text cell. Pcov_FrameOverlay zeroes it at the start of a frame, so a
// mode's shift (-5 after a match, 8 in kDan) does not carry over into the next one.
int32_t g_TextRowXOffset = 0;
// Each pair has its own copy of the glyph sheet, so freeing one pair leaves the other usable. A
// zeroed entry has null bytes and draws nothing.
OverlayFile g_RankPictures = {}, g_RankGlyphs = {}, g_EndPictures = {}, g_EndGlyphs = {};

// Indexed like the menu art: entries 1-6 are the plain menu lines and 7-12 the highlighted ones.
// Line k and its highlight 6 + k must share a place, as 1 and 7 do at (247, 240), or the text
// would jump when selected.
const CaptionPlace MenuCaptionPlaces[14] = {
    {160, 377}, {247, 240}, {290, 274}, {247, 308}, {160, 342}, {203, 377}, {189, 411},
    {247, 240}, {290, 274}, {247, 308}, {160, 342}, {203, 377}, {189, 411}, {182, 445},
};
// Indexed by the kCaptionBig value. Zero stands for no caption, so the first entry only keeps the
// numbering.
const CaptionPlace BigCaptionPlaces[14] = {
    {0, 0},     {198, 154}, {213, 205}, {121, 377}, {259, 205}, {152, 205}, {137, 377},
    {137, 205}, {167, 377}, {137, 34},  {121, 222}, {167, 377}, {152, 377}, {266, 222},
};
// Each row is x, y, width, height and offset in enddata.bin, one byte per pixel. The pictures lie
// back to back but not in index order: entry 0 starts at 41984 and takes 320 x 56 = 17920 bytes,
// ending at 59904, where entry 7 starts. DrawEndPicture adds 64 to both coordinates.
const EndPicture EndPictures[9] = {
    {112, 56, 320, 56, 41984},  {104, 56, 328, 72, 342592}, {24, 112, 328, 128, 119488},
    {224, 16, 328, 128, 0},     {24, 16, 320, 136, 161472}, {176, 120, 344, 160, 204992},
    {24, 88, 344, 240, 260032}, {128, 48, 320, 96, 59904},  {120, 56, 328, 88, 90624},
};
// Upper limits of the round timer for each ending picture, exclusive and in rising order, since
// EndingCaption stops at the first one above the timer.
const int32_t EndThresholds[9] = {50, 140, 230, 320, 410, 500, 590, 680, 770};
// The position of a character here is its index into RankLetterGlyphs, so the two tables must keep
// the same order.
const char RankLetters[33] = "^[ABCDEFGHIJKLMNOPQRSTUVWXYZ@_>?";
// Glyph numbers in the sheet; -1 leaves the cell blank, which is what '_' gets. The letters take
// 17 to 42, the same run LetterGlyph computes.
const int8_t RankLetterGlyphs[32] = {46, 43, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                     31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 16, -1, 14, 15};
// Indexed by the character number of a ranking record. CodeCells accepts 0 to 8, so its limit must
// follow the length of this table.
const char* const CharacterCodes[9] = {"RNK", "SRO", "HOL", "TAV", "DNR", "LNN", "OSK", "VUN", "ZEK"};

namespace {

using content::arena::overlayArt;

// rankdata.bin's pictures: {offset, width, height, x, y}.
struct RankPicture {
  uint32_t offset;
  int16_t width, height, x, y;
};
// These pictures are packed without gaps at one byte per pixel: the title at 8064 takes 288 x 48 =
// 13824 bytes and ends at 21888, where the third heading begins. A changed size therefore shifts
// the offsets behind it.
constexpr RankPicture kRankTitle = {8064, 288, 48, 176, 34};
constexpr RankPicture kRankHeadings[4] = {
    {0, 96, 28, 16, 102}, {2688, 96, 28, 144, 102}, {21888, 224, 28, 272, 102}, {5376, 96, 28, 528, 102}};
constexpr RankPicture kEntryHeading = {28160, 432, 64, 96, 16};
constexpr int kGlyphBytes = 1024;
constexpr int kCell = 32;
// Glyphs of rank_asc.bin.
constexpr int kGlyphMinutes = 44, kGlyphSeconds = 45, kGlyphEndingSt = 10;
// The replay caption rows.
struct ReplayRow {
  // Relative position of the row; ReplayCaption adds 32 to x and 224 to y.
  int16_t x, y;
  const char* text;
};
constexpr ReplayRow kReplayRound = {64, 192, "REPLAY ROUND"};
constexpr ReplayRow kReplayBonus = {0, 192, "REPLAY BONUS STAGE"};

// Fight HUD colours, one per row: the palette index in all four bytes of the
// fill word.
constexpr uint32_t Fill(uint32_t index) { return index * 0x01010101u; }
// Same layout as kLifeRows. The first two and last four rows are equal in both tables, so the
// bar's edges run on unbroken where the lost part meets the remaining life.
constexpr uint32_t kLostRows[18] = {Fill(10), Fill(10), Fill(10), Fill(10), Fill(14), Fill(14),
                                    Fill(14), Fill(14), Fill(14), Fill(14), Fill(14), Fill(14),
                                    Fill(14), Fill(14), Fill(21), Fill(21), Fill(20), Fill(20)};
constexpr uint32_t kLifeRows[18] = {Fill(10), Fill(10), Fill(19), Fill(19), Fill(18), Fill(18),
                                    Fill(18), Fill(18), Fill(18), Fill(18), Fill(18), Fill(18),
                                    Fill(18), Fill(18), Fill(21), Fill(21), Fill(20), Fill(20)};
constexpr uint32_t kClockStrip[4] = {Fill(0), Fill(10), Fill(14), Fill(10)};

uint32_t Mode() { return Ram32(wram::kMainMode); }
uint32_t FrameCounter() { return Ram32(0x9EA30); }

// Corners are stored in the order given. Callers go round from top left through top right and
// bottom right to bottom left; swapping left and right mirrors the picture.
void Quad(ScreenCorner q[4], int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
          int32_t y3) {
  q[0] = MakeCorner(x0, y0);
  q[1] = MakeCorner(x1, y1);
  q[2] = MakeCorner(x2, y2);
  q[3] = MakeCorner(x3, y3);
}
void Box(ScreenCorner q[4], int32_t x, int32_t y, int32_t w, int32_t h) { Quad(q, x, y, x + w, y, x + w, y + h, x, y + h); }

// A record shorter than four bytes is taken as having no picture and is skipped.
void Image(const content::arena::PictureRecord& r, int32_t x, int32_t y) {
  if (r.size() >= 4) Gfx_DrawHiresImage(r.data(), x, y);
}

void Sprite(const content::arena::Picture8& p, int32_t x, int32_t y) {
  ScreenCorner q[4];
  Box(q, x, y, p.width, p.height);
  Gfx_DrawHiresSprite(p.pixels.data(), p.width, p.height, q);
}

// A raw picture of a file, drawn only when the file holds all of it.
void RawPicture(const OverlayFile& f, uint32_t offset, int32_t w, int32_t h, int32_t x, int32_t y) {
  // The offset is compared with the size first so that the subtraction cannot wrap below zero, and
  // the product is taken in 64 bits so that it cannot overflow.
  if (!f.bytes || offset > f.size || static_cast<uint64_t>(w) * h > f.size - offset) return;
  ScreenCorner q[4];
  Box(q, x, y, w, h);
  Gfx_BlitImage(f.bytes + offset, q, w, h);
}

void Glyph(const OverlayFile& sheet, int glyph, int32_t x, int32_t y) {
  // Negative numbers mean a blank cell, so callers can pass the result of a glyph lookup without
  // testing it.
  if (glyph < 0) return;
  RawPicture(sheet, static_cast<uint32_t>(glyph) * kGlyphBytes, kCell, kCell, x, y);
}

// 'A' gives 17 and 'Z' gives 42. Anything else, such as the spaces in the replay captions, gives
// -1 and leaves its cell empty.
int LetterGlyph(char c) { return c >= 'A' && c <= 'Z' ? 17 + (c - 'A') : -1; }

// The glyph of a stored name character: its place in RankLetters, or for a
// character not in the table its code (any code above 31 taken as 1), through
// the letter glyph table.
int NameGlyph(uint8_t c) {
  int index = -1;
  for (int i = 0; i < 32; ++i) {
    // The zero test keeps an empty name byte out of the search. It then falls to its own code
    // below, index 0, and gets glyph 46 like '^'.
    if (c != 0 && static_cast<uint8_t>(RankLetters[i]) == c) index = i;
  }
  // Keeps the index inside the 32 entries: an unlisted 'a' (97) becomes 1 and yields glyph 43,
  // while a code of 5 is used as it is and yields glyph 20.
  if (index < 0) index = c > 31 ? 1 : c;
  return RankLetterGlyphs[index];
}

void LoadPair(const char* pictures, OverlayFile& picturesFile, OverlayFile& glyphsFile) {
  auto load = [](const char* name, OverlayFile& f) {
    // The old block is released and the entry cleared before loading, so loading twice does not
    // leak and a failed load leaves null bytes instead of a pointer to freed memory.
    Team_FreeWholeFile(f.memory);
    f = {};
    plat::win::HGLOBAL memory = nullptr;
    uint8_t* bytes = nullptr;
    if (Team_LoadWholeFile(name, &memory, &bytes)) {
      f.memory = memory;
      f.bytes = bytes;
      f.size = plat::win::GlobalSize(memory);
    }
  };
  load(pictures, picturesFile);
  load("rank_asc.bin", glyphsFile);
}

void FreeFile(OverlayFile& f) {
  Team_FreeWholeFile(f.memory);
  f = {};
}

// --- Ranking rows ----------------------------------------------------------------------------------

struct Rank {
  // The fields follow the 12-byte save record: stages at 0, character at 2, time at 4 and the name
  // at 8.
  int16_t stages, character;
  int32_t time;
  uint8_t name[4];
};
Rank RankRecord(int index) {
  // The index is not checked here. Callers keep it within 0 to 14, RankPage by limiting the page
  // and NameEntry by limiting the insert position.
  const uint8_t* r = SaveRecord() + kSaveRanking + 12 * index;
  Rank k;
  k.stages = RdS16(r);
  k.character = RdS16(r + 2);
  k.time = RdS32(r + 4);
  std::memcpy(k.name, r + 8, 4);
  return k;
}

// Rank 3 draws a 3 and glyph 12; rank 11 draws 1, 1 and glyph 13. Testing the whole rank instead
// of its last digit is right for the 15 ranks shown, where 11, 12 and 13 take the common ending.
void Ordinal(const OverlayFile& g, int rank, int32_t y) {
  if (rank >= 10) Glyph(g, (rank / 10) % 10, 16, y);
  Glyph(g, rank % 10, 16 + kCell, y);
  Glyph(g, kGlyphEndingSt + (rank == 1 ? 0 : rank == 2 ? 1 : rank == 3 ? 2 : 3), 16 + 2 * kCell, y);
}

// The time counts hundredths of a second and fills eight cells. 12345 gives 2 minutes, 03 seconds
// and 45 hundredths; the tens of minutes are left blank below 60000, though their cell stays
// reserved so the columns line up.
void TimeCells(const OverlayFile& g, int32_t time, int32_t x, int32_t y) {
  uint32_t t = static_cast<uint32_t>(time);
  // The limit displays as 99 minutes, 59 seconds and 99 hundredths. A negative time is huge once
  // unsigned, so it ends here too.
  if (t >= 600000) t = 599999;
  if (t >= 60000) Glyph(g, static_cast<int>((t / 60000) % 10), x, y);
  Glyph(g, static_cast<int>((t / 6000) % 10), x + kCell, y);
  Glyph(g, kGlyphMinutes, x + 2 * kCell, y);
  Glyph(g, static_cast<int>((t / 1000) % 6), x + 3 * kCell, y);
  Glyph(g, static_cast<int>((t / 100) % 10), x + 4 * kCell, y);
  Glyph(g, kGlyphSeconds, x + 5 * kCell, y);
  Glyph(g, static_cast<int>((t / 10) % 10), x + 6 * kCell, y);
  Glyph(g, static_cast<int>(t % 10), x + 7 * kCell, y);
}

void CodeCells(const OverlayFile& g, int character, int32_t y) {
  if (character < 0 || character > 8) return;
  for (int i = 0; i < 3; ++i) Glyph(g, LetterGlyph(CharacterCodes[character][i]), 528 + i * kCell, y);
}

// The columns sit side by side without overlap: ordinal from 16, name from 144, time from 256 to
// 512 and character code from 528.
void RankRow(const OverlayFile& g, int index, int32_t y) {
  const Rank r = RankRecord(index);
  Ordinal(g, index + 1, y);
  for (int i = 0; i < 3; ++i) Glyph(g, NameGlyph(r.name[i]), 144 + i * kCell, y);
  TimeCells(g, r.time, 256, y);
  CodeCells(g, r.character, y);
}

// The lift moves the whole page down in pixels: 0 on the ranking display, 64 under the name-entry
// heading.
void RankPage(int32_t lift) {
  RawPicture(g_RankPictures, kRankTitle.offset, kRankTitle.width, kRankTitle.height, kRankTitle.x, kRankTitle.y + lift);
  for (const RankPicture& h : kRankHeadings) RawPicture(g_RankPictures, h.offset, h.width, h.height, h.x, h.y + lift);
  int page = Ram8(vw::kRankPage);
  if (page > 2) page = 2;
  // A page holds five ranks, 48 pixels apart. Index 7 on page 1 is the third row, at 2 * 48 + 144
  // = 240 plus the lift.
  for (int index = page * 5; index < page * 5 + 5; ++index) RankRow(g_RankGlyphs, index, (index % 5) * 48 + 144 + lift);
}

// The heading is drawn in any stage of the entry. Value 2 of g_RankOverlay adds the row being
// edited and 3 the ranking page; value 1, which the loader sets, adds nothing.
void NameEntry() {
  RawPicture(g_RankPictures, kEntryHeading.offset, kEntryHeading.width, kEntryHeading.height, kEntryHeading.x,
             kEntryHeading.y);
  if (g_RankOverlay == 2) {
    // A timer of 0 gives 1500 / 64 = 23 seconds. The count is held at zero because a negative one
    // would produce negative glyph numbers and blank digits.
    int32_t seconds = (RamS32(vw::kRankTimer) + 1500) / 64;
    if (seconds < 0) seconds = 0;
    Glyph(g_RankGlyphs, (seconds / 10) % 10, 560, 24);
    Glyph(g_RankGlyphs, seconds % 10, 592, 24);
    int index = Ram8(vw::kRankInsertPos);
    if (index > 14) index = 14;
    const Rank r = RankRecord(index);
    constexpr int32_t y = 384;
    Ordinal(g_RankGlyphs, index + 1, y);
    const int cursor = Ram8(vw::kRankCursor);
    // Four places are visited although a name shows three letters, so that the cursor can also
    // stand behind the last one.
    for (int i = 0; i < 4; ++i) {
      int glyph = -1;
      if (i == cursor) {
        // The letter under the cursor blinks, showing on one frame in four. The mask keeps the
        // index within the 32 glyph entries.
        if ((FrameCounter() & 3) == 0) glyph = RankLetterGlyphs[Ram8(vw::kRankLetterIndex) & 31];
      } else if (i < 3 && r.name[i] != 0 && r.name[i] != '^' && r.name[i] != '[') {
        glyph = NameGlyph(r.name[i]);
      }
      Glyph(g_RankGlyphs, glyph, 144 + i * kCell, y);
    }
    TimeCells(g_RankGlyphs, r.time, 256, y);
    CodeCells(g_RankGlyphs, r.character, y);
  } else if (g_RankOverlay == 3) {
    RankPage(64);
  }
}

// --- Replay and ending -----------------------------------------------------------------------------

void DrawEndPicture(int k) {
  if (k < 0 || k > 8) return;
  const arena::EndPicture& p = EndPictures[k];
  RawPicture(g_EndPictures, p.offset, p.width, p.height, p.x + 64, p.y + 64);
}

void ReplayCaption() {
  const int stage = Ram8(vw::kStageNumber);
  // Stage 1 maps to picture 0 and stage 9 to picture 8. Adding 10 before the second remainder
  // keeps stage 0 from going negative: it becomes 9, which DrawEndPicture ignores.
  DrawEndPicture(((stage - 1) % 10 + 10) % 10);
  const ReplayRow& row = stage == 9 ? kReplayBonus : kReplayRound;
  for (int i = 0; row.text[i] != 0; ++i) {
    Glyph(g_EndGlyphs, LetterGlyph(row.text[i]), row.x + 32 + 32 * i, row.y + 224);
  }
  // The round text ends at 96 + 12 * 32 = 480, so the number at 512 leaves one empty cell after
  // it. The bonus stage has no number.
  if (stage >= 1 && stage <= 8) Glyph(g_EndGlyphs, stage, row.x + 448, row.y + 224);
}

void EndingCaption() {
  const int32_t t = RamS32(vw::kRoundTimer);
  // Times past the last threshold keep the last picture. A timer of 49 selects picture 0, 50
  // selects picture 1, and anything from 680 up selects picture 8.
  int k = 8;
  for (int i = 0; i < 9; ++i) {
    if (EndThresholds[i] > t) {
      k = i;
      break;
    }
  }
  DrawEndPicture(k);
}

// --- The text-row layer ------------------------------------------------------------------------------

void TextRows(int32_t first, int32_t end) {
  Pcov_CellBatchBegin();
  // The end is capped at 28 rows whatever range the globals hold.
  for (int32_t r = first; r < end && r < 28; ++r) Pcov_DrawTextRow(r);
  Pcov_CellBatchEnd();
}

// Stores the range as well as drawing it, because the after-match mode later redraws whatever
// range was left in the globals.
void FullRows(int scale) {
  Pcov_SetCellScale(scale, 0);
  g_PcTextFirstRow = 0;
  g_PcTextEndRow = 28;
  TextRows(0, 28);
}

void TextRowLayer(uint32_t mode) {
  switch (mode) {
    case mainmode::kStartUp:
    case mainmode::kTitleEnter:
    case mainmode::kTitleSetup:
    case mainmode::kGameStart:
    case mainmode::kEndingEnter:
    case mainmode::kMatchSetup:
    case mainmode::kReplaySceneEnter:
    case mainmode::kEnterMatch:
    case mainmode::kDanEnter:
    case mainmode::kOpeningEnter:
    case mainmode::kRankDisplayEnter:
      g_PcTextSuppress = 1;
      break;
    case mainmode::kSelectEnter:
      FullRows(0);
      break;
    case mainmode::kAfterMatch:
      // Coming from the replay scene or the ranking entry, the stored range is redrawn at scale 2.
      // Otherwise rows 1, 26 and 27 are drawn shifted left by 5, and the stored range follows only
      // while the text plane is on.
      if (g_Redraw.lastMainMode == mainmode::kReplayScene || g_Redraw.lastMainMode == mainmode::kRankEntryEnter) {
        Pcov_SetCellScale(2, 0);
        TextRows(static_cast<int32_t>(g_PcTextFirstRow), static_cast<int32_t>(g_PcTextEndRow));
      } else {
        Pcov_SetCellScale(1, 0);
        g_TextRowXOffset = -5;
        Pcov_DrawTextRow(1);
        Pcov_DrawTextRow(26);
        Pcov_DrawTextRow(27);
        if (g_PcTextPlaneOn) TextRows(static_cast<int32_t>(g_PcTextFirstRow), static_cast<int32_t>(g_PcTextEndRow));
      }
      break;
    case mainmode::kOptionsEnter:
    case mainmode::kOptions:
    case mainmode::kSaveErrorInit:
    case mainmode::kSaveErrorControl:
    case mainmode::kSaveErrorWait:
    case mainmode::kSaveErrorExit:
    case mainmode::kMenuEnter:
    case mainmode::kMenu:
    case mainmode::kOptionsEnter2:
    case mainmode::kOptions2:
    case mainmode::kCreditScreen36:
    case mainmode::kCreditWait37:
    case mainmode::kCreditScreen38:
    case mainmode::kCreditWait39:
    case mainmode::kCreditScreen40:
    case mainmode::kCreditWait41:
      FullRows(g_RecordsScreenOn ? 3 : 2);
      break;
    case mainmode::kDan:
      g_TextRowXOffset = 8;
      FullRows(2);
      break;
    case mainmode::kOpeningUnpack:
    case mainmode::kOpeningFade:
      FullRows(2);
      break;
    default:
      break;
  }
  // A skip request is carried out by drawing nothing and starting the range again.
  if (g_PcTextSuppress) {
    g_PcTextSuppress = 0;
    // An empty range makes a later after-match redraw of the stored rows draw nothing until
    // FullRows sets the range again.
    g_PcTextFirstRow = g_PcTextEndRow = 0;
  }
}

}  // namespace

void Pcov_DrawTextRow(int32_t row) {
  if (row < 0 || row >= 64) return;
  // A row is 64 cells of four bytes, hence the 256-byte step; the first 50 are drawn.
  const uint8_t* map = PlaneMemory + 0x10000 + 256 * static_cast<uint32_t>(row);
  for (int col = 0; col < 50; ++col) {
    const uint32_t cell = Rd32(map + 4 * col);
    // Two cell values and any cell with bit 14 set count as blank. This test must come before the
    // colour write below, so blank cells leave colour memory alone.
    if (cell == 0x40 || cell == 0x28C2 || (cell & 0x4000)) continue;
    // Character numbers reach past plane memory (0x7FFF x 32): such a cell has
    // no pattern and is not drawn.
    const uint32_t pattern = (cell & 0x7FFF) * 32;
    // A pattern is 64 bytes, one per pixel of an 8 x 8 cell, while character numbers step by 32.
    // Cell 0x41 starts at byte 2080.
    if (pattern + 64 > kPlaneMemorySize) continue;
    // Attribute bits 20-22 name the colour bank by its first entry (0x100
    // entries apart: 0 the menu colours, 0x100 the menu palette, 0x200 on the
    // text colour banks); entries are 16-bit.
    uint8_t* colours = ColorRam + 2 * ((cell >> 12) & 0x700);
    // This changes the shared colour memory itself, not a copy, so the first entry of the bank
    // stays zero after the row is drawn.
    Wr16(colours, 0);  // entry 0 transparent
    CellDraw.pattern = PlaneMemory + pattern;
    CellDraw.colours = colours;
    CellDraw.x = static_cast<uint16_t>(col * 8 + g_TextRowXOffset);
    CellDraw.y = static_cast<uint16_t>(row * 8);
    CellDraw.flip = (cell & 0x40000000u) ? 1 : 0;
    Pcov_DrawCell();
  }
}

void Pcov_DrawMenuCaptions() {
  const content::arena::OverlayArt& art = overlayArt();
  auto draw = [&](uint32_t row) {
    if (row < 14) Image(art.menu[row], MenuCaptionPlaces[row].x, MenuCaptionPlaces[row].y);
  };
  if (ModeCaption(kModeCaptionOn)) draw(g_ModeCaptionIndex);
  if (ModeCaption(kModeMenuOn)) {
    for (uint32_t k = 1; k <= 5; ++k) draw(g_ModeHighlight[k] ? 6 + k : k);
  }
  if (ModeCaption(kModeSixthEntryOn)) draw(g_ModeHighlight[6] ? 12 : 6);
  if (ModeCaption(kModeLegalLineOn)) draw(13);
}

void Pcov_DrawMatchCaptions() {
  const content::arena::OverlayArt& art = overlayArt();
  if (MatchCaption(kCaptionRoundOn)) {
    const uint32_t n = MatchCaption(kCaptionRoundNumber);
    // Round 9 is announced as the bonus stage except in game kind 2, where it is an ordinary
    // numbered round.
    if (n == 9 && Ram8(vw::kGameKind) != 2) {
      Image(art.bonusStage, 12, 450);
    } else {
      Image(art.round, 12, 450);
      if (n < 10) Image(art.digits[n], 140, 450);
    }
  }
  if (MatchCaption(kCaptionSetOn)) {
    Image(art.set, 259, 102);
    const uint32_t n = MatchCaption(kCaptionSetNumber);
    if (n < 10) Image(art.digits[n], 350, 102);
  }
  const uint32_t place = MatchCaption(kCaptionContinuePlace);
  if (place >= 1 && place <= 3) {
    static constexpr int16_t kX[3] = {228, 15, 426};
    const int32_t x = kX[place - 1];
    Image(art.continueCaption, x, 274);
    const uint32_t count = MatchCaption(kCaptionContinueCount);
    if (count < 10) Image(art.counts[count], x + 68, 308);
  }
  const uint32_t big = MatchCaption(kCaptionBig);
  if (big >= 1 && big <= 13) Image(art.big[big], BigCaptionPlaces[big].x, BigCaptionPlaces[big].y);
  const uint32_t side = MatchCaption(kCaptionSide);
  if (side == 1) Image(art.pressStartSmall, 396, 6);
  if (side == 2) Image(art.pressStartSmall, 30, 6);
  const uint32_t streak = MatchCaption(kCaptionStreak);
  // Side 3 puts the champion on the left and the challenger on the right; side 4 swaps them.
  // Nothing is drawn for a streak of zero or outside sub-mode 0.
  if ((side == 3 || side == 4) && g_PcSubMode == 0 && streak >= 1) {
    const bool right = side == 4;
    Image(streak == 1 ? art.champion : art.championPlural, right ? 396 : 30, 6);
    const int32_t units = right ? 540 : 174;
    // Digits grow leftwards from a fixed units place: on the left a streak of 12 puts 2 at 174 and
    // 1 at 158. Leading zeros are not drawn.
    Image(art.smallDigits[streak % 10], units, 6);
    if (streak >= 10) Image(art.smallDigits[(streak / 10) % 10], units - 16, 6);
    if (streak >= 100) Image(art.smallDigits[(streak / 100) % 10], units - 32, 6);
    Image(art.challenger, right ? 30 : 396, 6);
  }
  const uint32_t pause = MatchCaption(kCaptionPause);
  if (pause == 1 || pause == 2) Image(art.pause[pause - 1], 274, 453);
}

void Pcov_DrawFightHud() {
  const content::arena::OverlayArt& art = overlayArt();
  ScreenCorner q[4];
  // The life bars: the lost part in the dark colours, the rest in the bright.
  const int32_t life1 = g_HudLifeShown[0], life2 = g_HudLifeShown[1];
  // The bar drains toward the centre, with x1 as the border between lost and remaining life. Life
  // 56 gives 260 - 107 = 153 and life 0 gives 260. Multiplying before dividing keeps the fraction
  // from being lost.
  const int32_t x1 = 260 - life1 * 214 / 112;
  Quad(q, 16, 24, x1, 24, x1, 35, 8, 35);
  Gfx_FillRowColors(kLostRows, x1 - 16, 18, q);
  Quad(q, x1, 24, 260, 24, 260, 35, x1, 35);
  Gfx_FillRowColors(kLifeRows, 260 - x1, 18, q);
  // Player 2 mirrors this from 380 outwards, so life 56 puts the border at 487 and the lost part
  // lies to its right.
  const int32_t x2 = 380 + life2 * 214 / 112;
  Quad(q, x2, 24, 624, 24, 632, 35, x2, 35);
  Gfx_FillRowColors(kLostRows, 624 - x2, 18, q);
  Quad(q, 380, 24, x2, 24, x2, 35, 380, 35);
  Gfx_FillRowColors(kLifeRows, x2 - 380, 18, q);

  // The gauge frame around the timer and the bars' end marks.
  Box(q, 256, 4, 128, 14);
  Gfx_DrawLowresSprite(art.frameTop.pixels.data(), 64, 7, q);
  Box(q, 268, 70, 104, 4);
  Gfx_DrawLowresSprite(art.frameLine.pixels.data(), 52, 2, q);
  Box(q, 262, 24, 4, 42);
  Gfx_DrawLowresSprite(art.frameSide.pixels.data(), 2, 21, q);
  Quad(q, 378, 24, 374, 24, 374, 66, 378, 66);  // the right side mirrored
  Gfx_DrawLowresSprite(art.frameSide.pixels.data(), 2, 21, q);
  Sprite(art.frameCentre, 304, 4);
  for (int32_t x : {14, 260, 378, 624}) Sprite(art.endMark, x, 24);

  // The round timer.
  Sprite(art.timerLarge[g_HudTimeDigits[0] % 10], 272, 26);
  Sprite(art.timerLarge[g_HudTimeDigits[1] % 10], 304, 26);
  Sprite(art.timerSmall[g_HudTimeDigits[2] % 10], 336, 40);
  Sprite(art.timerSmall[g_HudTimeDigits[3] % 10], 352, 40);

  if (g_HudTimeShown) {
    Quad(q, 468, 470, 626, 470, 626, 474, 468, 474);
    Gfx_FillRowColors(kClockStrip, 158, 4, q);
  }

  // The name plates.
  if (g_HudCharIds[0] < 9) {
    Quad(q, 16, 49, 80, 49, 72, 55, 8, 55);
    Gfx_DrawHiresSprite(art.namePlates[g_HudCharIds[0]].data(), 64, 16, q);
  }
  if (g_HudCharIds[1] < 9) {
    Quad(q, 560, 49, 624, 49, 632, 55, 568, 55);
    Gfx_DrawHiresSprite(art.namePlates[g_HudCharIds[1]].data(), 64, 16, q);
  }
}

void Pcov_FrameOverlay() {
  const uint32_t mode = Mode();
  // Must come before any text row is drawn, as TextRowLayer sets the shift just for the modes that
  // need one.
  g_TextRowXOffset = 0;
  switch (mode) {
    case mainmode::kMatch:
    case mainmode::kEndOfGame:
    case mainmode::kRankEntryEnter:
      Pcov_DrawMatchCaptions();
      return;
    case mainmode::kTitle:
    case mainmode::kModeSelect:
    case mainmode::kEnding:
    case mainmode::kRankDisplay:
      Pcov_DrawMenuCaptions();
      // Pictures come after the menu captions so that they lie over them.
      if (mode == mainmode::kEnding && g_EndCaptionOn) EndingCaption();
      if (mode == mainmode::kRankDisplay && g_RankOverlay) RankPage(0);
      return;
    case mainmode::kRankEntry:
      if (g_RankOverlay) NameEntry();
      return;
    case mainmode::kReplayScene:
      if (g_EndPicturesLoaded) ReplayCaption();
      return;
    default:
      break;
  }
  TextRowLayer(mode);
  // Reached only by modes that go through the text rows; the caption and picture modes return
  // earlier and leave the recorded state as it was.
  g_PcovOverlayState[0] = mode;
  g_PcovOverlayState[1] = Ram32(wram::kSubMode);
}

// Resets the overlay stage to 1 even when called again during name entry, and does so whether or
// not the files were found.
void Pcov_LoadRankPictures() {
  LoadPair("rankdata.bin", g_RankPictures, g_RankGlyphs);
  g_RankOverlay = 1;
}

void Pcov_FreeRankPictures() {
  FreeFile(g_RankPictures);
  FreeFile(g_RankGlyphs);
  g_RankOverlay = 0;
}

void Pcov_LoadEndPictures() {
  LoadPair("enddata.bin", g_EndPictures, g_EndGlyphs);
  g_EndPicturesLoaded = 1;
}

void Pcov_FreeEndPictures() {
  FreeFile(g_EndPictures);
  FreeFile(g_EndGlyphs);
  g_EndPicturesLoaded = 0;
}

void Pcov_CharsLoadedHook() {}

// Hands the block to callers that keep 32-bit address words. The entries above do not track it, so
// the free functions here do not release it.
int Pcov_LoadFile(const char* name, uint32_t* handle, uint32_t* pointer) {
  plat::win::HGLOBAL memory = nullptr;
  uint8_t* bytes = nullptr;
  const int ok = Team_LoadWholeFile(name, &memory, &bytes);
  *handle = Addr(memory);
  *pointer = Addr(bytes);
  return ok;
}

void Pcov_LoadCaptionFiles() { Pcov_LoadEndPictures(); }
void Pcov_FreeCaptionFiles() { Pcov_FreeEndPictures(); }

// Freeing the two pairs also clears their flags; the remaining flags and the row shift are cleared
// by hand. The stored text range is not touched.
void Overlays_ResetForTests() {
  Pcov_FreeRankPictures();
  Pcov_FreeEndPictures();
  g_EndCaptionOn = 0;
  g_RecordsScreenOn = 0;
  g_TextRowXOffset = 0;
}

}  // namespace arena
