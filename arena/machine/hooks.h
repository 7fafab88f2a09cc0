// Routines of the higher layers that the main loop and the vertical-blank work
// call directly, declared here so that machine/ includes no folder above it. Each
// is defined by its owner (named beside it), and the program links them in.
//
// The tables of the main loop (the main modes and the task rows) do not use this
// header: app/ fills them at start-up (App_RegisterTables).
#pragma once

#include <cstdint>

namespace arena {

// --- Display: background planes and text cells (display/planes) -------------------------
void Scl_Open(uint32_t plane);
int Scl_Close();
void Scl_MoveTo(int32_t x, int32_t y, int32_t z);
void Scl_SetScale(int32_t scaleX, int32_t scaleY);
int Scl_SetPriority(uint32_t flags, int32_t value);
void Scl_FlushRegisters();
void Scl_UploadRotationTables();
void Scl_ComputeRotationLines();
void Scl_ClearWorkTables();
void Scl_ClearDisplayMemory();
void Scl_PresetPlanesB();
void Txt_PrintHex();     // r4 column, r5 row, r6 value
void Txt_PrintString();  // r4 cell address, r5 string

// --- Display: sprites, characters and the draw task (display/sprites, display/geom) -------
void Spr_BuildSizeTables();
void Chr_LoadTextureTable();
void Draw_CountFrame();
void Draw_EmptyHook();

// --- Shell: pads, sound, CD, start-up (shell/, app/) -------------------------------------
void Key_ClearReset();
void Pad_Refresh();
void Snd_StopEffects();
void Glue_CdStop();
uint32_t Glue_CdStatus();
// The game side's system start, run by the start-up path of every pass that
// begins from nothing (app/startup.cpp).
void Glue_SystemInit();

// --- Game flow (flow/) -----------------------------------------------------------------------
// PC sub-mode hooks: called before the mode handler; non-zero = the hook did this
// pass's mode work.
int Pcs_WatchModeHook();
int Team_MenuMachine();
int Team_MatchHook();
// Called after every task routine that ran and did not end the frame.
void Pcs_WatchSelectInput();
void Team_SelectInput();
void Screen_LoadBasePalettes();
void Screen_SceneChange();
void Screen_BlankPlaneMem10000();
void Screen_BlankPlaneMem18000();
void Screen_BlankPlaneMem20000();
void Match_ClearTaskList();
void Rpl_ReloadAfterReplay();

}  // namespace arena
