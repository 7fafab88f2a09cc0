// The real `patrol` played by a scripted mouse gun, for the process tests of the play
// of a stage. On the stage select the panel of PATROL_STAGE (default 0; "next": the first stage not
// cleared) is chosen at once, as a shot on it would choose it; the select then goes on to
// that stage's title card.
//
// The gunner runs at the end of every game step. During play it writes what it sees
// into the platform log (kind "play"): the scene, people appearing and coming into
// view, muzzle flashes, player 1's aim, life, score and last points, hits, and the area
// changes. With PATROL_GUNNER=shoot it moves the mouse (as the platform's mouse
// events, through the window procedure) to the projected screen position of the
// nearest enemy that can be hit and clicks the left button once the sight is on it;
// it reloads with the right button when the gun is empty. With PATROL_GUNNER=hold it
// never shoots (nor does it without PATROL_GUNNER). PATROL_TRACK=1 also logs the screen
// position of every enemy that can be hit, each step ("at slot= x= y="), and every 30
// steps where each boss is and what it does ("boss at slot= ..."), and every 5 steps
// where each actor on a stage object and that object are ("ride slot= object= ..."),
// and on the third stage, while the camera rides from course 1660 to 1800, a hash of
// the conveyor's belt texture as the game holds it and whether the conveyor is in
// view ("belt course= texture= shown=").
// PATROL_UNTIL_AREA=n closes the window 30 steps after the first stage reaches area n.
// PATROL_NAME=<letters> (A-Z and '.'): on the ranking name entry, player 1's gun shoots
// those letters of the grid one after the other, then END ("name letter=" in the log).
// PATROL_OBJECTS=1 makes the gunner shoot the stage objects in view too (before the
// enemies, a few shots each per object set); the log then names every object of a set
// as it is placed ("object slot= kind=") and every object a shot hits ("object shot
// slot= kind=").
//
// The boss fights: a boss that rides or stands for a stage object (BOSS on his car,
// SKAR on his body) is shot through that object, so the gunner aims at the centre of
// one of the object's hit spheres (SKAR's rotor excepted). PATROL_SKIP_SCENES=1 lets
// the people of every scene but the stage's last go at the scene's start, but for its
// first wave (their pending entries finished), so that a run reaches the stage's boss
// in a short time; the camera still rides the whole
// course and the stage objects are placed and run as usual. PATROL_TEST_KEYS=1 holds
// the stage-test keys (Alt and F10) through the stage's last scene, as a player at the
// keyboard would, so that the boss counts the other stages as cleared (SKAR comes
// after BOSS only then). PATROL_UNTIL_CLEAR=1 closes the window 30 steps after the
// stage clear (game mode 5) or the ending (game mode 13) begins. A boss's life, hits,
// phase and gauge are logged as "boss slot= kind= hits= life= phase= state= gauge="
// whenever its hits or phase change.
// PATROL_ENDING=1 sends the game to its ending once play begins (as the NV1 build's
// "Ending Start" command does) and logs the ending's scenes.
// PATROL_SELECT=shoot makes the gun choose the stage on the select by a shot at its panel
// instead: before that, on a select that leaves cleared stages out, it shoots the first
// left-out panel once ("select shot panel= left-out=1"), which must choose nothing. The
// panel labels shown are logged as the select begins ("select labels="), the choice as
// the panels fly away ("select chose= stage=").
// PATROL_CONTINUE=1: when player 1 is out and the continue counts down, the gun presses
// its Start (the mouse's left button) once the offer is open ("continue countdown=
// credits=").
// PATROL_UNTIL_LOGO=1 closes the window 30 steps after the game ends (game mode 12, after
// the name entry has written the save).
// PATROL_WHOLE=1 checks that every frame of play is whole (8-bit output): at the end of
// each step of play the back buffer is filled with palette entry 250, which no layer of
// a stage frame draws (the game's palette image is entries 0-247), before the frame is
// composed into it; at the end of the next step the frame then shown is read back and
// the pixels it left at 250 are logged ("whole frame= left= rows=<first>-<last>
// position="), and every 100 frames checked "whole checked=".
// PATROL_GUNNER=both plays for both builds at once: it aims and shoots as "shoot" does,
// but moves the mouse as a scripted player's hand (the script's `mousemove`) and only
// by moves after which `patrolnv`'s sight would stand where `patrol`'s does, and
// writes every move and button of its own into PATROL_RECORD as script lines (with
// "# turns <n>" when it closes the window), so that the same play can be given to
// either build as its input script. It leaves the stage select to end on its own.
// Its moves assume the hand was last at (320, 240) (the script's first `mousemove`)
// and a desktop at which `patrol`'s mouse moves the aim as `patrolnv`'s does: about
// 0.55 of a game-screen pixel across and 0.6 down a mouse pixel (581 x 400). Should
// the two sights part (`patrol`'s aim is not where the gunner's moves put it, other
// than a re-centring), the log says "twin lost".
// The scene results after an area and the stage results at a stage clear are logged as
// the screen shows them: player 1's record, its score, shots and hits ("scene results
// stage= area= record= shots= hits=", "results stage= record= shots= hits="), then every
// line of text on the screen
// ("scene results row= text=", "results row= text="), read back from the text cells
// through the glyphs.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "content/lorvantis/object_data.h"
#include "content/lorvantis/stage_textures.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/spawn.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/nentry.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/sequence.h"
#include "lorvantis/game/system.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"

namespace {

using content::lorvantis::kConveyorBeltTexture;
using content::lorvantis::kConveyorKind;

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
  bool skipScenes = false;
  bool testKeys = false;
  bool keysHeld = false;
  bool untilClear = false;
  uint8_t bossHits[lorv::kActorSlots] = {};
  uint8_t bossPhase[lorv::kActorSlots] = {};
  bool objects = false;
  uint8_t shotsAtObject[lorv::kStageObjects] = {};
  uint8_t itemKinds[lorv::kItems] = {};
  uint8_t itemTaken[lorv::kItems] = {};
  bool ending = false;
  int endingScene = -1;
  bool inPlay = false;
  int clickPhase = 0;  // 1: left button down this step
  int reloadPhase = 0;
  uint32_t steps = 0;
  std::string name;   // the letters to shoot on the name entry
  size_t nameShots = 0;
  int nameWait = 0;
  bool selectShoot = false;
  bool leftOutTried = false;  // this select's shot at a left-out panel is done
  int selectWait = 0;
  int selectPhase = -1;
  bool continues = false;
  bool continuePressed = false;
  bool untilLogo = false;
  bool whole = false;
  bool filled = false;  // the back buffer was filled for the frame now shown
  uint32_t wholeChecked = 0;
  bool both = false;
} g_gunner;

// PATROL_GUNNER=both: one hand for both builds.
struct Twin {
  FILE* record = nullptr;
  int handX = 320, handY = 240;  // where the hand last put the mouse (client pixels)
  // `patrolnv`'s pointer from its client's centre since its last re-centring; `patrol`'s
  // aim as the gunner's moves left it.
  int offsetX = 0, offsetY = 0;
  int aimX = 0, aimY = 0;
  bool tracking = false;
  bool lost = false;
} g_twin;

void record(const char* line) {
  if (g_twin.record) std::fprintf(g_twin.record, "f%ld %s\n", plat::script::currentTurn(), line);
}

// A button of the mouse, as the gunner presses it (and writes it down in "both").
void press(int button, bool down) {
  plat::input::mouseButton(button, down);
  if (!g_gunner.both) return;
  static const char* const names[] = {"left", "right", "middle"};
  char line[40];
  std::snprintf(line, sizeof line, "%s %s", down ? "mousedown" : "mouseup", names[button]);
  record(line);
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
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

// The middle of the 352 x 240 game screen, where an aim of (0, 0) is.
constexpr int kMiddleX = 176, kMiddleY = 120;

// `patrol`'s aim (game-screen pixels from the middle) now, from the mouse position the
// host keeps.
void patrolAim(int* x, int* y) {
  const uint32_t renderW = lorv::g_RenderHiRes ? 640 : 320, renderH = lorv::g_RenderHiRes ? 480 : 240;
  const int32_t mx = lorv::g_MousePosition & 0xFFFF, my = lorv::g_MousePosition >> 16;
  *x = static_cast<int>(mx * 320 / renderW + 16) - kMiddleX;
  *y = static_cast<int>(my * 240 / renderH) - kMiddleY;
}

// One axis of a move of `k` client pixels: `patrol`'s aim after it (its host's step
// from the window's centre, clamped to the render area) and `patrolnv`'s (its client
// position over the game screen).
int patrolAfter(int axis, int k) {
  const int32_t* scale = lorv::g_MouseScale[lorv::g_RenderHiRes ? 1 : 0];
  const uint32_t speed = lorv::g_DeviceSettings.mouseSpeed <= 2 ? lorv::g_DeviceSettings.mouseSpeed : 1;
  const int64_t div = scale[axis] >> speed;
  const int32_t step = div ? static_cast<int32_t>((int64_t(k) * 65536) / div) : 0;
  const int32_t now = axis == 0 ? (lorv::g_MousePosition & 0xFFFF) : (lorv::g_MousePosition >> 16);
  const int32_t moved = std::clamp(now + step, 0, 2 * scale[2 + axis]);
  const int32_t render = axis == 0 ? (lorv::g_RenderHiRes ? 640 : 320) : (lorv::g_RenderHiRes ? 480 : 240);
  return axis == 0 ? moved * 320 / render + 16 - kMiddleX : moved * 240 / render - kMiddleY;
}
int nvAfter(int axis, int offset) {
  constexpr int kClient[2] = {640, 400}, kScreen[2] = {352, 240};
  return (kClient[axis] / 2 + offset) * kScreen[axis] / kClient[axis] - kScreen[axis] / 2;
}

// The move along one axis that brings both aims to one place nearest `want` (0: none
// does better than staying). An aim at the middle is taken only with the pointer at
// the middle, so that a re-centring there changes neither build.
int twinMove(int axis, int want, int now, int offset) {
  const int limit = axis == 0 ? 150 : 100, reach = axis == 0 ? 310 : 190;
  int best = 0, bestMiss = std::abs(now - want);
  for (int k = -limit; k <= limit; ++k) {
    if (k == 0 || std::abs(offset + k) > reach) continue;
    const int p = patrolAfter(axis, k);
    if (p != nvAfter(axis, offset + k) || (p == 0 && offset + k != 0)) continue;
    const int miss = std::abs(p - want);
    if (miss < bestMiss || (miss == bestMiss && std::abs(k) < std::abs(best))) best = k, bestMiss = miss;
  }
  return best;
}

// Keeps count of where both builds' sights are: a difference from what the moves left
// is a re-centring (both sights to the middle), or the two sights have parted.
void twinFollow() {
  Twin& t = g_twin;
  int x = 0, y = 0;
  patrolAim(&x, &y);
  if (!t.tracking) {
    t.tracking = true;
    t.offsetX = t.offsetY = 0;
    t.aimX = x;
    t.aimY = y;
    if (x != 0 || y != 0) plat::logf("play", "twin lost at the start of play: aim %d,%d", x, y);
    return;
  }
  if (x == t.aimX && y == t.aimY) return;
  if (x == 0 && y == 0) {
    t.offsetX = t.offsetY = 0;
  } else if (!t.lost) {
    plat::logf("play", "twin lost: aim %d,%d, expected %d,%d", x, y, t.aimX, t.aimY);
    t.lost = true;
  }
  t.aimX = x;
  t.aimY = y;
}

void twinAim(int tx, int ty) {
  Twin& t = g_twin;
  const int kx = twinMove(0, tx, t.aimX, t.offsetX), ky = twinMove(1, ty, t.aimY, t.offsetY);
  if (kx == 0 && ky == 0) return;
  if (kx) t.aimX = patrolAfter(0, kx);
  if (ky) t.aimY = patrolAfter(1, ky);
  t.offsetX += kx;
  t.offsetY += ky;
  t.handX += kx;
  t.handY += ky;
  plat::input::handMove(t.handX, t.handY);
  char line[48];
  std::snprintf(line, sizeof line, "mousemove %d %d", t.handX, t.handY);
  record(line);
}

void observe() {
  using namespace lorv;
  Gunner& g = g_gunner;
  const GameRecord& r = g_GameRecord;
  if (r.area != g.area || r.scene != g.scene) {
    if (r.area != g.area && g.area >= 0) plat::logf("play", "area stage=%d area=%d", r.stage, r.area);
    g.area = r.area;
    g.scene = r.scene;
    plat::logf("play", "scene stage=%d area=%d scene=%d position=%u camera=%.2f,%.2f,%.2f", r.stage, r.area, r.scene,
               g_RailCamera.coursePosition, g_RailCamera.x, g_RailCamera.y, g_RailCamera.z);
    if (g.untilArea >= 0 && r.area >= g.untilArea && g.closeIn < 0) g.closeIn = 30;
    const bool last = r.area + 1 >= Spawn_AreaCount(r.stage) && r.scene + 1 >= Spawn_SceneCount(r.stage, r.area);
    if (g.skipScenes && !last) {
      int skipped = 0;
      for (int i = 0; i < g_PendingCount && i < kPendingEnemies; ++i) {
        PendingEnemy& p = g_PendingEnemies[i];
        // The first wave is played out, so that the camera stands at the scene's stop
        // a while, as the course's set pieces (the third stage's cart) want.
        if (p.state != 1 || p.slot != 255 || !p.entry || p.entry->wave <= 1) continue;
        p.state = 0;
        p.slot = 255;
        ++skipped;
      }
      plat::logf("play", "skipped people=%d", skipped);
    }
    if (g.testKeys && last != g.keysHeld) {
      plat::input::keyEvent(0x12 /* Alt */, last);
      plat::input::keyEvent(0x79 /* F10 */, last);
      g.keysHeld = last;
      plat::logf("play", "test keys held=%d", last ? 1 : 0);
    }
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
    if (g.track && a.active && (a.kind & 0x3C) && g.steps % 30 == 0) {
      plat::logf("play", "boss at slot=%d x=%d y=%d visible=%u shootable=%u timer=%d motion=%d frame=%d hidden=%u heading=%d", i,
                 static_cast<int>(a.screenX), static_cast<int>(a.screenY), a.visible, a.shootable, a.bossTimer, a.motion,
                 a.frame, a.hidden, a.heading);
    }
    if (g.track && a.active && a.stageObject < kStageObjects && g.steps % 5 == 0) {
      const StageObject& o = g_StageObjects[a.stageObject];
      plat::logf("play", "ride slot=%d object=%u kind=%u state=%u visible=%u x=%d y=%d at=%.2f,%.2f,%.2f object at=%.2f,%.2f,%.2f",
                 i, a.stageObject, o.kind, a.state, a.visible, static_cast<int>(a.screenX), static_cast<int>(a.screenY),
                 a.position[0], a.position[1], a.position[2], o.position[0], o.position[1], o.position[2]);
    }
    if (a.active && a.flashTimer == 3) plat::logf("play", "flash slot=%d", i);
    if (a.active && a.hits != s.hits) plat::logf("play", "hit slot=%d hits=%u state=%u", i, a.hits, a.state);
    if (a.active && (a.kind & 0x3C) && (!s.active || a.hits != g.bossHits[i] || a.scriptCode != g.bossPhase[i])) {
      plat::logf("play", "boss slot=%d kind=%u hits=%u life=%u phase=%u state=%u gauge=%u", i, a.kind, a.hits, a.bossLife,
                 a.scriptCode, a.state, g_BossGaugeFill);
      g.bossHits[i] = a.hits;
      g.bossPhase[i] = a.scriptCode;
    }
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
  // The third stage's conveyor: while the camera rides past it, a hash of its belt
  // texture's texels as the game holds them and whether the conveyor is in view.
  if (g.track && r.stage == 2 && g_RailCamera.coursePosition >= 1660 && g_RailCamera.coursePosition <= 1800) {
    const TextureEntry& t = g_TextureTable[kConveyorBeltTexture];
    uint32_t hash = 2166136261u;
    const auto* texels = static_cast<const uint8_t*>(t.pixels);
    for (int i = 0; texels && i < t.width * t.height; ++i) hash = (hash ^ texels[i]) * 16777619u;
    int shown = 0;
    for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
      const StageObject& o = g_StageObjects[i];
      if (o.active == 1 && o.kind == kConveyorKind && (o.flags & kSobInView) && !(o.flags & kSobHidden)) shown = 1;
    }
    plat::logf("play", "belt course=%u texture=%08x shown=%d", g_RailCamera.coursePosition, hash, shown);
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
  for (int i = 0; i < lorv::kItems; ++i) {
    const ItemRecord& it = g_Items[i];
    if (it.kind != g.itemKinds[i] || it.taken != g.itemTaken[i]) {
      plat::logf("play", "item slot=%d kind=%u taken=%u x=%d y=%d", i, it.kind, it.taken, static_cast<int>(it.screenX),
                 static_cast<int>(it.screenY));
      g.itemKinds[i] = it.kind;
      g.itemTaken[i] = it.taken;
    }
  }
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
    // Both sights reach about 150 across and 105 down from the middle.
    if (g_gunner.both && (std::abs(a.screenX) > 150 || std::abs(a.screenY) > 105)) continue;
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

// The screen point of the centre of a hit sphere of a stage object (SKAR's rotor, part 1
// of his body, excepted), in the view the shots are tested in.
bool bossObjectAim(const lorv::StageObject& o, bool skipRotor, int* sx, int* sy) {
  using namespace lorv;
  if (!o.active || (o.flags & kSobHidden) || !o.descriptor || !o.descriptor->spheres) return false;
  const ObjectHitSphere* s = o.descriptor->spheres;
  const ProjectionState saved = g_Projection;
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  const float focal = g_Projection.focalLength;
  g_Projection = saved;
  // Part 0 (the car's hull, SKAR's body) first: the car is wrecked when its hull's
  // armour is gone, and hits on its broken guns no longer wear the hull down.
  for (int pass = 0; pass < 2; ++pass)
  for (int i = 0; s[i].part != content::lorvantis::kObjectListEnd; ++i) {
    if (s[i].part >= kObjectParts || !(o.liveParts & (1u << s[i].part))) continue;
    if ((pass == 0) != (s[i].part == 0)) continue;
    if (skipRotor && s[i].part == 1) continue;
    float x = s[i].x, y = s[i].y, z = s[i].z, v[3];
    Sob_PartPoint(&o.partMatrix[s[i].part], &x, &y, &z);
    Mst_Push();
    Mst_Load(&kBaseView);
    Rail_ApplyView();
    Mth_TransformPoint(x, y, z, v);
    Mst_Pop();
    if (!(v[2] > 0.0f)) continue;
    const float k = focal / v[2];
    *sx = static_cast<int>(v[0] * k);
    *sy = static_cast<int>(v[1] * k);
    if (*sx > -160 && *sx < 160 && *sy > -108 && *sy < 108) return true;
  }
  return false;
}

// A boss that takes its hits through a stage object: that object's screen point.
bool bossObjectTarget(int* x, int* y, int* slot) {
  using namespace lorv;
  for (const ActorRecord& a : g_Actors) {
    if (!a.active || !(a.kind & (kKindFinalBoss | kKindSkar)) || a.stageObject >= kStageObjects) continue;
    // SKAR is beaten at his life's hits; BOSS rides his car until it is wrecked.
    if (a.kind == kKindSkar && a.bossLife && a.hits >= a.bossLife) continue;
    if (bossObjectAim(g_StageObjects[a.stageObject], a.kind == kKindSkar, x, y)) {
      *slot = a.slot;
      return true;
    }
  }
  return false;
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
    press(0, false);
    g.clickPhase = 0;
    return;
  }
  if (g.reloadPhase == 1) {
    press(1, false);
    g.reloadPhase = 0;
    return;
  }
  if (gun.bullets <= 0) {
    press(1, true);
    g.reloadPhase = 1;
    return;
  }
  int tx = 0, ty = 0, bossSlot = -1;
  const int object = g.objects ? pickObject(&tx, &ty) : -1;
  const ActorRecord* a = object < 0 ? pickTarget() : nullptr;
  if (object < 0 && !a && !bossObjectTarget(&tx, &ty, &bossSlot)) return;
  if (a) tx = static_cast<int>(a->screenX), ty = static_cast<int>(a->screenY);
  const int dx = tx - gun.aimX, dy = ty - gun.aimY;
  if (dx * dx + dy * dy <= 9) {
    if (object >= 0) {
      plat::logf("play", "shot object=%d x=%d y=%d", object, tx, ty);
      ++g.shotsAtObject[object];
    } else {
      plat::logf("play", "shot slot=%d x=%d y=%d", a ? a->slot : bossSlot, tx, ty);
    }
    press(0, true);
    g.clickPhase = 1;
  } else if (g.both) {
    twinAim(tx, ty);
  } else {
    moveAim(dx, dy);
  }
}

// On the name entry: the aim onto the grid cell of the next letter (A-Z are cells 0-25,
// '.' 26, END 28; six cells a row, 48 by 24 aim pixels each), a click once it is there,
// and a pause for the letter's flight before the next one.
void shootName() {
  using namespace lorv;
  Gunner& g = g_gunner;
  const GunContext& gun = g_GunContexts[0];
  if (g.clickPhase == 1) {
    press(0, false);
    g.clickPhase = 0;
    return;
  }
  if (g.nameWait > 0) {
    --g.nameWait;
    return;
  }
  if (g.nameShots > g.name.size() || g_NameEntry.subStep != 1 || !(g_NameEntry.entering & 1)) return;
  const char c = g.nameShots < g.name.size() ? g.name[g.nameShots] : 0;
  const int cell = c == 0 ? kNameEnd : (c == '.' ? 26 : c - 'A');
  const int tx = -144 + 48 * (cell % 6) + 24, ty = 24 * (cell / 6) - 60;
  const int dx = tx - gun.aimX, dy = ty - gun.aimY;
  if (dx * dx + dy * dy <= 16) {
    plat::logf("play", "name letter=%c cell=%d", c ? c : '#', cell);
    press(0, true);
    g.clickPhase = 1;
    ++g.nameShots;
    g.nameWait = 20;
  } else {
    moveAim(dx, dy);
  }
}

// The text shown from (row, column) on the text-cell map. A glyph is two cells, one
// above the other (letters such as B, P and R share their top cell, the full stop's top
// cell is empty), so a cell reads as a character when it and the cell below it are that
// glyph's; any other empty cell reads as ' ', anything else (a glyph's lower half, a
// block) as '#'.
std::string cellText(int row, int column, int length) {
  using namespace lorv;
  std::map<uint32_t, char> glyphs;  // top character << 16 | lower character
  for (const char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ%/<>.")) {
    const CellBlock* b = kGlyphTable[c - 33];
    if (b && b->cells && b->width == 1 && b->height == 2) {
      glyphs.emplace((b->cells[0] >> 16) << 16 | (b->cells[1] >> 16), c);
    }
  }
  std::string out;
  for (int i = 0; i < length; ++i) {
    const int at = row * kCellMapColumns + column + i;
    const uint32_t top = g_CellMap[at] & 0xFFFF;
    const uint32_t below = at + kCellMapColumns < kCellMapCells ? g_CellMap[at + kCellMapColumns] & 0xFFFF : 0;
    const auto it = glyphs.find(top << 16 | below);  // the full stop's top cell is empty
    out += it != glyphs.end() ? it->second : (top == 0 ? ' ' : '#');
  }
  return out;
}

// Every line of readable text on the shown part of the map (rows 0-29, columns 2-41).
void logScreenText(const char* kind) {
  for (int row = 0; row < 30; ++row) {
    const std::string t = cellText(row, 2, 40);
    if (t.find_first_not_of(" #") == std::string::npos) continue;
    plat::logf("play", "%s row=%d text=%s", kind, row, t.c_str());
  }
}

// On the arcade stage select: a shot at the first left-out panel (once), then at the
// panel of the first stage not cleared.
void shootPanel() {
  using namespace lorv;
  Gunner& g = g_gunner;
  const GunContext& gun = g_GunContexts[0];
  if (g.clickPhase == 1) {
    press(0, false);
    g.clickPhase = 0;
    return;
  }
  if (g.selectWait > 0) {
    --g.selectWait;
    return;
  }
  if (g_StageSelect.phase != 0 || g_SelectChoice >= 0) return;
  int panel = -1;
  bool leftOut = false;
  if (!g.leftOutTried) {
    for (int i = 0; i < 3 && panel < 0; ++i) {
      if (g_ClearOrder[i] != 0) panel = i, leftOut = true;
    }
  }
  if (panel < 0) {
    panel = 0;
    while (panel < 2 && g_ClearOrder[panel] != 0) ++panel;
  }
  const int tx = kPanelLeft[panel] + kPanelWidth / 2, ty = (kPanelTop + kPanelBottom) / 2;
  const int dx = tx - gun.aimX, dy = ty - gun.aimY;
  if (dx * dx + dy * dy <= 9) {
    plat::logf("play", "select shot panel=%d left-out=%d", panel, leftOut ? 1 : 0);
    press(0, true);
    g.clickPhase = 1;
    if (leftOut) {
      g.leftOutTried = true;
      g.selectWait = 15;  // time for a choice to show, were the panel still shootable
    }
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
  const bool select = g_SystemMode == kSysGame && g_GameMode == kGmStageSelect;
  // The select's first step has drawn the labels when its time-out has begun to run.
  if (select && g_StageSelect.phase == 0 && g.selectPhase < 0 && g_ModeTimer < 450) {
    plat::logf("play", "select labels=%s", cellText(8, 2, 40).c_str());
    g.leftOutTried = false;
    g.selectWait = 0;
    g.selectPhase = 0;
  }
  if (select && g_StageSelect.phase == 1 && g.selectPhase != 1) {
    plat::logf("play", "select chose=%d stage=%d", g_SelectChoice, g_GameRecord.stage);
    g.selectPhase = 1;
  }
  if (!select) g.selectPhase = -1;
  if (select && g.selectShoot) {
    shootPanel();
  } else if (select && g_StageSelect.phase == 0 && g_SelectChoice < 0 && !g.both) {
    // PATROL_STAGE=next: the first panel whose stage is not cleared yet.
    const char* stage = std::getenv("PATROL_STAGE");
    int choice = envInt("PATROL_STAGE", 0);
    if (stage && std::string(stage) == "next") {
      choice = 0;
      while (choice < 2 && g_ClearOrder[choice] != 0) ++choice;
    }
    g_SelectChoice = static_cast<int8_t>(choice);
    g_ModeTimer = 0;  // the next step commits the choice
  }
  const bool play = g_SystemMode == kSysGame && g_GameMode == kGmPlay;
  if (play && !g.inPlay) {
    const int32_t* scale = g_MouseScale[g_RenderHiRes ? 1 : 0];
    plat::logf("play", "play stage=%d centre=%d,%d hires=%d", g_GameRecord.stage, scale[2], scale[3], g_RenderHiRes ? 1 : 0);
  }
  g.inPlay = play;
  if (play && g.keepLife && g_Player1.life < 3) g_Player1.life = 5;
  // PATROL_ENDING=1: once play begins, the game goes to its ending as the NV1 build's
  // "Ending Start" command sends it (Gm_StartEnding).
  if (play && g.ending) {
    g.ending = false;
    Gm_StartEnding();
  }
  if (g_SystemMode == kSysGame && g_GameMode == kGmEnding && g_Sequence.scene != g.endingScene) {
    plat::logf("play", "ending scene=%u frame=%d position=%u", g_Sequence.scene, g_Sequence.frame,
               g_RailCamera.coursePosition);
    g.endingScene = g_Sequence.scene;
  }
  if (!play) g_twin.tracking = false;
  if (play) {
    observe();
    if (g.both) twinFollow();
    if (g.shoot) aimAndShoot();
    if (g_AreaTransition == 140) {
      plat::logf("play", "scene results stage=%d area=%d record=%u shots=%u hits=%u", g_GameRecord.stage,
                 g_GameRecord.area, g_Player1.score, g_Player1.sceneShots, g_Player1.sceneHits);
      logScreenText("scene results");
    }
  }
  if (g.untilClear && g_SystemMode == kSysGame && (g_GameMode == kGmStageClearInit || g_GameMode == kGmStageClear || g_GameMode == kGmEndingInit) &&
      g.closeIn < 0) {
    g.closeIn = 30;
  }
  if (!g.name.empty() && g_SystemMode == kSysGame && g_GameMode == kGmNameEntry) shootName();
  if (g_SystemMode == kSysGame && g_GameMode == kGmStageClear && g_ModeTimer == 140) {
    plat::logf("play", "results stage=%d record=%u shots=%u hits=%u", g_GameRecord.stage, g_Player1.score,
               g_Player1.shots, g_Player1.hits);
    logScreenText("results");
  }
  // The continue offer opens 30 steps into the countdown; the gun's Start goes in a few
  // steps later, as a player's would.
  if (g.continues && g_SystemMode == kSysGame && g_GameMode == kGmContinue) {
    if (g.clickPhase == 1) {
      press(0, false);
      g.clickPhase = 0;
    } else if (!g.continuePressed && g_ContinueCountdown <= 280) {
      plat::logf("play", "continue countdown=%d credits=%d", g_ContinueCountdown, g_GameRecord.credits);
      press(0, true);
      g.clickPhase = 1;
      g.continuePressed = true;
    }
  } else if (g_GameMode != kGmContinue) {
    g.continuePressed = false;
  }
  if (g.untilLogo && g_SystemMode == kSysGame && g_GameMode == kGmBackToLogo && g.closeIn < 0) g.closeIn = 30;
  if (g.closeIn > 0 && --g.closeIn == 0) {
    if (g_twin.record) {
      std::fprintf(g_twin.record, "# turns %ld\n", plat::script::currentTurn());
      std::fflush(g_twin.record);
    }
    plat::input::closeRequest();
  }
}

// Locks a surface of the 8-bit display: its pixels, pitch and size (nullptr when it
// cannot be locked).
uint8_t* lockSurface(plat::ddraw::IDirectDrawSurface* s, plat::ddraw::DDSURFACEDESC* d) {
  std::memset(d, 0, sizeof *d);
  d->dwSize = sizeof *d;
  if (!s || s->Lock(nullptr, d, plat::ddraw::DDLOCK_WAIT, nullptr) != plat::ddraw::DD_OK) return nullptr;
  return static_cast<uint8_t*>(d->lpSurface);
}

void checkWhole() {
  using namespace lorv;
  constexpr uint8_t kUndrawn = 250;
  Gunner& g = g_gunner;
  if (g_ColorDepth != 8) return;
  plat::ddraw::DDSURFACEDESC d;
  if (g.filled) {
    if (uint8_t* p = lockSurface(g_Screen.primary, &d)) {
      long left = 0;
      int first = -1, last = -1;
      for (uint32_t y = 0; y < d.dwHeight; ++y) {
        for (uint32_t x = 0; x < d.dwWidth; ++x) {
          if (p[y * d.lPitch + x] != kUndrawn) continue;
          ++left;
          if (first < 0) first = static_cast<int>(y);
          last = static_cast<int>(y);
        }
      }
      g_Screen.primary->Unlock(nullptr);
      if (left) {
        plat::logf("play", "whole frame=%u left=%ld rows=%d-%d position=%u", g.steps, left, first, last,
                   g_RailCamera.coursePosition);
      }
      if (++g.wholeChecked % 100 == 0) plat::logf("play", "whole checked=%u", g.wholeChecked);
    }
  }
  g.filled = false;
  if (g_SystemMode != kSysGame || g_GameMode != kGmPlay) return;
  if (uint8_t* p = lockSurface(g_Screen.back, &d)) {
    for (uint32_t y = 0; y < d.dwHeight; ++y) std::memset(p + y * d.lPitch, kUndrawn, d.dwWidth);
    g_Screen.back->Unlock(nullptr);
    g.filled = true;
  }
}

void frameCallback() {
  if (g_gameCallback) g_gameCallback();
  gunnerStep();
  if (g_gunner.whole) checkWhole();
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
  const char* mode = std::getenv("PATROL_GUNNER");
  g_gunner.both = mode && std::string(mode) == "both";
  g_gunner.shoot = mode && (std::string(mode) == "shoot" || g_gunner.both);
  if (g_gunner.both) {
    const char* path = std::getenv("PATROL_RECORD");
    g_twin.record = path && *path ? std::fopen(path, "w") : nullptr;
    if (!g_twin.record) {
      std::fprintf(stderr, "patrol_play: PATROL_GUNNER=both needs PATROL_RECORD, a file it can write\n");
      return 2;
    }
  }
  g_gunner.untilArea = envInt("PATROL_UNTIL_AREA", -1);
  g_gunner.keepLife = envInt("PATROL_KEEP_LIFE", 0) != 0;
  g_gunner.track = envInt("PATROL_TRACK", 0) != 0;
  if (const char* name = std::getenv("PATROL_NAME")) g_gunner.name = name;
  g_gunner.objects = envInt("PATROL_OBJECTS", 0) != 0;
  g_gunner.skipScenes = envInt("PATROL_SKIP_SCENES", 0) != 0;
  g_gunner.testKeys = envInt("PATROL_TEST_KEYS", 0) != 0;
  g_gunner.untilClear = envInt("PATROL_UNTIL_CLEAR", 0) != 0;
  g_gunner.ending = envInt("PATROL_ENDING", 0) != 0;
  const char* select = std::getenv("PATROL_SELECT");
  g_gunner.selectShoot = select && std::string(select) == "shoot";
  g_gunner.continues = envInt("PATROL_CONTINUE", 0) != 0;
  g_gunner.untilLogo = envInt("PATROL_UNTIL_LOGO", 0) != 0;
  g_gunner.whole = envInt("PATROL_WHOLE", 0) != 0;
  plat::backend::addClockedSource(hookFrames, nothingDue);
  return lorv::WinMain(instance, previous, commandLine, show);
}
