/*
 * Plays the opening and the ending as a row of timed scenes. Seq_Column picks the table of the
 * running sequence, and g_Sequence holds the scene and frame the other functions read. Seq_Frame
 * does one frame: it applies the camera as the last frame left it, draws the scenery and actors
 * and lets the scene's handlers act. Seq_Timeline comes last and, when the scene is over, spawns
 * the next one's actors and sets its camera.
 */
#include "lorvantis/game/sequence.h"

#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/rail.h"

namespace lorv {

SequenceColumn g_SequenceTable[2] = {};
float g_BeaconHeights[2] = {1.39f, 1.3f};
SequenceState g_Sequence = {};
SeqHandler g_SeqOpeningEnd = nullptr;

namespace {

constexpr int16_t kMotionListEnd = -1;
constexpr int16_t kSequenceFov = 5461;
constexpr uint8_t kOpeningNoSceneryScene = 8;
constexpr uint8_t kEndingNoBackgroundScene = 6;
constexpr int16_t kEndingSceneryStageRaise = 7;

// lastScene is included. Test this before indexing a scene table, because Seq_Timeline moves the
// scene one past the end when the sequence is over.
bool sceneExists() { return static_cast<int32_t>(g_Sequence.scene) <= Seq_Column().lastScene; }

const EnemySpawnEntry* sceneActors() {
  const SequenceColumn& c = Seq_Column();
  if (!sceneExists()) return nullptr;
  int32_t table = 0;
  if (g_Sequence.sequence == kSeqEnding) {
    const int16_t stage = g_GameRecord.stage;
    // A stage outside the table falls back to list 0, the one the opening uses.
    table = stage >= 0 && stage < kSeqStages ? stage : 0;
  }
  const EnemySpawnEntry* const* lists = c.actors[table];
  return lists ? lists[g_Sequence.scene] : nullptr;
}

}  // namespace

const SequenceColumn& Seq_Column() { return g_SequenceTable[g_Sequence.sequence ? 1 : 0]; }

void Seq_CameraToKey() {
  const SequenceColumn& c = Seq_Column();
  if (!sceneExists() || !c.cameraPositions) return;
  const uint8_t s = g_Sequence.scene;
  RailCamera& cam = g_RailCamera;
  cam.x = c.cameraPositions[s][0];
  cam.y = c.cameraPositions[s][1];
  cam.z = c.cameraPositions[s][2];
  cam.pitch = cam.pathPitch = c.cameraAngles[s][0];
  cam.yaw = cam.pathYaw = c.cameraAngles[s][1];
  cam.roll = 0;
  cam.fov = cam.targetFov = kSequenceFov;
}

void Seq_ApplyCamera() {
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  Rail_ApplyView();
}

void Seq_SpawnSceneActors() {
  Actor_ClearAll();
  const EnemySpawnEntry* e = sceneActors();
  for (; e && e->kind != kSpawnListEnd; ++e) {
    const int32_t slot = Enm_Spawn(e);
    if (slot < 0) break;
    ActorRecord& a = g_Actors[slot];
    // Here script is a list of int16 motion numbers ended by -1. The first is requested at once
    // and the pointer moved past it, so Seq_UpdateActors goes on with the second.
    const auto* list = reinterpret_cast<const int16_t*>(a.script);
    if (list && list[0] != kMotionListEnd) {
      a.motionRequest = list[0];
      a.script = reinterpret_cast<const uint8_t*>(list + 1);
    }
  }
}

void Seq_UpdateActors() {
  for (ActorRecord& a : g_Actors) {
    if (!a.active) continue;
    Actor_MotionStep(&a);
    Actor_Transform(&a);
    Actor_Project(&a);
    if (a.visible) Actor_Draw(&a);
    // The next motion waits until motionInfo is null. It is requested after the drawing, so the
    // next call's Actor_MotionStep is the first to see it.
    if (a.motionInfo) continue;
    const auto* list = reinterpret_cast<const int16_t*>(a.script);
    // At the end of the list the actor keeps its last pose.
    if (!list || list[0] == kMotionListEnd) continue;
    a.motionRequest = list[0];
    a.script = reinterpret_cast<const uint8_t*>(list + 1);
  }
}

void Seq_RunPropHandler() {
  const SequenceColumn& c = Seq_Column();
  if (sceneExists() && c.propHandlers && c.propHandlers[g_Sequence.scene]) c.propHandlers[g_Sequence.scene](g_Sequence.scene);
}

void Seq_RunCameraHandler() {
  const SequenceColumn& c = Seq_Column();
  if (sceneExists() && c.cameraHandlers && c.cameraHandlers[g_Sequence.scene]) {
    c.cameraHandlers[g_Sequence.scene](g_Sequence.scene);
  }
}

void Seq_SetObject(float x, float y, float z, float rate1, float rate2, float rate3, float rate4, int16_t yaw,
                   int16_t pitch, int16_t turn) {
  g_Sequence.object = SeqObjectState{x, y, z, rate1, rate2, rate3, rate4, yaw, pitch, turn};
}

void Seq_DrawBeacon(int32_t beacon) {
  const SequenceColumn& c = Seq_Column();
  // Four models at 3 frames each, repeating after 12: frame 7 gives k = 2.
  const int32_t k = (g_Sequence.frame % 12) / 3;
  const float height = beacon == 0 || beacon == 1 ? g_BeaconHeights[beacon] : 0.0f;
  if (!Mst_Push()) return;
  Mst_Translate(0, height, 0);
  if (const ModelHeader* m = Ldr_Model(c.beaconModels[k < 0 ? 0 : k])) P3d_DrawModel(m);
  Mst_Pop();
}

void Seq_Timeline() {
  SequenceState& s = g_Sequence;
  const SequenceColumn& c = Seq_Column();
  // The end frame still belongs to its scene: with an end frame of 100 the change comes at 101.
  // The frame count is not reset here, so end frames must rise from scene to scene.
  if (sceneExists() && c.endFrames && c.endFrames[s.scene] < s.frame) {
    ++g_RailCamera.coursePosition;
    ++s.scene;
    s.sceneSetUp = 0;
    if (sceneExists()) {
      Seq_SpawnSceneActors();
      Seq_CameraToKey();
    }
  }
  // Called on each frame for as long as the scene stays past the end, not just once.
  if (!sceneExists() && s.sequence == kSeqOpening && g_SeqOpeningEnd) g_SeqOpeningEnd(s.scene);
}

void Seq_Frame() {
  SequenceState& s = g_Sequence;
  Seq_ApplyCamera();
  if (s.sequence == kSeqEnding) {
    // Raised only around the scenery call: sceneActors also reads the stage and would otherwise
    // choose its list by the raised number.
    g_GameRecord.stage = static_cast<int16_t>(g_GameRecord.stage + kEndingSceneryStageRaise);
    Scn_DrawScenery();
    g_GameRecord.stage = static_cast<int16_t>(g_GameRecord.stage - kEndingSceneryStageRaise);
  } else if (s.scene != kOpeningNoSceneryScene) {
    Scn_DrawScenery();
  }
  Actor_SelectShadowDirection();
  Seq_UpdateActors();
  Seq_RunPropHandler();
  Seq_RunCameraHandler();
  const bool noBackground = s.sequence == kSeqEnding ? s.scene == kEndingNoBackgroundScene
                                                     : s.scene == kOpeningNoSceneryScene;
  if (!noBackground) Bgp_UpdateBackground();
  Seq_Timeline();
  ++s.frame;
}

}  // namespace lorv
