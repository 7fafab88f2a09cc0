// The replay scene: after the last stage of a course, the end of the last
// round fought on each stage is shown again, stage after stage (main modes 22
// and 23), while the next round's files are read in the background.
#include "arena/flow/replay.h"

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/planes/text_cells.h"
#include "arena/fighters/record.h"
#include "arena/fighters/setup.h"
#include "arena/flow/blocks.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/match.h"
#include "arena/flow/match_internal.h"
#include "arena/flow/overlays.h"
#include "arena/flow/screen.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/flow/ending.h"
#include "arena/shell/glue.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"

namespace arena {

// Plays back the recorded end of a round for stage after stage, from g_RuleStartStage up to 9.
// Rpl_SceneEnter loads the first pair of fighters and hands over to Rpl_SceneRun, which dispatches
// on SUB_MODE: caption (0), set-up (1), playback (2). Steps 0 and 1 call straight into the next
// step, so a stage is captioned, set up and begun within one call. The stage headers supply the
// characters, ring size, first frame and frame count. Below stage 9, set-up opens the next stage's
// files, and the end of playback completes and closes that read before SUB_MODE returns to 0.
const ReplayNameBlock ReplayNameBlocks[kReplayStages] = {
    {14, 7, 14}, {15, 7, 13}, {16, 14, 3}, {17, 2, 28}, {18, 2, 3}, {19, 15, 22}, {13, 11, 3}, {20, 6, 16}, {21, 7, 15},
};

namespace {

constexpr int kPlateRow = 102;
constexpr int kBigCharacterRow = 12;
constexpr uint16_t kPausePad = 0x0010;  // Z
constexpr uint16_t kStepPad = 0x0040;   // X

const char kBonusCaption[] = "REPLAY_BONUS_STAGE";
// Matches kBonusCaption in length, so that drawing it at the same cell covers the whole caption.
const char kClearCaption[] = "__________________";
const char kBlanks[] = "                  ";

// A null header reads as 0, so a stage outside 1-9 has no frames to play.
int32_t headerWord(int stage, uint32_t offset) {
  const uint8_t* h = Rpl_Header(stage);
  return h ? RdS32(h + offset) : 0;
}

// The characters and colour variants of a stage's header into both fighter
// records.
void fightersFromHeader(int stage, int32_t characters[2], int32_t variants[2]) {
  const uint8_t* h = Rpl_Header(stage);
  for (int p = 0; p < 2; ++p) {
    // The characters are signed 16-bit values at +8 and +10; with no header, the -1 decodes to
    // character 0 in the first colour.
    const int16_t value = h ? RdS16(h + 8 + 2 * static_cast<uint32_t>(p)) : -1;
    Rpl_DecodeCharacter(value, &characters[p], &variants[p]);
  }
}

void storeFighters(const int32_t characters[2], const int32_t variants[2]) {
  for (int p = 0; p < 2; ++p) {
    SetF16(FighterOf(p), fgt::kCharacter, static_cast<uint16_t>(characters[p]));
    SetF16(FighterOf(p), fgt::kColourVariant, static_cast<uint16_t>(variants[p]));
  }
}

// The pressed word is active low: a clear bit is a new press.
bool debugPressed(uint16_t mask) { return (~PadState[0].pressed & mask) != 0; }

void print(int row, int column, const char* text) {
  Cpu.r[4] = TextCell(row, column);
  Cpu.r[5] = Addr(text);
  Txt_PrintString();
}

// A header that no round wrote plays nothing.
int32_t framesToPlay(int stage) {
  const int32_t n = headerWord(stage, 4);
  return n < 0 ? 0 : n;
}
int32_t firstFrame(int stage) {
  // An index outside 0-89 would point past the ring, so playback then starts at record 0.
  const int32_t first = headerWord(stage, 0);
  return first < 0 || first >= kReplayRing ? 0 : first;
}

}  // namespace

void Rpl_SceneEnter() {
  g_DisplayRequest.bits = 0x20000;
  Ld_LoadSpriteTable();
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  Screen_TransferAndDrawAt(TextCell(23, 3), kPlateRow, 0);
  g_DisplayRequest.bits = 0x40000000;
  Pad_Update();
  g_StageNumber = g_RuleStartStage;
  // Recording takes precedence over playback, so a bit left set here would overwrite the rounds
  // about to be shown.
  g_GameState &= ~wram::kGameStateRecording;
  Sreq_SetSoundState1();
  g_StageId = g_StageNumber;
  int32_t characters[2], variants[2];
  fightersFromHeader(g_StageNumber, characters, variants);
  storeFighters(characters, variants);
  Ld_SetFighterSlots(characters[0], variants[0], characters[1], variants[1]);
  Ld_UpdateMotions();
  Ld_UpdateModels();
  Cpu.r[14] = Addr(FighterOf(0));
  Fgt_LoadTextureP1();
  Cpu.r[14] = Addr(FighterOf(1));
  Fgt_LoadTextureP2();
  Ld_LoadStageTexture(g_StageId);
  g_StageId = g_StageNumber;
  for (uint32_t b = 0x1A0; b < 0x1E0; ++b) ColorRam[b] = 0;
  g_DisplayRequest.bits = 0x80000000;
  Pad_Update();
  Screen_EraseBlockAt(TextCell(23, 3), kPlateRow);
  Screen_RunTransfer(kBigCharacterRow);
  g_DisplayRequest.bits = 0x40010000;
  MAIN_MODE = mainmode::kReplayScene;
  SUB_MODE = 0;
  Pcov_LoadCaptionFiles();
  Rpl_SceneRun();
}

void Rpl_SceneRun() {
  if (g_RuleDebug > 0) {
    // Bit 0 means paused, bit 1 a single step. X while paused turns the flags from 1 into 2, which
    // lets this call run; the next call finds bit 1 and turns 2 back into 1, so one press advances
    // one frame.
    if ((g_PauseFlags & 2u) || debugPressed(kPausePad)) {
      g_PauseFlags = (g_PauseFlags ^ 1u) & ~2u;
      print(26, 20, (g_PauseFlags & 1u) ? "PAUSE" : "     ");
    }
    if ((g_PauseFlags & 1u) && debugPressed(kStepPad)) g_PauseFlags = (g_PauseFlags | 2u) & ~1u;
  }
  if (g_PauseFlags & 1u) return;
  switch (SUB_MODE) {
    case 0: Rpl_RoundCaption(); break;
    case 1: Rpl_RoundSetup(); break;
    case 2: Rpl_RoundPlay(); break;
    default: break;
  }
}

void Rpl_RoundCaption() {
  g_StageId = g_StageNumber;
  Rpl_DrawRoundCaption();
  Screen_ClearColourRam400();
  Geo_Reset3D();
  SUB_MODE = 1;
  Rpl_RoundSetup();
}

void Rpl_DrawRoundCaption() {
  if (g_StageId != 9) return;
  Cpu.r[4] = TextCell(24, 4);
  Cpu.r[5] = Addr(kBonusCaption);
  Screen_DrawBigDigits();
}

void Rpl_ClearRoundCaption() {
  Cpu.r[4] = TextCell(24, 4);
  Cpu.r[5] = Addr(kClearCaption);
  Screen_DrawBigDigits();
}

void Rpl_StartMusic() { Snd_PlayCdMusic21(); }

void Rpl_RoundSetup() {
  g_CameraRoundEnd[0] = 0;
  g_CameraRoundEnd[1] = 0;
  Pad_Update();
  const int stage = g_StageNumber;
  int32_t characters[2], variants[2];
  fightersFromHeader(stage, characters, variants);
  storeFighters(characters, variants);
  Fdat_FetchLoadedCharP1();
  Fdat_FetchLoadedCharP2();
  Pad_Update();
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  // Read ahead: the single player's F-data on the bonus stage, the next stage's
  // fighters and stage before it.
  if (stage == 9) {
    Ld_OpenFData(g_PlayKind == 2 ? 1 : 0);
  } else {
    int32_t next[2], nextVariants[2];
    fightersFromHeader(stage + 1, next, nextVariants);
    // The loader's slots move on to the next pair after this stage's layout calls; the fighter
    // records keep the characters being shown.
    Ld_SetFighterSlots(next[0], nextVariants[0], next[1], nextVariants[1]);
    Ld_OpenReplaySet(g_StageId + 1);
  }
  // The block of the stage's name.
  const ReplayNameBlock& block = ReplayNameBlocks[(stage >= 1 && stage <= 9 ? stage : 1) - 1];
  Cpu.r[4] = TextCell(block.textRow, block.textColumn);
  Cpu.r[5] = static_cast<uint32_t>(block.row);
  Cpu.r[6] = 0;
  Screen_SaveBlockArgs();
  Match_RestartRoundTasks();
  // Match_RestartRoundTasks has just started row 24, so this stop has to follow it.
  StopTaskRow(15);
  StopTaskRow(24);
  g_FightActive = 0;
  // -1 marks a header without a recorded round; the ring then takes the default 0x70000.
  g_RingHalfSize = headerWord(stage, 12) == -1 ? 0x70000 : headerWord(stage, 12);
  g_SubModeTimer = framesToPlay(stage);
  g_ReplayFrameIndex = firstFrame(stage);
  g_GameState |= wram::kGameStatePlayback;
  // Later stages leave the music alone, so it isn't begun again at each stage change.
  if (stage == g_RuleStartStage) Rpl_StartMusic();
  SUB_MODE = 2;
  Rpl_RoundPlay();
}

void Rpl_RoundPlay() {
  if (g_SubModeTimer > 0) {
    // Renewed on each call while frames remain, because Rpl_ReloadAfterReplay clears the request
    // after one poll.
    g_ReplayReloadRequest = 2;
    return;
  }
  if (g_StageNumber + 1 != 10) {
    g_StageNumber = static_cast<int8_t>(g_StageNumber + 1);
    g_GameState &= ~wram::kGameStatePlayback;
    Game_ClearSceneTables();
    Draw_EndFrame();
    Pad_Update();
    Match_ClearTaskList();
    // The read that Rpl_RoundSetup opened is completed and closed here, before SUB_MODE 0 leads to
    // the set-up of the new stage.
    Ld_ReadReplaySet();
    Ld_CloseReplaySet();
    Screen_LoadBlockArgs();
    SUB_MODE = 0;
    return;
  }
  Draw_EndFrame();
  Ld_FinishFData(g_PlayKind == 2 ? 1 : 0);
  Fdat_SelectCharTableP1();
  Fdat_SelectCharTableP2();
  print(25, 13, kBlanks);
  // Same cell and pattern row as stage 9's entry in ReplayNameBlocks; change them together.
  Screen_EraseBlockAt(TextCell(7, 15), 21);
  Rpl_ClearRoundCaption();
  StopTaskRow(7);
  StopTaskRow(8);
  g_FightActive = 0;
  g_GameState &= ~wram::kGameStatePlayback;
  MAIN_MODE = mainmode::kAfterMatch;
  Pcov_FreeCaptionFiles();
}

void Rpl_ReloadAfterReplay() {
  const uint32_t request = g_ReplayReloadRequest;
  if (request == 2) {
    Ld_PollReadFData();
  } else if (request == 1) {
    End_PollLoad();
  }
  g_ReplayReloadRequest = 0;
}

}  // namespace arena
