// What the light-gun game uses of the build it runs in. The game sources are shared by
// both Lorvantis builds and include no build header: each build (lorvantis/ddraw for
// `patrol`, lorvantis/nv1 for `patrolnv`) defines these routines and words with the
// same names and types. A build with no use for one defines it as doing nothing.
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

// --- Pictures and the screen ------------------------------------------------------------
// A 640 x 480 8-bit BMP image drawn into picture surface A or B with its palette range.
void Dd_LoadPictureA(const uint8_t* image, uint32_t first, uint32_t count);
void Dd_LoadPictureB(const uint8_t* image, uint32_t first, uint32_t count);
// The picture surface the composition shows (0 A, 1 B).
extern uint16_t g_PictureSelect;
// Rebuilds the display in the mode now in force when it differs from the one given.
void Setup_ApplyDisplayMode(int32_t previousScreenHiRes, int32_t previousRenderHiRes, int32_t previousDepth);
// The just-loaded 16-bit background data converted to the screen's pixels in place.
void Soft_ConvertStageCells16();
void Soft_ConvertSky16();
void Soft_ConvertTextures16();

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
// The CD folder + "\native\lorv\" (common 0) or "\common\" + the file name; 0 ok, 1 no
// CD or no room.
int32_t Host_MakeCdPath(const char* fileName, char* out, int32_t common, uint32_t outSize);
// The frame driver's deadline restarts now (after a long file read).
void Frm_RestartDeadline();
// `patrolnv`: its display off, and the mouse cursor confined to its window (on) or
// freed; nothing in `patrol`.
void Nv_DisplayOff();
void Nv_ClipMouse(int32_t on);

}  // namespace lorv
