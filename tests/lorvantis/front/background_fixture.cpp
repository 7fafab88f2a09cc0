/*
 * Puts the globals shared by the background tests back to one known state, because they outlive a
 * single test. The general front-end reset runs first, so the values written after it are the ones
 * that stand. The fixture runs this both before and after a test, so changed palettes, textures or
 * modes don't reach the next one.
 */
#include "tests/lorvantis/front/background_fixture.h"

#include <cstring>

#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "tests/support/stand_in.h"

namespace lorvtest {

void resetBackground() {
  using namespace lorv;
  resetFrontEnd();
  g_Projection.screenWidth = 352;
  g_Projection.screenHeight = 240;
  // Half of 352 and of 240; the centre takes the same values, so these six fields must change
  // together.
  g_Projection.halfWidth = 176;
  g_Projection.halfHeight = 120;
  g_Projection.centreX = 176;
  g_Projection.centreY = 120;
  P3d_SetFieldOfView(0x2AAA);
  for (RotationParams& r : g_RotationParams) r = RotationParams{};
  Bgp_BuildCoefficientTable();
  Bgp_ResetRotationSets();
  g_RotationSetMode = 0;
  std::memset(&g_PaletteRam, 0, sizeof g_PaletteRam);
  std::memset(g_PaletteTable, 0, sizeof g_PaletteTable);
  std::memset(g_BasePalette, 0, sizeof g_BasePalette);
  std::memset(g_BackgroundPalette, 0, sizeof g_BackgroundPalette);
  for (int i = 0; i < kPlaneTableEntries; ++i) {
    g_PlaneTexturesA[i] = g_PlaneTexturesB[i] = nullptr;
    g_PlaneTextureIndexA[i] = g_PlaneTextureIndexB[i] = 0;
    g_PlaneBanksA[i] = 0;
    g_SkyPatternsB[i] = nullptr;
  }
  g_BackdropTexture = g_OuterTexture = nullptr;
  g_BackdropTextureIndex = g_OuterTextureIndex = 0;
  g_SpanModeA = g_SpanModeB = 0;
  g_ColorTableSet = 0;
  g_StageBackground = StageBackground{};
  g_SceneBgRow = 0;
  g_RailCamera = RailCamera{};
  g_SceneryIndex = 0;
  g_DataSet = 0;
  g_TitleStageChoice = 0;
  g_SceneResultsTimer = 0;
  g_GameRecord = GameRecord{};
  g_SystemMode = g_GameMode = g_NextGameMode = 0;
  g_MirrorMode = 0;
  // Depth 8 makes the texture setters pick kPlaneTextures8 until a test changes it.
  g_ColorDepth = 8;
  g_RenderHiRes = 1;
  g_DetailedBackground = 1;
  g_PictureSelect = 0;
}

}  // namespace lorvtest
