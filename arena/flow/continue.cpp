// Match states 14-17 and the return to the select screen: the continue
// countdown after a lost match, the entry of a challenger who presses Start
// during a single-player fight, and the way back to the select (or to the text
// select menu from versus mode).
#include "arena/flow/match.h"

#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/hud.h"
#include "arena/flow/match_internal.h"
#include "arena/flow/screen.h"
#include "arena/judge/round_end.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"

namespace arena {

namespace {

// Runs the match states that follow a lost match or a challenger's Start, up to the hand-over to
// the select screen. Each set-up function loads g_SubModeTimer and SUB_MODE, then calls its state
// function directly, so the state's first pass falls in the same frame. The states learn from the
// timer's sign that time is up and do not step it frame by frame themselves. g_PlayKind serves as
// a bit set of the sides played by people: 1, 2, or 3 for both.
constexpr uint16_t kStart = 0x0800;
constexpr uint16_t kFightButtons[3] = {0x0100, 0x0200, 0x0400};

void request(uint32_t effect) {
  Cpu.r[4] = 1;
  Cpu.r[5] = 0;
  Cpu.r[6] = effect;
  Cpu.r[7] = 1;
  Sreq_Request();
}

void clearCaption() {
  Cpu.t = 0;
  Hud_ClearMessage();
}

// Newly pressed (active high) on a player's pad; 0 for no player.
uint16_t newlyPressed(int player) {
  if (player < 0) return 0;
  return static_cast<uint16_t>(~PadState[player].pressed);
}

bool held(int player, uint16_t mask) { return (~PadState[player].current & mask) != 0; }

int countFightButtons(uint16_t presses) {
  int n = 0;
  for (uint16_t b : kFightButtons) n += (presses & b) ? 1 : 0;
  return n;
}

}  // namespace

void Match_ContinueSetup() {
  Sreq_EmptyHookA();
  Glue_CdPlay(5, 5, 0);
  clearCaption();
  g_HudFlags &= ~kHudFightUp;
  g_HudFlags |= kHudContinueShown;
  Screen_RunTransfer(PickByAltFlag(3, 5));
  Screen_RunTransfer(7);
  if (g_PlayKind != 3) {
    MatchCaption(kCaptionContinuePlace) = 1;
  } else {
    MatchCaption(kCaptionContinuePlace) = g_RoundWinner == 1 ? 3 : 2;
  }
  // 329 / 30 gives 10, so the count opens at 10 and each digit lasts 30 timer steps.
  g_SubModeTimer = 329;
  SUB_MODE = 15;
  Match_ContinueCountdown();
}

void Match_ContinueCountdown() {
  // Integer division truncates toward zero, so 29 down to -1 all give 0 and only the timer's sign
  // tells the end.
  int32_t digit = g_SubModeTimer / 30;
  int loser, winner;
  if (g_PlayKind != 3) {
    loser = g_PlayKind == 2 ? 1 : 0;
    winner = -1;
  } else {
    winner = g_RoundWinner == 2 ? 1 : 0;
    loser = 1 - winner;
  }
  const uint16_t lost = newlyPressed(loser);
  const uint16_t won = newlyPressed(winner);
  if (lost & kStart) {
    Match_ReturnToSelect();
    return;
  }
  int n = countFightButtons(lost);
  bool over = false;
  // The loser's three fight buttons in one frame give up at once, even at 7 or more, where fewer
  // presses are ignored.
  if (n == 3) {
    over = true;
  } else {
    if (digit >= 7) n = 0;
    n += countFightButtons(won);
    if (n == 3) {
      over = true;
    } else if (n > 0) {
      if (digit <= 0) {
        over = true;
      } else {
        // Each button pressed drops the count by one, not below 0, and gives the new digit its
        // full time: timer 200 shows 6, one press makes it 5 and the timer 179.
        digit -= n < digit ? n : digit;
        g_SubModeTimer = 30 * digit + 29;
      }
    }
  }
  if (over) g_SubModeTimer = -1;
  MatchCaption(kCaptionContinueCount) = static_cast<uint32_t>(digit);
  Judge_QueueRoundEndMotions();
  if (g_SubModeTimer >= 0) return;
  if (g_RuleAutoContinue) {
    Match_ReturnToSelect();
    return;
  }
  clearCaption();
  g_HudFlags &= ~kHudContinueShown;
  if (g_PlayKind != 3) {
    MatchCaption(kCaptionContinuePlace) = 0;
    MAIN_MODE = mainmode::kAfterMatch;
    return;
  }
  // Two players: the winner goes on alone against the computer.
  if (g_RoundWinner == 1) {
    g_PlayKind = 1;
    g_ComputerFlags[1] = 1;
  } else {
    g_PlayKind = 2;
    g_ComputerFlags[0] = 1;
  }
  Match_RestartFromLoad();
}

void Match_ChallengerSetup() {
  Cd_PlayMusic(6, 6, 1);
  request(11);
  request(13);
  MatchCaption(kCaptionSetOn) = 0;
  MatchCaption(kCaptionBig) = 0;
  Screen_RunTransfer(93);
  g_HudFlags &= ~(kHudFightUp | kHudFightRunning);
  clearCaption();
  g_SubModeTimer = 30;
  g_LastWinnerSide = g_PlayKind;
  SUB_MODE = 17;
  Match_ChallengerWait();
}

void Match_ChallengerWait() {
  // Bit 2 of the timer blinks the caption: hidden at 30 to 28, shown at 27 to 24. At -1 the bit is
  // set, so the caption is off on leaving.
  MatchCaption(kCaptionBig) = (g_SubModeTimer & 4) ? 0 : kBigChallenger;
  if (g_SubModeTimer >= 0) return;
  Match_ClearTaskList();
  // Drops the selection of the side nobody played. It must come before g_PlayKind becomes 3, or
  // the index would be 0 for either side.
  g_SelectResult[g_PlayKind == 1 ? 1u : 0u] = -1;
  g_SelAfterMatch = 0;
  g_SelJoined |= 3;
  g_PlayKind = 3;
  MAIN_MODE = mainmode::kSelectEnter;
  g_HudFlags = 0;
  g_SelFinished = -1;
  g_DisplayRequest.bits = 0x80000033;
}

void Match_ReturnToSelect() {
  Cd_PlayMusic(6, 6, 1);
  request(11);
  request(13);
  Match_ClearTaskList();
  g_SelAfterMatch = 1;
  g_SelJoined = g_PlayKind;
  if (g_PlayKind != 3) {
    g_PlayTimeAtStage = g_PlayTime;
    g_SelectResult[g_PlayKind == 1 ? 1u : 0u] = -1;
  } else if (g_PlayMode == 3) {
    g_SelAfterMatch = 0;
  }
  g_HudFlags = 0;
  g_SelFinished = -1;
  if (g_PlayMode == 3 && g_PcSubMode == 0 &&
      (held(0, kMenuConditionButtons) || held(1, kMenuConditionButtons))) {
    g_DisplayRequest.bits = 0x80000031;
    MAIN_MODE = mainmode::kMenuEnter;
    return;
  }
  Screen_SceneChange();
  Screen_SceneChange();
  // In this case MAIN_MODE stays as it is and only the sub-state restarts at 0.
  if (g_AttractAlternation > 0 && g_PlayMode != 3 && g_PlayKind != 3) {
    SUB_MODE = 0;
  } else {
    MAIN_MODE = mainmode::kSelectEnter;
  }
}

}  // namespace arena
