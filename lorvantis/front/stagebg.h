// Display start-up, the screen pictures and the background of the stages. The
// start-up gives the console display model its defaults (cell planes, rotation plane,
// priorities, fixed cell data). During play the rotation plane follows the rail
// camera: a table of scene-background rows, advanced by course position, decides
// which texture, span mode, palette and placement rotation sets A and B take; every
// game step each set is rebuilt from the camera through the matrix stack; in two
// stages the backdrop (plane 1) scrolls and zooms with the camera; and each stage's
// lighting changes the colour offset at fixed course positions.
#pragma once

#include <cstdint>

namespace lorv {

// --- The buffers the background data is read into ------------------------------------------------
// The stage's sky set (SKYSTGn.BIN / SKYSTGnH.BIN): a 128 x 128 map of 32-bit
// little-endian cell offsets, then the 8 x 8 cells. The storage has room past the
// 2,097,152 bytes of the set, so that a cell offset (masked to the set's size) never
// reads outside it.
constexpr uint32_t kSkyAreaBytes = 2097152;
constexpr uint32_t kSkyAreaGuardBytes = 65536 + 256;
extern uint8_t g_SkyArea[kSkyAreaBytes + kSkyAreaGuardBytes];
// The screen-data buffer: CAMDATA.BIN, SCRZELK.BIN and SCRERR.BIN are read into it; the
// scene and sky palettes and the error screen's colours come from fixed offsets of it.
constexpr uint32_t kScreenDataBytes = 0x40000;
extern uint8_t g_ScreenDataBuffer[kScreenDataBytes];
// The picture file buffers: TITLE.BMP, ENTRY.BMP and SIREI.BMP into the first,
// SELECT.BMP into the second (640 x 480 8-bit BMP images).
constexpr uint32_t kPictureFileBytes = 1078 + 640 * 480;
extern uint8_t g_PictureFileBuffers[2][kPictureFileBytes];
// The map pages of cell planes 0 to 2 (plane 2 has two).
constexpr uint32_t kPlaneMapPageBytes = 0x2000;
extern uint8_t g_PlaneMapPages[4][kPlaneMapPageBytes];

// --- Scene-background rows ---------------------------------------------------------------------------
struct SceneBackgroundRow {
  int8_t kindA;
  int8_t paramA;  // -1: set A is not changed
  int8_t kindB;
  int8_t paramB;  // -1: set B becomes the sky
  int16_t next;   // course position at which the following row takes over; -1 never
  uint8_t group;  // not read
};
constexpr int kSceneBackgroundRowCount = 25;
extern const SceneBackgroundRow kSceneBackgroundRows[kSceneBackgroundRowCount];

// Placement of a set on the plane, and its texture.
struct SceneParameterRow {
  float offsetX, offsetZ, offsetY, scale;
  int32_t texture;
};
constexpr int kSceneParameterRowCount = 23;
extern const SceneParameterRow kSceneParameterRows[kSceneParameterRowCount];

// Pointers into the sky map (all non-null): copied into g_SkyPatternsB they put set B
// on the sky route.
extern const void* const kSkyPatternList[16];

// The background state.
struct StageBackground {
  uint8_t activeKind;  // 1 after a row gave set A parameters, 2 after one gave set B's
  float paramsA[4];    // offsetX, offsetZ, offsetY, scale
  float paramsB[4];
  uint16_t lastPosition;
  uint16_t position;
  int16_t lightR, lightG, lightB;  // light base
  int32_t dimCounter;
  uint8_t dimStep;
  uint8_t flashState;  // 0 off, 1 and 2 the two phases
};
extern StageBackground g_StageBackground;
// The scene-background row index; the attract sequence writes 19 into it.
extern int8_t g_SceneBgRow;

// --- Start-up ---------------------------------------------------------------------------------------
// Blank, planes 1, 2, 4 and 0 set up, plane enables and priorities, the fixed cell
// data, picture A shown, scrolls and colour offset cleared.
void Bgp_InitDisplay();
// Cell plane 0, 1 or 2 (format, patterns, size, map pages), or the rotation plane
// (4): rotation sets reset and the coefficient table built; other planes nothing.
void Bgp_SetupPlane(int32_t plane);

// --- Pictures ------------------------------------------------------------------------------------------
void Bgp_ShowTitlePicture();
void Bgp_ShowEntryPicture();
void Bgp_ShowSelectPicture();
void Bgp_ShowSireiPicture();
void Bgp_SetupTitlePlane();  // nothing: the title is the TITLE.BMP picture
void Bgp_SetupErrorScreen();
void Bgp_SetupPictureRotation();

// --- Stage background ----------------------------------------------------------------------------------
void Bgp_SetupStage();
// Load-list entry after the scroll set: start row, backdrop and scene palettes by
// stage; returns 0.
int32_t Bgp_SetupStageScroll();
// Load-list entry after the sky set: palette-table slot 6 (and 0) by data set.
void Bgp_StoreSkyPalette();
void Bgp_StoreScenePalette0(int32_t type);
void Bgp_StoreScenePalette1(int32_t type);
void Bgp_UseBackdrop2();
void Bgp_UseBackdrop7();
void Bgp_ApplySceneBackground();
void Bgp_NextSceneRow();
// Once per game step while a stage background is shown.
void Bgp_UpdateBackground();
void Bgp_UpdateSceneRows();
// The rotation builds from the rail camera: set 0 with set A's parameters, 1 with set
// B's, into the current set; and set B as a flat sky facing the camera.
void Bgp_SetRotationFromCamera(int32_t set);
void Bgp_SetSkyFromCamera();
void Bgp_FollowCameraStage1();
void Bgp_FollowCameraStage3();
// Light base := (r, g, b), colour-offset enables 80, colour offset := (r, g, b).
void Bgp_SetLightBase(int16_t r, int16_t g, int16_t b);
void Bgp_LightStage1();
void Bgp_LightStage2();
void Bgp_LightStage3();
void Bgp_DimStage2();
// The console light-gun flash: plane-3 scroll between (512, 0) and (0, 0) while the
// game record's byte 7 is set.
void Bgp_ToggleFlashScroll();

}  // namespace lorv
