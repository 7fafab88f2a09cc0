/*
 * Keeps the text-cell map and the fixed cell data, and writes rectangular blocks into the map.
 * Immediate writes and queued ones share one clipped writer but build the cell value differently.
 * The queue stores pointers, not contents, so sources and blocks must stay valid until
 * Xfer_RunQueue reads them. That run also empties the queue for the next step.
 */
#include "lorvantis/front/cellmap.h"

#include <cstring>

#include "lorvantis/front/game.h"

namespace lorv {

uint32_t g_CellMap[kCellMapCells];
TransferQueue g_TransferQueue = {{}, &g_TransferQueue.entry[0], 0};
uint8_t g_TextPatterns[kTextPatternBytes];
uint16_t g_TextColourMap[256];
uint32_t g_BlockCells[kBlockCells];
uint8_t g_CellPlanePatterns[kPlanePatternBytes];

static_assert(kFixedPlanePatternOffset + kFixedPlanePatternBytes <= sizeof g_FixDataBuffer);
static_assert(kFixDataBytes <= sizeof g_FixDataBuffer);

namespace {

// Writes the block's cells with `cellOf`, row by row from `index`, stopping at the
// end of the map.
template <class CellOf>
void writeBlock(const CellBlock* block, uint32_t index, CellOf cellOf) {
  if (!block) return;
  for (uint32_t r = 0; r < block->height; ++r) {
    for (uint32_t c = 0; c < block->width; ++c) {
      const uint32_t at = index + r * kCellMapColumns + c;
      // The second test catches a 32-bit wrap of the sum, which would otherwise land at the start
      // of the map.
      if (at >= static_cast<uint32_t>(kCellMapCells) || at < index) return;  // past the end (or wrapped)
      g_CellMap[at] = cellOf(r * block->width + c);
    }
  }
}

}  // namespace

void Tcell_PutBlock(const CellBlock* block, uint32_t index, uint16_t attribute) {
  if (!block) return;
  const uint32_t attr = attribute ? attribute : static_cast<uint16_t>(block->attribute);
  writeBlock(block, index, [&](uint32_t i) {
    // A block without cells still writes its attribute, with character 0.
    const uint32_t v = block->cells ? block->cells[i] : 0;
    // Block cell 0x00120001 with attribute 3 becomes 0x01030012: character 0x12, palette bank 3,
    // hidden.
    return (v >> 16) | (v << 24) | (attr << 16);
  });
}

void Tcell_EraseBlock(const CellBlock* block, uint32_t index) {
  writeBlock(block, index, [](uint32_t) { return 0u; });
}

void Tcell_ClearMap() { std::memset(g_CellMap, 0, sizeof g_CellMap); }

void Xfer_Reset() {
  g_TransferQueue.cursor = &g_TransferQueue.entry[0];
  g_TransferQueue.cursor->next = nullptr;
  g_TransferQueue.count = 0;
}

namespace {

void append(const void* source, void* destination, uint16_t length, uint16_t kind) {
  TransferQueue& q = g_TransferQueue;
  // The ninth entry stays free for the end marker that the eighth append writes.
  if (q.count >= kTransferLimit) return;
  TransferEntry* e = q.cursor;
  e->source = source;
  e->destination = destination;
  e->length = length;
  e->kind = kind;
  e->next = e + 1;
  q.cursor = e + 1;
  q.cursor->next = nullptr;
  ++q.count;
}

}  // namespace

void Xfer_QueueCopy(const void* source, void* destination, uint16_t length) {
  append(source, destination, length, kTransferCopy);
}

void Xfer_QueueCells(const CellBlock* block, uint32_t index, uint16_t attribute) {
  if (index >= static_cast<uint32_t>(kCellMapCells)) return;
  append(block, &g_CellMap[index], attribute, kTransferCells);
}

void Xfer_RunQueue() {
  for (TransferEntry* e = &g_TransferQueue.entry[0]; e->next; e = e->next) {
    if (e->kind == kTransferCopy) {
      // memmove, so the two ranges may overlap.
      if (e->length && e->source && e->destination) std::memmove(e->destination, e->source, e->length);
      continue;
    }
    const auto* block = static_cast<const CellBlock*>(e->source);
    const uint32_t index = static_cast<uint32_t>(static_cast<uint32_t*>(e->destination) - g_CellMap);
    // For cell writes the length field carries the attribute, and 0 is taken literally here.
    const uint32_t attr = e->length;
    writeBlock(block, index, [&](uint32_t i) {
      const uint32_t v = block->cells ? block->cells[i] : 0;
      return (v >> 16) | (attr << 16);
    });
  }
  Xfer_Reset();
}

void Bgp_ClearMapPage(void* destination, uint32_t length) {
  if (destination && length) std::memset(destination, 0, length);
}

void Bgp_LoadFixedData() {
  Ldr_FixData();
  std::memcpy(g_TextColourMap, kStartupTextColours, sizeof g_TextColourMap);
  std::memcpy(g_TextPatterns, g_FixDataBuffer, kTextPatternBytes);
  std::memcpy(g_BlockCells, g_FixDataBuffer + kTextPatternBytes, kBlockCellBytes);
}

void Bgp_ReloadFixedCells() {
  Ldr_FixData();
  // The first 12288 bytes of the plane patterns are left as they are.
  std::memcpy(g_CellPlanePatterns + kPlanePatternFixedStart, g_FixDataBuffer + kFixedPlanePatternOffset,
              kFixedPlanePatternBytes);
}

}  // namespace lorv
