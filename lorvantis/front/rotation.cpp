#include "lorvantis/front/rotation.h"

namespace lorv {

RotationParams g_RotationParams[2];

}  // namespace lorv
