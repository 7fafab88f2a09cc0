// The training's targets: the course's placement list put into the stage-object pool,
// the count of standing targets and the computer rival that shoots at them.
#include "content/lorvantis/object_data.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/training.h"

namespace lorv {

namespace {
// Fills the stage-object pool from the area's placement list, counts what still stands in it and
// lets a computer shooter fire at it. Trn_PlaceTargets has to run first, because the other two
// functions walk the pool up to the g_ObjectCount it sets. Both take an object as a target only
// while it is active and its shotProof is 0. The shooter's timer lives in g_Training.bonusFlag.
constexpr int kTrainingStageIndex = 5;
}  // namespace

void Trn_PlaceTargets() {
  Sob_Reset();
  const content::lorvantis::ObjectSets& sets = content::lorvantis::g_ObjectTables->stages[kTrainingStageIndex];
  const int16_t area = g_GameRecord.area;
  if (area < 0 || area >= sets.listCount || !sets.lists[area]) return;
  uint8_t n = 0;
  for (const content::lorvantis::StageObjectPlacement* p = sets.lists[area];
       p->kind != content::lorvantis::kPlacementEnd && n < kStageObjects; ++p) {
    Sob_Create(&g_StageObjects[n], p);
    ++n;
  }
  g_ObjectCount = n;
}

uint8_t Trn_StandingTargets() {
  uint8_t n = 0;
  for (uint8_t i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    n += g_StageObjects[i].active && g_StageObjects[i].shotProof == 0;
  }
  return n;
}

void Trn_ComputerRival() {
  PlayerRecord* rival = g_Player1.state == kPlayerNotPlaying ? &g_Player1
                        : g_Player2.state == kPlayerNotPlaying ? &g_Player2
                                                               : nullptr;
  if (!rival || !rival->gun) return;
  TrainingStats& t = g_Training;
  const StageObject* target = nullptr;
  for (uint8_t i = 0; i < g_ObjectCount && i < kStageObjects && !target; ++i) {
    const StageObject& o = g_StageObjects[i];
    if (!o.active || o.shotProof != 0) continue;
    // From level 7 on, kind 1 is passed over. If that leaves no target, the function returns
    // before the shot timer counts, so the timer stands still.
    if (o.kind == 1 && t.level >= 7) continue;
    target = &o;
  }
  if (!target) return;
  // The aim point: on the target's face, above its middle for the small ones.
  float dx = 0, dy = -0.5f;
  if (target->kind <= 89) {
    dx = 0.21f;
    dy = 0.35f;
  } else if (target->kind <= 92) {
    dy = 0.35f;
  }
  Mst_Push();
  Mst_Load(&target->partMatrix[0]);
  Mst_Translate(dx, dy, 0);
  float view[3];
  Mst_GetPosition(&view[0], &view[1], &view[2]);
  Mst_Pop();
  const ScreenVertex s = P3d_ProjectVertex(view);
  const int16_t aimX = static_cast<int16_t>(s.x - g_Projection.centreX);
  const int16_t aimY = static_cast<int16_t>(s.y - g_Projection.centreY);

  GunContext* gun = rival->gun;
  gun->shot = 0;
  // The wait shrinks from 15 counts at level 0 to 8 at level 7 and stays there. The test comes
  // before the increment, so a timer at 0 on level 0 fires on the 16th call.
  const int8_t interval = static_cast<int8_t>(t.level >= 8 ? 8 : 15 - t.level);
  if (t.bonusFlag >= interval && gun->gaugeState == 0) {
    t.bonusFlag = 0;
    gun->gaugeState = 1;
    int16_t ox = 0, oy = 0;
    const int level = t.level >= 0 && t.level <= 8 ? t.level : 8;
    if (static_cast<float>(Rnd_Word()) / 65536.0f < kRivalMissChance[level]) {
      ox = kRivalMissOffsets[Rnd_Word() % 8];
      oy = kRivalMissOffsets[Rnd_Word() % 8];
    }
    gun->aimX = static_cast<int16_t>(aimX + ox);
    gun->aimY = static_cast<int16_t>(aimY + oy);
    // Six bullets give six shots, leaving 5 down to 0. The seventh turn reaches -1, refills
    // without a shot and starts the timer at -15, a pause of 15 extra counts.
    if (--gun->bullets < 0) {
      gun->bullets = 6;
      t.bonusFlag = -15;
    } else {
      gun->shot = 1;
    }
    Wave_Request(gun->fireSound);
  } else if (t.bonusFlag < 127) {
    // The cap at 127 keeps the signed byte from wrapping while gaugeState holds the shot back.
    ++t.bonusFlag;
  }
  Gun_DrawSight(gun);
  Osd_AmmoGauge0(gun);
}

}  // namespace lorv
