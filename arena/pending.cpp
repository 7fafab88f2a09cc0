// Placeholders for the routines of arena whose owners are not built yet (see
// arena/pending.h). One line each; building the owner removes the line.
#include "arena/pending.h"

#include "platform/win/pending.h"

namespace arena {

// Game flow: main-mode handlers.
PENDING(Mode_TitleEnter)
PENDING(Mode_TitleSetup)
PENDING(Mode_Title)
PENDING(Mode_GameStart)
PENDING(Mode_ModeSelect)
PENDING(End_Enter)
PENDING(End_Run)
PENDING(Rank_EntryEnter)
PENDING(Rank_EntryRun)
PENDING(Opt_Enter)
PENDING(Opt_Run)
PENDING(BUP_err_init)
PENDING(BUP_err_ctrl)
PENDING(BUP_err_wait)
PENDING(BUP_err_exit)
PENDING(Rank_DisplayEnter)
PENDING(Rank_DisplayRun)
PENDING(Mode_CreditScreen36)
PENDING(Mode_CreditWait37)
PENDING(Mode_CreditScreen38)
PENDING(Mode_CreditWait39)
PENDING(Mode_CreditScreen40)
PENDING(Mode_CreditWait41)

// Game flow: task entry routines.
PENDING(Rank_TaskEntry)

// Game flow: PC sub-mode hooks and screen work.
PENDING_FN(int, Pcs_WatchModeHook, ())
PENDING_FN(int, Team_MenuMachine, ())
PENDING_FN(int, Team_MatchHook, ())
PENDING(Pcs_WatchSelectInput)
PENDING(Team_SelectInput)
PENDING(Team_FrameBackdrop)

// Game flow: services of the HUD, the ranking and the PC screens.
PENDING(Rank_ClearEntryFlags)
PENDING(Pcs_DanComputeResult)
PENDING(Pcs_DanDrawResult)
PENDING(Pcs_DanRestoreScreen)
PENDING(End_PollLoad)

// Game flow: save record.
PENDING(_BUP_error)
PENDING(Opt_ResetDefaults)
PENDING(Rank_ResetRecords)

}  // namespace arena
