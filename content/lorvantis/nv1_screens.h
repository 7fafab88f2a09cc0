// This build's NV1 screen files and screen-picture sets of `patrolnv`.
//
// SCRZELK.BIN, SCRSEL.BIN, SCRTIT.BIN hold cell pictures for the cell planes at fixed
// offsets: runs of 8 x 8 cells of 8-bit texels (64 bytes a cell), 44 x 30 map blocks
// of 16-bit little-endian words (the character number within the picture's own cells,
// counted in 32-byte units as the cell planes count them, so an 8-bit cell is two; the
// palette and character offset are added when the block is put on a map) and colour
// copies of 256 console colours (red in bits 0-4, green 5-9, blue 10-14; 512 bytes).
// Every region sits at the offset the NV1 set-ups read it from; a region shorter than
// its room is followed by zeros.
//
// PCTCMN.BIN, PCTSEL.BIN, PCTADV2.BIN and PCTTRAN.BIN are screen-picture sets: a
// header "PCT1", a little-endian u32 picture count, then per picture a u16 width, a
// u16 height and a u32 byte offset of its pixels from the start of the file; the
// pixels are 16-bit little-endian chip colours (red in bits 10-14, bit 15 set; 0
// transparent), row after row, top row first. The file is padded to its set size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::lorvantis {

// One region of a screen file.
struct ScreenRegion {
  uint32_t offset;
  uint32_t room;  // bytes the set-up reads (a colour copy always 512)
  std::string bytes;
};
// The regions laid out at their offsets into a file of `size` bytes.
std::string writeScreenFile(const std::vector<ScreenRegion>& regions, uint32_t size);

// A cell picture: `cells` 8-bit cells and its 44 x 30 map block.
struct CellPicture {
  std::string cells;     // 64 bytes a cell
  std::string mapBlock;  // 2640 bytes
};
// A picture of big block letters (one character of `text` per 4 x 5 cell block) on a
// banded background, in colours 1-15 of its palette. An empty `text` gives the bands alone.
CellPicture letterPicture(const std::string& text, uint32_t maxCells);
// 256 console colours: a dark-to-light ramp of one hue and the letter colours (warm
// white letters in a gold frame, or the two colours given).
std::string screenColours(uint16_t hue);
std::string screenColours(uint16_t hue, uint16_t letters, uint16_t frame);

std::string defaultScreenZelk();
std::string defaultScreenSelect();
std::string defaultScreenTitle();

// A screen-picture set of the given size.
struct ScreenPictureImage {
  uint16_t width, height;
  std::vector<uint16_t> pixels;
};
std::string writePictureSet(const std::vector<ScreenPictureImage>& pictures, uint32_t size);
// A caption banner of w x h (powers of two from 4 to 256): a framed bar whose stripes
// carry the picture's index, so that every picture of a set looks apart.
ScreenPictureImage captionBanner(uint16_t width, uint16_t height, int index);
std::string defaultPictureSet(const std::string& name);

// The pictures of the stage set PCTCMN.BIN (every picture at most 256 x 32, sides powers
// of two, 0 transparent):
// - 0 is no picture (the boss captions' pairs name it for "none");
// - 1-15 the boss captions' pictures: the radio lines, and the name plates of the boss
//   each script is about: 6 GORM, 8 VARK, 10 BOSS, 12 SKAR;
// - 16-21 the stage title cards: stage s has its number at 16 + 2s and its name at
//   17 + 2s; 22-27 the English set in the same order.
constexpr int kStageCaptionPictures = 16;
constexpr int kStageTitlePictures = 16, kStageTitlePicturesEnglish = 22;
std::vector<ScreenPictureImage> stagePictures();
// The pictures of the training set PCTTRAN.BIN, the briefing's pieces:
// - 0 the LEVEL frame (256 x 64), 1-8 the level numbers 1-8 (64 x 64);
// - 9, 10 the course title (Japanese, English; 256 x 32);
// - 11-16 the requirement labels, 11 + 2 x line + language (lines hits, accuracy,
//   score; 256 x 32): the Japanese labels leave texels 104-167 free for the two digits
//   drawn into them, the English labels end their words 4 texels before their right
//   edge, the digits coming after them;
// - 17-26 the digits 0-9 (32 x 32).
constexpr int kBriefingDigitGapFrom = 104, kBriefingDigitGapTo = 168;
std::vector<ScreenPictureImage> trainingPictures();

// The cells and colours the NV1 build puts in place at its display start-up (compiled
// into the program): the colours of colour RAM entries 0-15 and 16-255 (console
// colours), and the 4-bit cells (32 bytes each) of the character ranges named by
// their first character. Character 0 is blank and character 4088 is the solid white
// of the light-gun flash page (colour 15 of palette 0).
//
// Entries 16-255 are text palettes 1-15 (plane 2, which shows the text layer, has
// colour bank 0), and the characters from 2304 are the 8 x 8 forms of the text
// characters of this build's FIXDATA.BIN (nv1_text.h); `textCharacters` names, for
// each text character, the character that draws it (0: none).
struct NvStartupData {
  uint16_t colours0[16];
  uint16_t colours16[240];
  uint8_t cells0[8192];      // characters 0-255
  uint8_t cells2176[3714];   // characters 2176 on
  uint8_t cells2304[49152];  // characters 2304-3839 (the frames under shade and the text)
  uint8_t cells3968[1292];   // characters 3968 on
  uint8_t cell4088[32];      // character 4088
  uint16_t textCharacters[2465];
};
const NvStartupData& defaultNvStartupData();
extern const NvStartupData* g_NvStartupData;

}  // namespace content::lorvantis
