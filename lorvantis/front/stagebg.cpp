/*
 * Drives the rotation and scroll planes behind a stage, and loads the full-screen pictures. Stage
 * set-up picks a starting row of the scene table and stores that scene's palettes; a second
 * routine applies the row and switches the planes on, so the row has to be chosen first. From then
 * on each step moves to the next row when the camera reaches its course position, adjusts the
 * colour offset, and turns the rail camera into the matrices of rotation sets A and B. The state
 * carried between steps is the row index and g_StageBackground. Filled hook slots replace or
 * follow the shared form of an operation.
 */
#include "lorvantis/front/stagebg.h"

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/vreg.h"

namespace lorv {

uint8_t g_SkyArea[kSkyAreaBytes + kSkyAreaGuardBytes];
uint8_t g_ScreenDataBuffer[kScreenDataBytes];
// One buffer per picture surface: loadPicture uses the same index for both, so a file read into
// buffer 1 leaves the picture of surface A alone.
uint8_t g_PictureFileBuffers[2][kPictureFileBytes];
// Planes 0 and 1 use one page each (0 and 1); plane 2 uses pages 2 and 3.
uint8_t g_PlaneMapPages[4][kPlaneMapPageBytes];
StageBackground g_StageBackground;
// Index into kSceneBackgroundRows. Stage set-up writes a stage's first row, and Bgp_NextSceneRow
// raises it by one at a time. A value outside the table is tolerated: currentRow turns it into
// null.
int8_t g_SceneBgRow = 0;
ScreenSetupHooks g_ScreenSetupHooks;

// clang-format off
const SceneBackgroundRow kSceneBackgroundRows[kSceneBackgroundRowCount] = {
    {1, 0, -1, -1, 930, 0},   {3, 16, -1, -1, 1280, 0}, {1, 0, -1, -1, -1, 0},
    {2, 2, -1, -1, 268, 1},   {2, 3, -1, -1, 642, 1},   {2, 2, -1, -1, 812, 1},  {2, 3, -1, -1, 1029, 1},
    {2, 2, -1, -1, 1862, 1},  {2, 4, 2, 5, 2128, 1},    {2, 4, 2, 22, -1, 1},
    {2, 6, -1, -1, 340, 2},   {2, 7, -1, -1, 921, 2},   {-1, -1, 1, 10, 1210, 2}, {4, 12, 1, 10, 1680, 2},
    {4, 12, 2, 14, 1853, 2},  {2, 15, 2, 14, 1921, 2},  {2, 9, 2, 11, 2623, 2},   {2, 13, 1, 18, 3079, 2},
    {1, 19, 1, 18, -1, 2},
    {2, 0, -1, -1, 1, 3},     {2, 16, -1, -1, 2, 3},    {2, 1, -1, -1, 3, 3},     {1, 0, -1, -1, -1, 3},
    {2, 17, -1, -1, -1, 4},
    {2, 20, 2, 21, -1, 5},
};

const SceneParameterRow kSceneParameterRows[kSceneParameterRowCount] = {
    {1024.0f, -128.0f, 0.0f, 8.0f, 0},       {1024.0f, -1024.0f, 0.0f, 10.0f, 1},
    {1024.0f, 0.0f, 0.0f, 6.667f, 3},        {0.0f, 0.0f, -6.8054f, 20.0f, 3},
    {1024.0f, -1024.0f, 0.204f, 40.0f, 4},   {1024.0f, -1024.0f, 3.029f, 40.0f, 5},
    {1024.0f, -1024.0f, 0.0f, 20.0f, 6},     {1024.0f, -1024.0f, -6.0f, 20.0f, 6},
    {1024.0f, -1024.0f, 0.0f, 20.0f, 9},     {1024.0f, -1024.0f, 6.0f, 40.0f, 11},
    {1088.0f, -2496.0f, 10.0f, 20.0f, 8},    {1024.0f, -900.0f, 9.91f, 40.0f, 10},
    {1024.0f, -1960.0f, 0.0f, 20.0f, 9},     {1024.0f, -1024.0f, 89.0146f, 20.0f, 9},
    {640.0f, -2560.0f, 10.0f, 40.0f, 8},     {1024.0f, -1024.0f, 0.0f, 41.667f, 9},
    {1196.0f, -936.0f, 0.0f, 10.0f, 1},      {1024.0f, -192.0f, 0.0f, 8.0f, 0},
    {640.0f, -3560.0f, 100.0f, 40.0f, 8},    {1024.0f, -192.0f, 80.0f, 20.0f, 6},
    {1024.0f, -1024.0f, 0.0f, 40.0f, 4},     {1024.0f, -1024.0f, 2.5f, 40.0f, 5},
    {1024.0f, -1024.0f, 5.179f, 40.0f, 5},
};
// clang-format on

const void* const kSkyPatternList[16] = {
    g_SkyArea + 0,      g_SkyArea + 0x2000, g_SkyArea + 0,      g_SkyArea + 0x2000,
    g_SkyArea + 0x4000, g_SkyArea + 0x6000, g_SkyArea + 0x4000, g_SkyArea + 0x6000,
    g_SkyArea + 0,      g_SkyArea + 0x2000, g_SkyArea + 0,      g_SkyArea + 0x2000,
    g_SkyArea + 0x4000, g_SkyArea + 0x6000, g_SkyArea + 0x4000, g_SkyArea + 0x6000,
};

namespace {

// The plane-enable requests: the upper half clears, the lower half sets.
constexpr uint32_t kStartUpPlanes = 0x120005;   // planes 1 and 4 off, 0 and 2 on
constexpr uint32_t kEntryPlanes = 0x12000C;     // planes 1 and 4 off, 2 and 3 on
// The upper half is zero, so this request clears nothing: planes 0 and 3 keep the state they had.
constexpr uint32_t kStagePlanes = 0x16;         // planes 1, 2 and 4 on
// Upper half 0x2 clears plane 1; lower half 0x14 sets planes 2 and 4.
constexpr uint32_t kPictureRotationPlanes = 0x20014;

constexpr uint16_t kSceneResultsColourEnables = 83;

// Game modes and system modes the background looks at.
constexpr uint16_t kSystemModeEnding = 10;
constexpr uint16_t kGameModeEndingLoad = 15;
constexpr uint16_t kGameModeEnding = 14;
constexpr uint16_t kGameModePlay = 4;
constexpr uint16_t kGameModePause = 11;

// Palette offsets in the screen-data buffer (every palette read from it lies inside it).
constexpr uint32_t kErrorColours = 0x20520;
static_assert(kErrorColours + 16 * 2 <= kScreenDataBytes);
static_assert(0x13F00 + 512 <= kScreenDataBytes, "the highest scene or sky palette");

// Null stands for "no row": applySceneRow and Bgp_NextSceneRow return at once on it, and the
// applySceneBackground hook receives it as it is.
const SceneBackgroundRow* currentRow() {
  if (g_SceneBgRow < 0 || g_SceneBgRow >= kSceneBackgroundRowCount) return nullptr;
  return &kSceneBackgroundRows[g_SceneBgRow];
}

// The order changes here: Z goes to index 1 and Y to index 2. Bgp_SetRotationFromCamera relies on
// it and passes p[0], p[2], p[1] as x, y, z; change both together.
void copyParams(float* to, int32_t row) {
  const SceneParameterRow& p = kSceneParameterRows[row];
  to[0] = p.offsetX;
  to[1] = p.offsetZ;
  to[2] = p.offsetY;
  to[3] = p.scale;
}

// Also turns away the -1 that marks an unused half of a scene row.
bool validParamRow(int8_t row) { return row >= 0 && row < kSceneParameterRowCount; }

uint16_t coursePosition() { return g_RailCamera.coursePosition; }

// Both channels of a signed 16-bit light value, as the sums of the lighting are kept.
int16_t sum16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The sums arrive as 32-bit values and wrap to 16 bits, the same as the stored light words.
void setColourOffsetAll(int32_t r, int32_t g, int32_t b) { Vreg_SetColorOffset(sum16(r), sum16(g), sum16(b)); }

void readPicture(const char* name, int buffer) { Ldr_ReadDataFile(name, g_PictureFileBuffers[buffer]); }

// The picture file buffer 0 or 1 drawn into picture surface A or B by the build (where
// it has picture surfaces).
void loadPicture(int surface, uint32_t first, uint32_t count) {
  // An empty entry means the build draws no picture surfaces; the file has then been read but
  // nothing is drawn.
  const auto load = surface == 0 ? g_BuildServices.loadPictureA : g_BuildServices.loadPictureB;
  if (load) load(g_PictureFileBuffers[surface], first, count);
}

}  // namespace

// --- Start-up ---------------------------------------------------------------------------------------

void Bgp_InitDisplay() {
  Dd_Blank();
  Bgp_SetupPlane(1);
  Bgp_SetupPlane(2);
  Bgp_SetupPlane(4);
  Bgp_SetupPlane(0);
  Vreg_EnablePlanes(0x17);
  Vreg_SetPlaneEnable(kStartUpPlanes);
  Vreg_SetPriority(1, 7);
  Vreg_SetPriority(3, 7);
  Vreg_SetPriority(5, 4);
  Vreg_SetPriority(0, 3);
  // The fixed data is loaded while the screen is still blanked and after the planes have their
  // formats and map pages.
  Bgp_LoadFixedData();
  g_PictureSelect = 0;
  Vreg_SetPlane1Scroll(0.0f, 0.0f);
  Vreg_SetPlane2Scroll(0.0f, 0.0f);
  Vreg_SetColorOffsetEnable(87);
  Vreg_SetColorOffset(0, 0, 0);
  g_ScreenFilter = 0;
  g_StageBackground.flashState = 0;
  // Runs last, so what the build sets here stands over the shared values above. The setupPlane
  // hook has by then already run once for each of the four planes.
  if (g_ScreenSetupHooks.initDisplay) g_ScreenSetupHooks.initDisplay();
}

// Plane 3 has no shared set-up and falls to the default, yet the build's hook still runs for it,
// as for any other number.
void Bgp_SetupPlane(int32_t plane) {
  constexpr uint16_t kNameFormat = 0xC000;
  switch (plane) {
    case 0:
      Vreg_SetPlane0Format(16, 0);
      Vreg_SetPlane0Pattern(g_CellPlanePatterns, 0, kNameFormat);
      Vreg_SetPlane0Size(0);
      // The same page in all four positions makes the plane repeat that one page.
      Vreg_SetPlane0MapPages(g_PlaneMapPages[0], g_PlaneMapPages[0], g_PlaneMapPages[0], g_PlaneMapPages[0]);
      break;
    case 1:
      Vreg_SetPlane1Format(16, 0);
      Vreg_SetPlane1Pattern(g_CellPlanePatterns, 0, kNameFormat);
      Vreg_SetPlane1Size(0);
      Vreg_SetPlane1MapPages(g_PlaneMapPages[1], g_PlaneMapPages[1], g_PlaneMapPages[1], g_PlaneMapPages[1]);
      break;
    case 2:
      Vreg_SetPlane2Format(0, 0);
      Vreg_SetPlane2Pattern(g_CellPlanePatterns, 0, kNameFormat);
      Vreg_SetPlane2Size(0);
      // Only the second position differs, so plane 2 has two distinct pages where planes 0 and 1
      // have one.
      Vreg_SetPlane2MapPages(g_PlaneMapPages[2], g_PlaneMapPages[3], g_PlaneMapPages[2], g_PlaneMapPages[2]);
      break;
    case 4:
      // The reset also leaves set A as the current set, so code that works on set B has to select
      // it again afterwards.
      Bgp_ResetRotationSets();
      Bgp_BuildCoefficientTable();
      break;
    default:
      break;
  }
  if (g_ScreenSetupHooks.setupPlane) g_ScreenSetupHooks.setupPlane(plane);
}

// --- Pictures ------------------------------------------------------------------------------------------

void Bgp_ShowTitlePicture() {
  // The hook takes over the whole routine: g_PictureSelect is then left to it too. The entry
  // screen works the same way, and there the plane request is the hook's affair as well.
  if (g_ScreenSetupHooks.showTitlePicture) return g_ScreenSetupHooks.showTitlePicture();
  readPicture("TITLE.BMP", 0);
  // Colours 0-159. The entry, select and briefing pictures use 208-247 instead, so they leave the
  // title's range untouched.
  loadPicture(0, 0, 160);
  g_PictureSelect = 0;
}

void Bgp_ShowEntryPicture() {
  if (g_ScreenSetupHooks.showEntryPicture) return g_ScreenSetupHooks.showEntryPicture();
  readPicture("ENTRY.BMP", 0);
  loadPicture(0, 208, 40);
  Vreg_SetPlaneEnable(kEntryPlanes);
  g_PictureSelect = 0;
}

// Goes to buffer and surface 1, so the picture on surface 0 survives. Neither the planes nor
// g_PictureSelect change here; showing the picture is up to the caller.
void Bgp_ShowSelectPicture() {
  if (g_ScreenSetupHooks.loadSelectPicture) return g_ScreenSetupHooks.loadSelectPicture();
  readPicture("SELECT.BMP", 1);
  loadPicture(1, 208, 40);
}

void Bgp_ShowSireiPicture() {
  if (g_ScreenSetupHooks.loadBriefingPicture) return g_ScreenSetupHooks.loadBriefingPicture();
  readPicture("SIREI.BMP", 0);
  loadPicture(0, 208, 40);
}

void Bgp_SetupTitlePlane() {
  if (g_ScreenSetupHooks.setupTitlePlane) g_ScreenSetupHooks.setupTitlePlane();
}

// The display stays blanked until the rotation, the screen data and its 16 colours (entries
// 256-271) are in place, so no half-built screen is seen.
void Bgp_SetupErrorScreen() {
  Dd_Blank();
  Bgp_SetupPictureRotation();
  Ldr_ErrorScreen();
  Bgp_LoadColors(g_ScreenDataBuffer + kErrorColours, 256, 16);
  Dd_DisplayOn();
}

// Shows a flat, unrotated picture through set B: with the coefficient off, the lines take the
// set's plain scale rather than a depth scale.
void Bgp_SetupPictureRotation() {
  Bgp_ResetRotationSets();
  // The picture's map: any non-null pointer puts set B on the sky route.
  Bgp_SetSkyPatterns(g_ScreenDataBuffer);
  Bgp_SetSpanModeB(2);
  Bgp_SetCoefControlB(nullptr, kCoefficientOff);
  Bgp_SetRotationSetMode(1);
  // The centre, shift and angle routines below act on the current set, and the reset above
  // selected set A. Without this line they would alter the wrong set. Set B stays selected on
  // return.
  Bgp_SelectRotationSet(1);
  Bgp_MoveRotationCentre(176.0f, 120.0f);
  Bgp_ClearRotationCentre();
  Bgp_SetRotationAngle(0);
  Vreg_SetPlaneEnable(kPictureRotationPlanes);
}

// A flash takes two calls: state 1 moves plane 3 by 512 and becomes 2, the next call moves it back
// and becomes 0. State 0 is idle, so further calls do nothing until the state is set to 1 again.
void Bgp_ToggleFlashScroll() {
  StageBackground& s = g_StageBackground;
  if (!g_GameRecord.gameScreenFlag) {
    s.flashState = 0;
    return;
  }
  if (s.flashState == 1) {
    Vreg_SetPlane3Scroll(512.0f, 0.0f);
    s.flashState = 2;
  } else if (s.flashState == 2) {
    Vreg_SetPlane3Scroll(0.0f, 0.0f);
    s.flashState = 0;
  }
}

// --- Stage set-up ----------------------------------------------------------------------------------------

void Bgp_SetupStage() {
  Bgp_SetCoefficientMode(1);
  Vreg_SetColorOffsetEnable(kSceneResultsColourEnables);
  Vreg_SetPlaneEnable(kStagePlanes);
  Bgp_ApplySceneBackground();
  Bgp_LoadPaletteBank(0, 5);
  Bgp_LoadPaletteBank(6, 6);
  Bgp_LoadPaletteBank(7, 1);
  Bgp_SetRotationSetMode(2);
  Vreg_SetPriority(3, 7);
}

// Chooses the first scene row and the palettes of the stage, and restarts the dimming of stage
// byte 1: counter 0, step 1. The result is 0 on every path.
int32_t Bgp_SetupStageScroll() {
  StageBackground& s = g_StageBackground;
  s.dimCounter = 0;
  s.dimStep = 1;
  int32_t v = g_GameRecord.stage;
  // While the ending loads, its stages are moved up by 7 so that they get cases of their own:
  // stage byte 1 becomes 8, which starts at row 3 like the played stage but stores only palette 0.
  if (g_SystemMode == kSystemModeEnding && g_GameMode == kGameModeEndingLoad && g_NextGameMode == kGameModeEnding) {
    v += 7;
  }
  // A build with a backdrop of its own takes it by the stage byte after the switch.
  const bool ownBackdrop = g_ScreenSetupHooks.scrollPlaneBackdrop != nullptr;
  // A value without a case keeps the previous row and palettes; the backdrop hook and the light
  // reset below still run.
  switch (v) {
    case 0:
      g_SceneBgRow = 0;
      if (!ownBackdrop) Bgp_UseBackdrop2();
      Bgp_StoreScenePalette0(0);
      break;
    case 1:
      g_SceneBgRow = 3;
      Bgp_StoreScenePalette0(1);
      Bgp_StoreScenePalette1(1);
      break;
    case 2:
      g_SceneBgRow = 10;
      if (!ownBackdrop) Bgp_UseBackdrop7();
      Bgp_StoreScenePalette0(2);
      Bgp_StoreScenePalette1(2);
      break;
    case 3:
      g_SceneBgRow = 0;
      if (!ownBackdrop) Bgp_UseBackdrop2();
      Bgp_StoreScenePalette0(5);
      break;
    case 5:
      g_SceneBgRow = 24;
      Bgp_StoreScenePalette0(10);
      break;
    case 7:
      g_SceneBgRow = 23;
      Bgp_StoreScenePalette0(7);
      break;
    case 8:
      g_SceneBgRow = 3;
      Bgp_StoreScenePalette0(8);
      break;
    case 9:
      g_SceneBgRow = 10;
      Bgp_StoreScenePalette0(9);
      break;
    default:
      break;
  }
  if (ownBackdrop) g_ScreenSetupHooks.scrollPlaneBackdrop(v);
  // Clears only the stored base. The colour offset register changes at the next lighting or
  // dimming write.
  s.lightR = s.lightG = s.lightB = 0;
  return 0;
}

// Several scene types share one palette. A type that is not listed leaves stored palette 0 as it
// was.
void Bgp_StoreScenePalette0(int32_t type) {
  if (g_ScreenSetupHooks.scenePictureA) return g_ScreenSetupHooks.scenePictureA(type);
  uint32_t at;
  switch (type) {
    case 0: case 4: case 5: case 7: at = 0x5000; break;
    case 1: case 8: case 10: at = 0x3000; break;
    case 2: case 9: at = 0x45C0; break;
    default: return;
  }
  Bgp_StorePalette(0, g_ScreenDataBuffer + at);
}

// Only types 1, 2, 8 and 9 have a second palette. It lies a little after the first in the same
// buffer: type 1 has 0x3000 and 0x3040, which is 64 bytes or 32 colours on.
void Bgp_StoreScenePalette1(int32_t type) {
  if (g_ScreenSetupHooks.scenePictureB) return g_ScreenSetupHooks.scenePictureB(type);
  uint32_t at;
  switch (type) {
    case 1: case 8: at = 0x3040; break;
    case 2: case 9: at = 0x4620; break;
    default: return;
  }
  Bgp_StorePalette(1, g_ScreenDataBuffer + at);
}

// Stored palette 6 is the one applySceneRow loads when a row leaves set B to the sky. Data sets
// 0-2 index the table directly, 4 and 5 go by the stage chosen on the title, and -1 means the
// stored palette stays.
void Bgp_StoreSkyPalette() {
  if (g_ScreenSetupHooks.setupSkyPlane) return g_ScreenSetupHooks.setupSkyPlane();
  static constexpr uint32_t kStageSky[3] = {0xBDC0, 0xB740, 0x4D40};
  int32_t at = -1;
  switch (g_DataSet) {
    case 0: case 1: case 2: at = static_cast<int32_t>(kStageSky[g_DataSet]); break;
    case 4: case 5:
      if (g_TitleStageChoice < 3) at = static_cast<int32_t>(kStageSky[g_TitleStageChoice]);
      break;
    case 7: at = 0xB740; break;
    case 8: case 9: case 10:
      at = 0xBDC0;
      // Stage byte 2 also replaces stored palette 0 here, so a scene palette stored earlier by
      // Bgp_StoreScenePalette0 is lost.
      if (g_GameRecord.stage == 2) Bgp_StorePalette(0, g_ScreenDataBuffer + 0x13F00);
      break;
    default: break;
  }
  if (at >= 0) Bgp_StorePalette(6, g_ScreenDataBuffer + at);
}

void Bgp_UseBackdrop2() { Bgp_SetBackdropTexture(2); }
void Bgp_UseBackdrop7() { Bgp_SetBackdropTexture(7); }

namespace {
void applySceneRow(const SceneBackgroundRow* row);
}  // namespace

void Bgp_ApplySceneBackground() {
  const SceneBackgroundRow* row = currentRow();
  applySceneRow(row);
  if (g_ScreenSetupHooks.applySceneBackground) g_ScreenSetupHooks.applySceneBackground(row);
}

namespace {

// A row may set up set A, set B or both. A -1 half leaves set A as the previous row made it, while
// for set B it brings back the sky. activeKind ends as 2 when set B has a plane, whatever set A
// did, and Bgp_UpdateSceneRows chooses its camera routines by it.
void applySceneRow(const SceneBackgroundRow* row) {
  if (!row) return;
  StageBackground& s = g_StageBackground;
  if (row->paramA != -1 && validParamRow(row->paramA)) {
    s.activeKind = 1;
    Bgp_LoadPaletteBank(0, 5);
    copyParams(s.paramsA, row->paramA);
    const int32_t texture = kSceneParameterRows[row->paramA].texture;
    // Kinds 1 and 3 give span mode 2, kind 2 gives 0, kind 4 gives 1 plus an outer texture. An
    // unknown kind keeps -1, and texture and mode then stay untouched, though the parameters are
    // already copied.
    int mode = -1;
    switch (row->kindA) {
      case 1: mode = 2; break;
      case 2: mode = 0; break;
      case 3: mode = 2; break;
      case 4: mode = 1; break;
      default: break;
    }
    if (mode >= 0) {
      Bgp_SetPlaneBanksA(0);
      Bgp_SetPlaneTextureA(texture);
      Bgp_SetSpanModeA(static_cast<uint16_t>(mode));
      if (row->kindA == 4) Bgp_SetOuterTexture(6);
    }
  }
  // No plane for set B: it shows the sky patterns with stored palette 6. activeKind is not written
  // here, so it stays 1 if set A was just set up.
  if (row->paramB == -1 || !validParamRow(row->paramB)) {
    Bgp_LoadPaletteBank(6, 6);
    Bgp_CopySkyPatterns(kSkyPatternList);
    Bgp_SetSpanModeB(0);
    return;
  }
  s.activeKind = 2;
  Bgp_LoadPaletteBank(1, 6);
  copyParams(s.paramsB, row->paramB);
  const int32_t texture = kSceneParameterRows[row->paramB].texture;
  switch (row->kindB) {
    case 1:
    case 2:
      // A null pointer takes set B off the sky route, so that the texture set next is what it
      // draws.
      Bgp_SetSkyPatterns(nullptr);
      Bgp_SetPlaneTextureB(texture);
      Bgp_SetSpanModeB(row->kindB == 1 ? 2 : 0);
      break;
    case 3:
      Bgp_CopySkyPatterns(nullptr);
      Bgp_SetPlaneTextureB(texture);
      Bgp_SetSpanModeB(2);
      break;
    default:
      break;
  }
}

}  // namespace

// Moves on by at most one row per call, and only when the course position equals the row's
// position exactly. Row 0, for example, gives way to row 1 at position 930.
void Bgp_NextSceneRow() {
  const SceneBackgroundRow* row = currentRow();
  if (!row) return;
  // The signed next position against the unsigned course position: -1 never matches.
  if (static_cast<int32_t>(row->next) != static_cast<int32_t>(coursePosition())) return;
  if (g_SceneBgRow + 1 >= kSceneBackgroundRowCount) return;
  ++g_SceneBgRow;
  Bgp_ApplySceneBackground();
}

// --- Per-step update -----------------------------------------------------------------------------------

void Bgp_UpdateBackground() {
  if (g_GameRecord.stage == 0) Bgp_FollowCameraStage1();
  if (g_GameRecord.stage == 2) Bgp_FollowCameraStage3();
  Bgp_UpdateSceneRows();
}

void Bgp_UpdateSceneRows() {
  StageBackground& s = g_StageBackground;
  const uint16_t position = coursePosition();
  s.position = position;
  // Runs on every step, since it counts time rather than distance. It ends at 1925, where the
  // first entry of Bgp_LightStage2 sets the light base outright; dimming further would alter that
  // base.
  if (g_GameRecord.stage == 1 && position < 1925) Bgp_DimStage2();
  // Rows and lights depend on the position alone, so they are skipped while the camera stands
  // still. Position 0 is let through because lastPosition may already be 0 at the start of a
  // stage, and the first values would then be missed.
  if (position != s.lastPosition || position == 0) {
    Bgp_NextSceneRow();
    switch (g_GameRecord.stage) {
      case 0: Bgp_LightStage1(); break;
      case 1: Bgp_LightStage2(); break;
      case 2: Bgp_LightStage3(); break;
      default: break;
    }
  }
  s.lastPosition = position;
  if (s.activeKind == 1) {
    // Each selection has to come before the routine that fills the set, as both camera routines
    // write to the current set. Set B is left selected.
    Bgp_SelectRotationSet(0);
    Bgp_SetRotationFromCamera(0);
    Bgp_SelectRotationSet(1);
    Bgp_SetSkyFromCamera();
  } else if (s.activeKind == 2) {
    Bgp_SelectRotationSet(0);
    Bgp_SetRotationFromCamera(0);
    Bgp_SelectRotationSet(1);
    Bgp_SetRotationFromCamera(1);
  }
}

// The argument only picks the parameters; the matrix goes to whichever set is current, so the
// caller must have selected the matching one. The matrix is built on a pushed identity and popped
// again, leaving the caller's matrix as it was.
void Bgp_SetRotationFromCamera(int32_t set) {
  const float* p = set ? g_StageBackground.paramsB : g_StageBackground.paramsA;
  const RailCamera& c = g_RailCamera;
  Mst_PushIdentity();
  // Angles are 16-bit with 65536 to a full turn, so 0x4000 is a quarter turn: it lays the upright
  // plane flat as a floor.
  Mst_RotateX(0x4000);
  Mst_Translate(p[0], p[2], p[1]);
  Mst_Scale(1.1f * p[3], 1.0f, p[3]);
  uint16_t angle;
  // Mirroring reverses left and right: the signs of both x and yaw flip, while height, depth and
  // pitch stay the same. The cast wraps negative angles into a turn, so -100 becomes 65436.
  if (g_MirrorMode) {
    Mst_Translate(c.x, -c.y, c.z);
    angle = static_cast<uint16_t>(c.yaw);
  } else {
    Mst_Translate(-c.x, -c.y, c.z);
    angle = static_cast<uint16_t>(-c.yaw);
  }
  Mst_RotateY(angle);
  Mst_RotateX(static_cast<uint16_t>(-c.pitch));
  Mst_Scale(1.0f, 1.0f, -1.0f);
  Bgp_SetRotationFromMatrix();
  Mst_Pop();
}

// The sky is not rotated at all: it faces the viewer at a set distance, and yaw and pitch only
// slide it sideways and up or down. Set B must be current.
void Bgp_SetSkyFromCamera() {
  const RailCamera& c = g_RailCamera;
  Mst_PushIdentity();
  const float halfWidth = static_cast<float>(g_Projection.halfWidth);
  const float distance = halfWidth / Mth_Tan(1274) - c.z;
  const float sx = c.x + static_cast<float>(c.yaw) * 0.16326531f;
  // 9.587378e-5 is pi / 32768, which turns the pitch into radians; times the distance it gives the
  // slide for small angles. A pitch of -1024 is about 0.098 radians, or 98 units up at a distance
  // of 1000.
  float sy = distance * 9.587378e-5f * static_cast<float>(-c.pitch) - c.y + 8.0f;
  const uint16_t position = coursePosition();
  // Both ends of these position ranges are included. The second shift is left out once the ending
  // is the next game mode.
  if (g_GameRecord.stage == 1 && position >= 680 && position <= 795) sy -= 215.0f;
  if (g_GameRecord.stage == 2 && position >= 2 && position <= 79 && g_NextGameMode != kGameModeEnding) sy -= 250.0f;
  Mst_Translate(g_MirrorMode ? sx : -sx, -sy, distance);
  Bgp_SetRotationFromMatrix();
  Mst_Pop();
}

// Slides and zooms plane 1 to match the camera: a is the depth of the backdrop, e its height after
// the pitch (as a small angle in radians), f that height projected with the focal length.
void Bgp_FollowCameraStage1() {
  const RailCamera& c = g_RailCamera;
  const float focal = g_Projection.focalLength;
  const float d0 = 176.0f / Mth_Tan(static_cast<uint16_t>(c.fov >> 1));
  const float a = d0 - c.z;
  const float b = c.x + static_cast<float>(c.yaw) / 15.0f;
  const float e = c.y - a * 3.141592f * static_cast<float>(c.pitch) / 32768.0f;
  const float f = e * focal / a;
  float zoom = 176.0f / Mth_Tan(1365) / focal;
  // Zoom is capped at 1, so a short focal length leaves the plane at its normal size and only
  // longer ones reduce the value. Written as a negated test, it also turns a NaN into 1.
  if (!(zoom < 1.0f)) zoom = 1.0f;
  Vreg_SetPlane1Zoom(zoom, zoom);
  // The terms with zoom hold the screen centre (176, 120) in place: h + 176 * zoom is 176 - b for
  // every zoom.
  const float h = 176.0f - 176.0f * zoom - b;
  const float j = 120.0f - 120.0f * zoom - zoom * f;
  Vreg_SetPlane1Scroll(g_MirrorMode ? -h : h, j + 266.0f);
}

// Like the stage byte 0 version, but it takes the centre from the projection and scales pitch by
// half the field of view: a pitch of half the view angle shifts the plane by halfWidth * zoom.
void Bgp_FollowCameraStage3() {
  const RailCamera& c = g_RailCamera;
  const float focal = g_Projection.focalLength;
  const float hw = static_cast<float>(g_Projection.halfWidth);
  const float hh = static_cast<float>(g_Projection.halfHeight);
  float zoom = (hw / Mth_Tan(2730) + 32.0f) / (focal + 32.0f);
  if (!(zoom < 1.0f)) zoom = 1.0f;
  Vreg_SetPlane1Zoom(zoom, zoom);
  const float sx = 256.0f - static_cast<float>(c.yaw) / 15.0f - hw * zoom;
  const int16_t halfFov = static_cast<int16_t>(c.fov >> 1);
  // A field of view of 0 or 1 gives no half: the pitch then counts as level.
  const float r = halfFov ? static_cast<float>(c.pitch) / static_cast<float>(halfFov) : 0.0f;
  float sy = r * hw * zoom + hh + 112.0f - hh * zoom - hh + 256.0f;
  // The clamp comes before the 132 is added, so the vertical scroll does not go below 132. With
  // zoom 1, halfHeight 120 and level pitch, sy is 248 and the scroll 380.
  if (sy < 0.0f) sy = 0.0f;
  Vreg_SetPlane1Scroll(g_MirrorMode ? -sx : sx, sy + 132.0f);
}

// --- Lighting -------------------------------------------------------------------------------------------

void Bgp_SetLightBase(int16_t r, int16_t g, int16_t b) {
  StageBackground& s = g_StageBackground;
  s.lightR = r;
  s.lightG = g;
  s.lightB = b;
  Vreg_SetColorOffsetEnable(80);
  Vreg_SetColorOffset(r, g, b);
}

namespace {

struct LightStep {
  uint16_t position;
  int16_t base;
};

// A step fires only on its exact position; between two steps the last base stays in force.
void lightSteps(const LightStep* steps, int count) {
  const uint16_t position = coursePosition();
  for (int i = 0; i < count; ++i) {
    if (steps[i].position == position) Bgp_SetLightBase(steps[i].base, steps[i].base, steps[i].base);
  }
}

}  // namespace

void Bgp_LightStage1() {
  static constexpr LightStep kSteps[] = {{945, -24}, {1295, -22}, {1300, -20}, {1310, -18},
                                         {1320, -14}, {1330, -10}, {1340, -4},  {1353, 0}};
  lightSteps(kSteps, 8);
}

void Bgp_LightStage2() {
  static constexpr LightStep kSteps[] = {{1925, -16}, {2140, -14}, {2145, -12}, {2150, -10}, {2155, -8}};
  lightSteps(kSteps, 5);
}

// Ramps are worked out from the position and added to an unchanged base, so repeating a position
// does not add up. The last position of each ramp then stores the end value as the new base.
void Bgp_LightStage3() {
  const StageBackground& s = g_StageBackground;
  const int32_t p = coursePosition();
  if (p == 0) {
    Bgp_SetLightBase(-24, -24, -24);
    return;
  }
  auto offset = [&](int32_t change) {
    setColourOffsetAll(s.lightR + change, s.lightG + change, s.lightB + change);
  };
  if (p >= 409 && p <= 420) {
    // Gives +2 at 409 up to +24 at 420, which brings the base of -24 from position 0 to 0.
    offset(2 * p - 816);
    if (p == 420) Bgp_SetLightBase(0, 0, 0);
  } else if (p >= 2813 && p <= 2818) {
    // Gives -8 at 2813 down to -48 at 2818, where the base takes over the -48.
    offset((2812 - p) * 8);
    if (p == 2818) Bgp_SetLightBase(sum16(s.lightR - 48), sum16(s.lightG - 48), sum16(s.lightB - 48));
  } else if (p >= 2916 && p <= 2921) {
    // Gives +8 at 2916 up to +48 at 2921, undoing the darkening before.
    offset(8 * p - 23320);
    if (p == 2921) Bgp_SetLightBase(0, 0, 0);
  }
}

// Darkens the scene slowly with time: every 576 counts the base drops a little, 24 times in all.
// Play counts each step, pause only the odd ones, and other modes stop the count.
void Bgp_DimStage2() {
  StageBackground& s = g_StageBackground;
  if (g_GameMode == kGameModePlay) {
    ++s.dimCounter;
  } else if (g_GameMode == kGameModePause && (g_StepCount & 1)) {
    ++s.dimCounter;
  }
  // Equality is enough because dimStep rises with each drop: after 576 the next target is 1152, so
  // a counter that stands still cannot trigger twice.
  if (s.dimStep >= 25 || s.dimCounter != static_cast<int32_t>(s.dimStep) * 576) return;
  ++s.dimStep;
  s.lightR = sum16(s.lightR - 1);
  s.lightB = sum16(s.lightB - 1);
  // dimStep was already raised, so it runs from 2 to 25 here, and the six multiples of 4 take 2
  // from green. In total red and blue lose 24 and green 30.
  s.lightG = sum16(s.lightG - ((s.dimStep % 4) == 0 ? 2 : 1));
  // While the results timer runs, only the stored words change; the next write after it shows the
  // whole accumulated drop.
  if (g_SceneResultsTimer == 0) Vreg_SetColorOffset(s.lightR, s.lightG, s.lightB);
}

}  // namespace lorv
