// This build's motion layout lists, model layout, part lists and win part sets.
#include "content/arena/tables.h"

namespace content::arena {

const char* const kCharacterCodes[kCharacterCount] = {"RNK", "SRO", "HOL", "TAV", "DNR", "LNN", "OSK", "VUN", "ZEK"};

// --- Motion layout lists ---------------------------------------------------------------------
// The lists are made from the move set (moveset.cpp), one per motion file.
constinit TablePointer<MotionLayoutTable> g_MotionLayouts{&builtinMotionLayouts};

int layoutCount(const LayoutPair* list) {
  int n = 0;
  while (list && list[n].slot != -1) ++n;
  return n;
}

uint32_t layoutBytes(const LayoutPair* list) {
  uint32_t total = 0;
  for (int i = 0; list && list[i].slot != -1; ++i) total += (static_cast<uint32_t>(list[i].size) + 3u) & ~3u;
  return total;
}

// --- Model layout ----------------------------------------------------------------------------------
const uint32_t kJointModelOffsets[kJointCount] = {
    0x0000, 0x0170, 0x1750, 0x0450, 0x05C0, 0x0730, 0x08A0, 0x0A10,
    0x0B80, 0x0CF0, 0x0E60, 0x0FD0, 0x1140, 0x12B0, 0x1420, 0x1590,
};
const uint32_t kHeadModelOffsets[kHeadModelCount] = {0x1750, 0x1F90, 0x2F30, 0x34B0, 0x3A10, 0x3CD0, 0x3F80, 0x4180};

// --- Part lists --------------------------------------------------------------------------------------
namespace {

// Head lists: VUN wears all eight head models, SRO the first five (its cap
// first, its head second), every other character the five without the pieces.
constexpr PartListDesc kHeadVun = {8, {0x1750, 0x1F90, 0x2F30, 0x34B0, 0x3A10, 0x3CD0, 0x3F80, 0x4180}};
constexpr PartListDesc kHeadSro = {5, {0x1750, 0x1F90, 0x2F30, 0x34B0, 0x3A10}};
constexpr PartListDesc kHeadOther = {5, {0x1750, 0x1F90, 0x2F30, 0x3A10, 0x4180}};

const PartListDesc& headListOf(int slot) {
  int character = slot % kCharacterCount;
  if (character == 7) return kHeadVun;
  if (character == 1) return kHeadSro;
  return kHeadOther;
}

PartListTable makePartLists() {
  PartListTable t{};
  for (int slot = 0; slot < kModelSlotCount; ++slot) {
    for (int j = 0; j < kJointCount; ++j) {
      if (j == 2) {
        t.slots[slot][j] = headListOf(slot);
      } else {
        t.slots[slot][j] = PartListDesc{1, {kJointModelOffsets[j]}};
      }
    }
  }
  return t;
}

}  // namespace

WinPartSet makeShoutingWinSet(const PartListDesc& head, uint32_t headOffset) {
  // The win pose: the head list and, every second 8 frames, the same list with
  // the shouting head in the head's place.
  WinPartSet w{};
  for (int i = 0; i < kWinFrames; ++i) {
    w.frames[i] = head;
    if (i % 2 == 0) continue;
    for (int k = 0; k < head.count; ++k) {
      if (head.offsets[k] == headOffset) w.frames[i].offsets[k] = kShoutHeadOffset;
    }
  }
  return w;
}

namespace {

WinPartSet makeWinSet(int slot) {
  const int character = slot % kCharacterCount;
  // SRO's win pose is shown only once its cap is off.
  return makeShoutingWinSet(character == 1 ? kSroBareHeadList : headListOf(slot), headModelOffset(character));
}

const WinPartSet kWinSets[kModelSlotCount] = {
    makeWinSet(0),  makeWinSet(1),  makeWinSet(2),  makeWinSet(3),  makeWinSet(4),  makeWinSet(5),
    makeWinSet(6),  makeWinSet(7),  makeWinSet(8),  makeWinSet(9),  makeWinSet(10), makeWinSet(11),
    makeWinSet(12), makeWinSet(13), makeWinSet(14), makeWinSet(15), makeWinSet(16), makeWinSet(17),
};

}  // namespace

const PartListTable kPartLists = makePartLists();
const PartListTable* g_PartLists = &kPartLists;

const WinPartSetTable kWinPartSets = {{
    &kWinSets[0], &kWinSets[1], &kWinSets[2], &kWinSets[3], &kWinSets[4], &kWinSets[5], &kWinSets[6],
    &kWinSets[7], nullptr, &kWinSets[9], &kWinSets[10], &kWinSets[11], &kWinSets[12], &kWinSets[13],
    &kWinSets[14], &kWinSets[15], &kWinSets[16], nullptr,
}};
const WinPartSetTable* g_WinPartSets = &kWinPartSets;

void restoreBuiltinTables() {
  g_MotionLayouts.reset();
  g_PartLists = &kPartLists;
  g_WinPartSets = &kWinPartSets;
}

}  // namespace content::arena
