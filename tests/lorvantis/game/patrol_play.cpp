// The real `patrol` played by a scripted mouse gun, for the process tests of the play
// of a stage. Like patrol_game, its placeholders (the game modules not built yet)
// record their first call in the platform log ("game reached=<name>") and return. On
// the stage select the panel of PATROL_STAGE (default 0) is chosen at once, as a shot
// on it would choose it; the select then goes on to that stage's title card.
//
// The gunner runs at the end of every game step. During play it writes what it sees
// into the platform log (kind "play"): the scene, people appearing and coming into
// view, muzzle flashes, player 1's aim, life, score and last points, hits, and the area
// changes. With PATROL_GUNNER=shoot it moves the mouse (as the platform's mouse
// events, through the window procedure) to the projected screen position of the
// nearest enemy that can be hit and clicks the left button once the sight is on it;
// it reloads with the right button when the gun is empty. With PATROL_GUNNER=hold it
// never shoots (nor does it without PATROL_GUNNER). PATROL_TRACK=1 also logs the screen
// position of every enemy that can be hit, each step ("at slot= x= y=").
// PATROL_UNTIL_AREA=n closes the window 30 steps after the first stage reaches area n.
// PATROL_OBJECTS=1 makes the gunner shoot the stage objects in view too (before the
// enemies, a few shots each per object set); the log then names every object of a set
// as it is placed ("object slot= kind=") and every object a shot hits ("object shot
// slot= kind=").
#include <climits>
#include <cstdlib>
#include <set>
#include <string>

#include "lorvantis/ddraw/host.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/system.h"
#include "platform/win/backend.h"
#include "platform/win/pending.h"
#include "platform/win/runtime.h"

namespace {

std::set<std::string> g_reached;
lorv::FrameCallback g_gameCallback = nullptr;

struct Seen {
  uint8_t active = 0;
  uint8_t visible = 0;
  uint8_t hits = 0;
  uint8_t state = 0;
};

struct Gunner {
  bool shoot = false;
  bool track = false;
  int untilArea = -1;
  int closeIn = -1;
  Seen actors[lorv::kActorSlots];
  int life = -1;
  int aimX = INT32_MIN, aimY = INT32_MIN;
  uint32_t score = 0;
  int area = -1, scene = -1;
  int gameMode = -1;
  int objectSet = -1;
  uint32_t objectsActive = 0;
  bool keepLife = false;
  bool objects = false;
  uint8_t shotsAtObject[lorv::kStageObjects] = {};
  bool inPlay = false;
  int clickPhase = 0;  // 1: left button down this step
  int reloadPhase = 0;
  uint32_t steps = 0;
} g_gunner;

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

void recordPlaceholder(const char* name) {
  const std::string n = name;
  if (g_reached.insert(n).second) plat::logf("game", "reached=%s", name);
}

// The mouse moved by (dx, dy) aim pixels: as the window's client offsets from the centre
// that the host turns into that movement of the aim.
void moveAim(int dx, int dy) {
  const int32_t* scale = lorv::g_MouseScale[lorv::g_RenderHiRes ? 1 : 0];
  const int32_t renderW = lorv::g_RenderHiRes ? 640 : 320, renderH = lorv::g_RenderHiRes ? 480 : 240;
  const uint32_t speed = lorv::g_DeviceSettings.mouseSpeed <= 2 ? lorv::g_DeviceSettings.mouseSpeed : 1;
  const int64_t hdiv = scale[0] >> speed, vdiv = scale[1] >> speed;
  // Aim pixels to mouse units (the render resolution over the 320 aim pixels), then to
  // client pixels of the window.
  int64_t mx = int64_t(dx) * renderW / 320, my = int64_t(dy) * renderH / 240;
  int64_t kx = hdiv ? mx * hdiv / 65536 : 0, ky = vdiv ? my * vdiv / 65536 : 0;
  if (kx == 0 && dx != 0) kx = dx > 0 ? 1 : -1;
  if (ky == 0 && dy != 0) ky = dy > 0 ? 1 : -1;
  plat::input::mouseMove(static_cast<int>(scale[2] + kx), static_cast<int>(scale[3] + ky));
}

void observe() {
  using namespace lorv;
  Gunner& g = g_gunner;
  const GameRecord& r = g_GameRecord;
  if (r.area != g.area || r.scene != g.scene) {
    if (r.area != g.area && g.area >= 0) plat::logf("play", "area stage=%d area=%d", r.stage, r.area);
    g.area = r.area;
    g.scene = r.scene;
    plat::logf("play", "scene stage=%d area=%d scene=%d position=%u", r.stage, r.area, r.scene,
               g_RailCamera.coursePosition);
    if (g.untilArea >= 0 && r.area >= g.untilArea && g.closeIn < 0) g.closeIn = 30;
  }
  for (int i = 0; i < kActorSlots; ++i) {
    const ActorRecord& a = g_Actors[i];
    Seen& s = g.actors[i];
    if (a.active && !s.active) {
      plat::logf("play", "spawn slot=%d kind=%u state=%u aim=%u", i, a.kind, a.state, a.aimFrames);
      s = Seen{};
    }
    if (a.active && a.visible && !s.visible) {
      plat::logf("play", "seen slot=%d kind=%u x=%d y=%d", i, a.kind, static_cast<int>(a.screenX),
                 static_cast<int>(a.screenY));
    }
    if (g.track && a.active && a.visible && a.kind != 0 && a.shootable == 1 && !(a.status & 0x0C)) {
      plat::logf("play", "at slot=%d x=%d y=%d", i, static_cast<int>(a.screenX), static_cast<int>(a.screenY));
    }
    if (a.active && a.flashTimer == 3) plat::logf("play", "flash slot=%d", i);
    if (a.active && a.hits != s.hits) plat::logf("play", "hit slot=%d hits=%u state=%u", i, a.hits, a.state);
    s.active = a.active;
    s.visible = a.active ? a.visible : 0;
    s.hits = a.active ? a.hits : 0;
  }
  if (g_ObjectSetIndex != g.objectSet) {
    plat::logf("play", "objects set=%u count=%u position=%u", g_ObjectSetIndex, g_ObjectCount,
               g_RailCamera.coursePosition);
    g.objectSet = g_ObjectSetIndex;
    for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
      if (g_StageObjects[i].active) plat::logf("play", "object slot=%d kind=%u", i, g_StageObjects[i].kind);
      g.shotsAtObject[i] = 0;
    }
  }
  for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    const StageObject& o = g_StageObjects[i];
    if (o.active && (o.flags & kSobHit)) plat::logf("play", "object shot slot=%d kind=%u", i, o.kind);
  }
  uint32_t active = 0;
  for (int i = 0; i < kStageObjects; ++i) {
    if (g_StageObjects[i].active) active |= 1u << i;
  }
  for (int i = 0; i < kStageObjects; ++i) {
    if ((g.objectsActive & (1u << i)) && !(active & (1u << i))) {
      plat::logf("play", "object gone slot=%d kind=%u", i, g_StageObjects[i].kind);
    }
  }
  g.objectsActive = active;
  const GunContext& gun = g_GunContexts[0];
  if (gun.aimX != g.aimX || gun.aimY != g.aimY) {
    plat::logf("play", "aim x=%d y=%d", gun.aimX, gun.aimY);
    g.aimX = gun.aimX;
    g.aimY = gun.aimY;
  }
  const PlayerRecord& p = g_Player1;
  if (p.life != g.life) {
    plat::logf("play", "life from=%d to=%u", g.life, p.life);
    g.life = p.life;
  }
  if (p.score != g.score) {
    plat::logf("play", "score=%u points=%u multiplier=%u", p.score, p.lastPoints, p.multiplier);
    g.score = p.score;
  }
}

// The nearest enemy that a shot can hit now, one not hit yet first.
const lorv::ActorRecord* pickTarget() {
  using namespace lorv;
  const ActorRecord* best = nullptr;
  for (const ActorRecord& a : g_Actors) {
    if (!a.active || !a.visible || a.kind == 0 || a.shootable != 1 || (a.status & 0x0C)) continue;
    if (a.screenX < -168 || a.screenX > 168 || a.screenY < -112 || a.screenY > 112) continue;
    const bool fresh = a.hits == 0, bestFresh = best && best->hits == 0;
    if (!best || (fresh && !bestFresh) || (fresh == bestFresh && a.cameraPosition[2] < best->cameraPosition[2])) best = &a;
  }
  return best;
}

// The screen point of an object's first hit sphere or box centre, when it is one that
// a shot can hit now (shown, in front of the camera, on the screen).
bool objectAim(const lorv::StageObject& o, int* sx, int* sy) {
  using namespace lorv;
  if (!o.active || (o.flags & kSobHidden) || !(o.flags & (kSobInView | kSobAlwaysRun)) || !o.descriptor) return false;
  float x = 0, y = 0, z = 0;
  uint8_t part = 255;
  if (o.descriptor->spheres && o.descriptor->spheres[0].part < kObjectParts) {
    const ObjectHitSphere& s = o.descriptor->spheres[0];
    part = s.part, x = s.x, y = s.y, z = s.z;
  } else if (o.descriptor->boxes && o.descriptor->boxes[0].part < kObjectParts) {
    const ObjectHitBox& b = o.descriptor->boxes[0];
    part = b.part, x = b.x, y = b.y + b.height / 2, z = b.z;
  }
  if (part == 255 || !(o.liveParts & (1u << part))) return false;
  Sob_PartPoint(&o.partMatrix[part], &x, &y, &z);
  // The view the game's step tests the shots in: the base view, the camera's field of
  // view and its view.
  float v[3];
  const ProjectionState saved = g_Projection;
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  const float focal = g_Projection.focalLength;
  g_Projection = saved;
  Mst_Push();
  Mst_Load(&kBaseView);
  Rail_ApplyView();
  Mth_TransformPoint(x, y, z, v);
  Mst_Pop();
  const float depth = v[2] / kBaseView.m[8];  // the base view's depth scale
  if (depth < 2.0f || depth > 40.0f) return false;
  const float k = focal / v[2];
  *sx = static_cast<int>(v[0] * k);
  *sy = static_cast<int>(v[1] * k);
  return *sx > -150 && *sx < 150 && *sy > -100 && *sy < 100;
}

// The object to shoot: the one shot least so far in this set, while it has had fewer
// than four shots.
int pickObject(int* sx, int* sy) {
  using namespace lorv;
  int best = -1;
  for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    int x, y;
    if (g_gunner.shotsAtObject[i] >= 4 || !objectAim(g_StageObjects[i], &x, &y)) continue;
    if (best < 0 || g_gunner.shotsAtObject[i] < g_gunner.shotsAtObject[best]) {
      best = i;
      *sx = x;
      *sy = y;
    }
  }
  return best;
}

void aimAndShoot() {
  using namespace lorv;
  Gunner& g = g_gunner;
  const GunContext& gun = g_GunContexts[0];
  if (g.clickPhase == 1) {
    plat::input::mouseButton(0, false);
    g.clickPhase = 0;
    return;
  }
  if (g.reloadPhase == 1) {
    plat::input::mouseButton(1, false);
    g.reloadPhase = 0;
    return;
  }
  if (gun.bullets <= 0) {
    plat::input::mouseButton(1, true);
    g.reloadPhase = 1;
    return;
  }
  int tx = 0, ty = 0;
  const int object = g.objects ? pickObject(&tx, &ty) : -1;
  const ActorRecord* a = object < 0 ? pickTarget() : nullptr;
  if (object < 0 && !a) return;
  if (a) tx = static_cast<int>(a->screenX), ty = static_cast<int>(a->screenY);
  const int dx = tx - gun.aimX, dy = ty - gun.aimY;
  if (dx * dx + dy * dy <= 9) {
    if (object >= 0) {
      plat::logf("play", "shot object=%d x=%d y=%d", object, tx, ty);
      ++g.shotsAtObject[object];
    } else {
      plat::logf("play", "shot slot=%d x=%d y=%d", a->slot, tx, ty);
    }
    plat::input::mouseButton(0, true);
    g.clickPhase = 1;
  } else {
    moveAim(dx, dy);
  }
}

void gunnerStep() {
  using namespace lorv;
  Gunner& g = g_gunner;
  ++g.steps;
  if (g_SystemMode == kSysGame && g_GameMode != g.gameMode) {
    plat::logf("play", "mode=%u", g_GameMode);
    g.gameMode = g_GameMode;
  }
  if (g_SystemMode == kSysGame && g_GameMode == kGmStageSelect && g_StageSelect.phase == 0 && g_SelectChoice < 0) {
    g_SelectChoice = static_cast<int8_t>(envInt("PATROL_STAGE", 0));
    g_ModeTimer = 0;  // the next step commits the choice
  }
  const bool play = g_SystemMode == kSysGame && g_GameMode == kGmPlay;
  if (play && !g.inPlay) {
    const int32_t* scale = g_MouseScale[g_RenderHiRes ? 1 : 0];
    plat::logf("play", "play stage=%d centre=%d,%d hires=%d", g_GameRecord.stage, scale[2], scale[3], g_RenderHiRes ? 1 : 0);
  }
  g.inPlay = play;
  if (play && g.keepLife && g_Player1.life < 3) g_Player1.life = 5;
  if (play) {
    observe();
    if (g.shoot) aimAndShoot();
  }
  if (g.closeIn > 0 && --g.closeIn == 0) plat::input::closeRequest();
}

void frameCallback() {
  if (g_gameCallback) g_gameCallback();
  gunnerStep();
}

// Put the gunner behind the game's frame callback once the game has set it.
void hookFrames() {
  if (lorv::g_CommandList.frameCallback == frameCallback || !lorv::g_CommandList.frameCallback) return;
  g_gameCallback = lorv::g_CommandList.frameCallback;
  lorv::g_CommandList.frameCallback = frameCallback;
}

uint64_t nothingDue() { return UINT64_MAX; }

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  plat::pending::setHook(recordPlaceholder);
  const char* mode = std::getenv("PATROL_GUNNER");
  g_gunner.shoot = mode && std::string(mode) == "shoot";
  g_gunner.untilArea = envInt("PATROL_UNTIL_AREA", -1);
  g_gunner.keepLife = envInt("PATROL_KEEP_LIFE", 0) != 0;
  g_gunner.track = envInt("PATROL_TRACK", 0) != 0;
  g_gunner.objects = envInt("PATROL_OBJECTS", 0) != 0;
  plat::backend::addClockedSource(hookFrames, nothingDue);
  return lorv::WinMain(instance, previous, commandLine, show);
}
