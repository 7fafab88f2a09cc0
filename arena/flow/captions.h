// The PC caption words through which the translated screens ask the
// high-resolution overlays (overlays.h) for their captions: the mode captions of
// the title and mode select, and the match captions. The flag words live with
// the display layer (g_PcModeCaptionFlags, g_PcMatchCaptionWords), which clears
// them all together when the translated code clears the plane memory; this
// header names their places.
#pragma once

#include <cstdint>

#include "arena/display/planes/scl.h"

namespace arena {

// --- ModeCaptions --------------------------------------------------------------------------------
// The four flags (cleared with the plane memory).
enum ModeCaptionFlag {
  kModeCaptionOn = 0,     // draw caption row g_ModeCaptionIndex
  kModeMenuOn = 1,        // draw the first five mode names
  kModeSixthEntryOn = 2,  // draw RANKING MODE
  kModeLegalLineOn = 3,   // the legal line at the bottom of the title
};
// Row of the caption table drawn while the caption is on (0 PRESS START BUTTON).
extern uint32_t g_ModeCaptionIndex;
// Entry k (1-6) is drawn in its highlighted picture while g_ModeHighlight[k] is
// set ([0] is not used).
extern uint32_t g_ModeHighlight[7];

inline uint32_t& ModeCaption(ModeCaptionFlag f) { return g_PcModeCaptionFlags[f]; }

// --- MatchCaptions -------------------------------------------------------------------------------
enum MatchCaptionWord {
  kCaptionRoundOn = 0,       // ROUND and the round number
  kCaptionRoundNumber = 1,   // 9 outside ranking mode shows BONUS STAGE
  kCaptionSetOn = 2,         // SET and the set number
  kCaptionSetNumber = 3,
  kCaptionContinuePlace = 4, // 1, 2, 3: CONTINUE? centre, left, right; 0 none
  kCaptionContinueCount = 5, // 0-9
  kCaptionBig = 6,           // 0 none, 1-13 the big captions
  kCaptionSide = 7,          // g_MatchCaptionSide: 1 / 2 press start on that side; 3 / 4 win streak
  kCaptionStreak = 8,        // g_StreakCount
  kCaptionPause = 9,         // 1 1P PAUSE, 2 2P PAUSE, 0 none
};
inline uint32_t& MatchCaption(MatchCaptionWord w) { return g_PcMatchCaptionWords[w]; }

// Big caption numbers.
enum BigCaption {
  kBigNone = 0,
  kBigReady = 1,
  kBigDraw = 2,
  kBigGameOver = 3,
  kBigKo = 4,
  kBigRingOut = 5,
  kBigYouLose = 6,
  kBigTimeOver = 7,
  kBigWinner = 8,
  kBigCongratulations = 9,
  kBigChallenger = 10,
  kBigFight = 11,
  kBigSuddenDeath = 12,
  kBigReplay = 13,
};

// Test support: the mode-caption index and highlights as at program start.
void Captions_ResetForTests();

}  // namespace arena
