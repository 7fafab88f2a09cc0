// Main modes 0, 8, 9 and 24.
#include "arena/flow/startup.h"

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/sprites.h"
#include "arena/fighters/record.h"
#include "arena/flow/blocks.h"
#include "arena/flow/dan.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/options.h"
#include "arena/flow/screen.h"
#include "arena/flow/select_cursor.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/flow/ranking.h"
#include "arena/flow/save_error.h"
#include "arena/shell/glue.h"
#include "arena/shell/state.h"

namespace arena {

int32_t g_LightMode = 0;
int32_t g_LightOn = 0;
int32_t g_LightCounter = 0;

namespace {

constexpr int kPlateRow = 102;

void startTask(uint32_t handle, Routine routine) {
  uint8_t* record = Ptr(Ram32(handle));
  if (!record) return;
  Wr32(record + kTaskRoutine, RoutineWord(routine));
  Wr32(record + kTaskActive, 1);
}

void stopTask(uint32_t handle) {
  if (uint8_t* record = Ptr(Ram32(handle))) Wr32(record + kTaskActive, 0);
}

// The 37 x 3 plate (the loading plate) at text-map row 23, column 3.
void drawPlate() { Screen_TransferAndDrawAt(TextCell(23, 3), kPlateRow, 0); }

void clearFirstColours() {
  for (int i = 0; i < 16; ++i) SetColourEntry(i, 0);
}

}  // namespace

void Geo_SetLightMode(int32_t mode) {
  g_LightMode = mode;
  if (mode == 1) g_LightOn = 1;
  g_LightCounter = 0;
}

void Mode_StartUp() {
  Ld_LoadSclPvx();
  Screen_LoadBasePalettes();
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  drawPlate();
  Ld_LoadRawJ();
  Ld_LoadCommonMotions();
  Sreq_ClearSoundState();
  Chr_LoadTextureTable();
  g_ReplayReloadRequest = 0;
  Rank_ClearEntryFlags();
  g_AttractAlternation = 0;
  Ld_ForgetFighterSlots();
  Geo_SetLightMode(2);
  g_SelectableCount = 8;
  Opt_SetDefaults();
  Opt_ApplyTables();
  // A save-memory failure does not come back from here: the record is made
  // anew, saved, and the game restarts with code 999 (the next pass runs this
  // mode again, and the save load then only clears its error kind).
  Bup_Load();
  if (g_BupErrorKind != 0) {
    g_BupErrorKind = 0;
    return;
  }
  // A save memory that cannot be written (the new record did not reach the
  // file) is told once on the save-error screen, which then turns saving off
  // for the run and starts the game again.
  const bool unwritable = g_BupUsable && !g_BupRestarted && Bup_Status(kSaveFileName) != 0;
  if (unwritable) g_BupErrorKind = kBupErrorNotUsable;
  MAIN_MODE = unwritable ? 18 : 1;
  Game_ClearSceneTables();
  startTask(kHandleRow1, Draw_FrameTask);
  clearFirstColours();
  g_DisplayRequest.bits = 0x40000000;
  // Frames are presented from here on, not only once the opening first runs: the
  // logo, the title and the attract before the first opening would otherwise be
  // stepped in a dark window, and a game started from that first title would be
  // played unseen.
  g_PresentEnabled = 1;
}

void Sel_Enter() {
  Ld_CloseSet();
  Screen_SceneChange();
  Ld_ForgetFighterSlots();
  Ld_LoadSelectData();
  Ld_ForgetFighterSlots();
  startTask(wram::kHandleRow12, Sel_P1TaskStart);
  startTask(wram::kHandleRow13, Sel_P2TaskStart);
  g_SelRunning = 1;
  Screen_LoadSelectScreenData();
  Chr_SelectMode8Tables();
  MAIN_MODE = mainmode::kSelect;
  g_DisplayRequest.scaleX = 0x23333;
  for (int p = 0; p < 2; ++p) Wr16(FighterOf(p) + fgt::kColourVariant, 0);
  g_DisplayRequest.bits = 0x00401800;
  for (uint32_t i = 0; i < 28; ++i) Wr32(PlaneMemory + 0x5A000 + 4 * i, 0);
  Screen_RunTransfer(PickByAltFlag(3, 5));
  Screen_RunTransfer(7);
  for (int i = 0; i < 16; ++i) SetColourEntry(1024 + i, kBasePalette1024[i]);
  g_HudFlags |= kHudContinueShown;
}

void Sel_Run() {
  g_SelBackdropLayout = g_SelJoined;
  if (g_SelFinished != 1) return;
  if (g_SelExitDelay != 30) {
    g_SelExitDelay += 1;
    return;
  }
  g_DisplayRequest.scaleX = 0x20000;
  g_DisplayRequest.bits = 0x80001033;
  stopTask(wram::kHandleRow12);
  stopTask(wram::kHandleRow13);
  g_SelRunning = 0;
  MAIN_MODE = mainmode::kEnterMatch;
  Dan_PickTaskSet();
}

void Mode_EnterMatch() {
  Glue_CdStop();
  g_DisplayRequest.bits = 0x40800000;
  Screen_LoadBasePalettes();
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  drawPlate();
  Chr_LoadTextureTable();
  MAIN_MODE = mainmode::kMatch;
  SUB_MODE = 0;
  clearFirstColours();
}

void Sel_ClearEntry() {
  g_SelRunning = 0;
  g_SelFinished = 0;
  g_SelJoined = 0;
  g_SelectResult[0] = -1;
  g_SelectResult[1] = -1;
}

}  // namespace arena
