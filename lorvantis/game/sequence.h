// The scripted-sequence engine: plays a fixed list of scenes, each with its last frame,
// a camera key, the people who appear in it and two per-scene handlers (one that moves
// the camera, one that animates and draws the scene's props). A sequence frame counter
// advances once per frame; when it passes the current scene's last frame the next
// scene begins: the rail camera is put on its key and its people are spawned, and they
// play their motion lists. Sequence 0 is the attract opening, 1 the ending
// (cutscene.h holds their handlers and set-ups).
// The engine is in sequence.cpp; the table is built in cutscene.cpp.
#pragma once

#include <cstdint>

#include "lorvantis/front/model.h"
#include "lorvantis/game/spawn.h"

namespace lorv {

constexpr uint8_t kSeqOpening = 0;
constexpr uint8_t kSeqEnding = 1;
constexpr int kSeqScenesMax = 10;
constexpr int kSeqStages = 3;

using SeqHandler = void (*)(int32_t scene);

// One column of the sequence table (one per sequence). The camera keys, last frames,
// beacon models and people come from the content's tables (g_SequenceData); the
// handlers are the cut-scenes' own.
struct SequenceColumn {
  const float (*cameraPositions)[3];  // per scene x, y, z
  const int16_t (*cameraAngles)[2];   // per scene pitch, yaw
  const SeqHandler* cameraHandlers;
  const SeqHandler* propHandlers;
  // The people: per scene a list of spawn entries ended by a kind of 0xFF. The
  // ending has one table per stage, chosen by the game record's stage.
  const EnemySpawnEntry* const* actors[kSeqStages];
  uint32_t beaconModels[4];  // model numbers
  const int16_t* endFrames;
  int32_t lastScene;
};
// The table itself (rebuilt from the content tables at every set-up, so that a test's
// content stands in), and the beacon heights by beacon number.
extern SequenceColumn g_SequenceTable[2];
extern float g_BeaconHeights[2];
void Seq_BuildTable();

// The prop of the current scene: position, four rates, yaw, pitch and turn.
struct SeqObjectState {
  float x, y, z;
  float rate1, rate2, rate3, rate4;
  int16_t yaw, pitch, turn;
};

struct SequenceState {
  uint8_t sequence;   // 0 opening, 1 ending
  uint8_t scene;
  int32_t frame;      // the sequence frame
  uint8_t sceneSetUp; // 0 until the scene's prop handler has run its one-time set-up
  SeqObjectState object;
};
extern SequenceState g_Sequence;

// The end operation of the opening (the ending is left by its game mode first).
extern SeqHandler g_SeqOpeningEnd;

void Seq_CameraToKey();
void Seq_ApplyCamera();
void Seq_SpawnSceneActors();
void Seq_UpdateActors();
void Seq_RunPropHandler();
void Seq_RunCameraHandler();
void Seq_SetObject(float x, float y, float z, float rate1, float rate2, float rate3, float rate4, int16_t yaw,
                   int16_t pitch, int16_t turn);
void Seq_DrawBeacon(int32_t beacon);
void Seq_Timeline();
// One whole sequence frame: camera, scenery, people, the scene's handlers, background,
// the scene switch and the frame count.
void Seq_Frame();
// The sequence's scene list and number of scenes, for the handlers.
const SequenceColumn& Seq_Column();

}  // namespace lorv
