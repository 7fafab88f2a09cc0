// The team battle's settings and state, and the backdrop of its menus.
#include <cstdlib>
#include <cstring>

#include "arena/display/backdrop.h"
#include "arena/display/palette.h"
#include "arena/flow/team_battle.h"
#include "arena/flow/whole_file.h"
#include "arena/shell/state.h"
#include "platform/win/kernel.h"

namespace arena {

uint32_t g_TeamState = 0;
uint32_t g_TeamKind = 0;
uint32_t g_TeamHumanPad = 0;
uint32_t g_TeamSize = 8;
uint32_t g_TeamRandomSelect = 0;
uint32_t g_TeamBoutOver = 0;
int32_t g_TeamMenuCursor = 0;
int32_t g_TeamTimer = 0;
// Indexed by face: face 1 gives character 7 and face 7 gives character 4. Each id from 0 to 7
// occurs once, so no two faces share a character.
const int32_t TeamFaceCharacters[8] = {0, 7, 6, 3, 2, 1, 5, 4};
int32_t g_TeamPairs[9][2];
int32_t g_TeamPairCount = 0;
uint32_t TeamObjects[kTeamObjects];
TeamSelect g_TeamSelect[2];
uint32_t g_TeamDoneMask = 0;
plat::win::HGLOBAL g_TeamDataHandle = nullptr;
const uint8_t* g_TeamData = nullptr;
uint32_t g_TeamDataSize = 0;

namespace {
// The mask keeps results within 0 to 32767 even where the library's own range is wider.
int standardRandom() { return std::rand() & 0x7FFF; }
long standardSeconds() { return plat::crt::time(); }
}  // namespace
int (*g_TeamRandom)() = standardRandom;
long (*g_TeamSeconds)() = standardSeconds;

int g_TeamSelectStep[2] = {0, 0};
int g_TeamSelectRow[2] = {0, 0};

void Team_RequestScreenClear() { g_BackdropRedraw = 1; }

void Team_ClearObjects() { std::memset(TeamObjects, 0, sizeof TeamObjects); }

void Team_FrameBackdrop() {
  // While a screen clear is still pending, neither the palette nor the picture is touched; the
  // backdrop returns on the first call after g_BackdropRedraw has dropped to zero.
  if (g_BackdropRedraw) return;
  Pal_ApplySelectPalette();
  Bkd_ShowSelectPicture();
}

void Team_ResetForTests() {
  g_TeamState = 0;
  g_TeamKind = g_TeamHumanPad = 0;
  g_TeamSize = 8;
  g_TeamRandomSelect = 0;
  g_TeamBoutOver = 0;
  g_TeamMenuCursor = 0;
  g_TeamTimer = 0;
  g_TeamPairCount = 0;
  Team_ClearObjects();
  std::memset(g_TeamSelect, 0, sizeof g_TeamSelect);
  g_TeamDoneMask = 0;
  // The file is given back before its handle is cleared, because the handle is needed to free it;
  // the null test lets a second reset skip the call.
  if (g_TeamDataHandle) Team_FreeWholeFile(g_TeamDataHandle);
  g_TeamDataHandle = nullptr;
  g_TeamData = nullptr;
  g_TeamDataSize = 0;
  // A test may have put its own sources here, which would otherwise carry over into the next test.
  g_TeamRandom = standardRandom;
  g_TeamSeconds = standardSeconds;
  for (int p = 0; p < 2; ++p) g_TeamSelectStep[p] = g_TeamSelectRow[p] = 0;
}

}  // namespace arena
