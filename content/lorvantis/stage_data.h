// This build's own compiled stage data of the light-gun game and the writers of its
// files: the camera paths of CAMDATA.BIN (three stage paths of 1354, 2180 and 3079
// course positions, each with one key more, at their fixed offsets), the scenery
// files (SCNTBLn.BIN, SCNADV2.BIN) and the model sets of the stages and the attract
// (a city at night: streets with lane marks and sidewalks, blocks of buildings with
// lit windows, street lamps, parked cars), and the common model set (the light gun of
// the attract's device prompt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/lorvantis/models.h"

namespace content::lorvantis {

// --- CAMDATA.BIN ---------------------------------------------------------------------------
// One keyframe: position, yaw about Y (65536 a turn; 0 looks along +z, 0x4000 along
// +x), pitch about X.
struct CameraKey {
  float x, y, z;
  int16_t yaw, pitch;
};
constexpr int kStagePaths = 3;
constexpr uint32_t kCameraPathOffsets[kStagePaths] = {0, 0x54B0, 0xDD00};
constexpr uint32_t kCameraPathLengths[kStagePaths] = {1354, 2180, 3079};
// The size of a whole CAMDATA.BIN: the third path's offset and the 51,200 bytes the
// game copies from there.
constexpr uint32_t kCameraDataBytes = 0xDD00 + 51200;
// The paths at their offsets, 16 bytes a keyframe, little-endian; the rest zero.
std::string writeCameraData(const std::vector<CameraKey> (&paths)[kStagePaths]);
// This build's path of stage 0, 1 or 2.
std::vector<CameraKey> stagePath(int stage);
// The third stage rises from the street to a roof between these keyframes (the lift
// after the stairs), its eye then at the height of SKAR's screen plane; its last stop
// is that far from the plane.
constexpr size_t kRoofRiseFirst = 2590, kRoofRiseLast = 2622;
constexpr float kRoofEyeHeight = 89.5f;
constexpr float kSkarPlaneDistance = 52.0f;
// The height of the ground under the key (the street, or the roof).
float groundUnder(const CameraKey& key);

// --- Scenery files -------------------------------------------------------------------------------
// A model of a list: its number in the game's model-directory area (the index of its
// 16-byte header), its reference point, the draw flags and the angular half-width in
// degrees of the culling.
struct SceneryModel {
  uint32_t number;
  float x, y, z;
  uint8_t flags;
  uint8_t halfWidth;
};
// A list, shown until the course position reaches `keyframe` (the next list takes
// over then); the last list's keyframe is negative.
struct SceneryList {
  int32_t keyframe;
  std::vector<SceneryModel> models;
  int32_t start = 0;  // the course position from which it is shown (not written)
};
// The header of {list offset, keyframe} entries, then each list of 20-byte records
// ended by a record whose first word is 0x80001.
std::string writeSceneryFile(const std::vector<SceneryList>& lists);
// The model number of model k of a data set's model set.
constexpr uint32_t kSetModelBase = 375;
// The number of the city's first model: the stage objects' and the bosses' models come
// before it in the set (from kSetModelBase), the city after them.
constexpr uint32_t kCityModelBase = 1000;

// --- The city --------------------------------------------------------------------------------------
struct City {
  std::vector<Model> models;          // the data set's model set, in model order
  std::vector<SceneryList> scenery;   // the lists along the path
};
// The seeds of the three stages' cities.
constexpr uint32_t kCitySeeds[kStagePaths] = {11, 23, 37};
// The city along a stage path: every piece is placed in world coordinates beside the
// path; a list from each of `listStarts` (ascending, the first 0) to the next holds
// what can be seen from that part of the path.
City buildCity(const std::vector<CameraKey>& path, uint32_t seed, const std::vector<int32_t>& listStarts);
// The same with a list every `listEvery` keyframes.
City buildCity(const std::vector<CameraKey>& path, uint32_t seed, int listEvery = 100);
// Where the scenery lists of stage 0, 1 or 2 begin. The game draws the background of a
// list by the mode of the same row of its stage's background mode table, a table
// built into the programs: the lists are laid so that the rows whose modes leave the
// sky or the ground undrawn (the original scenery covered those with its own
// pieces) fall on lists of a single keyframe where the camera passes, or on course
// positions outside the row's range. Both builds' tables agree on those rows.
std::vector<int32_t> stageListStarts(int stage);
// The city of stage 0, 1 or 2 with those lists.
City stageCity(int stage);

// The second stage ends in VARK's hall: a closed shed of floor, walls and ceiling that
// the course enters through the door in its south wall (z0) and never leaves. Its
// lists from kHallFirstList on (from the area's first stop on) are shown only inside
// it, and the background modes of their rows leave the sky, the ceiling plane or the
// far floor undrawn; the hall's own pieces, always drawn, cover all of that. The
// game hides the justice label over the boss gauge from list kBossList on, the list
// of VARK's stop.
struct HallBox {
  float x0, x1, z0, z1, height;
};
constexpr HallBox kSecondStageHall = {148.0f, 196.0f, 48.0f, 96.0f, 14.0f};
constexpr int kSecondStageLists = 44;
constexpr int kHallFirstList = 15;
constexpr int32_t kHallFirstPosition = 1925;
constexpr int kBossList = 43;
constexpr int32_t kBossListPosition = 2178;
// Takes out of a second-stage city the pieces that would stand in the hall or be seen
// only through its walls; with `addHall`, puts the hall's pieces (the door shut behind
// the camera from kHallFirstList on) at the end of the lists that see it.
void encloseSecondStageHall(City& city, bool addHall);

// The common model set: model 0 the light gun, models 1 and 2 its trigger at rest and
// pulled; then the SOUND TEST page's ring: its 15 items (a disc with its CD track's
// number, items 0-14 for tracks 2-16; the disc is the first polygon, whose colour the
// page sets) and the marker over the item that plays.
constexpr uint32_t kSoundTestItemModel = 3;
constexpr int kSoundTestItems = 15;
constexpr uint32_t kSoundTestMarkerModel = kSoundTestItemModel + kSoundTestItems;
std::vector<Model> commonModels();
// The select set (SEL_): the three stage preview panels, then the training course's and
// the versus course's panels. A stage panel's first polygon is its preview picture
// (texture 630-632 of the select's texture set), whose control word the select screen
// writes with the mirror look; the courses' first polygon is a point.
std::vector<Model> selectModels();

// The names the maker logo's two pictures spell, in both builds.
inline constexpr const char* kLogoNames[2] = {"ZELK", "KR7"};
// The screen pictures this build draws: the maker logo's two pictures (ZELK.BMP and
// KR7.BMP) and the title (TITLE.BMP), 640 x 480 at 8 bits using palette entries 0-159.
std::string logoPicture(int which);
std::string titlePicture();
// Text of the dot font into an 8-bit picture of w x h (`px` row by row from the top),
// `scale` pixels a dot, centred on `cx` with its top at `y`, over a shadow of colour
// `shadow` offset down and right.
void pictureText(std::vector<uint8_t>& px, int w, int h, int cx, int y, const std::string& text, int scale,
                 uint8_t colour, uint8_t shadow);

// Console colours (red bits 0-4, green 5-9, blue 10-14).
constexpr uint16_t consoleColour(int r, int g, int b) { return static_cast<uint16_t>(r | (g << 5) | (b << 10)); }

}  // namespace content::lorvantis
