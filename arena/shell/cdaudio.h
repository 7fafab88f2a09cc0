// CD music of arena through the MCI device "cdaudio": the game asks for a music
// number (2-21, the [CD Audio] keys of kvpc.ini), which plays the CD track the
// settings give it from its start to its end, and again when it ends if it was
// asked to repeat. The device is opened and the table of contents read at
// start-up, kept open while plays succeed, opened again on demand after any
// failure, and closed at exit. Nothing about MCI is ever shown: failures go to the
// discarded debug trace and music stays silent until a later request finds the
// CD readable.
#pragma once

#include <cstdint>

#include "arena/machine/workram_map.h"
#include "platform/mm/mci.h"

namespace arena {

// MatchPausePlayer, the match's pause byte (WorkRam, kept by the match flow): a
// looping music of a match plays again while it is not 0, even with [Sound]
// CDRepeat off.
constexpr uint32_t kMatchPauseByte = wram::kPauseOwner;
constexpr int kCdMaxTracks = 99;

// --- Device state (for the run) -------------------------------------------------------
extern plat::mm::MCIDEVICEID g_CdDevice;
// Set only after a complete read of the table of contents; cleared by every MCI
// failure and by Cd_Close.
extern int32_t g_CdOpen;
extern int32_t g_CdTrackCount;  // at most 99
extern int32_t g_CdMusic;       // the current music number (0 when stopped)
extern int32_t g_CdRepeat;      // the current repeat flag (0 when stopped)
extern int32_t g_CdTrack;       // the current track
// For each track 1-99 the end of the track as a TMSF position: the track number
// and the minutes and seconds of its length (frames 0).
extern uint32_t CdTrackTable[kCdMaxTracks + 1];

// --- Operations -------------------------------------------------------------------------
// Opens the device and reads the table of contents; sets g_CdOpen when complete.
void Cd_ReadToc();
// 0 and the id stored, or -1: opens "cdaudio" and sets the TMSF time format.
int Cd_Open(plat::mm::MCIDEVICEID* device);
// Music 2-22 (22 has no track and fails); repeat non-zero asks for the end
// notification that Cd_Replay answers. The second argument is only traced.
void Cd_PlayMusic(int music, int musicAgain, int repeat);
// The window procedure's answer to a successful play notification.
void Cd_Replay();
// Forgets the current music and stops the device; 0, or the close's result after
// a failed stop.
int Cd_Stop();
void Cd_Close();
// r0 := 0: the drive-status poll never sees a drive condition.
void Cd_PollStatus();

// Test support: the state as at program start (an open device is forgotten).
void Cd_ResetForTests();

}  // namespace arena
