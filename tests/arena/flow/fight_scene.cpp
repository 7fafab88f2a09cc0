// The fight scene: the real start-up mode, then a round's state entered as the
// match flow would leave it, and main mode 11 held at sub-mode 7.
#include "tests/arena/flow/fight_scene.h"

#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/sprites/chars.h"
#include "arena/flow/captions.h"
#include "arena/flow/hud.h"
#include "arena/flow/select_draw.h"
#include "arena/flow/startup.h"
#include "arena/flow/view_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "tests/arena/flow/fight_fighters.h"

namespace arena::fightscene {

namespace {

// The handle words of the rows a round runs: the second processor's kick and
// wait, the stage, the judge (which starts and runs the HUD), the camera, the
// fighter drawing, both head pieces; the control, action and update rows of
// both players; the HUD.
constexpr uint32_t kRoundRows[] = {0x9EE68, 0x9EE6C, 0x9EE30, 0x9EE14, 0x9EE08, 0x9EE44, 0x9EE58, 0x9EE5C,
                                   0x9EE1C, 0x9EE20, 0x9EE00, 0x9EE04, 0x9EE50, 0x9EE54, 0x9EE10};
constexpr int32_t kMaxLife = 200;
constexpr int32_t kRingHalf = 0x60000;
constexpr int32_t kRoundFrames = 1800;

Routine g_modes[kMainModeCount];
Look g_look{};

uint8_t* recordOf(uint32_t handle) { return Ptr(Ram32(handle)); }

void lookAtLists() {
  g_look.rowsA = Ram32(wram::kRowCountA);
  g_look.rowsB = Ram32(wram::kRowCountB);
  g_look.floorTiles = Ram16(wram::kFloorList) / 2;
  Sel_DrawFrame();
}

void enterRound() {
  DrawTaskCallTable.selectSprites = lookAtLists;
  SetRam32(wram::kStageIndex, 1);
  SetRam8(vw::kStageNumber, 1);
  Ld_LoadCommonTexture();
  Ld_LoadStageTexture(1);
  Ld_LoadStageScroll(1);
  Chr_SetupStage();
  Geo_SetStageLight();
  g_SceneChangeRequest = 1;  // the stage's backdrop picture
  LoadFighters();

  SetRam32(vw::kRingHalfSize, static_cast<uint32_t>(kRingHalf));
  SetRam32(vw::kRoundTimer, static_cast<uint32_t>(kRoundFrames));
  for (uint32_t p = 0; p < 2; ++p) SetRam32(vw::kMaxLife + 4 * p, static_cast<uint32_t>(kMaxLife));
  SetRam8(vw::kControlPlayers, 1);
  SetRam8(vw::kGameKind, 1);
  SetRam8(vw::kWinsNeeded, 2);
  SetRam8(vw::kWinCounts, 1);
  SetRam8(vw::kWinCounts + 1, 0);
  SetRam8(vw::kRoundNumber, 2);
  SetRam8(wram::kFightActive, 1);
  Hud_ResetSprites();
  Hud_ResetMarkers();

  for (uint32_t handle : kRoundRows) {
    if (uint8_t* record = recordOf(handle)) Wr32(record + kTaskActive, 1);
  }
  // The second processor's first job installs the control rows' entries from
  // the table.
  TaskCreationTable.rows[16].routine = ControlEntryP1;
  TaskCreationTable.rows[17].routine = ControlEntryP2;
  SetRam32(wram::kMainMode, mainmode::kMatch);
  SetRam32(wram::kSubMode, 7);
}

void fightPass() {
  g_PresentEnabled = 1;
  ++g_look.frames;
  MatchCaption(kCaptionRoundOn) = 1;
  MatchCaption(kCaptionRoundNumber) = 2;
  const uint8_t* hud = recordOf(0x9EE10);
  if (hud && Rd32(hud + kTaskRoutine) == RoutineWord(Hud_Frame)) {
    SetRam32(vw::kHudFlags, Ram32(vw::kHudFlags) | kHudTimerRunning);
  }
}

void scenePass() {
  if (Ram32(wram::kMainMode) == mainmode::kStartUp) {
    Mode_StartUp();
    if (Ram32(wram::kMainMode) == mainmode::kStartUp) return;  // the save record was made anew
    enterRound();
    return;
  }
  SetRam32(wram::kMainMode, mainmode::kMatch);
  SetRam32(wram::kSubMode, 7);
  fightPass();
}

}  // namespace

void Install() {
  g_look = Look{};
  for (Routine& r : g_modes) r = scenePass;
  g_MainModes = g_modes;
}

const Look& LastLook() { return g_look; }

}  // namespace arena::fightscene
