// The climax of the third stage and the boss scene. On the rooftop at the end of the
// stage the last object set places BOSS's armoured car, SKAR's flying body and the
// props around them; the boss actors ride on, or stand for, these objects: the
// objects move, fire, take the hits and report their destruction, and the actors
// count the hits on their gauges. When SKAR is defeated the game goes into the boss
// scene, a fixed-camera scene with one object (SKAR's crash) that ends the stage.
#pragma once

#include <cstdint>

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/objects.h"

namespace lorv {

// --- Shared climax state ---------------------------------------------------------------------------
// Set to 1 by BOSS and counted up by the car; set by SKAR for its body. A game start
// clears both.
extern uint8_t g_VehicleStartCounter;
extern uint8_t g_BodyStartFlag;
// The car's armour: left gun, right gun, turret, hull.
constexpr int kArmourLeftGun = 0, kArmourRightGun = 1, kArmourTurret = 2, kArmourHull = 3;
extern uint8_t g_CarArmour[4];
extern float g_CarStrafeDistance;
extern uint8_t g_ClimaxStep;         // the general step counter of the commands
extern uint8_t g_CarFireCountdown;
extern float g_CarAimPoint[3];       // the muzzle of the car's gun
extern int16_t g_CarAimHeading;
extern uint8_t g_CarShotsToStop;     // hits on the right gun still needed to stop the aimed shot
extern uint8_t g_BossThrowsInFlight;
extern uint8_t g_SkarThrowsInFlight;
extern int16_t g_SkarMoveFrames, g_SkarHalfTime;
extern int16_t g_SkarPendingShots;
extern int16_t g_SkarScreen[2];
extern uint8_t g_BossSceneFrame;

// The car's commands that the script and the hit handling use.
constexpr uint8_t kCarDestroyed = 100;
// SKAR's body reports its defeat with this command.
constexpr uint8_t kSkarDefeated = 11;

// --- Helpers ------------------------------------------------------------------------------------------
// The world point in front of the rooftop camera for a point of SKAR's screen.
void Sob_ScreenToWorld(float x, float y, float* outX, float* outY, float* outZ);
void Sob_FlyTo(StageObject* object, float x, float y, float speed);
void Sob_SkarMove(StageObject* object);
int16_t Sob_FaceCamera(const StageObject* object);
void Sob_SkarBurst(StageObject* object, int32_t point, float size, int32_t large);
// The sphere test of the car and the beacon: every live sphere, the nearest to the
// camera by horizontal distance wins; its part and index are kept.
int32_t Sob_NearestSphereShotTest(const GunContext* gun, StageObject* object);

// --- Drawing --------------------------------------------------------------------------------------------
void Sob_DrawCrumblingStructure();
void Sob_DrawCarWeapons();
void Sob_DrawSkarLaunchers(StageObject* object);
// The matrix of SKAR's left (0) or right (1) launcher.
void Sob_SkarLauncherMatrix(const StageObject* object, int32_t side, AffineMatrix* out);

// --- The boss scene -----------------------------------------------------------------------------------------
void Sob_SetUpBossScene();
void Gm_BossScene();
void Sob_BossSceneCamera();
void Sob_DrawBossSceneBackdrop();

}  // namespace lorv
