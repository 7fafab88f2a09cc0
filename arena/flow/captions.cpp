/*
 * Keeps the mode caption's row index and entry highlights, and zeroes both for tests.
 */
#include "arena/flow/captions.h"

#include <cstring>

namespace arena {

uint32_t g_ModeCaptionIndex = 0;
uint32_t g_ModeHighlight[7] = {};

void Captions_ResetForTests() {
  g_ModeCaptionIndex = 0;
  std::memset(g_ModeHighlight, 0, sizeof g_ModeHighlight);
}

}  // namespace arena
