// Match states 8-13 and the round-end step: who took the round and how, the
// win counts and the match-over decision, the announcement, the replay of the
// round's last seconds, the round-end pause with the winners' motions, and what
// follows (next round, final round, next stage, versus record, continue, end).
#include "arena/flow/match.h"

#include "arena/data/save.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/planes/text_cells.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/record.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/dan.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/hud.h"
#include "arena/flow/match_internal.h"
#include "arena/flow/replay.h"
#include "arena/flow/screen.h"
#include "arena/flow/team_match.h"
#include "arena/judge/round_end.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"

namespace arena {

// Judges a finished round, announces it, replays its last frames and picks what comes next.
// SUB_MODE carries the sequence: Match_Judge scores and announces, Match_JudgeWait lets recording
// run on, Match_ReplayDecide files the recording in the stage's header, Match_ReplayPlay shows it,
// and Match_RoundResult with Match_RoundEndWait holds the result. Draws and time-ups bypass the
// replay. The paths meet in Match_RoundEndStep, which reads g_RoundWins and the match-over and
// final-round bits to start another round, another stage, or leave the match. Those bits and
// g_RoundWinner must therefore be settled in Match_Judge.
const uint8_t VersusSlotTable[9] = {0, 5, 4, 3, 7, 6, 2, 1, 8};

namespace {

constexpr uint32_t kPcClearedByte = kSaveFlag229;
constexpr const char kJudgeError[] = "JUDGE ERROR";

void request(uint32_t effect) {
  Cpu.r[4] = 1;
  Cpu.r[5] = 0;
  Cpu.r[6] = effect;
  Cpu.r[7] = 1;
  Sreq_Request();
}

bool matchOver() { return (g_GameState & wram::kGameStateMatchOver) != 0; }
bool finalRound() { return (g_GameState & wram::kGameStateFinalRound) != 0; }
bool twoPlayers() { return g_PlayKind == 3; }

void clearCaption() {
  Cpu.t = 0;
  Hud_ClearMessage();
}

void saveCaption(int row) {
  Cpu.r[4] = MatchCaptionCell(row);
  Cpu.r[5] = static_cast<uint32_t>(row);
  Cpu.r[6] = 0;
  Screen_SaveBlockArgs();
}

// Side S (1 or 2) takes the round.
void takeRound(int side) {
  const uint32_t s = static_cast<uint32_t>(side - 1);
  g_RoundOutcome = static_cast<int8_t>(side);
  g_RoundWinner = static_cast<int8_t>(side);
  g_RoundWins[s] = static_cast<int8_t>(g_RoundWins[s] + 1);
  g_HudWins[s] = g_RoundWins[s];
  // The loser's HUD count goes to 0 while g_RoundWins keeps the real one: at 1-1, a win for side 2
  // gives g_RoundWins 1-2 but g_HudWins 0-2.
  g_HudWins[1 - s] = 0;
  if (g_RoundWins[s] >= g_RoundsToWin) g_GameState |= wram::kGameStateMatchOver;
}

// The newly pressed word (active high) of the pad that may skip the replay and
// the round end: the round winner's in two-player play, else the player's.
uint16_t skippingPad(bool teamRule) {
  int pad;
  if (g_PlayKind == 3) {
    pad = g_RoundWinner == 2 ? 1 : 0;
  } else {
    pad = g_PlayKind == 2 ? 1 : 0;
  }
  uint32_t words[2] = {PadState[0].pressed, PadState[1].pressed};
  if (teamRule && g_PcSubMode == 3 && TeamMatch.phase == 1) {
    // With flag 0 clear, both entries hold pad 0's word, so pad 0 decides whichever index is
    // picked. With flag 1 alone clear, pad 1 decides.
    if (g_ComputerFlags[0] == 0) words[1] = words[0];
    if (g_ComputerFlags[1] == 0) pad = 1;
  }
  return static_cast<uint16_t>(~words[pad]);
}

int32_t lifeOf(int player) { return FS32(FighterOf(player), fgt::kLife); }
int32_t characterOf(int player) { return FS16(FighterOf(player), fgt::kCharacter); }

// A character outside 0-8 takes the table's entry 0, which keeps the save record's index in range.
uint8_t slotOf(int32_t character) { return VersusSlotTable[character >= 0 && character < 9 ? character : 0]; }

void countVersusMatch() {
  uint8_t* record = SaveRecord();
  uint32_t at;
  if (g_RoundWinner == 1) {
    // A 9 by 9 table of 16-bit counters, the winner's slot as row and the loser's as column.
    // Character 1 (slot 5) beating character 2 (slot 4) counts in cell 9 * 5 + 4 = 49, 98 bytes
    // into the table.
    at = kVersusWinsP1 + 2 * (9u * slotOf(characterOf(0)) + slotOf(characterOf(1)));
  } else {
    at = kVersusWinsP2 + 2 * (9u * slotOf(characterOf(1)) + slotOf(characterOf(0)));
  }
  Wr16(record + at, static_cast<uint16_t>(Rd16(record + at) + 1));
}

}  // namespace

uint32_t MatchCaptionCell(int row) {
  const CellPatternRow p = Screen_PatternRow(row);
  // Centres the block on 40 columns: a width of 20 starts at column 10. A width outside 1-40
  // counts as 40 and starts at column 0.
  const int width = p.width > 0 && p.width <= 40 ? p.width : 40;
  return TextCell(row == 68 ? 12 : 10, (40 - width) / 2);
}

void Match_Judge() {
  g_SubModeTimer = 45;
  clearCaption();
  g_HudFlags &= ~kHudFightUp;
  g_HudFlags |= kHudJudged;
  bool decided = false;
  if (g_GameState & wram::kGameStateTimeUp) {
    g_RoundEndKind = 3;
    if (g_LifeGauge[1] < g_LifeGauge[0]) {
      takeRound(1);
      decided = true;
    } else if (g_LifeGauge[1] > g_LifeGauge[0]) {
      takeRound(2);
      decided = true;
    }
  } else {
    // Kind 1 is a knock-out, 2 a ring-out, 3 a time-up. A final round that didn't run out of time
    // counts as kind 1 even when both fighters have life left.
    g_RoundEndKind = (lifeOf(0) <= 0 || lifeOf(1) <= 0 || finalRound()) ? 1 : 2;
    // The bits name who is out, so the other side wins: 1 is player 1 out, 2 is player 2 out. With
    // 3 both are out and the round stays undecided.
    switch (g_OutBits) {
      case 1: takeRound(2); decided = true; break;
      case 2: takeRound(1); decided = true; break;
      case 3: break;
      default:
        Cpu.r[4] = TextCell(5, 2);
        Cpu.r[5] = Addr(kJudgeError);
        Txt_PrintString();
        break;
    }
  }
  if (!decided) {
    if (finalRound()) {
      // A final round is never drawn.
      if (g_LastWinnerSide == 2) {
        takeRound(2);
      } else if (g_LastWinnerSide == 1) {
        takeRound(1);
      } else {
        // With no earlier winner to favour, play kind 1 gives the round to side 2, any other kind
        // to side 1.
        takeRound(g_PlayKind == 1 ? 2 : 1);
      }
    } else {
      // A draw gives both sides a win. With two rounds needed, 1-0 becomes 2-1 and side 1 takes
      // the match, while 1-1 becomes 2-2, which leaves the match open for Match_RoundEndStep to
      // order a final round.
      g_RoundOutcome = 3;
      g_RoundWins[0] = static_cast<int8_t>(g_RoundWins[0] + 1);
      g_RoundWins[1] = static_cast<int8_t>(g_RoundWins[1] + 1);
      g_HudWins[0] = g_RoundWins[0];
      g_HudWins[1] = g_RoundWins[1];
      if (g_RoundWins[0] != g_RoundWins[1]) {
        if (g_RoundWins[0] >= g_RoundsToWin) {
          g_RoundWinner = 1;
          g_GameState |= wram::kGameStateMatchOver;
        } else if (g_RoundWins[1] >= g_RoundsToWin) {
          g_RoundWinner = 2;
          g_GameState |= wram::kGameStateMatchOver;
        } else {
          g_RoundWinner = 3;
        }
      }
    }
  }
  // The announcement.
  int row;
  // Tested before the end kind, so a time-up with equal gauges is announced as a draw.
  if (g_RoundOutcome == 3) {
    request(54);
    MatchCaption(kCaptionBig) = kBigDraw;
    row = 94;
  } else if (g_RoundEndKind == 2) {
    request(55);
    MatchCaption(kCaptionBig) = kBigRingOut;
    row = 98;
  } else if (g_RoundEndKind == 3) {
    request(53);
    MatchCaption(kCaptionBig) = kBigTimeOver;
    row = 99;
  } else {
    // The two conditions are opposites, so exactly one of the effects is requested.
    const bool bothHurt = lifeOf(0) < g_MaxLife[0] && lifeOf(1) < g_MaxLife[1];
    const bool perfect = lifeOf(0) >= g_MaxLife[0] || lifeOf(1) >= g_MaxLife[1];
    if (bothHurt) request(50);
    if (perfect) request(57);
    MatchCaption(kCaptionBig) = kBigKo;
    row = 95;
  }
  saveCaption(row);
  SUB_MODE = 9;
  Match_JudgeWait();
}

void Match_JudgeWait() {
  if (g_SubModeTimer <= 0) {
    // Recording has run on through the 45-frame wait, so the replay includes what followed the
    // decision.
    g_GameState &= ~wram::kGameStateRecording;
    Screen_LoadBlockArgs();
    Screen_EraseBlock();
    Screen_EraseBlockAt(MatchCaptionCell(68), 68);
    MatchCaption(kCaptionBig) = 0;
    SUB_MODE = 10;
  }
  Dan_JudgeFrame();
}

void Match_ReplayDecide() {
  g_FightActive = 0;
  uint8_t* header = Rpl_Header(g_StageNumber);
  const int stage = g_StageNumber >= 1 && g_StageNumber <= 9 ? g_StageNumber : 1;
  const int32_t ring = g_ReplayFrameCounts[stage - 1];
  // Fight time used plus the 45 frames of Match_JudgeWait; change this together with the timer in
  // Match_Judge. The 64-bit sum can't overflow.
  const int64_t recorded = static_cast<int64_t>(g_RuleTime) - g_RoundTimer + 45;
  int32_t first, count;
  if (recorded >= ring) {
    // Once the ring has wrapped, the next slot to write holds the oldest record. With a ring of
    // 90, 145 recorded frames leave the index at 55: play 90 frames from 55. After 75 frames
    // nothing has wrapped: play 75 from 0.
    first = g_ReplayFrameIndex;
    count = kReplayRing;
  } else {
    first = 0;
    count = g_ReplayFrameIndex;
  }
  if (header) {
    // Written even when no replay follows here, since the replay scene reads it later; a later
    // round on the same stage overwrites it.
    Wr32(header + 0, static_cast<uint32_t>(first));
    Wr32(header + 4, static_cast<uint32_t>(count));
  }
  g_SubModeTimer = count;
  g_ReplayFrameIndex = first;
  if (g_RoundOutcome == 3) {
    if (!matchOver()) {
      Match_RoundEndStep();
    } else {
      SUB_MODE = 12;
    }
    return;
  }
  if (g_RoundEndKind == 3) {
    SUB_MODE = 12;
    return;
  }
  g_GameState |= wram::kGameStatePlayback;
  Fgt_SetCharPointersBoth();
  StartTaskRow(7);
  StartTaskRow(8);
  SUB_MODE = 11;
  Match_ReplayPlay();
}

void Match_ReplayPlay() {
  const uint16_t pad = skippingPad(true);
  const uint16_t mask = static_cast<uint16_t>(PickByAltFlag(0x900, 0x800));
  if ((pad & mask) && g_SubModeTimer > 0) {
    g_SubModeTimer = 1;
    if (!matchOver()) {
      g_GameState &= ~wram::kGameStatePlayback;
      Match_RoundEndStep();
      return;
    }
    const uint8_t* header = Rpl_Header(g_StageNumber);
    const int32_t first = header ? RdS32(header) : 0;
    const int32_t count = header ? RdS32(header + 4) : 0;
    // A skip at match end jumps to the last recorded frame, so the fighters stand in their final
    // pose. In a full ring that is the slot before the first: 54 for 55, and 89 for 0.
    if (count == kReplayRing) {
      g_ReplayFrameIndex = first - 1 < 0 ? kReplayRing - 1 : first - 1;
    } else {
      g_ReplayFrameIndex = count - 1;
    }
  }
  // Bit 2 of the timer blinks the caption, four frames on and four off.
  MatchCaption(kCaptionBig) = (g_SubModeTimer & 4) ? kBigReplay : 0;
  if (g_SubModeTimer <= 0) {
    MatchCaption(kCaptionBig) = 0;
    g_GameState &= ~wram::kGameStatePlayback;
    SUB_MODE = 12;
  }
}

void Match_RoundResult() {
  StopTaskRow(7);
  StopTaskRow(8);
  g_FightActive = 0;
  g_CameraRoundEnd[0] = g_RoundWinner;
  g_RoundResult = g_RoundWinner;
  if (g_RoundWinner == 3) {
    Match_RoundEndStep();
    return;
  }
  g_SubModeTimer = 180;
  if (matchOver() && !twoPlayers() && g_RoundWinner != g_PlayKind) {
    // Exclusive-or with 3 swaps sides 1 and 2, so a lost match stores the losing player's side.
    g_RoundResult = static_cast<int8_t>(g_RoundWinner ^ 3);
    g_SubModeTimer = 90;
  }
  request(9);
  if (!matchOver()) {
    Screen_LoadBlockArgs();
    Screen_TransferAndDrawBlock();
  } else {
    g_HudFlags &= ~(kHudFightRunning | kHudMarkers);
    Cpu.r[4] = static_cast<uint32_t>(-1);
    Hud_SetTimeDisplay();
    if (twoPlayers() || g_RoundWinner == g_PlayKind) {
      Glue_CdPlay(3, 3, 0);
      MatchCaption(kCaptionBig) = kBigWinner;
      saveCaption(100);
    } else {
      Glue_CdPlay(4, 4, 0);
      MatchCaption(kCaptionBig) = kBigYouLose;
      saveCaption(101);
    }
  }
  SUB_MODE = 13;
  Match_RoundEndWait();
}

void Match_RoundEndWait() {
  const uint16_t pad = skippingPad(false);
  const uint16_t mask = static_cast<uint16_t>(PickByAltFlag(0x900, 0x800));
  if (pad & mask) {
    Match_RoundEndStep();
    return;
  }
  Judge_QueueRoundEndMotions();
  if (g_SubModeTimer <= 0) Match_RoundEndStep();
}

void Match_RoundEndStep() {
  const int8_t w1 = g_RoundWins[0], w2 = g_RoundWins[1];
  if (w1 != w2) {
    if (!matchOver()) {
      Match_NextRound();
      return;
    }
  } else if (w1 < g_RoundsToWin) {
    Match_NextRound();
    return;
  } else if (!finalRound()) {
    // Both have the rounds they need: the deciding final round.
    g_GameState |= wram::kGameStateFinalRound;
    // Taking one win back leaves both sides one short: with two needed, 2-2 becomes 1-1 and the
    // final round's winner reaches 2.
    g_RoundWins[0] = static_cast<int8_t>(w1 - 1);
    g_RoundWins[1] = static_cast<int8_t>(w2 - 1);
    Match_NextRound();
    return;
  }
  if (twoPlayers()) {
    if (g_PcSubMode == 0) {
      countVersusMatch();
      Bup_Save();
    }
    if (g_RoundWinner == g_LastWinnerSide) {
      g_WinStreak = static_cast<int8_t>(g_WinStreak + 1);
    } else {
      g_LastWinnerSide = g_RoundWinner;
      g_WinStreak = 1;
    }
    if (g_PlayMode == 3) {
      Match_ReturnToSelect();
    } else {
      SUB_MODE = 14;
    }
    return;
  }
  bool courseOver = false;
  if (g_RoundWinner == g_PlayKind) {
    g_StageNumber = static_cast<int8_t>(g_StageNumber + 1);
    if (g_StageNumber <= 9) {
      // Match_BeginStage reloads g_PlayTime from this copy, so a stage that is begun again starts
      // from the time at which it was first reached.
      g_PlayTimeAtStage = g_PlayTime;
      Match_RestartFromLoad();
      return;
    }
    g_StageNumber = 9;
    g_PcClearedFlag = 1;
    SaveRecord()[kPcClearedByte] = 1;
    g_DanCourseCleared = 1;
    courseOver = true;
  } else if (g_StageNumber == 9) {
    courseOver = true;
  } else if (g_RuleContinue > 0) {
    SUB_MODE = 14;
  } else {
    MAIN_MODE = mainmode::kAfterMatch;
  }
  if (!courseOver) return;
  Match_ClearTaskList();
  Screen_SceneChange();
  MAIN_MODE = g_PlayMode == 2 ? 12 : 22;
}

void Match_RestartFromLoad() {
  Match_ClearTaskList();
  g_DisplayRequest.bits = 0x80000033;
  Game_ClearSceneTables();
  Draw_EndFrame();
  // Back to Match_BeginStage, with its loads and cleared win counts; Match_NextRound goes to state
  // 2 and keeps both.
  SUB_MODE = 0;
}

void Match_NextRound() {
  Sreq_StopEffects();
  Match_ClearTaskList();
  g_DisplayRequest.bits = 0x80000031;
  Game_ClearSceneTables();
  Draw_EndFrame();
  SUB_MODE = 2;
}

}  // namespace arena
