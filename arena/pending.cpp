// Placeholders for the routines of arena whose owners are not built yet (see
// arena/pending.h). One line each; building the owner removes the line.
#include "arena/pending.h"

#include "platform/win/pending.h"

namespace arena {

// None left: every routine of arena is built.

}  // namespace arena
