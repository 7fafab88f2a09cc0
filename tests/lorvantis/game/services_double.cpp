/*
 * Replaces the sound, display, installer and input routines that the game calls with doubles, so
 * game tests run without those devices. Many doubles append a line of text to the call log in
 * g_services, in the order the calls arrive, and some take their answer from fields of that same
 * object. A test sets the answers, runs game code, then searches the log with count or starting.
 * Since the log and the game's globals are shared by the whole program, resetGame has to run
 * before a test sets its answers; it wipes both.
 */
#include "tests/lorvantis/game/services_double.h"

#include <cstdio>
#include <cstring>

#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/thrown.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/spawn.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/title.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/objects.h"

namespace gametest {

Services g_services;

// Matches the whole text, arguments included: "Wave_Play 1" does not count a logged "Wave_Play
// 18", and a bare "Wave_Play" counts neither.
int Services::count(const std::string& call) const {
  int n = 0;
  for (const std::string& c : calls) n += c == call;
  return n;
}

// Plain text prefix, not a call name: "Wave_Stop" picks up "Wave_Stop 3" and also "Wave_StopAll".
// An entry shorter than the prefix compares unequal and is skipped, and an empty prefix returns
// the full log.
std::vector<std::string> Services::starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  }
  return out;
}

namespace {
// Both numbers are passed on even when fmt uses one or none, as surplus printf arguments are
// ignored. The long parameters widen narrower integers, so fmt must use %ld. Text beyond 127
// characters is cut.
void record(const char* fmt, long a = 0, long b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, fmt, a, b);
  g_services.calls.push_back(text);
}
}  // namespace

// Globals outlive a test, so a game global that neither this function nor the resets it calls put
// back carries its value into the next test.
void resetGame() {
  using namespace lorv;
  lorvtest::resetFrontEnd();
  // Assigning a fresh object restores the default answers as well as emptying the log, so a test
  // that set cdPath to false does not affect the next one.
  g_services = Services{};
  g_GameBuild = kBuildPatrol;
  g_SystemMode = g_GameMode = g_NextGameMode = g_SavedSystemMode = 0;
  g_PlayFrames = 0;
  g_PauseLatch = 0;
  g_MovieTurn = 0;
  g_RandomSeed = 0;
  g_ScreenFilter = 0;
  g_LogoPictureFlag = 0;
  g_MirrorMode = 0;
  g_ModeTimer = 0;
  g_LogoSkip = 0;
  g_LogoPattern = 0;
  g_LogoFade = 0;
  g_DataSet = 0;
  g_SceneryIndex = 0;
  g_AreaTransition = 0;
  g_SaveFlags = SaveFlags{0, 1, 0, 0, 1, 0, 1};
  g_Options = OptionBytes{4, 5, 0, 1};
  g_Bookkeeping = Bookkeeping{};
  g_GunBlocks[0] = g_GunBlocks[1] = kDefaultGunBlock;
  g_NvSaveExtras = kDefaultNvSaveExtras;
  g_DeviceSettings = kDefaultDeviceSettings;
  g_RenderHiRes = g_DetailedBackground = g_FrameCatchUp = g_ScreenHiRes = 1;
  g_ColorDepth = 8;
  g_DisplayState = 64;
  g_InstallFromCd = 0;
  g_IniJapanese = 0;
  g_NetplayActive = 0;
  g_PauseRequest = 0;
  g_MousePosition = 0;
  g_PictureSelect = 0;
  g_LoadList = LoadListState{0, nullptr, nullptr};
  std::memset(g_ModelArea, 0, sizeof g_ModelArea);
  g_SceneryLoaded = false;
  g_KeyframeBuffer[0] = CameraKeyframe{};
  g_TextureSetIndex = g_ScrollSetIndex = g_SkySetIndex = 0;
  g_PlayerStats = PlayerStats{};
  g_ComboLevel = 1;
  g_HitActorId = 0xFF;
  g_FreePlay = 0;
  g_Reader = ReaderState{};
  std::memset(g_Actors, 0, sizeof g_Actors);
  // Pointers to things picked in an earlier test are dropped along with the zeroed actors.
  g_NearestHitActor = nullptr;
  g_SobNearestHit = 0xFF;
  g_SobNearestHitFlags = nullptr;
  g_NearestTarget = nullptr;
  g_PendingCount = 0;
  // Points at empty tables instead of null; a test that needs spawns or targets installs its own
  // afterwards.
  g_SpawnTables = &kEmptySpawnTables;
  g_TargetTables = &kEmptyTargetTables;
  std::memset(&g_Effects, 0, sizeof g_Effects);
  Thr_ResetAll();
  std::memset(g_FlyerSpotsUsed, 0, sizeof g_FlyerSpotsUsed);
  Itm_Reset();
  Mark_Init();
  Hit_ResetTargets();
  Hit_ResetMarks();
  g_BossOvertime = 0;
  g_BossGaugeState = -2;
  g_BossGaugeFill = 0;
  g_BossLastHit = -1;
  g_BossPhase = 0;
  g_BossFlags[0] = g_BossFlags[1] = 0;
  Sob_Reset();
  g_ObjectCount = 0;
  g_BlastCount = 0;
  std::memset(g_BlastSpheres, 0, sizeof g_BlastSpheres);
  Sob_ClearFallingParts();
  g_RankingSheet = RankingSheet{};
  g_RankingRank = 0;
  g_SceneResultsTimer = 0;
  g_ShadowDirection[0] = g_ShadowDirection[1] = g_ShadowDirection[2] = 0;
  g_StagesCleared = 0;
  g_ClearOrder[0] = g_ClearOrder[1] = g_ClearOrder[2] = 0;
  g_GameOverSkip = 0;
  g_BossSceneFlag = 0;
  g_RankingModeGame = 0;
  g_ContinueCountdown = g_LeaveCountdown = 0;
  g_SceneEndPending = g_AreaEndPending = g_StageEnd = g_Stage1SpecialEnd = 0;
  g_Menu = MenuState{};
  g_MouseMenuAccumulator = 0;
  g_Demo = DemoState{};
  Gun_ClearContexts();
  Loop_ResetPlayers();
  Rail_Reset();
  P3d_InitScreen(5, nullptr, 0);
}

}  // namespace gametest

namespace lorv {

using gametest::g_services;
using gametest::record;

void Wave_Play(int32_t slot) { record("Wave_Play %ld", slot); }
void Wave_Stop(int32_t slot) { record("Wave_Stop %ld", slot); }
void Wave_StopAll() { record("Wave_StopAll"); }
// The result is 1 for any set, so a test cannot make this load fail through g_services.
int32_t Wave_LoadStageSet(int32_t set) {
  record("Wave_LoadStageSet %ld", set);
  return 1;
}
int32_t Music_PlayTrack(uint8_t track, int16_t mode) {
  record("Music_PlayTrack %ld %ld", track, mode);
  return 0;
}
int32_t Music_Pause() {
  record("Music_Pause");
  return 0;
}
void Music_Replay() { record("Music_Replay"); }
void Music_Open() { record("Music_Open"); }
void Avi_StartOpening() {
  record("Avi_StartOpening");
  // The state changes inside the call itself, so the caller sees the movie's end state as soon as
  // this returns, with no frames in between.
  g_DisplayState = g_services.movieEndsAs;
}
void Avi_StopOpening() { record("Avi_StopOpening"); }
// This and the plain globals below are defined here, not just declared, so a test program must not
// also link another definition of them.
uint16_t g_PictureSelect = 0;
// These print routines do nothing and leave no entry in the log.
void Dbg_PageInit() {}
void Dbg_Locate(int32_t, int32_t) {}
void Dbg_Print(const char*, int32_t) {}
void Dbg_PrintNumber(int32_t) {}
int32_t g_DisplayState = 64;
int32_t g_InstallFromCd = 0;
int32_t g_IniJapanese = 0;
int32_t g_NetplayActive = 0;
int32_t g_PauseRequest = 0;
uint32_t g_MousePosition = 0;
int32_t g_FreePlay = 0;
// The build's table: each entry records its call by the entry's name.
BuildServices g_BuildServices = {
    .loadPictureA = [](const uint8_t*, uint32_t first,
                       uint32_t count) { record("loadPictureA %ld %ld", first, count); },
    .loadPictureB = [](const uint8_t*, uint32_t first,
                       uint32_t count) { record("loadPictureB %ld %ld", first, count); },
    .applyDisplayMode =
        [](int32_t screen, int32_t render, int32_t depth) {
          // Formatted here because record carries two numbers and this call has three. The entry
          // reads "applyDisplayMode 1 0 8" for screen 1, render 0, depth 8.
          char text[96];
          std::snprintf(text, sizeof text, "applyDisplayMode %d %d %d", int(screen), int(render), int(depth));
          g_services.calls.push_back(text);
        },
    .convertStageCells16 = [] { record("convertStageCells16"); },
    .convertSky16 = [] { record("convertSky16"); },
    .convertTextures16 = [] { record("convertTextures16"); },
    .makeCdPath = [](const char* fileName, char* out, int32_t common, uint32_t outSize) -> int32_t {
      // With the CD absent the path comes back as an empty string and the result is 1; success is
      // 0.
      if (!g_services.cdPath) {
        out[0] = 0;
        return 1;
      }
      // A nonzero common gives "Z:\cd\common\" plus the file name, zero gives "Z:\cd\native\lorv\"
      // plus the name, cut to fit outSize.
      std::snprintf(out, outSize, "Z:\\cd%s%s", common ? "\\common\\" : "\\native\\lorv\\", fileName);
      return 0;
    },
    .restartFrameDeadline = [] { record("restartFrameDeadline"); },
    .displayOff = [] { record("displayOff"); },
    .clipMouse = [](int32_t on) { record("clipMouse %ld", on); },
};
void Net_NotifyFileLoad() { record("Net_NotifyFileLoad"); }
void Dd_Blank() { record("Dd_Blank"); }
void Dd_DisplayOn() { record("Dd_DisplayOn"); }
void Net_End() { record("Net_End"); }
void Net_PeerQuit() { record("Net_PeerQuit"); }
int32_t g_WaitShown = 0;
void Gun_PollDevice(int32_t) {}
uint8_t Soft_NearestTextColour(uint16_t) { return 0; }
uint16_t Dev_ReadKeys(int32_t) { return 0; }
uint16_t Dev_ReadJoystick() { return 0; }
// Masking with 1 keeps the index inside the two-entry array: player 2 reads entry 0.
uint32_t Dev_KindAndMasks(int32_t player) { return g_services.pollKind[player & 1]; }
void Dev_ApplySettings() {}
int32_t Dev_StartPressed(int32_t player) {
  // A reference, so clearing p below clears the stored press: after a test sets it, the first call
  // returns 1 and the next returns 0.
  bool& p = g_services.startPressed[player & 1];
  const bool was = p;
  p = false;
  return was ? 1 : 0;
}
int32_t Dev_CenterCursor(int32_t axis) {
  // The axis is left out of the entry, so the log shows how often this was called but not for
  // which axis.
  record("Dev_CenterCursor");
  return axis ? 176 : 120;
}

}  // namespace lorv
