// The cell map, cell blocks and the transfer queue: block writes with their default
// attribute, flags, wrapping and end of the map; the eight-entry queue and how its
// cell writes differ from direct ones; the fixed cell data from FIXDATA.BIN.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/pictures.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

class CellMap : public ::testing::Test {
 protected:
  void SetUp() override { lorvtest::resetFrontEnd(); }
  lorvtest::CallRecorder recorder_;
};

// Block cell: character in the high half, flags in the low byte.
constexpr uint32_t blockCell(uint16_t character, uint8_t flags = 0) { return (uint32_t(character) << 16) | flags; }

TEST_F(CellMap, PutBlockWritesCharactersAttributesAndFlags) {
  static const uint32_t cells[6] = {blockCell(11), blockCell(12, 0x01), blockCell(13), blockCell(21),
                                    blockCell(22), blockCell(23, 0x80)};
  const CellBlock block{cells, 3, 2, 0x0005};
  struct Case {
    const char* name;
    uint32_t index;
    uint16_t attribute;
    uint32_t expectAt[6];  // cell indices of the six block cells
    uint32_t palette;      // bits 16-23 expected
  } cases[] = {
      {"default attribute", 130, 0, {130, 131, 132, 194, 195, 196}, 5},
      {"given attribute", 130, 0x0009, {130, 131, 132, 194, 195, 196}, 9},
      {"past column 63 into the next row", 62, 0, {62, 63, 64, 126, 127, 128}, 5},
  };
  for (const Case& c : cases) {
    Tcell_ClearMap();
    Tcell_PutBlock(&block, c.index, c.attribute);
    for (int i = 0; i < 6; ++i) {
      const uint32_t v = g_CellMap[c.expectAt[i]];
      EXPECT_EQ(v & 0xFFFF, cells[i] >> 16) << c.name << " cell " << i;
      EXPECT_EQ((v >> 16) & 0xFF, c.palette) << c.name << " cell " << i;
      EXPECT_EQ(v >> 24, cells[i] & 0xFF) << c.name << " flags of cell " << i;
    }
    EXPECT_NE(g_CellMap[c.expectAt[1]] & kCellHidden, 0u) << "flag bit 0 hides the cell";
  }
  // An attribute's high byte lands in bits 24-31 as well.
  Tcell_ClearMap();
  Tcell_PutBlock(&block, 0, 0x0103);
  EXPECT_EQ(g_CellMap[0], 11u | (0x0103u << 16));
  EXPECT_NE(g_CellMap[0] & kCellHidden, 0u);
}

TEST_F(CellMap, BlocksOfNoHeightOrPastTheMapWriteNothingOutsideIt) {
  static const uint32_t cells[4] = {blockCell(1), blockCell(2), blockCell(3), blockCell(4)};
  const CellBlock none{cells, 4, 0, 1};
  Tcell_PutBlock(&none, 10, 0);
  for (uint32_t v : g_CellMap) ASSERT_EQ(v, 0u);
  // Two rows from the last row: the second row would fall past cell 4095.
  const CellBlock tall{cells, 2, 2, 1};
  Tcell_PutBlock(&tall, 4094, 0);
  EXPECT_EQ(g_CellMap[4094] & 0xFFFF, 1u);
  EXPECT_EQ(g_CellMap[4095] & 0xFFFF, 2u);
  Tcell_PutBlock(&tall, 5000, 0);
  Tcell_EraseBlock(&tall, 4095);
  EXPECT_EQ(g_CellMap[4095], 0u);
  EXPECT_EQ(g_CellMap[4094] & 0xFFFF, 1u);
  Tcell_PutBlock(nullptr, 0, 0);
}

TEST_F(CellMap, EraseAndClearLeaveZeroCells) {
  static const uint32_t cells[4] = {blockCell(7), blockCell(7), blockCell(7), blockCell(7)};
  const CellBlock block{cells, 2, 2, 3};
  Tcell_PutBlock(&block, 64, 0);
  Tcell_PutBlock(&block, 300, 0);
  Tcell_EraseBlock(&block, 64);
  for (uint32_t i : {64u, 65u, 128u, 129u}) EXPECT_EQ(g_CellMap[i], 0u) << i;
  EXPECT_NE(g_CellMap[300], 0u) << "only the block's area";
  Tcell_ClearMap();
  for (uint32_t v : g_CellMap) ASSERT_EQ(v, 0u);
}

TEST_F(CellMap, TheQueueRunsEightTransfersInOrderAndDropsTheRest) {
  static uint8_t target[9];
  static const uint8_t values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  Xfer_Reset();
  for (int i = 0; i < 9; ++i) Xfer_QueueCopy(&values[i], &target[i], 1);
  EXPECT_EQ(g_TransferQueue.count, 8);
  EXPECT_EQ(target[0], 0) << "nothing happens before the queue runs";
  Xfer_RunQueue();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(target[i], values[i]) << i;
  EXPECT_EQ(target[8], 0) << "the ninth transfer never happens";
  EXPECT_EQ(g_TransferQueue.count, 0);
  EXPECT_EQ(g_TransferQueue.cursor, &g_TransferQueue.entry[0]);
  // Queue order: the later of two copies to one place wins; a copy of 0 bytes does nothing.
  static uint8_t one = 0;
  Xfer_QueueCopy(&values[3], &one, 1);
  Xfer_QueueCopy(&values[6], &one, 1);
  Xfer_QueueCopy(&values[8], &one, 0);
  Xfer_RunQueue();
  EXPECT_EQ(one, 7);
  // A reset drops what was queued.
  Xfer_QueueCopy(&values[0], &one, 1);
  Xfer_Reset();
  Xfer_RunQueue();
  EXPECT_EQ(one, 7);
}

TEST_F(CellMap, QueuedCellWritesTakeTheAttributeAsGivenAndNoFlags) {
  static const uint32_t cells[2] = {blockCell(40, 0x01), blockCell(41)};
  const CellBlock block{cells, 2, 1, 0x0006};
  Xfer_QueueCells(&block, 200, 0);
  Xfer_QueueCells(&block, 300, 0x0102);
  Xfer_QueueCells(&block, 4096, 1);  // past the map: nothing to write, no entry taken
  EXPECT_EQ(g_TransferQueue.count, 2);
  EXPECT_EQ(g_CellMap[200], 0u) << "deferred to the end of the step";
  Xfer_RunQueue();
  EXPECT_EQ(g_CellMap[200], 40u) << "palette 0, not the block's, and the hidden flag is not copied";
  EXPECT_EQ(g_CellMap[201], 41u);
  EXPECT_EQ(g_CellMap[300], 40u | (0x0102u << 16)) << "hidden only through the attribute's high byte";
  // The same block put directly.
  Tcell_PutBlock(&block, 400, 0);
  EXPECT_EQ(g_CellMap[400], 40u | (6u << 16) | kCellHidden);
  // Copies and cell writes share the eight entries.
  static uint8_t byte = 0;
  static const uint8_t source = 9;
  Xfer_Reset();
  for (int i = 0; i < 7; ++i) Xfer_QueueCopy(&source, &byte, 1);
  Xfer_QueueCells(&block, 500, 0);
  Xfer_QueueCells(&block, 600, 0);
  Xfer_RunQueue();
  EXPECT_EQ(g_CellMap[500], 40u);
  EXPECT_EQ(g_CellMap[600], 0u);
}

TEST_F(CellMap, FixedDataIsPutInPlaceFromTheLoadersBuffer) {
  // FIXDATA.BIN: character n's bytes all n, block cell i = i << 16.
  std::vector<std::vector<uint8_t>> patterns;
  for (int n = 0; n < content::lorvantis::kFixCharacters; ++n) patterns.push_back(std::vector<uint8_t>(128, uint8_t(n)));
  std::vector<uint32_t> blockCells;
  for (int i = 0; i < content::lorvantis::kFixBlockCells; ++i) blockCells.push_back(uint32_t(i) << 16);
  const std::string file = content::lorvantis::writeFixData(patterns, blockCells);
  ASSERT_EQ(file.size(), kFixDataBytes);
  int loads = 0;
  recorder_.on("Ldr_FixData", [&] {
    ++loads;
    std::memcpy(g_FixDataBuffer, file.data(), file.size());
  });
  std::memset(g_TextColourMap, 0xEE, sizeof g_TextColourMap);
  Bgp_LoadFixedData();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(std::memcmp(g_TextPatterns, file.data(), kTextPatternBytes), 0);
  EXPECT_EQ(g_TextPatterns[300 * 128 + 5], uint8_t(300));
  EXPECT_EQ(g_BlockCells[0], 0u);
  EXPECT_EQ(g_BlockCells[3359], 3359u << 16);
  EXPECT_EQ(std::memcmp(g_TextColourMap, kStartupTextColours, sizeof g_TextColourMap), 0);
  EXPECT_EQ(g_TextColourMap[1 * 16 + 1], 160);
  EXPECT_EQ(g_TextColourMap[5 * 16 + 15], 255);
  EXPECT_EQ(g_TextColourMap[15 * 16 + 14], 189);
  EXPECT_EQ(g_TextColourMap[7 * 16 + 3], 0);
  // The cell-plane patterns: 24576 bytes from byte 0xD390, 12288 bytes into their area.
  std::memset(g_CellPlanePatterns, 0x5A, sizeof g_CellPlanePatterns);
  Bgp_ReloadFixedCells();
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(g_CellPlanePatterns[12287], 0x5A) << "the first 12288 bytes stay";
  EXPECT_EQ(std::memcmp(g_CellPlanePatterns + 12288, file.data() + 0xD390, 0x6000), 0);
}

TEST_F(CellMap, ClearMapPageZeroesTheBytesGiven) {
  uint8_t page[16];
  std::memset(page, 0x33, sizeof page);
  Bgp_ClearMapPage(page + 2, 8);
  EXPECT_EQ(page[1], 0x33);
  EXPECT_EQ(page[2], 0);
  EXPECT_EQ(page[9], 0);
  EXPECT_EQ(page[10], 0x33);
  Bgp_ClearMapPage(page, 0);
  EXPECT_EQ(page[0], 0x33);
}

}  // namespace
