// Routines of the NV1 build whose owners are not built yet, declared as their owners
// name them (the drawing primitives and renderers, the wave-device sound, the movie
// and CD routines of this build).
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

// --- Wave-device sound --------------------------------------------------------------------------
int32_t Wout_Open(plat::win::HWND window);
void Wout_Close();
// The wave-out done message: the finished header (lParam) of the handle in wParam is
// unprepared and its data pointer cleared, which marks the handle idle.
void Wout_HeaderDone(plat::win::WPARAM handle, plat::win::LPARAM header);

// The services of lorvantis/front/services.h that this build's sound, music and movie
// routines provide (Wave_Play, Wave_Stop, Wave_StopAll, Wave_LoadStageSet,
// Music_PlayTrack, Music_Pause, Music_Replay, Music_Open, Avi_StartOpening,
// Avi_StopOpening) are declared there; pending.cpp gives them placeholders too.

// --- Movie and CD music of this build -----------------------------------------------------------
extern int32_t g_MoviePaused;  // 1 after Avi_PauseMovie; the next stop request only clears it
void Avi_PauseMovie();
int32_t Avi_Play(plat::win::HWND window, int32_t flag);
int32_t Avi_Close(plat::win::HWND window);
void Avi_CenterMovieWindow(plat::win::HWND window, int32_t width, int32_t height);
int32_t Music_Close();
void Music_PauseKeepTimer();
void Music_PlayCurrent();

}  // namespace lorv
