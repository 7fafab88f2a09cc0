// Placeholders for the routines of arena whose owners are not built yet (see
// arena/pending.h). One line each; building the owner removes the line.
#include "arena/pending.h"

#include "platform/win/pending.h"

namespace arena {

// Fight judge and computer opponent.
PENDING(Cam_FighterDepthStep)

}  // namespace arena
