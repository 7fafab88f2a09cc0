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

// --- Wave-device sound --------------------------------------------------------------------------
PENDING_FN(int32_t, Wout_Open, (plat::win::HWND window))
PENDING(Wout_Close)
PENDING_FN(void, Wave_Play, (int32_t slot))
PENDING_FN(void, Wave_Stop, (int32_t slot))
PENDING(Wave_StopAll)
PENDING_FN(int32_t, Wave_LoadStageSet, (int32_t set))
PENDING_FN(void, Wout_HeaderDone, (plat::win::WPARAM handle, plat::win::LPARAM header))

// --- Screen pictures (this build shows them as cell planes) ------------------------------------------
PENDING_FN(void, Dd_LoadPictureA, (const uint8_t* image, uint32_t first, uint32_t count))
PENDING_FN(void, Dd_LoadPictureB, (const uint8_t* image, uint32_t first, uint32_t count))
uint16_t g_PictureSelect = 0;

// --- Movie and CD music of this build -----------------------------------------------------------
int32_t g_MoviePaused = 0;
PENDING(Avi_PauseMovie)
PENDING_FN(int32_t, Avi_Play, (plat::win::HWND window, int32_t flag))
PENDING_FN(int32_t, Avi_Close, (plat::win::HWND window))
PENDING_FN(void, Avi_CenterMovieWindow, (plat::win::HWND window, int32_t width, int32_t height))
PENDING_FN(int32_t, Music_Close, ())
PENDING(Music_PauseKeepTimer)
PENDING(Music_PlayCurrent)
PENDING_FN(int32_t, Music_PlayTrack, (uint8_t track, int16_t mode))
PENDING_FN(int32_t, Music_Pause, ())
PENDING(Music_Replay)
PENDING(Music_Open)
PENDING(Avi_StartOpening)
PENDING(Avi_StopOpening)

}  // namespace lorv
