// What the platform and display side uses of the light-gun game: its routines and
// words, declared here as the platform relies on them and defined by the game. (The
// game's own descriptions call some of these words by other names: the opening-movie
// flag is its movie-turn flag, the screen filter its display tint, the mirror option
// its mirror mode.)
#pragma once

#include <cstdint>

namespace lorv {

// --- Routines -------------------------------------------------------------------------
// One step of the system-mode machine; called once per game step.
void Sys_Dispatch();
// Clears the screen filter and the pause latch, then runs the reset handler of the
// current system mode (Alt+F2, every start and end of netplay).
void Sys_SoftReset();
// Clears the 44-byte game record.
void Plr_ResetGameRecord();
// Resets the file reader, then opens the CD-audio device.
void Ldr_Init();
// Reads Lorv.dat into the live settings image and applies it.
void Sav_LoadAtBoot();
// Writes the live settings image to Lorv.dat (nothing while netplay runs).
void Sav_Write();
// Puts the live settings aside when netplay starts / applies them again when it ends.
void Sav_KeepForNetplay();
void Sav_RestoreAfterNetplay();
// Ends the opening movie (or only forgets that it was stopped by deactivation).
void Avi_StopOpening();
// Reads a whole data file into a destination: from the data folder, or from a full
// path (on the game CD).
void Ldr_ReadDataFile(const char* fileName, void* destination);
void Ldr_ReadFileAt(const char* fullPath, void* destination);

// --- Words ------------------------------------------------------------------------------
extern uint16_t g_SystemMode;
extern uint16_t g_GameMode;
extern uint16_t g_NextGameMode;
extern uint16_t g_SavedSystemMode;  // the mode taken after the boot load list
extern uint32_t g_PlayFrames;       // the game's frame word
extern int8_t g_PauseLatch;         // the saved game mode while paused, 0 otherwise
extern uint8_t g_OpeningMovieFlag;
extern uint32_t g_RandomSeed;
extern uint16_t g_ScreenFilter;     // 0 none, 1 darken, 2 red tint (16-bit output only)
extern uint16_t g_LogoPictureFlag;  // logo screens: not 0 = show the current picture
extern uint8_t g_MirrorOption;      // non-zero while the mirror option is on
// What the loaders last read, recorded for the reloads after a colour-depth change:
// the texture set (0-12), the scroll index and the sky index.
extern int32_t g_TextureSetIndex;
extern int32_t g_ScrollSetIndex;
extern int32_t g_SkySetIndex;

// The game's statistics record; the platform only links the player records to it.
struct PlayerStats;
extern PlayerStats g_PlayerStats;

}  // namespace lorv
