// `patrol` with the game replaced by a test double that shows a stage background: the
// display as the game's start-up leaves it, then on the first step the stage's scroll
// and sky sets read from the data set, the colour tables, the stage's scroll set-up
// and stage set-up, and on every step a rail camera that rides forward and turns,
// followed by the background update. The display settings, the stage and the
// camera come from STAGE.INI in the current folder ([Display] Render, Screen, Depth,
// Detail; [Stage] Stage, Row, Scenery, Position, X, Y, Z, Pitch, Yaw, Speed, Turn),
// so a test can capture the same scene in every display mode. The game's other
// routines are its stand-ins (their first calls logged), its maths the table maths.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/fio.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/system.h"
#include "platform/win/kernel.h"
#include "tests/lorvantis/support/game_stand_in.h"
#include "platform/win/runtime.h"

namespace lorv {

namespace {

constexpr const char* kIni = ".\\STAGE.INI";

int setting(const char* section, const char* key, int fallback) {
  return static_cast<int>(plat::win::GetPrivateProfileIntA(section, key, fallback, kIni));
}

float floatSetting(const char* key, float fallback) {
  char text[32];
  plat::win::GetPrivateProfileStringA("Stage", key, "", text, sizeof text, kIni);
  return text[0] ? std::strtof(text, nullptr) : fallback;
}

struct Ride {
  float speed;
  int turn;
};
Ride g_ride;
uint32_t g_steps = 0;

void readInto(const char* name, uint8_t* area, uint32_t limit) {
  uint32_t count = 0;
  if (Fio_ReadWhole(name, area, limit, &count) != 0) plat::logf("double", "missing %s", name);
}

void setUpStage() {
  const int stage = setting("Stage", "Stage", 0);
  const bool sixteen = g_ColorDepth == 16;
  static const char* const kScroll[3][2] = {{".\\SCRSTG1.BIN", ".\\SCRSTG1H.BIN"},
                                            {".\\SCRSTG2.BIN", ".\\SCRSTG2H.BIN"},
                                            {".\\SCRSTG3.BIN", ".\\SCRSTG3H.BIN"}};
  static const char* const kSky[3][2] = {{".\\SKYSTG1.BIN", ".\\SKYSTG1H.BIN"},
                                         {".\\SKYSTG2.BIN", ".\\SKYSTG2H.BIN"},
                                         {".\\SKYSTG3.BIN", ".\\SKYSTG3H.BIN"}};
  g_GameRecord.stage = static_cast<int16_t>(stage);
  g_DataSet = stage;
  g_ScrollSetIndex = g_SkySetIndex = stage;
  readInto(kScroll[stage][sixteen], g_StageScrollArea, kStageScrollAreaBytes);
  if (sixteen) Soft_ConvertStageCells16();
  readInto(kSky[stage][sixteen], g_SkyArea, kSkyAreaBytes);
  if (sixteen) Soft_ConvertSky16();
  Bgp_LoadCommonColorTables();
  Bgp_LoadStageColorTables();
  Bgp_SetupStageScroll();
  Bgp_StoreSkyPalette();
  RailCamera& c = g_RailCamera;
  c.x = floatSetting("X", 0.0f);
  c.y = floatSetting("Y", 1.0f);
  c.z = floatSetting("Z", 0.0f);
  c.pitch = static_cast<int16_t>(setting("Stage", "Pitch", 0));
  c.yaw = static_cast<int16_t>(setting("Stage", "Yaw", 0));
  c.fov = 5461;
  c.coursePosition = static_cast<uint16_t>(setting("Stage", "Position", 0));
  g_SceneryIndex = static_cast<uint16_t>(setting("Stage", "Scenery", 0));
  g_ride = Ride{floatSetting("Speed", 0.0f), setting("Stage", "Turn", 0)};
  P3d_SetFieldOfView(static_cast<uint16_t>(c.fov));
  const int row = setting("Stage", "Row", -1);
  if (row >= 0) g_SceneBgRow = static_cast<int8_t>(row);
  Bgp_SetupStage();
  g_GameMode = 4;
  Dd_DisplayOn();
  plat::logf("double", "stage %d row %d", stage, g_SceneBgRow);
}

}  // namespace

void Sys_Dispatch() {
  if (g_steps == 0) {
    g_SystemMode = kSysStart;
    setUpStage();
  } else {
    RailCamera& c = g_RailCamera;
    c.z -= g_ride.speed;
    c.yaw = static_cast<int16_t>(c.yaw + g_ride.turn);
  }
  ++g_steps;
  ++g_PlayFrames;
  Bgp_UpdateBackground();
}
void Sys_SoftReset() {}
void Plr_ResetGameRecord() { g_GameRecord = GameRecord{}; }
void Ldr_Init() {}
void Sav_LoadAtBoot() {
  g_RenderHiRes = setting("Display", "Render", 1);
  g_ScreenHiRes = setting("Display", "Screen", 1);
  g_ColorDepth = setting("Display", "Depth", 8);
  g_DetailedBackground = setting("Display", "Detail", 1);
}
void Sav_Write() { plat::logf("double", "save written steps=%u", g_steps); }
void Sav_KeepForNetplay() {}
void Sav_RestoreAfterNetplay() {}
void Avi_StopOpening() {}
void Ldr_ReadDataFile(const char* fileName, void*) { plat::logf("double", "read %s", fileName); }
void Ldr_ReadFileAt(const char* fullPath, void*) { plat::logf("double", "read at %s", fullPath); }
void Ldr_FixData() {}

}  // namespace lorv

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  lorvtest::logStandInsReached();
  return lorv::WinMain(instance, previous, commandLine, show);
}
