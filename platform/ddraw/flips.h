// What every frame shown on the screen leaves behind, whichever library shows it (the
// DirectDraw display, the NV1 chip): a count, a hash of the picture, a "flip" log line,
// and for the flips PLAT_CAPTURE names a PNG file (testing.h reads them back).
#pragma once

#include "platform/win/backend.h"

namespace plat::ddraw {

void recordFlip(const backend::Picture& picture);
// Whether the next recordFlip reads its picture's pixels (the event log hashes it, or
// PLAT_CAPTURE names it): a caller whose picture costs a conversion may leave it
// unmade when neither does and the backend does not show pictures.
bool nextFlipRecorded();

}  // namespace plat::ddraw
