// Display start-up, the screen pictures, and the stage background: start rows, scene
// rows by course position, the rotation builds from the rail camera (with the
// mirror), the backdrop follows, the lighting and the stage-2 dimming.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lorvantis/ddraw/picture.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/front/background_fixture.h"

using namespace lorv;

namespace {

// Drives the background routines through their globals and checks the display registers, rotation
// sets, palettes and colour offsets they leave. Bgp_SetupStageScroll picks a start row for the
// stage, Bgp_ApplySceneBackground turns the row into textures, span modes and plane parameters,
// and Bgp_NextSceneRow moves on as the rail camera's course position grows. Bgp_UpdateBackground
// then rebuilds both rotation sets from that camera, while Bgp_UpdateSceneRows also runs the
// lighting of the stage. The state carries over from call to call, so the order of steps inside a
// test matters.
class StageBg : public lorvtest::BackgroundTest {};

TEST_F(StageBg, StartUpDefaults) {
  // The globals start with values that differ from the defaults, and the table is wiped, so the
  // checks below pass only if start-up really writes them.
  g_DisplayOn = 1;
  g_PictureSelect = 1;
  g_ScreenFilter = 2;
  g_StageBackground.flashState = 2;
  std::memset(g_CoefficientTable, 0, sizeof g_CoefficientTable);
  Bgp_InitDisplay();
  const DisplayRegisters& r = g_DisplayRegisters;
  EXPECT_EQ(g_DisplayOn, 0) << "blanked";
  EXPECT_EQ(r.planeEnable, 0x05u) << "planes 0 and 2 on, 1 and 4 off";
  EXPECT_EQ(r.plane[0].priority, 7);
  EXPECT_EQ(r.plane[2].priority, 7);
  EXPECT_EQ(r.rotationPriority, 4);
  EXPECT_EQ(r.plane[1].priority, 3);
  EXPECT_EQ(r.plane[0].colourMode, 16);
  EXPECT_EQ(r.plane[2].colourMode, 0);
  EXPECT_EQ(r.plane[1].patternBase, g_CellPlanePatterns);
  EXPECT_EQ(r.plane[1].nameFormat, 0xC000);
  EXPECT_EQ(r.plane[2].mapPages[1], g_PlaneMapPages[3]) << "plane 2's map page 2 is a page of its own";
  EXPECT_EQ(r.plane[2].mapPages[0], r.plane[2].mapPages[3]);
  EXPECT_EQ(r.colourOffsetEnable, 87);
  EXPECT_EQ(g_PictureSelect, 0);
  EXPECT_EQ(g_ScreenFilter, 0);
  EXPECT_EQ(g_StageBackground.flashState, 0);
  EXPECT_EQ(g_CoefficientTable[16386], 0x400000) << "the rotation plane's table is built";
  EXPECT_EQ(recorder_.count("Ldr_FixData"), 1);
}

TEST_F(StageBg, PicturesReadTheirFilesIntoTheirSurfaces) {
  std::vector<std::string> read;
  recorder_.on("Ldr_ReadDataFile", [&] { read.push_back("read"); });
  // 0x13 has bits 0, 1 and 4 set. The entry picture clears 1 and 4 and sets 2 and 3, giving 0x0D,
  // so bit 0 has to survive.
  g_DisplayRegisters.planeEnable = 0x13;
  g_PictureSelect = 1;
  Bgp_ShowEntryPicture();
  EXPECT_EQ(g_DisplayRegisters.planeEnable, 0x0Du) << "planes 1 and 4 off, 2 and 3 on";
  EXPECT_EQ(g_PictureSelect, 0);
  EXPECT_EQ(g_PictureStates[0].first, 208u);
  EXPECT_EQ(g_PictureStates[0].count, 40u);
  EXPECT_EQ(g_PictureStates[0].image, g_PictureFileBuffers[0]);
  Bgp_ShowTitlePicture();
  // The entry and title pictures share state 0, so showing the title replaces the entry's range;
  // the select picture has state 1 and a file buffer of its own.
  EXPECT_EQ(g_PictureStates[0].first, 0u);
  EXPECT_EQ(g_PictureStates[0].count, 160u);
  Bgp_ShowSelectPicture();
  EXPECT_EQ(g_PictureStates[1].image, g_PictureFileBuffers[1]);
  EXPECT_EQ(g_PictureStates[1].first, 208u);
  EXPECT_EQ(read.size(), 3u);
}

TEST_F(StageBg, StartRowsByStage) {
  struct Case {
    int16_t stage;
    bool endingLoad;  // system mode 10, game mode 15, next game mode 14
    int8_t row;
    int backdrop;  // -1: not set
  } cases[] = {
      {0, false, 0, 2},  {1, false, 3, -1}, {2, false, 10, 7}, {3, false, 0, 2}, {4, false, 99, -1},
      {5, false, 24, -1}, {6, false, 99, -1}, {7, false, 23, -1}, {1, true, 3, -1}, {2, true, 10, -1},
  };
  for (const Case& c : cases) {
    lorvtest::resetBackground();
    // 99 is a marker: stages 4 and 6 must leave the row as it was, and the table expects 99 for
    // them.
    g_SceneBgRow = 99;
    g_GameRecord.stage = c.stage;
    // All three modes are set together for the ending load. Stage 2 then still starts at row 10
    // but gets no backdrop, unlike its normal start with texture 7.
    if (c.endingLoad) g_SystemMode = 10, g_GameMode = 15, g_NextGameMode = 14;
    g_StageBackground.lightR = -5;
    g_StageBackground.dimStep = 9;
    EXPECT_EQ(Bgp_SetupStageScroll(), 0);
    EXPECT_EQ(g_SceneBgRow, c.row) << "stage " << c.stage << " ending " << c.endingLoad;
    if (c.backdrop < 0) {
      EXPECT_EQ(g_BackdropTexture, nullptr) << c.stage;
    } else {
      EXPECT_EQ(g_BackdropTexture, &kPlaneTextures8[c.backdrop]) << c.stage;
    }
    EXPECT_EQ(g_StageBackground.lightR, 0);
    // The dim step restarts at 1, not 0; the stage-2 dimming counts on from there.
    EXPECT_EQ(g_StageBackground.dimStep, 1);
  }
}

TEST_F(StageBg, ScenePalettesAndSkyPalettesComeFromTheScreenData) {
  // Every 32-bit word of the screen data holds its own offset's low half.
  for (uint32_t at = 0; at < kScreenDataBytes; at += 2) {
    // With this pattern the first entry of a palette tells where it was copied from: a slot that
    // starts with 0xB740 was read at an offset whose low half is 0xB740.
    const uint16_t v = static_cast<uint16_t>(at);
    std::memcpy(g_ScreenDataBuffer + at, &v, 2);
  }
  auto slotFrom = [](int slot) { return static_cast<uint32_t>(g_PaletteTable[slot][0]); };
  struct Case {
    int32_t dataSet;
    uint8_t titleChoice;
    int16_t stage;
    int32_t slot6;  // offset, -1 untouched
    int32_t slot0;
  } cases[] = {
      {0, 0, 0, 0xBDC0, -1}, {1, 0, 0, 0xB740, -1}, {2, 0, 0, 0x4D40, -1}, {4, 1, 0, 0xB740, -1},
      {5, 2, 0, 0x4D40, -1}, {7, 0, 0, 0xB740, -1}, {8, 0, 0, 0xBDC0, -1}, {9, 0, 2, 0xBDC0, 0x3F00},
      {3, 0, 0, -1, -1},     {6, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    // Filling with 0xFF makes an untouched slot read 0xFFFF, which is what -1 in the case table is
    // compared with.
    std::memset(g_PaletteTable, 0xFF, sizeof g_PaletteTable);
    g_DataSet = c.dataSet;
    g_TitleStageChoice = c.titleChoice;
    g_GameRecord.stage = c.stage;
    Bgp_StoreSkyPalette();
    EXPECT_EQ(slotFrom(6), c.slot6 < 0 ? 0xFFFFu : static_cast<uint32_t>(c.slot6)) << c.dataSet;
    EXPECT_EQ(slotFrom(0), c.slot0 < 0 ? 0xFFFFu : static_cast<uint32_t>(c.slot0)) << c.dataSet;
  }
  Bgp_StoreScenePalette0(9);
  EXPECT_EQ(slotFrom(0), 0x45C0u);
  Bgp_StoreScenePalette1(8);
  EXPECT_EQ(slotFrom(1), 0x3040u);
  // Slot 1 still holds the palette of type 8, so a marker is needed to show that the next call
  // writes nothing.
  g_PaletteTable[1][0] = 1;
  Bgp_StoreScenePalette1(0);
  EXPECT_EQ(slotFrom(1), 1u) << "type 0 has no second palette";
}

TEST_F(StageBg, SceneRowsAdvanceAtTheirPositions) {
  g_GameRecord.stage = 5;  // no lighting, no follow
  // Row 0: set A kind 1 (texture 0, span mode 2), set B the sky.
  g_SceneBgRow = 0;
  Bgp_ApplySceneBackground();
  EXPECT_EQ(g_StageBackground.activeKind, 1);
  EXPECT_EQ(g_SpanModeA, 2);
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures8[0]);
  EXPECT_EQ(g_SpanModeB, 0);
  EXPECT_NE(g_SkyPatternsB[0], nullptr) << "set B on the sky route";
  EXPECT_EQ(g_StageBackground.paramsA[3], 8.0f);
  // Position 929 stays, 930 moves on to row 1 (kind 3, parameter row 16: texture 1).
  g_RailCamera.coursePosition = 929;
  Bgp_NextSceneRow();
  EXPECT_EQ(g_SceneBgRow, 0);
  g_RailCamera.coursePosition = 930;
  // Moving on also applies the new row, which is why the textures and parameters change without a
  // separate Bgp_ApplySceneBackground call.
  Bgp_NextSceneRow();
  EXPECT_EQ(g_SceneBgRow, 1);
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures8[1]);
  EXPECT_EQ(g_StageBackground.paramsA[0], 1196.0f);
  // A row whose next position is -1 is never left.
  g_SceneBgRow = 2;
  // A plain "position >= next" test would pass for a next position of -1, so the end mark needs
  // its own check before the comparison.
  g_RailCamera.coursePosition = 65535;
  Bgp_NextSceneRow();
  EXPECT_EQ(g_SceneBgRow, 2);
  // Row 12 leaves set A alone and gives set B a plane of its own.
  g_SceneBgRow = 12;
  Bgp_ApplySceneBackground();
  EXPECT_EQ(g_StageBackground.activeKind, 2);
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures8[1]) << "row 1's set A stays";
  EXPECT_EQ(g_SkyPatternsB[0], nullptr);
  EXPECT_EQ(g_PlaneTexturesB[0], &kPlaneTextures8[8]);
  EXPECT_EQ(g_SpanModeB, 2);
  EXPECT_EQ(g_StageBackground.paramsB[1], -2496.0f);
  // Row 13: kind 4, the outer texture 6 beside texture 9.
  g_SceneBgRow = 13;
  Bgp_ApplySceneBackground();
  EXPECT_EQ(g_SpanModeA, 1);
  EXPECT_EQ(g_OuterTexture, &kPlaneTextures8[6]);
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures8[9]);
  // A row index written past the table changes nothing.
  g_SceneBgRow = 40;
  // No shown row uses span mode 3 here, so its survival shows that neither call applied anything
  // for the bad index.
  g_SpanModeA = 3;
  Bgp_ApplySceneBackground();
  Bgp_NextSceneRow();
  EXPECT_EQ(g_SpanModeA, 3);
}

TEST_F(StageBg, TheUpdateRebuildsBothSetsFromTheCamera) {
  g_GameRecord.stage = 5;
  g_SceneBgRow = 0;
  Bgp_ApplySceneBackground();
  g_RailCamera = RailCamera{};
  g_RailCamera.y = 2.0f;
  g_RailCamera.fov = 5461;
  Bgp_UpdateBackground();
  // This is a copy because the second update overwrites set 0; it keeps the build with yaw 0 for
  // the comparison below.
  const RotationParams level = g_RotationParams[0];
  g_RailCamera.yaw = 1000;
  Bgp_UpdateBackground();
  // Set B is the flat sky facing the camera: an unrotated plane.
  const RotationParams& b = g_RotationParams[1];
  EXPECT_EQ(b.matrixB, 0);
  EXPECT_EQ(b.matrixD, 0);
  EXPECT_GT(b.matrixA, 0);
  EXPECT_EQ(b.coefPixelStep, 0);
  // Set A is the floor: the coefficient changes along the screen's lines.
  EXPECT_NE(g_RotationParams[0].coefLineStep, 0);
  const RotationParams& a = g_RotationParams[0];
  // One differing word is enough, since a turn need not change each of the three.
  EXPECT_TRUE(a.matrixA != level.matrixA || a.matrixB != level.matrixB || a.matrixD != level.matrixD)
      << "turned by the yaw";
  EXPECT_EQ(g_AffineStack.index, 0) << "the builds pop what they push";
}

TEST_F(StageBg, TheMirrorTurnsTheBuildsAround) {
  g_StageBackground.paramsA[0] = 1024.0f, g_StageBackground.paramsA[1] = -128.0f;
  g_StageBackground.paramsA[2] = 0.0f, g_StageBackground.paramsA[3] = 8.0f;
  RailCamera& c = g_RailCamera;
  c.y = 2.0f, c.z = 30.0f, c.pitch = -300, c.fov = 5461;
  // Builds set 0 for one mirror, x and yaw, and returns it by value so that later builds cannot
  // change the result. The other camera fields stay fixed between builds.
  auto build = [&](uint8_t mirror, float x, int16_t yaw) {
    g_MirrorMode = mirror;
    c.x = x, c.yaw = yaw;
    Bgp_SetRotationFromCamera(0);
    return g_RotationParams[0];
  };
  // Mirror on with (x, yaw) builds what mirror off builds with (-x, -yaw).
  auto same = [](const RotationParams& a, const RotationParams& b) {
    return a.matrixA == b.matrixA && a.matrixB == b.matrixB && a.matrixC == b.matrixC && a.matrixD == b.matrixD &&
           a.matrixE == b.matrixE && a.matrixF == b.matrixF && a.shiftX == b.shiftX && a.shiftY == b.shiftY &&
           a.coefStart == b.coefStart && a.coefLineStep == b.coefLineStep && a.coefPixelStep == b.coefPixelStep;
  };
  const RotationParams on = build(1, 12.5f, 2000);
  const RotationParams off = build(0, -12.5f, -2000);
  EXPECT_TRUE(same(on, off));
  // The same camera without the mirror must differ; otherwise a build that ignored mirror, x and
  // yaw would pass the check above.
  const RotationParams plain = build(0, 12.5f, 2000);
  EXPECT_FALSE(same(on, plain));
  // Both backdrop follows negate their horizontal scroll.
  for (auto follow : {Bgp_FollowCameraStage1, Bgp_FollowCameraStage3}) {
    c.x = 12.5f, c.yaw = 2000;
    g_MirrorMode = 0;
    follow();
    const float x = g_DisplayRegisters.plane[1].scrollX;
    g_MirrorMode = 1;
    follow();
    EXPECT_EQ(g_DisplayRegisters.plane[1].scrollX, -x);
    // Without this, a follow that always scrolled to 0 would pass, because 0 equals -0.
    EXPECT_NE(x, 0.0f);
  }
}

TEST_F(StageBg, TheThirdStageBackdropNeverScrollsAboveRow132) {
  g_RailCamera.fov = 5461;
  for (int16_t pitch : {-30000, -4000, 0, 4000, 30000}) {
    g_RailCamera.pitch = pitch;
    Bgp_FollowCameraStage3();
    EXPECT_GE(g_DisplayRegisters.plane[1].scrollY, 132.0f) << pitch;
    EXPECT_LE(g_DisplayRegisters.plane[1].zoomX, 1.0f);
  }
  // A field of view too small to halve takes the pitch as level instead of dividing by 0.
  g_RailCamera.fov = 1;
  g_RailCamera.pitch = 4000;
  Bgp_FollowCameraStage3();
  EXPECT_TRUE(std::isfinite(g_DisplayRegisters.plane[1].scrollY));
}

TEST_F(StageBg, ThirdStageLightingByPosition) {
  g_GameRecord.stage = 2;
  struct Step {
    uint16_t position;
    int32_t offset;  // colour offset in every channel afterwards
    int16_t base;
  } steps[] = {
      {0, -24, -24},     {409, -22, -24},   {415, -10, -24},  {420, 0, 0},       {421, 0, 0},
      {2813, -8, 0},     {2817, -40, 0},    {2818, -48, -48}, {2900, -48, -48},  {2916, -40, -48},
      {2920, -8, -48},   {2921, 0, 0},
  };
  // The state is kept between steps, so they must run in order: 421 and 2900 only hold what was
  // reached before. The jump from 409 to 415 in one call shows that the offset follows the
  // position and not the number of calls.
  for (const Step& s : steps) {
    g_RailCamera.coursePosition = s.position;
    Bgp_LightStage3();
    EXPECT_EQ(colourOffsetR, s.offset) << s.position;
    EXPECT_EQ(colourOffsetB, s.offset) << s.position;
    EXPECT_EQ(g_StageBackground.lightG, s.base) << s.position;
  }
  EXPECT_EQ(g_DisplayRegisters.colourOffsetEnable, 80);
}

TEST_F(StageBg, FirstStageLightingAtItsPositions) {
  g_GameRecord.stage = 0;
  g_RailCamera.coursePosition = 945;
  // The lighting is reached through the row update, which picks it by stage, while the stage-3
  // test calls its routine directly.
  Bgp_UpdateSceneRows();
  EXPECT_EQ(colourOffsetG, -24);
  g_RailCamera.coursePosition = 946;
  Bgp_UpdateSceneRows();
  EXPECT_EQ(colourOffsetG, -24) << "no step at 946";
  g_RailCamera.coursePosition = 1353;
  Bgp_UpdateSceneRows();
  EXPECT_EQ(colourOffsetG, 0);
}

TEST_F(StageBg, TheSecondStageDimsInTwentyFourStepsThenStops) {
  g_GameRecord.stage = 1;
  g_GameMode = 4;
  Bgp_SetupStageScroll();
  g_SceneBgRow = 3;
  g_RailCamera.coursePosition = 100;
  // One dim step takes 576 updates, so 30 rounds run past the 24 that count and show that the
  // dimming stops: the step goes from 1 to 25 and stays there.
  for (int step = 0; step < 576 * 30; ++step) Bgp_UpdateSceneRows();
  EXPECT_EQ(g_StageBackground.dimStep, 25);
  EXPECT_EQ(g_StageBackground.lightR, -24);
  EXPECT_EQ(g_StageBackground.lightB, -24);
  // Green loses 24 like the others plus one more on each of the 6 steps divisible by 4, which
  // makes 30.
  EXPECT_EQ(g_StageBackground.lightG, -30) << "green drops twice on dim steps 4, 8, ..., 24";
  EXPECT_EQ(colourOffsetG, -30);
  // Paused, only odd step counts count; from position 1925 on nothing dims.
  lorvtest::resetBackground();
  g_GameRecord.stage = 1;
  Bgp_SetupStageScroll();
  g_GameMode = 11;
  for (uint32_t step = 0; step < 576 * 2; ++step) {
    // The step count must be set before each call, since its parity decides whether a paused call
    // counts: 1152 calls give 576 counts and so one dim step.
    g_StepCount = step;
    Bgp_DimStage2();
  }
  EXPECT_EQ(g_StageBackground.dimStep, 2);
  EXPECT_EQ(g_StageBackground.dimCounter, 576);
  // While the scene results show, only the base changes.
  g_GameMode = 4;
  g_SceneResultsTimer = 10;
  // The offset is cleared first so that a write during the results would show. The next 576 calls
  // bring the base to -2 while the offset stays 0.
  Vreg_SetColorOffset(0, 0, 0);
  for (int step = 0; step < 576; ++step) Bgp_DimStage2();
  EXPECT_EQ(g_StageBackground.lightR, -2);
  EXPECT_EQ(colourOffsetR, 0);
  // From position 1925 on nothing dims.
  g_RailCamera.coursePosition = 1925;
  Bgp_UpdateSceneRows();
  // The counter keeps running across dim steps: 576 from the paused part plus 576 from the results
  // part. The update at 1925 adds nothing.
  EXPECT_EQ(g_StageBackground.dimCounter, 1152);
}

TEST_F(StageBg, TheFlashScrollRunsOnlyOnTheGameScreen) {
  g_GameRecord.gameScreenFlag = 1;
  g_StageBackground.flashState = 1;
  Bgp_ToggleFlashScroll();
  EXPECT_EQ(g_DisplayRegisters.plane[3].scrollX, 512.0f);
  EXPECT_EQ(g_StageBackground.flashState, 2);
  Bgp_ToggleFlashScroll();
  EXPECT_EQ(g_DisplayRegisters.plane[3].scrollX, 0.0f);
  EXPECT_EQ(g_StageBackground.flashState, 0);
  // State 2 would be the second half of a flash; off the game screen it is dropped to 0 instead of
  // being left waiting.
  g_StageBackground.flashState = 2;
  g_GameRecord.gameScreenFlag = 0;
  Bgp_ToggleFlashScroll();
  EXPECT_EQ(g_StageBackground.flashState, 0);
}

TEST_F(StageBg, TheStageSetUpTurnsTheStageDisplayOn) {
  g_GameRecord.stage = 0;
  Bgp_SetupStageScroll();
  // The scroll set-up comes first because it chooses the row: stage 0 starts at row 0, whose kind
  // 1 is the active kind checked at the end.
  Bgp_SetupStage();
  EXPECT_EQ(g_RotationParams[0].coefControl, kCoefficientOn);
  EXPECT_EQ(g_RotationParams[1].coefControl, kCoefficientOn);
  // The mask picks bits 1, 2 and 4, which must all be on; the other planes are left unchecked.
  EXPECT_EQ(g_DisplayRegisters.planeEnable & 0x16u, 0x16u);
  EXPECT_EQ(g_DisplayRegisters.colourOffsetEnable, 83);
  EXPECT_EQ(g_DisplayRegisters.plane[2].priority, 7);
  EXPECT_EQ(g_RotationSetMode, 2);
  EXPECT_EQ(g_StageBackground.activeKind, 1);
}

}  // namespace
