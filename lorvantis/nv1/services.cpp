// What the shared front end asks of the build that `patrolnv` has no use for.
#include "lorvantis/front/display.h"

namespace lorv {

// The NV1 renderers use colour RAM's 16-bit colours as they are: nothing maps them to
// an 8-bit palette.
uint8_t Soft_NearestTextColour(uint16_t) { return 0; }

}  // namespace lorv
