// Routines of the NV1 build whose owners are not built yet, declared as their owners
// name them (the drawing primitives and renderers of this build).
// pending.cpp defines each as a placeholder that reports "not built yet: <name>" and
// ends the program (platform/win/pending.h). Building an owner moves its declaration
// into the owner's header and removes its line here and in pending.cpp.
#pragma once

#include <cstdint>

#include "lorvantis/nv1/draw_types.h"
#include "platform/win/types.h"

namespace lorv {

// --- Drawing primitives ----------------------------------------------------------------------
void Nvd_ResetRasterMode();
void Nvd_SetRasterMode(int32_t mode, uint16_t colour);
void Nvd_ClearRect(int32_t width, int32_t height, uint16_t colour);
void Nvd_TexQuad(const NvCorners corners, const NvImage* image, int32_t flip);

// --- Sprite commands, planes, pictures and sights --------------------------------------------
int32_t Nvc_RunCommandList(const void* list, const void* colourTableBase, uint16_t fadeBase, uint16_t fadeFactor,
                           int32_t spriteDetail, const NvImage* preparedTextures);
void Nvbg_DrawPlane1(int32_t width, int32_t height, uint16_t strength);
void Nvbg_DrawPlane2(int32_t width, int32_t height, uint16_t strength);
void Nvbg_DrawPlane3(int32_t width, int32_t height, uint16_t strength);
void Nvbg_DrawRotationPlane(int32_t width, int32_t height, uint16_t strength, int32_t detail);
void Nvbg_DrawPictures();
void Nvbg_DrawSight(int32_t x, int32_t y, int32_t player, int32_t width, int32_t height);

// The services of lorvantis/front/services.h for pictures (Dd_LoadPictureA/B,
// g_PictureSelect) have placeholders in pending.cpp too.

}  // namespace lorv
