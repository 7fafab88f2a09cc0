// Placeholders for the routines of arena whose owners are not built yet (see
// arena/pending.h). One line each; building the owner removes the line.
#include "arena/pending.h"

#include "platform/win/pending.h"

namespace arena {

// Game flow: main-mode handlers.
PENDING(Mode_StartUp)
PENDING(Mode_TitleEnter)
PENDING(Mode_TitleSetup)
PENDING(Mode_Title)
PENDING(Mode_GameStart)
PENDING(Mode_ModeSelect)
PENDING(End_Enter)
PENDING(End_Run)
PENDING(Sel_Enter)
PENDING(Sel_Run)
PENDING(Match_Setup)
PENDING(Match_Run)
PENDING(Match_AfterMatch)
PENDING(Match_EndOfGame)
PENDING(Rank_EntryEnter)
PENDING(Rank_EntryRun)
PENDING(Opt_Enter)
PENDING(Opt_Run)
PENDING(BUP_err_init)
PENDING(BUP_err_ctrl)
PENDING(BUP_err_wait)
PENDING(BUP_err_exit)
PENDING(Rpl_SceneEnter)
PENDING(Rpl_SceneRun)
PENDING(Mode_EnterMatch)
PENDING(Dan_Enter)
PENDING(Dan_Run)
PENDING(Menu_Enter)
PENDING(Menu_Run)
PENDING(Opening_Enter)
PENDING(Opening_Unpack)
PENDING(Opening_Fade)
PENDING(Rank_DisplayEnter)
PENDING(Rank_DisplayRun)
PENDING(Mode_CreditScreen36)
PENDING(Mode_CreditWait37)
PENDING(Mode_CreditScreen38)
PENDING(Mode_CreditWait39)
PENDING(Mode_CreditScreen40)
PENDING(Mode_CreditWait41)

// Game flow: task entry routines.
PENDING(Scene_StageTaskEntry)
PENDING(Cam_TaskInit)
PENDING(Scene_FighterTaskStart)
PENDING(Rpl_TaskEntry)
PENDING(Rank_TaskEntry)
PENDING(Sel_P1TaskStart)
PENDING(Sel_P2TaskStart)
PENDING(Hud_TaskInit)

// Game flow: PC sub-mode hooks and screen work.
PENDING_FN(int, Pcs_WatchModeHook, ())
PENDING_FN(int, Team_MenuMachine, ())
PENDING_FN(int, Team_MatchHook, ())
PENDING(Pcs_WatchSelectInput)
PENDING(Team_SelectInput)
PENDING(Team_FrameBackdrop)
PENDING_FN(void, Pcov_DrawBackdrop, (int32_t heading, int32_t pitch))
PENDING(Screen_LoadBasePalettes)
PENDING(Screen_SceneChange)
PENDING(Screen_BlankPlaneMem10000)
PENDING(Screen_BlankPlaneMem18000)
PENDING(Screen_BlankPlaneMem20000)
PENDING(Match_ClearTaskList)
PENDING(Rpl_ReloadAfterReplay)
PENDING(Match_RestartRoundTasks)
PENDING(Game_CopyBlock)
PENDING(Game_ClearSceneTables)
PENDING(Match_StepStageCycle)
PENDING(Match_ResetStageCycle)
PENDING(ps_sd_skip_voice)
PENDING(Pcov_DecideRedraw)
PENDING(Pcov_FrameOverlay)
PENDING(Pcov_DrawFightHud)
PENDING(Pcov_CharsLoadedHook)
PENDING(Hud_DrawList)
PENDING(Hud_UpdateVoiceFlag)
PENDING(Sel_DrawFrame)
PENDING(Cam_Frame)
PENDING(Cam_CopyViewWords)
PENDING(Cam_ReapplyFromOverlay)
PENDING(Rpl_SyncFighter)
PENDING(Rpl_RecordFrame)

// Fight judge and computer opponent.
PENDING(Judge_TaskInit)
PENDING(Ai_TaskInit)
PENDING(Judge_IssueReactions)
PENDING(Ring_EdgeBits)
PENDING(Judge_UpdateRecords)
PENDING(Judge_QueueRoundEndMotions)

// Fighter engine.
PENDING(Fgt_HeadPieceTaskP1)
PENDING(Fgt_HeadPieceTaskP2)
PENDING(Fgt_ControlEntryP1)
PENDING(Fgt_ControlEntryP2)
PENDING(Fgt_ActionTaskP1)
PENDING(Fgt_ActionTaskP2)
PENDING(Fgt_UpdateTaskP1)
PENDING(Fgt_UpdateTaskP2)
PENDING(Chain_RowTaskP1)
PENDING(Chain_RowTaskP2)
PENDING(Fgt_LoadTextureP1)
PENDING(Fgt_LoadTextureP2)
PENDING(Ctl_ResetInput)
PENDING(Ctl_PlaceP1)
PENDING(Ctl_PlaceP2)
PENDING(Ctl_SelectMove)
PENDING(Fgt_StartMove)
PENDING(Fgt_StartReactionMove)
PENDING(Fgt_StartFollowUpMove)
PENDING(Move_FieldPtr)
PENDING(Fgt_StepMove)
PENDING(Move_MainStep)
PENDING(Fgt_UpdatePose)
PENDING(Skel_ContactPointsP1)
PENDING(Skel_ContactPointsP2)
PENDING(Fgt_SetAttackPart)
PENDING(Fgt_PlayLandingSound)
PENDING(Chain_ReinitBoth)
PENDING(Fgt_SelectModelPartsBoth)

// Game flow: save record.
PENDING(_BUP_error)
PENDING(Opt_ResetDefaults)
PENDING(Rank_ResetRecords)

// Draw task, sprites, characters.
PENDING(Spr_BuildSizeTables)
PENDING(Chr_LoadTextureTable)
PENDING(Chr_SetupPlayer1)
PENDING(Chr_SetupPlayer2)
// Storage until the sprite bridge builds the tables (Spr_BuildSizeTables).
SizeClassTablesRecord SizeClassTables;
PENDING(Spr_BeginIfPending)
PENDING(Spr_EndFrame)
PENDING_FN(void, Spr_DrawSpriteCommand, (uint8_t * command))
// Storage until the character tables are built.
CharInfoRecord CharInfoEntry[1000];

// 2D cell and sprite layer.
// Storage until the 2D layer is built.
RasterParams FaceParams;
const ScreenCorner* FaceCorners;
PENDING(Gfx_DrawTexturedFaceA)
PENDING(Gfx_DrawTexturedFaceB)
PENDING(Gfx_DrawFlatFace)
PENDING(Gfx_DrawFloorTextured)
PENDING(Gfx_DrawFloorFlat)
PENDING_FN(int, Gfx_ConvertTexture8,
           (uint8_t * sourceBase, uint16_t unit, int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth,
            int32_t destHeight, int32_t widthShift, int32_t heightShift))
PENDING_FN(void, Gfx_DrawGlyph, (const uint8_t* texels, const ScreenCorner* corners, uint32_t colour))

}  // namespace arena
