/*
 * Connects the lower layers to routines of the higher ones through tables, so the main loop and
 * draw task can call them without naming them. App_RegisterTables copies two constant lists, where
 * position alone decides which mode or task row gets a routine. Inserting or moving an entry
 * therefore shifts the ones after it: main mode 5 runs Mode_ModeSelect only because it is the
 * sixth entry. An entry left off the end would compile and leave a null routine.
 */
#include "arena/app/startup.h"

#include "arena/data/files.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/planes/scl.h"
#include "arena/fighters/actions.h"
#include "arena/fighters/chains.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/setup.h"
#include "arena/fighters/update.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_task.h"
#include "arena/flow/camera.h"
#include "arena/flow/hud.h"
#include "arena/flow/scene_tasks.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/vblank.h"
#include "arena/flow/dan.h"
#include "arena/flow/match.h"
#include "arena/flow/replay.h"
#include "arena/flow/opening.h"
#include "arena/flow/text_menu.h"
#include "arena/flow/select_cursor.h"
#include "arena/flow/select_draw.h"
#include "arena/flow/startup.h"
#include "arena/flow/title.h"
#include "arena/flow/ending.h"
#include "arena/flow/ranking.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/save_error.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"

namespace arena {

namespace {

// The handlers of the main modes, by MAIN_MODE.
constexpr Routine kMainModes[kMainModeCount] = {
    Mode_StartUp,        Mode_TitleEnter,     Mode_TitleSetup,     Mode_Title,         Mode_GameStart,
    Mode_ModeSelect,     End_Enter,           End_Run,             Sel_Enter,          Sel_Run,
    Match_Setup,         Match_Run,           Match_AfterMatch,    Match_EndOfGame,    Rank_EntryEnter,
    Rank_EntryRun,       Opt_Enter,           Opt_Run,             BUP_err_init,       BUP_err_ctrl,
    BUP_err_wait,        BUP_err_exit,        Rpl_SceneEnter,      Rpl_SceneRun,       Mode_EnterMatch,
    Dan_Enter,           Dan_Run,             Menu_Enter,          Menu_Run,           Opening_Enter,
    Opening_Unpack,      Opening_Fade,        Rank_DisplayEnter,   Rank_DisplayRun,    Opt_Enter,
    Opt_Run,             Mode_CreditScreen36, Mode_CreditWait37,   Mode_CreditScreen38, Mode_CreditWait39,
    Mode_CreditScreen40, Mode_CreditWait41,
};

// The entry routines of the task rows; rows 0 and 2 are the main loop's own.
constexpr Routine kTaskRoutines[kTaskRowCount] = {
    Task_SlaveKick,          // 0
    Draw_FrameTask,          // 1
    Task_SlaveWait,          // 2
    Scene_StageTaskEntry,    // 3
    Judge_TaskInit,          // 4
    Cam_TaskInit,            // 5
    Scene_FighterTaskStart,  // 6
    Fgt_HeadPieceTaskP1,     // 7
    Fgt_HeadPieceTaskP2,     // 8
    Rpl_TaskEntry,           // 9
    Sreq_VoiceTaskInit,      // 10
    Rank_TaskEntry,          // 11
    Sel_P1TaskStart,         // 12
    Sel_P2TaskStart,         // 13
    Scl_PanoramaScrollTask,  // 14
    Ai_TaskInit,             // 15
    Fgt_ControlEntryP1,      // 16
    Fgt_ControlEntryP2,      // 17
    Fgt_ActionTaskP1,        // 18
    Fgt_ActionTaskP2,        // 19
    Fgt_UpdateTaskP1,        // 20
    Fgt_UpdateTaskP2,        // 21
    Chain_RowTaskP1,         // 22
    Chain_RowTaskP2,         // 23
    Hud_TaskInit,            // 24
};

}  // namespace

void App_RegisterTables() {
  for (int m = 0; m < kMainModeCount; ++m) MainModeTable[m] = kMainModes[m];
  // Only the routine of a row is written; the other fields of the task row keep their values.
  // Plain assignment is also why a second call does no harm.
  for (int row = 0; row < kTaskRowCount; ++row) TaskCreationTable.rows[row].routine = kTaskRoutines[row];
  // These two entries let the draw task reach the select screen and the HUD.
  DrawTaskCallTable.selectSprites = &Sel_DrawFrame;
  DrawTaskCallTable.hudList = &Hud_DrawList;
}

// The file layer is started first and the pads last, with the display set up in between.
void Glue_SystemInit() {
  Ld_InitFiles();
  Vbl_Init();
  // Assigns the whole word instead of adding bits, so a display request still pending from before
  // is dropped.
  g_DisplayRequest.bits = kReqScreenOff | kReqBlank18000 | kReqBlank10000;
  Scl_InitDisplay();
  Scl_InitSpriteScreen();
  Draw_Init2D();
  Pad_UpdateAlias();
}

}  // namespace arena
