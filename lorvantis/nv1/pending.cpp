// Placeholders of the NV1 build (see pending.h and platform/win/pending.h). One line
// each; building the owner removes it.
#include "lorvantis/nv1/pending.h"

#include "lorvantis/front/display.h"
#include "lorvantis/front/services.h"
#include "platform/win/pending.h"

namespace lorv {

// --- Drawing primitives ----------------------------------------------------------------------
PENDING(Nvd_ResetRasterMode)
PENDING_FN(void, Nvd_SetRasterMode, (int32_t mode, uint16_t colour))
PENDING_FN(void, Nvd_ClearRect, (int32_t width, int32_t height, uint16_t colour))
PENDING_FN(void, Nvd_TexQuad, (const NvCorners corners, const NvImage* image, int32_t flip))

// --- Sprite commands, planes, pictures and sights --------------------------------------------
PENDING_FN(int32_t, Nvc_RunCommandList,
           (const void* list, const void* colourTableBase, uint16_t fadeBase, uint16_t fadeFactor, int32_t spriteDetail,
            const NvImage* preparedTextures))
PENDING_FN(void, Nvbg_DrawPlane1, (int32_t width, int32_t height, uint16_t strength))
PENDING_FN(void, Nvbg_DrawPlane2, (int32_t width, int32_t height, uint16_t strength))
PENDING_FN(void, Nvbg_DrawPlane3, (int32_t width, int32_t height, uint16_t strength))
PENDING_FN(void, Nvbg_DrawRotationPlane, (int32_t width, int32_t height, uint16_t strength, int32_t detail))
PENDING(Nvbg_DrawPictures)
PENDING_FN(void, Nvbg_DrawSight, (int32_t x, int32_t y, int32_t player, int32_t width, int32_t height))

// --- Screen pictures (this build shows them as cell planes) ------------------------------------------
PENDING_FN(void, Dd_LoadPictureA, (const uint8_t* image, uint32_t first, uint32_t count))
PENDING_FN(void, Dd_LoadPictureB, (const uint8_t* image, uint32_t first, uint32_t count))
uint16_t g_PictureSelect = 0;

}  // namespace lorv
