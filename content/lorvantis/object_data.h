// This build's own stage objects of the light-gun game: the layouts of the tables the
// game carries built in for them (a descriptor per kind with its models, part
// offsets and angles, hit spheres and boxes; the placement records of the object
// sets with their course positions per stage), the descriptors of the 95 kinds and
// of the damaged and animated pieces behind them, the placements of every set of the
// three stages, the attract and the training, and the models of the objects (in the
// data-set model sets of the stages, at fixed numbers). The game reaches the tables
// through one pointer (g_ObjectTables) so that a test can put its own in place.
#pragma once

#include <cstdint>
#include <vector>

#include "content/lorvantis/models.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

// --- Layouts ---------------------------------------------------------------------------------
// A sphere on a part of an object (20 bytes, the layout of an actor's hit sphere): the
// part, its centre in the part's frame and its radius in camera-space units. A list
// ends with a part of 255.
struct ObjectHitSphere {
  uint8_t part;
  uint8_t pad[3];
  float x, y, z;
  float radius;
};
static_assert(sizeof(ObjectHitSphere) == 20);
// An upright rectangle standing on its offset point in the part's frame, width across
// and height up, turned about X and then Y. A list ends with a part of 255.
struct ObjectHitBox {
  uint8_t part;
  uint8_t pad[3];
  float x, y, z;
  float width, height;
  int16_t angleX, angleY;
};
static_assert(sizeof(ObjectHitBox) == 28);
constexpr uint8_t kObjectListEnd = 255;

// A kind's descriptor: its part models (model numbers of the game's model-directory
// area, ended by kObjectModelEnd; the count is the part count, at most 10), part
// offsets (ended by an entry whose x is -1.0), part angles (ended by an entry whose
// first value is -1), and its spheres and boxes (or null).
constexpr uint16_t kObjectModelEnd = 0xFFFF;
struct StageObjectDescriptor {
  const uint16_t* models;
  const float (*offsets)[3];
  const int16_t (*angles)[3];
  const ObjectHitSphere* spheres;
  const ObjectHitBox* boxes;
};
constexpr int kObjectKinds = 95;
// The table: kinds 0-94, an empty entry (95), the damaged pieces 96-101, the eight
// frames of the fan 102-109 and an empty entry (110).
constexpr int kObjectDescriptors = 111;
constexpr int kDamagedDescriptorFirst = 96;
constexpr int kFanDescriptorFirst = 102;

// A placement: kind; parent slot in the same set (255 none); hit points; flags (0x10
// always run, 0x40 no vertical view test, bits 0-3 the item dropped); position;
// angles; the behaviour entry. A list ends with a kind of 255.
struct StageObjectPlacement {
  uint8_t kind;
  uint8_t parent;
  uint8_t hitPoints;
  uint8_t placementFlags;
  float position[3];
  int16_t angles[3];
  uint8_t behaviour;
};
constexpr uint8_t kPlacementEnd = 255;
constexpr uint8_t kPlaceAlwaysRun = 0x10;
constexpr uint8_t kPlaceNoVerticalTest = 0x40;

// Per stage index (0-2 the stages, 3 and 4 the attract, 5 the training): the course
// positions of its sets (ended by -1) and the placement lists beside them. The third
// stage has one more list behind its last position (the boss scene's); the training
// has nine lists whose positions list is only the end.
struct ObjectSets {
  const int32_t* positions;
  const StageObjectPlacement* const* lists;
  int listCount;
};
constexpr int kObjectStages = 6;
struct ObjectTables {
  const StageObjectDescriptor* descriptors;  // kObjectDescriptors entries
  ObjectSets stages[kObjectStages];
};
extern const ObjectTables kObjectTables;
extern const ObjectTables* g_ObjectTables;

// The second stage's props change records of its scenery lists 0, 2, 4 and 6 as they run
// (the gate, the tram, the felled pylon; list 48 of the boat lies past the stage's
// lists): those records are the props' own pieces, put into the city's lists ahead of
// its own with the flags they start with. The felled pylon's pieces (records 0-6 of
// lists 0 and 2, 0-5 of list 4, 0-3 of list 6) and the opened gate (list 2 records 7-12)
// are hidden until the props show them; the closed gate (list 0 record 7) and the
// pylon's light (list 2 record 6) shown until the props take them away; the kerbs along
// the tram's track (list 0 records 8-16) are the ones the passing tram hides and shows
// again. The city is the second stage's (stageCity(1)).
struct City;
void addSecondStageProps(City& city);
// The default tables (descriptors and placements built once from this build's stage
// paths).
const ObjectTables& defaultObjectTables();
// The tables of the NV1 build: the default ones but for the training's seventh list,
// which there holds nine pop-up targets in three rows and three columns (the default
// list slides four targets through its middle row).
const ObjectTables& nvObjectTables();

// --- The second stage's vehicles that carry people ------------------------------------------
// Each waits in a set of the second stage (its course position and slot) ahead of the
// camera at a stop: `ahead` along that camera's heading and `side` across it, as the
// placements count sides (a positive side lies on the screen's left). The spawn tables
// seat a rider on it in the scene of that stop, at an offset in the vehicle's own frame.
// Each starts out of sight, so that its rider comes into view riding: the lift lowers
// him from above the view, the boat sails away from beside the camera, and the jeep
// drives out of sight on the left before it weaves back into view.
struct RiderSeat {
  int32_t setPosition;  // the course position of the set that places the vehicle
  uint8_t slot;         // the vehicle's slot in that set
  uint8_t kind;
  int32_t stop;         // the course position of the scene it carries its rider in
  float ahead, side, y; // where it is placed, seen from the camera at that stop
  float seat[3];        // the rider's offset from the vehicle
  int16_t heading;      // the rider's heading on the vehicle
};
// The lift moves down to -5.05 (its start height sets how long the ride lasts); its
// rider stands 5.05 over it, so he reaches the street where it stops.
constexpr RiderSeat kLiftSeat = {268, 1, 94, 470, 18.0f, -3.5f, 0, {0, 5.05f, 0}, 0};
constexpr RiderSeat kGunnerBoatSeat = {1040, 0, 74, 1270, 3.0f, 2.5f, 0, {0, 0.41f, -1.5f}, 0};
constexpr RiderSeat kJeepSeat = {1420, 0, 72, 1540, 20.0f, 6.5f, 0, {0, 0.95f, 0.9f}, -0x4000};

// --- The third stage's conveyor ----------------------------------------------------------------
// The set at course 1554 stands a conveyor (kind 49) beside the path at this keyframe
// and side, far enough ahead and close enough to the path that the camera sees it
// (the view test takes an object's origin within a narrow cone of the heading) while
// it rides toward it and the set's animated texture rolls the belt (course 1670 to
// 1779); a can stands on its belt.
constexpr uint8_t kConveyorKind = 49;
constexpr int kConveyorKey = 1795;
constexpr float kConveyorSide = -1.7f;

// --- The rubble and the climax ---------------------------------------------------------------
// A rubble burst of a bursting wall or roof: offset from the object, scale, type 0-3.
struct RubbleBurst {
  float dx, dy, dz;
  float scale;
  uint8_t type;
};
constexpr int kWallBurstCount = 34;
extern const RubbleBurst kWallBursts[kWallBurstCount];
extern const RubbleBurst kRoofBursts[kWallBurstCount];

constexpr int kCarWeapons = 10;
constexpr int kStructurePieces = 24;
constexpr int kStructurePieceModels = 4;
// A spark of the car's rise: at `frame` a flash at x with a size; a frame of -1 ends.
struct CarSpark {
  float frame, x, size;
};
// The climax's world numbers (the roof's heights, the car's line and turns, the
// points of SKAR's screen) are given in a frame of their own: a point (x, y, z) of it
// stands in the street at origin + (x, y, z) turned about Y by yaw, and a heading h
// of it is h + yaw there.
struct ClimaxFrame {
  float origin[3];
  int16_t yaw;
};
// A point of a frame in the street; the frame's x and z of a street point.
void climaxPoint(const ClimaxFrame& f, float x, float y, float z, float out[3]);
void climaxLocal(const ClimaxFrame& f, const float world[3], float* x, float* z);
struct ClimaxArt {
  ClimaxFrame roof;              // the car, its ramp and what falls onto the roof
  ClimaxFrame sky;               // the camera where it stops for the fight
  float skyDepth;                // how far ahead of that camera SKAR's screen points lie
  uint16_t carParts[10];         // hull, turret, left gun, right gun, six wheels
  uint16_t carBrokenTurret;
  uint16_t carDamagedGun[2];     // left, right
  uint16_t carBrokenGun[2];
  uint16_t carHeavyHull;
  uint16_t carWreck[10];
  uint16_t carWeapons[kCarWeapons];
  uint8_t carWeaponPart[kCarWeapons];  // the gun arm (2 or 3) each weapon sits on
  float carWeaponOffsets[kCarWeapons][3];
  uint16_t aimSight[4];
  const uint8_t* carCommands;    // 255 goes back to the start; a 13 or 14 is followed by a target x
  int carCommandCount;
  const CarSpark* carSparks;
  const int16_t* skarScript;     // -1 goes back to the start
  int skarScriptWords;
  float skarBurstPoints[5][3];   // in the body's frame
  uint16_t skarLaunchers[4];     // the launchers coming out, frame by frame
  float pieceOffsets[kStructurePieces][2];  // x, z
  float pieceVelocities[8][3];
  int16_t pieceSpins[8][3];
  uint16_t structureBase;
  uint16_t structurePieces[kStructurePieceModels];
  int32_t panelTexture;          // the light panel's texture and its three frames after it
  int32_t beaconTexture;
  uint16_t bossSceneBackdrop[6];
  float crashPuffPoints[3][3];
};
extern const ClimaxArt* g_ClimaxArt;

// --- Models ----------------------------------------------------------------------------------
// The data-set model sets of the stages hold the fixed-number models from 375 (the
// effects' numbers, the bosses' bodies), the objects from kObjectModelFirst, then the
// city from kCityModelFirst. Every stage set holds every object model at the same
// number.
constexpr uint32_t kObjectModelFirst = 520;
constexpr uint32_t kCityModelFirst = kCityModelBase;
constexpr uint32_t kRubbleModelFirst = 515;    // five chunks
constexpr uint32_t kSplashModelFirst = 388;    // seven frames of a water splash
constexpr uint32_t kPathObjectModel = 392;     // the piece GORM swings along its path
constexpr uint32_t kFlyerModelStage1 = 763;    // the flyer of the first stage
// The models of a stage set from 375 up to the city (the fixed-number ones and the
// objects; numbers that hold nothing are empty models).
std::vector<Model> objectSetModels(int stage);

}  // namespace content::lorvantis
