// Routines and words of the light-gun game that the built game modules use and whose
// owners are not built yet, declared as their owners name them. lorvantis/pending.cpp
// defines each routine as a placeholder ("not built yet: <name>", see
// platform/win/pending.h) and each word with plain storage. The module that builds an
// owner moves the declaration into its own header and removes the line here and in
// pending.cpp. (The game's routines that the platform calls, the HUD's sight and
// weapon displays among them, are declared in lorvantis/front/game.h.)
#pragma once

#include <cstdint>

namespace lorv {

struct ActorRecord;
struct PlayerRecord;
struct GunContext;
struct AffineMatrix;
struct StageObject;

// --- HUD and cell text ---------------------------------------------------------------------------------
void Osd_PutString(const char* text, uint16_t cell, uint8_t palette);
void Osd_PressStartBlink();
void Osd_NetplayMark();
void Osd_TitleBanner();
void Osd_Credits(int32_t show);
void Osd_ClearPlayerPanel(PlayerRecord* player);
void Osd_RedrawMessage();
void Osd_JoinPrompt(char player);
void Osd_RankingModePrompt(PlayerRecord* player);
void Osd_GameOverMark(PlayerRecord* player);
void Osd_HideDamageMark(PlayerRecord* player);
void Osd_ContinueLabel(PlayerRecord* player, int16_t show);
void Osd_ContinueCountdown(PlayerRecord* player, int16_t digit);
void Osd_LifeGauge(PlayerRecord* player);
void Osd_PausePrompt();
void Osd_PutChar(char c, uint16_t cell, uint8_t palette);
void Osd_ClearString(const char* text, uint16_t cell);
void Osd_PutNumber(int32_t value, uint16_t cell, uint8_t palette);
void Osd_PutNumberRight(int32_t value, uint16_t cell, uint8_t palette);
void Osd_BigNumber(int32_t value, uint16_t cell, uint8_t palette);
void Osd_JusticeShotMark(PlayerRecord* player);
void Osd_ShowDamageMark(PlayerRecord* player);
void Osd_BlinkPlayerLabels();
// The caption under the boss: chosen, shown for a number of frames, stepped each frame.
void Osd_SelectMessage(uint8_t message);
void Osd_StartMessage(uint8_t frames);
void Osd_MessageStep();

// --- Option mode, training, stage select, name entry ---------------------------------------------------
void Opm_Setup();
void Opm_Step();
void Opm_ApplyPlayerOptions(PlayerRecord* player);
void Trn_Dispatch();
void Trn_DisplaySetup();
// The training's count of targets standing (its levels-done byte).
extern uint8_t g_TrainingLevelsDone;
void Gm_StageSelectInit();
void Gm_StageSelect();
void Ssel_Setup();
void Gm_NameEntryInit();
void Gm_NameEntry();

// --- Ending and cut-scenes -----------------------------------------------------------------------------
void Gm_EndingInit();
void Gm_Ending();
void Cut_OpeningSetup();
void Cut_OpeningStep();
void Cut_OpeningDisplaySetup();
void Cut_EndingDisplaySetup();

}  // namespace lorv
