/*
 * Defines the static storage of the texture table, 1105 rows.
 */
#include "lorvantis/front/textures.h"

namespace lorv {

TextureEntry g_TextureTable[kTextureEntries];

}  // namespace lorv
