// The rail camera and the scene progression. The camera rides a recorded path of
// keyframes through each stage, stops where a scene's people appear, turns toward the
// ones that ask for it (lock-on), waits, turns back and rides on when the scene is
// cleared. Its course position (keyframes taken so far) is the place in the stage that
// the scenes, the stage objects and the scenery lists are keyed on. Scenes come from
// the enemy lists; an area ends with its last scene, the stage with its last area. The
// scenery of the stage is drawn from the SceneryFile's lists with view culling.
#pragma once

#include <cstdint>

#include "lorvantis/front/game.h"
#include "lorvantis/game/loader.h"

namespace lorv {

struct ActorRecord;

constexpr int16_t kPathFov = 5461;
constexpr int kPathStages = 4;  // the three stages and the attract demo
// The stop table of a stage index (course positions, ended by -1) and the number of
// keyframes of its path.
const int16_t* Rail_StopTable(int32_t stage);
uint16_t Rail_PathLength(int32_t stage);
// The byte offset of each stage's path in CAMDATA.BIN.
constexpr uint32_t kCameraPathOffsets[3] = {0, 0x54B0, 0xDD00};
constexpr uint32_t kCameraPathCopyBytes = 51200;

// Scene progression state.
extern uint8_t g_SceneEndPending;
extern uint8_t g_AreaEndPending;
extern uint8_t g_StageEnd;
extern uint8_t g_Stage1SpecialEnd;  // stage 1 played first: a stage object ends the stage
extern uint16_t g_LockFrames;       // frames spent turning to or tracking a target

void Rail_Reset();
void Rail_Begin();
void Rail_LoadStagePath();
void Rail_CopyStagePath();
void Rail_Update();
void Rail_ApplyView();
void Rail_Step();
void Rail_Advance();
void Rail_MoveTowardKey(int32_t framesPerKey);
void Rail_AcquireTargets();
void Rail_CheckTargetsGone();
void Rail_PlanTurn(ActorRecord* actor, ActorRecord* second);
void Rail_PlanReturn(int16_t frames);
// The pitch and yaw that aim the camera at the locked target(s); nothing is written
// without a lock.
void Rail_AimAngles(int16_t* pitch, int16_t* yaw);
void Rail_AnglesToObject(ActorRecord* actor);
void Rail_Shake();
void Rail_PathCallback();
void Rail_TurnToTarget();
void Rail_TrackTarget();
void Rail_WaitAfterTarget();
void Rail_ReturnToPath();

void Scn_StartScene();
void Scn_BuildEnemyList();
void Scn_ClearTest();
// 1 the area has a further scene, 2 the stage a further area, 0 the stage ends.
int32_t Scn_NextKind();
void Scn_DrawScenery();
bool Scn_SceneryCulled(const SceneryRecord* record);
void Scn_ResetScenery();

}  // namespace lorv
