// The background mode lists of the stages (the rotation plane's limits per scenery
// list and course position). `patrol`'s renderers draw by them; the NV1 build takes
// them for the rows of its band table that its own table does not name.
#pragma once

#include <cstdint>

namespace lorv {

struct BackgroundModeRow {
  int16_t first;    // first course position of the inside mode
  int16_t last;     // last course position of the inside mode
  uint16_t inside;  // mode while first <= position <= last
  uint16_t outside;
};
struct BackgroundModeList {
  const BackgroundModeRow* rows;
  int32_t count;
};
// Indexed by stage: 0-2 the stages' lists, 3-10 one shared list of 18 rows of mode 0.
constexpr int kBackgroundModeLists = 11;
extern const BackgroundModeList kBackgroundModeTable[kBackgroundModeLists];

}  // namespace lorv
