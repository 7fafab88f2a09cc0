// Placeholders of `patrol` for the routines whose owners are not built yet (see
// pending.h and platform/win/pending.h). One line each; building the owner removes it.
//
// The game's placeholders are left out when LORVANTIS_GAME_DOUBLE is defined: the
// shell's end-to-end tests build the program with a test double of the game instead.
#include "lorvantis/pending.h"

#include "lorvantis/front/game.h"
#include "platform/win/pending.h"

namespace lorv {

// Pointer results of placeholders, named so that the placeholder can return a null one.

#ifndef LORVANTIS_GAME_DOUBLE
// --- The game's routines the platform calls, of owners not built yet ----------------------------
PENDING_FN(void, Opm_ApplyGunSettings, (GunContext * context))
PENDING_FN(void, Osd_ShowSight, (GunContext * context))
PENDING_FN(void, Osd_HideSight, (GunContext * context))
PENDING(Osd_ClearSightPatterns)
PENDING_FN(void, Osd_ReloadPrompt, (GunContext * context, int32_t show))
PENDING_FN(void, Osd_ClearWeaponGauges, (GunContext * context))
PENDING_FN(void, Osd_WeaponIcon, (GunContext * context))
PENDING_FN(void, Osd_RoundCount, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge0, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge1, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge2, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge3, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge4, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge5, (GunContext * context))
#endif

// --- HUD and cell text -------------------------------------------------------------------------------
PENDING_FN(void, Osd_PutString, (const char* text, uint16_t cell, uint8_t palette))
PENDING(Osd_PressStartBlink)
PENDING(Osd_NetplayMark)
PENDING(Osd_TitleBanner)
PENDING_FN(void, Osd_Credits, (int32_t show))
PENDING_FN(void, Osd_ClearPlayerPanel, (PlayerRecord * player))
PENDING(Osd_RedrawMessage)
PENDING_FN(void, Osd_JoinPrompt, (char player))
PENDING_FN(void, Osd_RankingModePrompt, (PlayerRecord * player))
PENDING_FN(void, Osd_GameOverMark, (PlayerRecord * player))
PENDING_FN(void, Osd_HideDamageMark, (PlayerRecord * player))
PENDING_FN(void, Osd_ContinueLabel, (PlayerRecord * player, int16_t show))
PENDING_FN(void, Osd_ContinueCountdown, (PlayerRecord * player, int16_t digit))
PENDING_FN(void, Osd_LifeGauge, (PlayerRecord * player))
PENDING(Osd_PausePrompt)
PENDING_FN(void, Osd_PutChar, (char c, uint16_t cell, uint8_t palette))
PENDING_FN(void, Osd_ClearString, (const char* text, uint16_t cell))
PENDING_FN(void, Osd_PutNumber, (int32_t value, uint16_t cell, uint8_t palette))
PENDING_FN(void, Osd_PutNumberRight, (int32_t value, uint16_t cell, uint8_t palette))
PENDING_FN(void, Osd_BigNumber, (int32_t value, uint16_t cell, uint8_t palette))
PENDING_FN(void, Osd_JusticeShotMark, (PlayerRecord * player))
PENDING_FN(void, Osd_ShowDamageMark, (PlayerRecord * player))
PENDING(Osd_BlinkPlayerLabels)
PENDING_FN(void, Osd_SelectMessage, (uint8_t message))
PENDING_FN(void, Osd_StartMessage, (uint8_t frames))
PENDING(Osd_MessageStep)

// --- Option mode, training, stage select, name entry --------------------------------------------------
PENDING(Opm_Setup)
PENDING(Opm_Step)
PENDING_FN(void, Opm_ApplyPlayerOptions, (PlayerRecord * player))
PENDING(Trn_Dispatch)
PENDING(Trn_DisplaySetup)
uint8_t g_TrainingLevelsDone = 0;
PENDING(Gm_StageSelectInit)
PENDING(Gm_StageSelect)
PENDING(Ssel_Setup)
PENDING(Gm_NameEntryInit)
PENDING(Gm_NameEntry)

// --- Ending and cut-scenes -----------------------------------------------------------------------------
PENDING(Gm_EndingInit)
PENDING(Gm_Ending)
PENDING(Cut_OpeningSetup)
PENDING(Cut_OpeningStep)
PENDING(Cut_OpeningDisplaySetup)
PENDING(Cut_EndingDisplaySetup)

}  // namespace lorv
