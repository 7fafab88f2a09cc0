// What the light-gun game uses of the build it runs in. The game sources are shared by
// both Lorvantis builds and include no build header: each build (lorvantis/ddraw for
// `patrol`, lorvantis/nv1 for `patrolnv`) defines these routines and words with the
// same names and types, and fills the table of what their screens and shells do
// differently (g_BuildServices, at the end). `patrol` defines the sound effects in
// ddraw/sound.cpp, the CD music in ddraw/music.cpp, the opening movie in
// ddraw/movie.cpp and the shell words in ddraw/host.cpp; `patrolnv` the sound effects
// in nv1/wave.cpp, the music and the movie in nv1/media.cpp and the shell words in
// nv1/shell.cpp.
#pragma once

#include <cstdint>

#include "lorvantis/front/netplay.h"

namespace lorv {

// --- Sound effects ---------------------------------------------------------------------
// The 80 effect slots: play from the start (looping where the slot loops), stop one,
// stop all.
void Wave_Play(int32_t slot);
void Wave_Stop(int32_t slot);
void Wave_StopAll();
// The common wave list and the list of stage set 1-4; 1 loaded, 0 failed or no sound.
int32_t Wave_LoadStageSet(int32_t set);

// --- CD music ----------------------------------------------------------------------------
// Track n once (mode 1) or looping (mode 15); the pause that the game's "stop the CD
// music" means; the current track again (resume).
int32_t Music_PlayTrack(uint8_t track, int16_t mode);
int32_t Music_Pause();
void Music_Replay();
// Opens the CD-audio device once (the file reader's reset ends with it).
void Music_Open();

// --- The opening movie ----------------------------------------------------------------------
// Starts "open320.avi" (the display and sound give way to it; g_DisplayState 16), and
// ends it (g_DisplayState 32, display and sound back), or, when it was only stopped by
// the window's deactivation, just forgets that.
void Avi_StartOpening();
void Avi_StopOpening();

// --- Debug text ------------------------------------------------------------------------------
// The debug page: set up once before the message loop; the cursor at a column and row;
// a text with a value; a number. `patrol` has no debug page and ignores them.
void Dbg_PageInit();
void Dbg_Locate(int32_t column, int32_t row);
void Dbg_Print(const char* text, int32_t value);
void Dbg_PrintNumber(int32_t value);

// --- Shell words ----------------------------------------------------------------------------
extern int32_t g_DisplayState;    // 64 normal, 16 while the opening movie plays, 32 after it
extern int32_t g_InstallFromCd;   // 1: the large files and the movie come from the game CD
extern int32_t g_IniJapanese;     // LORV.INI chose Japanese
extern int32_t g_PauseRequest;    // raised by the window; taken by the game's pause test
extern uint32_t g_MousePosition;  // the mouse aim: x in bits 0-15, y in bits 16-31
// `patrolnv`: its Debug menu's free play (a continue costs no credit); 0 in `patrol`.
extern int32_t g_FreePlay;
// --- The build's screen and shell ----------------------------------------------------------
// What the builds' screens and shells do differently, by what it does. Each build
// defines g_BuildServices with its own routines (`patrol`: ddraw/screen.cpp,
// `patrolnv`: nv1/services.cpp) and leaves empty what it has no use for; a caller
// skips an empty entry.
struct BuildServices {
  // A 640 x 480 8-bit BMP image drawn into picture surface A or B with the palette
  // range first..first + count - 1, remembered for the surface.
  void (*loadPictureA)(const uint8_t* image, uint32_t first, uint32_t count);
  void (*loadPictureB)(const uint8_t* image, uint32_t first, uint32_t count);
  // Rebuilds the display in the mode now in force when it differs from the one given.
  void (*applyDisplayMode)(int32_t previousScreenHiRes, int32_t previousRenderHiRes, int32_t previousDepth);
  // The just-loaded 16-bit background data converted to the screen's pixels in place.
  void (*convertStageCells16)();
  void (*convertSky16)();
  void (*convertTextures16)();
  // The CD folder + "\native\lorv\" (common 0) or "\common\" + the file name; 0 ok, 1
  // no CD or no room (an empty entry: there is no CD).
  int32_t (*makeCdPath)(const char* fileName, char* out, int32_t common, uint32_t outSize);
  // The frame driver's deadline restarts now (after a long file read).
  void (*restartFrameDeadline)();
  // The display off, and the mouse cursor confined to the window (on) or freed.
  void (*displayOff)();
  void (*clipMouse)(int32_t on);
};
extern BuildServices g_BuildServices;

}  // namespace lorv
