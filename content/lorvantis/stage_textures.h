// The texture sets of the three stages (TEXSTG1-3.BIN with STG1-3.TEX and their 16-bit
// forms, the attract's TEXADV2.BIN/TEXADVE.BIN with ADV2.TEX): the items' labels and
// flight sprites, which every stage shows, and the textures that the stage objects'
// models wear and the game scrolls or animates in place; and the ground textures the
// cut-scenes scroll under their vehicles.
//
// A polygon wears a texture when its control word's low four bits are 2 (a textured
// quadrilateral: the whole texture spread over its four corners, A the texture's top
// left, B its top right) and its texture word names the texture.
#pragma once

#include <cstdint>
#include <vector>

#include "content/lorvantis/models.h"
#include "content/lorvantis/sprite_textures.h"

namespace content::lorvantis {

// The textures the objects' models wear, by number: 618 glass that mirrors the sky
// (windows and canopies; the game scrolls it with the camera's turn or the vehicle's
// speed), 671 the tram's destination board (scrolled as it goes), 682, 683, 685 and 686
// the jeep's tyre treads (scrolled with its speed), 745 the third stage's shop glass,
// 873 the second stage's warning sign (its lines rolled upward in place), 818 the
// third stage's conveyor belt (rolled along its length in place while the camera rides
// past it).
constexpr uint16_t kGlassTexture = 618, kTramBoardTexture = 671, kShopGlassTexture = 745, kWarningSignTexture = 873;
constexpr uint16_t kConveyorBeltTexture = 818;
// The belt's cleats lie this many rows apart: the roll of 2 rows a frame wraps at 48
// rows, so the cleats come round without a jump.
constexpr int kConveyorCleatRows = 16;
constexpr uint16_t kTreadTextures[4] = {682, 683, 685, 686};
// Textures animated by copying one of three frames over them (the frames follow the
// texture's number): the climax's light panel (its lamps chase) and its beacon (its
// light turns).
constexpr uint16_t kLightPanelTexture = 890, kBeaconTexture = 894;
constexpr int kAnimationFrames = 3;
// Scrolled textures are 64 texels wide and 48 high: the scroll positions wrap at 31
// (twice as many texels) and 48, so the pattern comes round without a jump.
constexpr int kScrollTextureWidth = 64, kScrollTextureHeight = 48;
// The treads' animation rolls them by 0-23 rows.
constexpr int kTreadHeight = 24;

std::vector<SpriteTexture> objectTextures();  // every texture above, the animations' frames included
std::vector<SpriteTexture> stageTextures(int stage);  // stage 0-2: the items' sprites and objectTextures()
// The training's set holds the stage objects' models, and so the textures they wear
// beside its own sprites (trainingTextures()).
std::vector<SpriteTexture> trainingSetTextures();

// The cut-scenes' road: the opening scrolls 638 and 640, the ending 724 and 718, along
// the texture's x (the ground tiles' length).
constexpr uint16_t kOpeningGroundTextures[2] = {638, 640};
constexpr uint16_t kEndingGroundTextures[2] = {724, 718};
std::vector<SpriteTexture> groundTextures(const uint16_t (&numbers)[2]);

// Turns polygons [first, first + count) of a model into textured ones wearing `texture`
// (their side and depth bits kept).
void wearTexture(Model& m, size_t first, size_t count, uint16_t texture);
constexpr uint16_t kTexturedControl = 0x0002;

}  // namespace content::lorvantis
