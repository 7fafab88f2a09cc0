#include "content/arena/win_alternates.h"

namespace content::arena {

namespace {

// SRO without its cap (the lists of its second model set are the same);
// VUN without the helmet's three models. Every second 8 frames the head shouts.
constexpr PartListDesc kHeadVunBare = {5, {0x1750, 0x1F90, 0x2F30, 0x3A10, 0x4180}};

const WinPartSet kSroBare = makeShoutingWinSet(kSroBareHeadList, headModelOffset(1));
const WinPartSet kVunBare = makeShoutingWinSet(kHeadVunBare, headModelOffset(7));

}  // namespace

const WinPartSetTable kWinPartSetsAlternate = {{
    nullptr, &kSroBare, nullptr, nullptr, nullptr, nullptr, nullptr, &kVunBare, nullptr,
    nullptr, &kSroBare, nullptr, nullptr, nullptr, nullptr, nullptr, &kVunBare, nullptr,
}};
const WinPartSetTable* g_WinPartSetsAlternate = &kWinPartSetsAlternate;

}  // namespace content::arena
