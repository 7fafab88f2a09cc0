// CD music and the opening movie of `patrol`: two thin layers over MCI. The CD-audio
// layer plays one audio track of the game CD at a time and, for looping music,
// restarts the track from window timer 1 shortly before its end; a failing command
// closes the device for the rest of the run. The movie layer opens an AVI file as a
// child window of the game window under the alias "movie", plays it with end
// notification (MM_MCINOTIFY to the game window) and closes it.
#pragma once

#include <cstdint>

#include "platform/mm/mci.h"
#include "platform/win/types.h"

namespace lorv {

// --- CD audio --------------------------------------------------------------------------
constexpr int16_t kMusicLoop = 15;          // the mode of looping music
constexpr uint32_t kMusicLoopLeadMs = 2000;  // a looping track restarts this long before its end
constexpr plat::win::UINT_PTR kMusicTimer = 1;

extern int32_t g_CdOpen;                     // 0 closed (or closed after an error)
extern plat::mm::MCIDEVICEID g_CdDevice;
extern uint16_t g_CdTrack;                   // the track playing (or last played)
extern int32_t g_CdLoopMs;                   // the loop period of the track
extern uint16_t g_CdTimer;                   // timer 1's id, 0 when not armed

// Opens the CD-audio device ("cdaudio") once; without one the game runs silent.
void Music_Open();
// Plays a track: once, or looping for mode 15. Returns 0 (not used).
int32_t Music_PlayTrack(uint8_t track, int16_t mode);
// Pauses the track (timer 1 stops); 0.
int32_t Music_Pause();
// Plays the current track again from its start and re-arms the loop.
void Music_Replay();
// Stops and closes the device; 0.
int32_t Music_Close();

// --- Movie -------------------------------------------------------------------------------
constexpr const char* kMovieAlias = "movie";
constexpr int32_t kMovieSmall = 7;  // 320 x 200
constexpr int32_t kMovieLarge = 8;  // 640 x 400, the size `patrol` uses

extern plat::mm::MCIDEVICEID g_MovieDevice;
extern plat::mm::MCIDEVICEID g_MovieAliasDevice;  // what "movie" named when it was opened
extern plat::win::HWND g_MovieWindow;
extern int32_t g_MovieSize;

// Opens the movie file in a hidden child window of `window`; 0 or the MCI error.
int32_t Avi_Open(plat::win::HWND window, const char* fileName);
// Plays the movie in its window on from where it stands, with end notification to
// `window`; waits for the end when `wait` is not 0. 0 or the MCI error.
int32_t Avi_Play(plat::win::HWND window, int16_t wait);
// Stops the movie (it plays on from there); the movie counts as stopped.
void Avi_Stop();
// Stops and closes the movie, only when "movie" still names the device this layer
// opened; 0 or the MCI error.
int32_t Avi_Close(plat::win::HWND window);
// The movie window at 0,40 in the movie size (320 x 200 or 640 x 400).
void Avi_FitWindow();
void Avi_MoveWindow(plat::win::HWND window, int32_t width, int32_t height);

}  // namespace lorv
