// Match states 0-7: the stage set-up with its loads, the round set-up, the round
// call, the ready caption, the fight start and the wait for the round's end;
// the round's task records, the reload of the ranking display and the stage
// animation phase.
#include "arena/flow/match.h"

#include <cstdio>

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/palette.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/control.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/record.h"
#include "arena/fighters/setup.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/dan.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/hud.h"
#include "arena/flow/match_internal.h"
#include "arena/flow/replay.h"
#include "arena/flow/screen.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/vblank.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/glue.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"
#include "arena/shell/state.h"

namespace arena {

namespace {

// Takes a match from the loading of a stage to the moment a round is decided. SUB_MODE steps
// through stage values, loads, round set-up, round call, ready caption and fight; several steps
// call the next one directly so that no frame is lost between them. A new stage enters at state 0,
// a further round at state 2 with the loaded data kept. Round set-up resets timer, life, ring and
// result before the fight starts recording, and Match_Fight leaves g_OutBits or the time-up bit
// for the judgement. The task-row helpers start and stop the tasks that run the round.
constexpr int kPlateRow = 102;
constexpr int32_t kStartX = 72090;  // 1.1 in 16.16

void restartTasks(bool withCamera) {
  g_FightActive = 0;
  // Row 9 is the replay recorder, so it is started afresh with the round.
  for (int row : {0, 2, 3, 4, 9, 10, 24}) StartTaskRow(row);
  if (withCamera) StartTaskRow(5);
  Cpu.r[14] = Addr(FighterOf(0));
  Ctl_PlaceP1();
  Cpu.r[14] = Addr(FighterOf(1));
  Ctl_PlaceP2();
  StartTaskRow(6);
  g_SceneStepByte = 0;
  StartTaskRow(7);
  StartTaskRow(8);
}

void placeFighter(int player, int32_t x, int32_t facing) {
  uint8_t* f = FighterOf(player);
  SetFS32(f, fgt::kPosX, x);
  SetFS32(f, fgt::kPosY, 0);
  SetFS32(f, fgt::kPosZ, 0);
  // Both facings get the same value, so no turn from the previous round is left in the saved one.
  SetFS32(f, fgt::kFacing, facing);
  SetFS32(f, fgt::kSavedFacing, facing);
}

void clearOutOfRound(int player) {
  uint8_t* f = FighterOf(player);
  SetF32(f, fgt::kOuterMask, 0);
  // Match_Fight ends the round on this bit; left over from the last round, it would end the new
  // one at once.
  ClearF32(f, fgt::kStatus, fgt::kSuKnockedOut);
}

void clearRoundResult() {
  g_RoundOutcome = 0;
  g_RoundEndKind = 0;
  g_RoundWinner = 0;
}

void request(uint32_t channel, uint32_t effect) {
  Cpu.r[4] = channel;
  Cpu.r[5] = 0;
  Cpu.r[6] = effect;
  Cpu.r[7] = 1;
  Sreq_Request();
}

// The loads of a stage, shared by the stage set-up and the ranking display's
// reload.
void loadStage(bool forRanking) {
  Ld_LayoutCommon();
  Ld_UpdateMotions();
  Ld_LayoutP1();
  Ld_LayoutP2();
  Ld_UpdateModels();
  Fdat_FetchLoadedCharP1();
  Fdat_FetchLoadedCharP2();
  // The ranking display needs the fighters' models and textures but not the F-data or stage
  // screen, so it leaves early.
  if (forRanking) {
    Cpu.r[14] = Addr(FighterOf(0));
    Fgt_LoadTextureP1();
    Cpu.r[14] = Addr(FighterOf(1));
    Fgt_LoadTextureP2();
    return;
  }
  Ld_LoadFDataBoth();
  Fdat_SelectCharTableP1();
  Fdat_SelectCharTableP2();
  Ld_UpdateTextures();
  Chr_SetupStage();
  Ld_LoadStageTexture(g_StageId);
  Screen_LoadStageScreen();
}

int32_t characterOf(int player) { return FS16(FighterOf(player), fgt::kCharacter); }
int32_t variantOf(int player) { return FS16(FighterOf(player), fgt::kColourVariant); }

}  // namespace

// --- Task rows -------------------------------------------------------------------------------------------

uint8_t* TaskRecordOfRow(int row) {
  if (row < 0 || row >= kTaskRowCount) return nullptr;
  // The handle holds the 32-bit address of the record, hence the second read. Rows outside the
  // table or without a handle give null, which start and stop ignore.
  uint8_t* handle = TaskCreationTable.rows[row].handle;
  return handle ? Ptr(Rd32(handle)) : nullptr;
}

void StartTaskRow(int row) {
  uint8_t* record = TaskRecordOfRow(row);
  if (!record) return;
  // The routine is set back to the table's entry before the record goes active, so a task that is
  // already running begins again from its first routine.
  Wr32(record + kTaskRoutine, RoutineWord(TaskCreationTable.rows[row].routine));
  Wr32(record + kTaskActive, 1);
}

void StopTaskRow(int row) {
  if (uint8_t* record = TaskRecordOfRow(row)) Wr32(record + kTaskActive, 0);
}

void Match_RestartRoundTasks() { restartTasks(true); }
void Match_RestartRoundTasksKeepCamera() { restartTasks(false); }

void Match_ClearTaskList() {
  g_FightActive = 0;
  // Row 5, which restartTasks starts only on request for the camera, isn't in this list and keeps
  // running.
  for (int row : {0, 2, 4, 9, 10, 24, 6, 7, 8, 11}) StopTaskRow(row);
  // The stage floor (row 3) starts with the round's tasks, so it ends with them:
  // left on, it would go on drawing the last scene's ring under the opening, the
  // title and every screen after the scene.
  StopTaskRow(3);
}

// --- The stage animation phase ------------------------------------------------------------------------------

void Match_ResetAnimPhase() {
  g_AnimTick = 0;
  StageCycleIndex = 0;
}

void Match_StepAnimPhase() {
  // The index moves on every fourth call and runs 0-9, so a full cycle takes 40 calls. After a
  // reset, calls 1-4 raise the tick to 4 and the fifth call makes the first step.
  if (g_AnimTick >= 4) {
    g_AnimTick = 0;
    StageCycleIndex = static_cast<uint8_t>(StageCycleIndex >= 9 ? 0 : StageCycleIndex + 1);
  }
  g_AnimTick += 1;
}

void Match_ResetStageCycle() { Match_ResetAnimPhase(); }
void Match_StepStageCycle() { Match_StepAnimPhase(); }

// --- States 0-7 -----------------------------------------------------------------------------------------------

void Match_BeginStage() {
  Sreq_StopEffects();
  g_SceneChangeRequest = 1;
  // Clears the match-over and final-round bits of the last match along with recording and
  // playback.
  g_GameState = 0;
  g_CameraRoundEnd[0] = 0;
  g_CameraRoundEnd[1] = 0;
  if (g_PlayKind == 3) {
    g_MaxLife[0] = g_RuleLife[0];
    g_MaxLifeCopy = g_RuleLife[0];
    g_MaxLife[1] = g_RuleLife[1];
    g_RoundsToWin = g_RuleRoundsToWin;
    g_VersusStageCounter = static_cast<uint8_t>(g_VersusStageCounter + 1);
    // Cycles through stages 1-8 and leaves out 9: counter 7 gives stage 8, counter 8 gives stage
    // 1. The byte's wrap from 255 to 0 keeps the order, as 256 is a multiple of 8.
    g_StageId = (g_VersusStageCounter % 8) + 1;
  } else {
    g_RoundsToWin = g_RuleRoundsToWin;
    for (uint32_t p = 0; p < 2; ++p) {
      const int32_t life = g_RuleLife[p];
      // Against the computer both sides get four fifths of the set life: 100 becomes 80. The
      // division rounds down, so 101 becomes 81.
      g_MaxLife[p] = life - life / 5;
    }
    g_MaxLifeCopy = g_MaxLife[0];
    if (g_StageNumber == 9) g_RoundsToWin = static_cast<int8_t>(g_RoundsToWin + 1);
    g_StageId = g_StageNumber;
    g_SelectResult[g_PlayKind == 1 ? 1u : 0u] = -1;
  }
  g_RoundNumber = 0;
  g_RoundWins[0] = 0;
  g_RoundWins[1] = 0;
  g_PlayTime = g_PlayTimeAtStage;
  Geo_SetStageLight();
  Geo_Reset3D();
  Hud_ResetSprites();
  Hud_ResetMarkers();
  SUB_MODE = 1;
  Match_LoadFighters();
}

void Match_LoadFighters() {
  g_DisplayRequest.bits = 0x40020400;
  Pad_Update();
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  Screen_TransferAndDrawAt(TextCell(23, 3), kPlateRow, 0);
  Sreq_SetSoundState2();
  // Characters and variants must be in the fighter records before characterOf and variantOf read
  // them for the slots and voice sets.
  Fgt_SetCharacterIds();
  Fgt_SetColourVariants();
  Ld_SetFighterSlots(characterOf(0), variantOf(0), characterOf(1), variantOf(1));
  Glue_EmptyHookA();
  Glue_EmptyHookB();
  Snd_SelectVoiceSet(characterOf(0), 0);
  Snd_SelectVoiceSet(characterOf(1), 1);
  loadStage(false);
  g_DisplayRequest.bits = 0x80000000;
  Pad_Update();
  Screen_EraseBlockAt(TextCell(23, 3), kPlateRow);
  SUB_MODE = 2;
  // Each stage has its own track: stage 1 plays 7, stage 9 plays 15.
  Cd_PlayMusic(g_StageId + 6, g_StageId + 6, 0);
}

void Match_ReloadForRanking() {
  Game_ClearSceneTables();
  Draw_EndFrame();
  Pad_Update();
  g_DisplayRequest.scaleX = 0x23333;
  g_DisplayRequest.bits = 0x80002031;
  Pad_Update();
  g_DisplayRequest.bits = 0x40000400;
  Pad_Update();
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  Screen_TransferAndDrawAt(TextCell(23, 3), kPlateRow, 0);
  Sreq_SetSoundState2();
  // The slots are forgotten first, then filled again from the characters still in the fighter
  // records; no new characters are chosen here.
  Ld_ForgetFighterSlots();
  Ld_SetFighterSlots(characterOf(0), variantOf(0), characterOf(1), variantOf(1));
  Glue_EmptyHookA();
  Glue_EmptyHookB();
  Snd_SelectVoiceSet(characterOf(0), 0);
  Snd_SelectVoiceSet(characterOf(1), 1);
  loadStage(true);
  g_DisplayRequest.bits = 0x80000000;
  Pad_Update();
  Screen_EraseBlockAt(TextCell(23, 3), kPlateRow);
  Chr_SetupStage();
  Screen_LoadStagePalettes();
}

void Match_RoundSetup() {
  g_RoundCallTick = 0;
  Sreq_EmptyHookE();
  Dan_RoundStart();
  g_RoundNumber = static_cast<int8_t>(g_RoundNumber + 1);
  g_SubModeTimer = 45;
  g_OutBits = 0;
  g_GameState &= ~wram::kGameStateTimeUp;
  g_CameraRoundEnd[0] = 0;
  g_CameraRoundEnd[1] = 0;
  clearRoundResult();
  g_RoundTimer = g_RuleTime;
  Match_RestartRoundTasks();
  // An ordinary round is called by its number (round 1's call sounds from the
  // round call's wait); the deciding round, fought on the small ring, is the
  // sudden death, with its caption and voice.
  const bool finalRound = (g_GameState & wram::kGameStateFinalRound) != 0;
  if (finalRound) {
    request(g_PlayKind == 3 ? 5 : 1, 51);
    MatchCaption(kCaptionBig) = kBigSuddenDeath;
  } else {
    // Has to come before the round's call, or it would cut off the effect just started.
    Sreq_StopEffects();
    if (g_RoundNumber != 1) Snd_PlayEffect(0, 0, 59, 0);
    Glue_EmptyHookC();
    MatchCaption(kCaptionSetNumber) = static_cast<uint32_t>(g_RoundNumber);
    MatchCaption(kCaptionSetOn) = 1;
  }
  if (g_PlayKind != 3) {
    MatchCaption(kCaptionRoundNumber) = static_cast<uint32_t>(g_StageNumber);
    MatchCaption(kCaptionRoundOn) = 1;
  }
  for (int p = 0; p < 2; ++p) {
    SetFS32(FighterOf(p), fgt::kLife, g_MaxLife[static_cast<uint32_t>(p)]);
    clearOutOfRound(p);
  }
  g_RingHalfSize = g_RuleRingHalfSize;
  // The final round's small ring takes precedence over stage 9's large one.
  if (finalRound) {
    g_RingHalfSize = 0x20000;
  } else if (g_StageNumber == 9) {
    g_RingHalfSize = 0x150000;
  }
  // Must follow the choice of ring above, since the header keeps this round's half-size for the
  // replay scene.
  Rpl_SetHeaderFighters(g_StageNumber);
  g_DisplayRequest.bits = 0x40010000;
  SUB_MODE = 3;
  ps_sd_skip_voice();
}

void ps_sd_skip_voice() {
  const bool finalRound = (g_GameState & wram::kGameStateFinalRound) != 0;
  if (g_RoundNumber == 1) {
    g_RoundCallTick += 1;
    if (g_RoundCallTick == 5 && !finalRound) Snd_PlayEffect(0, 0, 59, 0);
  }
  // The timer starts at 45, so this falls 14 frames into the call. It tests for exactly 31, so the
  // voice sounds once.
  if (g_SubModeTimer == 31 && !finalRound) {
    Snd_MapVoiceSlot(g_RoundNumber - 1);
    request(5, 61);
  }
  App_DebugPrint("ps_sd_skip_voice\n");
  if (g_SubModeTimer > 0) return;
  SUB_MODE = 4;
  // The fighters may have moved during the round call, so both are put back on their marks, player
  // 1 at negative x and player 2 at positive x.
  placeFighter(0, -kStartX, -0x4000);
  placeFighter(1, kStartX, 0x4000);
  clearOutOfRound(0);
  clearOutOfRound(1);
  clearRoundResult();
}

void Match_ReadyCall() {
  g_SubModeTimer = 20;
  MatchCaption(kCaptionBig) = kBigReady;
  request(1, 58);
  SUB_MODE = 5;
  ps_ready_disp();
}

void ps_ready_disp() {
  App_DebugPrint("ps_ready_disp\n");
  if (g_SubModeTimer > 0) return;
  MatchCaption(kCaptionSetOn) = 0;
  MatchCaption(kCaptionBig) = 0;
  Screen_EraseBlockAt(MatchCaptionCell(68), 68);
  SUB_MODE = 6;
}

void Match_FightStart() {
  g_CameraRoundCounter = (g_CameraRoundCounter + 1) % 8;
  g_FightActive = 1;
  g_GameState |= wram::kGameStateRecording;
  // Recording has to start at slot 0: for a round too short to fill the ring, Match_ReplayDecide
  // takes the index as the number of frames recorded.
  g_ReplayFrameIndex = 0;
  request(1, 60);
  clearOutOfRound(0);
  clearOutOfRound(1);
  clearRoundResult();
  g_HudFlags |= kHudFightRunning;
  SUB_MODE = 7;
  Match_Fight();
}

void Match_Fight() {
  bool ended = (g_GameState & wram::kGameStateTimeUp) != 0;
  // A time-up takes precedence: knock-outs are no longer collected, and Match_Judge compares the
  // life gauges instead.
  if (!ended) {
    // Both fighters are tested before the round ends, so two knock-outs in the same frame give 3,
    // a double, instead of favouring one side.
    if (TestF32(FighterOf(1), fgt::kStatus, fgt::kSuKnockedOut)) g_OutBits |= 2;
    if (TestF32(FighterOf(0), fgt::kStatus, fgt::kSuKnockedOut)) g_OutBits |= 1;
    ended = g_OutBits != 0;
  }
  if (ended) {
    g_HudFlags &= ~kHudFightRunning;
    SUB_MODE = 8;
    return;
  }
  Dan_JudgeFrame();
}

}  // namespace arena
