// Block transfers and cell patterns: the table, the three transfer modes, every
// element of this build's common screen file brought into plane memory and
// shown by its cells, the overlay requests, erasing, big digits and the saved
// caption arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/data/decomp.h"
#include "arena/flow/blocks.h"
#include "arena/flow/flow_words.h"
#include "arena/display/planes/scl.h"
#include "content/arena/screen_layout.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;
using content::arena::ElementSource;
using content::arena::kScreenElements;

class BlocksTest : public FlowTest {
 protected:
  // A place in the text map for drawing.
  static uint32_t cell(int row = 2, int column = 1) { return TextCell(row, column); }
  static uint32_t at(uint32_t cellAddress, int row, int column) { return Rd32(Ptr(cellAddress + 256 * row + 4 * column)); }
};

TEST_F(BlocksTest, EveryRowPointsItsCellsAtItsCharacters) {
  for (int row = 0; row < kBlockRows; ++row) {
    SCOPED_TRACE(row);
    const content::arena::ScreenElement& e = kScreenElements[row];
    // The transfer places the characters exactly where the cells point.
    EXPECT_EQ(Screen_TransferDestinationOffset(row), 32 * e.base);
    EXPECT_EQ(Screen_TransferRow(row).destination, Addr(PlaneMemory + 32 * e.base));
  }
  EXPECT_EQ(Screen_TransferRow(kBlockRows).source, 0xFFFFFFFFu);
}

TEST_F(BlocksTest, TransferModes) {
  alignas(4) static uint8_t source[64];
  for (int i = 0; i < 64; ++i) source[i] = static_cast<uint8_t>(i + 1);
  struct Case {
    uint32_t length, mode;
    int copied;      // bytes changed at the destination
    bool reversed;   // each word's bytes in the opposite order
  } cases[] = {
      {16, kTransferCopy, 16, false},
      {6, kTransferCopy, 4, false},   // length / 4 words
      {0, kTransferCopy, 0, false},
      {16, kTransferSwap, 16, true},
      {64, kTransferSwap, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::memset(PlaneMemory + 0x30000, 0, 128);
    Cpu.r[4] = Addr(source);
    Cpu.r[5] = Addr(PlaneMemory + 0x30000);
    Cpu.r[6] = c.length;
    Cpu.r[7] = c.mode;
    Screen_Transfer();
    for (int i = 0; i < 128; ++i) {
      const uint8_t expect = i < c.copied ? source[c.reversed ? (i ^ 3) : i] : 0;
      ASSERT_EQ(PlaneMemory[0x30000 + i], expect) << i;
    }
  }
  // LZSS unpacks the whole stream whatever the length says.
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  const Bytes stream = content::arena::encodeLzss(data);
  alignas(4) static uint8_t image[64];
  std::memset(image, 0, sizeof image);
  for (size_t i = 0; i < stream.size(); ++i) image[i ^ 3] = stream[i];  // console bytes of a swapped image
  std::memset(PlaneMemory + 0x30000, 0xEE, 32);
  Cpu.r[4] = Addr(image);
  Cpu.r[5] = Addr(PlaneMemory + 0x30000);
  Cpu.r[6] = 4;
  Cpu.r[7] = kTransferLzss;
  Screen_Transfer();
  EXPECT_EQ(Bytes(PlaneMemory + 0x30000, PlaneMemory + 0x30000 + data.size()), data);
  EXPECT_EQ(PlaneMemory[0x30000 + data.size()], 0xEE);
}

// The bytes of the character at character unit `unit` of plane memory.
Bytes characterAt(uint32_t unit) { return Bytes(PlaneMemory + 32 * unit, PlaneMemory + 32 * unit + 64); }

// Every element: its transfer brings this build's characters into plane memory,
// and each cell its pattern draws shows the character the picture has there.
TEST_F(BlocksTest, EveryElementShowsItsPictureThroughItsCells) {
  for (int row = 0; row < kBlockRows; ++row) {
    SCOPED_TRACE(row);
    const content::arena::ElementPicture picture = content::arena::elementPicture(row);
    const CellPatternRow pattern = Screen_PatternRow(row);
    ASSERT_FALSE(picture.characters.empty());
    std::memset(PlaneMemory, 0, 0x10000);
    Screen_RunTransfer(row);
    const uint32_t destination = Screen_TransferDestinationOffset(row);
    // The characters arrive whole (element 20 also copies the cell lists that
    // follow its characters in the file).
    ASSERT_EQ(Bytes(PlaneMemory + destination, PlaneMemory + destination + picture.characters.size()), picture.characters);
    const int cellsPerFrame = pattern.width * pattern.height;
    const bool cellList = kScreenElements[row].cells == ElementSource::Common;
    const int frames = cellList ? static_cast<int>(picture.cells.size()) / cellsPerFrame
                                : static_cast<int>(picture.characters.size() / 64) / (cellsPerFrame > 0 ? cellsPerFrame : 1);
    for (int frame = 0; frame < frames; ++frame) {
      Screen_DrawBlockAt(cell(), row, frame);
      for (int i = 0; i < cellsPerFrame; ++i) {
        const uint32_t value = at(cell(), i / pattern.width, i % pattern.width);
        ASSERT_EQ(value >> 20, 4u) << "palette, cell " << i;
        const uint32_t unit = value & 0xFFFFF;
        const uint32_t offset = cellList ? picture.cells[static_cast<size_t>(frame * cellsPerFrame + i)]
                                         : static_cast<uint32_t>(2 * (frame * cellsPerFrame + i));
        const Bytes expect(picture.characters.begin() + 32 * offset, picture.characters.begin() + 32 * offset + 64);
        ASSERT_EQ(characterAt(unit), expect) << "frame " << frame << ", cell " << i;
      }
    }
  }
}

TEST_F(BlocksTest, FrameSteps) {
  // Row 12 (big characters, 8 bytes a frame on the cell source), frame 5: the
  // four cells are palette 4 | 0x1C4 plus the values 40 bytes into the list.
  const CellPatternRow digits = Screen_PatternRow(12);
  Screen_DrawBlockAt(cell(), 12, 5);
  for (int i = 0; i < 4; ++i) {
    const uint32_t expect = 0x4001C4u + static_cast<uint32_t>(ConRdS16(Ptr(digits.source + 40 + 2 * i)));
    EXPECT_EQ(at(cell(), i / 2, i % 2), expect) << i;
  }
  // Row 36 (cells from the ramp, 4 a frame on the base), frame 3: two cells.
  Screen_DrawBlockAt(cell(), 36, 3, 7);
  EXPECT_EQ(at(cell(), 0, 0), (7u << 20 | 0x242u) + 12);
  EXPECT_EQ(at(cell(), 1, 0), (7u << 20 | 0x242u) + 14);
  // The frame and the step multiply as unsigned 16-bit numbers.
  Screen_DrawBlockAt(cell(), 36, 0x10003, 7);
  EXPECT_EQ(at(cell(), 0, 0), (7u << 20 | 0x242u) + 12);
}

TEST_F(BlocksTest, DrawingAndErasingSetTheTextOverlayRequests) {
  struct Case {
    int row;
    uint32_t on, first, end, suppress;
  } cases[] = {
      {69, 1, 6, 26, 0}, {92, 1, 6, 26, 0}, {95, 1, 6, 26, 0}, {101, 1, 6, 26, 0},
      {97, 1, 13, 15, 0}, {102, 0, 0, 0, 1}, {68, 0, 0, 0, 0}, {12, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Blocks_ResetForTests();
    Screen_DrawBlockAt(cell(), c.row, 0);
    EXPECT_EQ(g_PcTextPlaneOn, c.on);
    EXPECT_EQ(g_PcTextFirstRow, c.first);
    EXPECT_EQ(g_PcTextEndRow, c.end);
    EXPECT_EQ(g_PcTextSuppress, c.suppress);
  }
  // Erasing row 96 switches the text overlay off, erasing 97 does not; both
  // clear the first three mode-caption flags.
  g_PcTextPlaneOn = 1;
  for (uint32_t& w : g_PcModeCaptionFlags) w = 1;
  Screen_EraseBlockAt(cell(), 97);
  EXPECT_EQ(g_PcTextPlaneOn, 1u);
  EXPECT_EQ(g_PcModeCaptionFlags[0] + g_PcModeCaptionFlags[1] + g_PcModeCaptionFlags[2], 0u);
  EXPECT_EQ(g_PcModeCaptionFlags[3], 1u);
  Screen_EraseBlockAt(cell(), 96);
  EXPECT_EQ(g_PcTextPlaneOn, 0u);
  // The mixed draw takes its cells from another row and requests nothing.
  Blocks_ResetForTests();
  Cpu.r[4] = cell();
  Cpu.r[5] = 97;
  Cpu.r[6] = 0;
  Cpu.r[7] = 95;
  Screen_DrawBlockMixed();
  EXPECT_EQ(g_PcTextPlaneOn, 0u);
  EXPECT_EQ(at(cell(), 0, 0), 0x40038Cu + static_cast<uint32_t>(ConRdS16(Ptr(Screen_PatternRow(95).source))));
}

TEST_F(BlocksTest, EraseAndFillCoverTheRectangleAndAtLeastOneCell) {
  const uint32_t base = cell(3, 4);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 40; ++c) Wr32(Ptr(base + 256 * r + 4 * c), 0x1234);
  }
  Screen_EraseBlockAt(base, 95);  // 10 x 4
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 12; ++c) {
      EXPECT_EQ(at(base, r, c), r < 4 && c < 10 ? 0x40u : 0x1234u) << r << "," << c;
    }
  }
  Cpu.r[4] = base + 256 * 6;
  Cpu.r[5] = 0;
  Cpu.r[6] = -3;
  Screen_FillBlank();
  EXPECT_EQ(at(base, 6, 0), 0x40u);
  EXPECT_EQ(at(base, 6, 1), 0x1234u);
  EXPECT_EQ(at(base, 7, 0), 0x1234u);
}

TEST_F(BlocksTest, BigDigits) {
  struct Case {
    const char* text;
    std::vector<int> frames;
  } cases[] = {
      {"", {}},
      {"10", {1, 0}},
      {"A_", {17, 47}},
      {"7\x80" "9", {7}},  // a byte from 0x80 up ends the string
  };
  const CellPatternRow digits = Screen_PatternRow(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int i = 0; i < 16; ++i) Wr32(Ptr(cell() + 4 * i), 0x55);
    Cpu.r[4] = cell();
    Cpu.r[5] = Addr(c.text);
    Cpu.r[12] = 0xC0FFEE;
    Screen_DrawBigDigits();
    EXPECT_EQ(Cpu.r[12], 0xC0FFEEu);
    for (size_t k = 0; k < c.frames.size(); ++k) {
      const uint32_t expect = 0x4001C4u + static_cast<uint32_t>(ConRdS16(Ptr(digits.source + 8 * c.frames[k])));
      EXPECT_EQ(at(cell(), 0, static_cast<int>(2 * k)), expect) << k;
    }
    EXPECT_EQ(at(cell(), 0, static_cast<int>(2 * c.frames.size())), 0x55u);
  }
}

TEST_F(BlocksTest, SavedArgumentsComeBack) {
  Cpu.r[4] = 0x1111;
  Cpu.r[5] = 98;
  Cpu.r[6] = 3;
  Screen_SaveBlockArgs();
  Cpu.r[4] = Cpu.r[5] = Cpu.r[6] = 0;
  Screen_LoadBlockArgs();
  EXPECT_EQ(Cpu.r[4], 0x1111u);
  EXPECT_EQ(Cpu.r[5], 98u);
  EXPECT_EQ(Cpu.r[6], 3u);
  EXPECT_EQ(Cpu.r[0], Addr(WorkRam + flowram::kSavedBlockArgs + 12));
}

TEST_F(BlocksTest, NameEntryBlocksLeaveOutRow24InMainMode15) {
  for (uint32_t mode : {14u, 15u}) {
    SCOPED_TRACE(mode);
    MAIN_MODE = mode;
    std::memset(PlaneMemory, 0, 0x10000);
    Screen_LoadNameEntryBlocks();
    const auto loaded = [](int row) {
      const uint32_t d = Screen_TransferDestinationOffset(row);
      const Bytes chars = content::arena::elementPicture(row).characters;
      return Bytes(PlaneMemory + d, PlaneMemory + d + chars.size()) == chars;
    };
    EXPECT_TRUE(loaded(12));
    EXPECT_EQ(loaded(24), mode != 15);
    for (int row = 25; row <= 28; ++row) EXPECT_TRUE(loaded(row)) << row;
  }
}

}  // namespace
}  // namespace arenaflow

namespace arenaflow {
namespace {

// The elements the match flow announces with show what they announce, and the
// common screen file fits below the end of plane memory.
TEST(ScreenContentTest, AnnouncementsAndFileSizes) {
  struct Case {
    int row;
    const char* text;
  } cases[] = {
      {94, "DRAW"}, {95, "K.O."}, {98, "RING OUT"}, {99, "TIME OVER"}, {100, "WINNER"},
      {101, "YOU LOSE"}, {102, "NOW LOADING"}, {93, "HERE COMES A NEW CHALLENGER"}, {68, "GET READY"},
      {82, "RENKO"}, {91, "ZEKRA"}, {21, "BONUS STAGE"},
  };
  for (const Case& c : cases) EXPECT_EQ(content::arena::elementText(c.row), c.text) << c.row;
  std::string error;
  const Bytes common = content::arena::makeCommonScreenFile(&error);
  EXPECT_EQ(error, "");
  EXPECT_GT(common.size(), 0x151C4u);
  EXPECT_LE(common.size(), content::arena::kCommonScreenBytes);
  EXPECT_LE(content::arena::makeRawTableFile().size(), 0x8004u);
  EXPECT_LE(content::arena::makeSelectScrollFile().size(), 0x58000u);
  for (int s = 1; s <= 9; ++s) EXPECT_LE(content::arena::makeStageScrollFile(s).size(), 0x50000u) << s;
}

}  // namespace
}  // namespace arenaflow
