#include "content/arena/win_alternates.h"

namespace content::arena {

namespace {

// SRO without its head piece (model 0x34B0); VUN without the three piece models.
constexpr PartListDesc kHeadSroBare = {4, {0x1750, 0x1F90, 0x2F30, 0x3A10}};
constexpr PartListDesc kHeadVunBare = {5, {0x1750, 0x1F90, 0x2F30, 0x3A10, 0x4180}};

// As the ordinary win pose: the head list and, every second 8 frames, the same
// list without its last model.
WinPartSet makeBareSet(const PartListDesc& head) {
  WinPartSet w{};
  for (int i = 0; i < kWinFrames; ++i) {
    w.frames[i] = head;
    if (i % 2 == 1) w.frames[i].count = head.count - 1;
  }
  return w;
}

const WinPartSet kSroBare = makeBareSet(kHeadSroBare);
const WinPartSet kVunBare = makeBareSet(kHeadVunBare);

}  // namespace

const WinPartSetTable kWinPartSetsAlternate = {{
    nullptr, &kSroBare, nullptr, nullptr, nullptr, nullptr, nullptr, &kVunBare, nullptr,
    nullptr, &kSroBare, nullptr, nullptr, nullptr, nullptr, nullptr, &kVunBare, nullptr,
}};
const WinPartSetTable* g_WinPartSetsAlternate = &kWinPartSetsAlternate;

}  // namespace content::arena
