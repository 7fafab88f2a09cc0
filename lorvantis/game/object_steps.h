// The steps the stage-object behaviours share (explosives, crates, hopping props,
// breakables, texture scrolls, the training targets' scoring) and the entry routines
// of the behaviour table, by the files that hold them.
// The shared steps and the first stage's entries are in object_behaviours.cpp, the
// second stage's in object_stage2.cpp, the third stage's in object_stage3.cpp and the
// climax's in climax.cpp.
#pragma once

#include <cstdint>

#include "lorvantis/game/objects.h"

namespace lorv {

// --- Shared steps ---------------------------------------------------------------------------------
void Sob_InitInert(StageObject* object);
void Sob_ExplosiveStep(StageObject* object);
void Sob_ExplosiveBlowUp(StageObject* object);
void Sob_ExplosiveBurn(StageObject* object);
void Sob_ExplosivePairStep(StageObject* object);
void Sob_ExplosivePairBlowUp(StageObject* object);
void Sob_ExplosivePairBurn(StageObject* object);
// What an explosive does in the frame its last hit point goes: always run, flash, the
// fireball and ring start, the blow-up installed, its blast sphere published.
void Sob_StartExplosion(StageObject* object);
void Sob_CrateStep(StageObject* object);
void Sob_Destroy(StageObject* object);
void Sob_CrateBurn(StageObject* object);
void Sob_ExplodeAtKey620(StageObject* object);
void Sob_TouchAndShotStep(StageObject* object);
void Sob_HopIdle(StageObject* object);
void Sob_HopStart(StageObject* object);
void Sob_HopFall(StageObject* object);
// A breakable's break: the broken model (a descriptor number), debris and sound 14.
void Sob_Shatter(StageObject* object, int32_t brokenDescriptor, float x, float y, float z, float floor, int32_t large);
// The texture scroll with the camera's turn: scroll y -= vertical x (previous pitch -
// pitch), scroll x += horizontal x (previous heading - heading), then the texture
// scrolled onto itself.
void Sob_ScrollWithCamera(StageObject* object, float vertical, float horizontal, int32_t texture);
// A training target's score for its shooter.
void Sob_TargetScore(StageObject* object);
// 1 in the frame the hit bit was set, which it clears.
bool Sob_TakeHit(StageObject* object);
// The always-run bit set or cleared.
void Sob_SetAlwaysRun(StageObject* object, bool on);
// The blown truck's jump (entries 4 and 8): waits for the blast of slot 10, jumps,
// bounces twice.
void Sob_BlownVehicleStep(StageObject* object);
// A damaged piece's reaction to a resolved hit (group 0, 1 or 2 of the damaged
// descriptors), and the form with the parent's forced hit.
void Sob_PieceDamage(StageObject* object, int32_t group);
void Sob_PieceDamageWithParent(StageObject* object, int32_t group);
// The 16-bit words at byte 16 of consecutive records of one list of the current
// scenery file.
void Sob_WriteSceneryWords(int32_t count, int32_t list, int32_t first, const uint16_t* values);
void Sob_WriteSceneryWord(int32_t list, int32_t record, uint16_t value);

// --- Entries of the first stage, the shared families and the training -----------------------------
void Sob_LoweringPlatform(StageObject* object);   // 3
void Sob_BlownTruck(StageObject* object);         // 4
void Sob_SkyScroll(StageObject* object);          // 7
void Sob_SwingingSign(StageObject* object);       // 18
void Sob_SlidingProp(StageObject* object);        // 21
void Sob_TurningGate(StageObject* object);        // 22
void Sob_ClosingGate(StageObject* object);        // 23
void Sob_Explosive(StageObject* object);          // 24
void Sob_HarbourExplosive(StageObject* object);   // 25
void Sob_BlastOnlyTank(StageObject* object);      // 26
void Sob_BigExplosive(StageObject* object);       // 27
void Sob_HarbourExplosivePair(StageObject* object);  // 29
void Sob_Can(StageObject* object);                // 30
void Sob_LateCan(StageObject* object);            // 31
void Sob_SlidingTarget(StageObject* object);      // 32
void Sob_BlinkingCan(StageObject* object);        // 33
void Sob_ShutterProp(StageObject* object);        // 47
void Sob_SwingDoor(StageObject* object);          // 48
void Sob_TriggeredWindow(StageObject* object);    // 49
void Sob_Window(StageObject* object);             // 50
void Sob_AttractWindow(StageObject* object);      // 52
void Sob_EscapeHelicopter(StageObject* object);   // 54
void Sob_ApproachingTarget(StageObject* object);  // 65
void Sob_PopUpTarget(StageObject* object);        // 66
void Sob_SoundTrigger(StageObject* object);       // 74
void Sob_PassingCar(StageObject* object);         // 75
void Sob_PlatformCar(StageObject* object);        // 76
void Sob_DepartingCar(StageObject* object);       // 78
void Sob_ParkedCar(StageObject* object);          // 79
void Sob_Crate(StageObject* object);              // 82
void Sob_SelfDestructCrate(StageObject* object);  // 83
void Sob_TouchCrate(StageObject* object);         // 84
void Sob_HarbourTouchCrate(StageObject* object);  // 85
void Sob_DockTouchCrate(StageObject* object);     // 86
void Sob_CutCrate(StageObject* object);           // 87
void Sob_Rider(StageObject* object);              // 90
void Sob_GasTank(StageObject* object);            // 93
void Sob_YardCan(StageObject* object);            // 94
void Sob_SkirmishCan(StageObject* object);        // 95
void Sob_SkirmishCrate(StageObject* object);      // 96

// --- Second stage, the harbour boat, damageable pieces -------------------------------------------
void Sob_TextureCycle873(StageObject* object);    // 0
void Sob_SwervingBoat(StageObject* object);       // 5
void Sob_PlaceAndRemove(StageObject* object);     // 6
void Sob_BlownCar(StageObject* object);           // 8
void Sob_BoatPiece(StageObject* object);          // 10
void Sob_CarPiece(StageObject* object);           // 11
void Sob_CarPieceOnce(StageObject* object);       // 12
void Sob_TruckPiece(StageObject* object);         // 13
void Sob_BlownCarPiece(StageObject* object);      // 14
void Sob_SlidingGate(StageObject* object);        // 19
void Sob_CourseTrigger(StageObject* object);      // 20
void Sob_Lift(StageObject* object);               // 34
void Sob_GunnerBoat(StageObject* object);         // 35
void Sob_GunnerBoatPart(StageObject* object);     // 36
void Sob_DistantHelicopter(StageObject* object);  // 55
void Sob_DoubleDoor(StageObject* object);         // 58
void Sob_Tram(StageObject* object);               // 68
void Sob_JeepChase(StageObject* object);          // 70
void Sob_JeepPart(StageObject* object);           // 72
void Sob_TriggerPiece(StageObject* object);       // 73
void Sob_Buoy(StageObject* object);               // 89
void Sob_FelledPylon(StageObject* object);        // 91
void Sob_SecondPylon(StageObject* object);        // 92

// --- Third stage -------------------------------------------------------------------------------------
void Sob_HangingSign(StageObject* object);        // 15
void Sob_OfficeDoor(StageObject* object);         // 16
void Sob_StairDoor(StageObject* object);          // 17
void Sob_BoatBarrel(StageObject* object);         // 28
void Sob_BlinkingLight(StageObject* object);      // 37
void Sob_LiftDoors(StageObject* object);          // 38
void Sob_LiftCounter(StageObject* object);        // 39
void Sob_TextureCycle818(StageObject* object);    // 40
void Sob_CameraScroll745(StageObject* object);    // 41
void Sob_CameraScrollShared(StageObject* object); // 42
void Sob_RemoveAtOnce(StageObject* object);       // 43
void Sob_HarbourBreakable(StageObject* object);   // 44
void Sob_WobblingTarget(StageObject* object);     // 46
void Sob_HarbourWindow(StageObject* object);      // 51
void Sob_BurstingWall(StageObject* object);       // 57
void Sob_PointCan(StageObject* object);           // 59
void Sob_TurnAway(StageObject* object);           // 60
void Sob_TurnToward(StageObject* object);         // 61
void Sob_Fan(StageObject* object);                // 64
void Sob_TurningPanel(StageObject* object);       // 71
void Sob_WallRider(StageObject* object);          // 77
void Sob_Cart(StageObject* object);               // 80
void Sob_PointBottle(StageObject* object);        // 81
void Sob_HarbourCrate(StageObject* object);       // 88

// --- The climax of the third stage and the boss scene ------------------------------------------------
void Sob_CrumblingStructure(StageObject* object); // 1
void Sob_RubbleRoof(StageObject* object);         // 2
void Sob_ArmouredCar(StageObject* object);        // 9
void Sob_LightPanel(StageObject* object);         // 45
void Sob_SkarCrash(StageObject* object);          // 53
void Sob_SkarBody(StageObject* object);           // 56
void Sob_CourseAdvancer(StageObject* object);     // 63
void Sob_SlidingDoors(StageObject* object);       // 67
void Sob_Beacon(StageObject* object);             // 69

}  // namespace lorv
