// The opening movie and the CD music of the NV1 build. The movie ("open320.avi",
// MCI alias "movie") plays in a child window of the game window, centred in its client
// area at 320 x 200 or 640 x 400 by the movie-size menu; the display mode is never
// changed for it. The CD music plays tracks through MCI "cdaudio"; a looping track
// (mode 15) restarts on window timer 1 about two seconds before its end. Every music
// call re-arms the NV1 frame deadline, because MCI calls may take long.
#pragma once

#include <cstdint>

#include "platform/mm/mci.h"
#include "platform/win/types.h"

namespace lorv {

constexpr const char* kNvMovieAlias = "movie";
constexpr const char* kNvMovieFile = "open320.avi";
constexpr plat::win::UINT_PTR kNvMusicTimer = 1;
constexpr plat::win::UINT_PTR kNvMovieTimer = 3;
constexpr plat::win::UINT kNvMovieTimerMs = 5;
constexpr int16_t kNvMusicLoop = 15;
constexpr uint32_t kNvMusicLoopLeadMs = 2000;

extern int32_t g_MoviePaused;  // 1 after Avi_PauseMovie; the next stop request only clears it
extern plat::mm::MCIDEVICEID g_NvMovieDevice;
extern plat::win::HWND g_NvMovieWindow;
extern int32_t g_CdOpen;
extern plat::mm::MCIDEVICEID g_CdDevice;
extern uint8_t g_CdTrack;
extern uint16_t g_CdLoopTimer;

// --- Movie --------------------------------------------------------------------------------
// Opens the file under the alias "movie" as a hidden child of the window; 0 or the MCI error.
int32_t Avi_Open(plat::win::HWND window, const char* path);
// Plays from the current position with the end notified to the window; 0 or the MCI error.
int32_t Avi_Play(plat::win::HWND window, int32_t flag);
// Stops and closes the movie when "movie" still names it; 0 or the MCI error.
int32_t Avi_Close(plat::win::HWND window);
// Stops (with wait) and remembers that this stop was a pause.
void Avi_PauseMovie();
// Places the movie window in the window's client area (centred when it fits, or when
// the client area is below 640 x 480; else at 0, 0) and repaints it.
void Avi_CenterMovieWindow(plat::win::HWND window, int32_t width, int32_t height);

// --- CD music -------------------------------------------------------------------------------
// Music_Open, Music_PlayTrack are services of the game (lorvantis/front/services.h); the
// game's Music_Pause is Music_PauseAndKillTimer and its Music_Replay is Music_Resume.
void Music_PauseKeepTimer();
void Music_PauseAndKillTimer();
void Music_Resume();
void Music_PlayCurrent();
int32_t Music_Close();

}  // namespace lorv
