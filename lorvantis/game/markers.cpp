/*
 * Runs trails of three sprites that leave the camera one after another and fly to a followed
 * point, with two pools sharing one part structure and its helpers. Mark_Attach claims a marker
 * and stores pointers to the point, while a sight takes its target from the locked actor ids in
 * the game record. The step functions advance the part states and then draw; the draw functions
 * show the same state without advancing it. Mark_Init has to come first, since it sets the
 * starting states and links each part to the one before it.
 */
#include "lorvantis/game/markers.h"

#include <cstring>
#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/loader.h"

namespace lorv {

AimMarker g_AimMarkers[kAimMarkers];
AimMarker g_LockOnSights[kLockOnSights];

namespace {

constexpr uint8_t kFree = 0, kAttached = 1, kIdle = 3, kClosing = 4, kOnTarget = 5;
constexpr int16_t kFixedTime = 30 * 345 / 256;  // 40 frames

bool enabled() { return g_GameRecord.sightOption == 0 && g_GameRecord.markersFlag != 0; }
int32_t now() { return static_cast<int32_t>(g_PlayFrames); }
bool oddFrame() { return (g_PlayFrames & 1) != 0; }

void spriteAt(const float p[3], uint16_t model, uint16_t turn = 0) {
  // Looked up before the push, so a missing model leaves the matrix stack untouched.
  const ModelHeader* m = Ldr_Model(model);
  if (!m) return;
  Mst_Push();
  Mst_Translate(p[0], p[1], p[2]);
  Mst_SetBaseView();
  if (turn) Mst_RotateZ(turn);
  P3d_DrawModel(m);
  Mst_Pop();
}

// Sprite for the elapsed share r of the flight; the numbers do not run in order. 20 frames of 40
// give 0.5 and so 115.
uint16_t closingModel(float r) {
  if (r < 0.22f) return 112;
  if (r < 0.44f) return 113;
  if (r < 0.66f) return 115;
  if (r < 0.88f) return 116;
  return 114;
}

void readFollowed(AimMarkerPart& p) {
  // A coordinate without a pointer keeps its last target value.
  for (int k = 0; k < 3; ++k) p.target[k] = p.followed[k] ? *p.followed[k] : p.target[k];
}

// Needs followed and closingTime set beforehand. The next part in the chain measures its delay
// from startFrame.
void startPart(AimMarkerPart& p) {
  const RailCamera& c = g_RailCamera;
  p.position[0] = c.x;
  p.position[1] = c.y;
  p.position[2] = c.z;
  readFollowed(p);
  p.counter = 0;
  p.state = kClosing;
  p.startFrame = now();
}

void closeIn(AimMarkerPart& p) {
  readFollowed(p);
  if (p.counter < p.closingTime) {
    const float left = static_cast<float>(p.closingTime - p.counter);
    // Moves by the remaining distance over the remaining frames, so even a moving target is
    // reached on the last step, where left is 1. Over 4 frames, 8 units to a still target go in
    // steps of 2.
    for (int k = 0; k < 3; ++k) p.position[k] += (p.target[k] - p.position[k]) / left;
    ++p.counter;
  }
  if (p.counter >= p.closingTime) {
    p.state = kOnTarget;
    p.counter = 0;
  }
}

void lockRing(const float p[3]) {
  const RailCamera& c = g_RailCamera;
  // A full turn is 65536, so the two sprites turn opposite ways from 0 to a quarter turn: counter
  // 10 of 40 gives 4096, or 22.5 degrees.
  const int32_t a = c.turnLength != 0 ? c.turnCounter * 16384 / c.turnLength : 0;
  const uint16_t model = oddFrame() ? 311 : 312;
  spriteAt(p, model, static_cast<uint16_t>(a));
  spriteAt(p, model, static_cast<uint16_t>(-a));
}

// --- Aim-warning markers ---------------------------------------------------------------------------------------

void drawMarker(const AimMarker& m) {
  for (const AimMarkerPart& p : m.part) {
    if (p.state == kClosing) {
      const float r = p.closingTime > 0 ? static_cast<float>(p.counter) / static_cast<float>(p.closingTime) : 1.0f;
      spriteAt(p.position, closingModel(r));
    } else if (p.state == kOnTarget) {
      spriteAt(p.position, oddFrame() ? 114 : 115);
    }
  }
}

void stepMarker(AimMarker& m) {
  AimMarkerPart& head = m.part[0];
  if ((head.state == kAttached || head.state == kClosing) && head.fixedOrActor == 0) {
    RailCamera& c = g_RailCamera;
    // lockRing takes its angle from the camera record, so the head's progress is written there
    // first, and it stays there after the call.
    c.turnCounter = head.counter;
    c.turnLength = head.closingTime;
    float at[3];
    for (int k = 0; k < 3; ++k) at[k] = head.followed[k] ? *head.followed[k] : 0;
    lockRing(at);
  }
  for (int i = 0; i < 3; ++i) {
    AimMarkerPart& p = m.part[i];
    switch (p.state) {
      case kAttached:
      case kIdle:
        if (i == 0) {
          // Parts start three frames apart: head at frame 100, second at 103, third at 106. The
          // test is for equality, so the step has to run on that very frame.
          startPart(p);
        } else if (p.previous && now() == p.previous->startFrame + 3) {
          p.closingTime = p.previous->closingTime;
          startPart(p);
        }
        break;
      case kClosing:
        closeIn(p);
        break;
      case kOnTarget:
        if (i != 0) {
          // Trailing parts vanish on the step after arrival; the head stays and keeps the marker
          // claimed until it is detached.
          p.state = kFree;
        } else {
          readFollowed(p);
          std::memcpy(p.position, p.target, sizeof p.position);
        }
        break;
      default:
        break;
    }
  }
  drawMarker(m);
}

// --- Lock-on sights ----------------------------------------------------------------------------------------------

const ActorRecord* lockedActor(int p) {
  const uint8_t id = p == 0 ? g_GameRecord.firstLockId : g_GameRecord.secondLockId;
  return id < kActorSlots ? &g_Actors[id] : nullptr;
}

// Kinds with no bits outside 0x0C, such as 4 or 8, do not count, whatever their hits.
bool hurtTarget(const ActorRecord* a) { return a->hits != 0 && (a->kind & 0xF3); }

void followActor(AimMarkerPart& p, const ActorRecord* a) {
  for (int k = 0; k < 3; ++k) p.followed[k] = &a->rootPosition[k];
}

void startSight(AimMarkerPart& p, const ActorRecord* a) {
  // A third of the camera's turn, at least 2 frames: a turn of 30 gives 10, a turn of 3 gives 2.
  const int16_t t = static_cast<int16_t>(g_RailCamera.turnLength / 3);
  p.closingTime = t < 2 ? 2 : t;
  followActor(p, a);
  startPart(p);
}

void drawSight(const AimMarker& m, const ActorRecord* a, int index) {
  const RailCamera& c = g_RailCamera;
  for (const AimMarkerPart& p : m.part) {
    if (p.state == kIdle || p.state == kFree) continue;
    uint16_t model;
    // The hurt look wins over the camera's mode. Otherwise progress comes from the camera's turn,
    // not from the part's own counter as in drawMarker.
    if (hurtTarget(a) || (a->status & 0x0E)) {
      model = 112;
    } else if (c.mode == 2) {
      model = oddFrame() ? 114 : 115;
    } else {
      model = closingModel(c.turnLength > 0 ? static_cast<float>(c.turnCounter) / static_cast<float>(c.turnLength) : 1.0f);
    }
    spriteAt(p.position, model);
  }
  const AimMarkerPart& head = m.part[0];
  if (c.mode == 1 && g_GameRecord.lockOnCount > index && head.state != kFree && head.state != kIdle &&
      !(a->status & 0x0F)) {
    lockRing(head.target);
  }
}

void stepSight(AimMarker& m, int index) {
  const ActorRecord* a = lockedActor(index);
  if (a && a->kind == 0) return;  // an innocent gets no sight
  AimMarkerPart& head = m.part[0];
  const int8_t id = a ? static_cast<int8_t>(a->slot) : -1;
  // Taken before the loop overwrites the head's id, so the three parts agree on whether the target
  // changed.
  const bool changed = head.fixedOrActor != id;
  if (!a) {
    for (AimMarkerPart& p : m.part) {
      p.state = kIdle;
      p.fixedOrActor = -1;
    }
    return;
  }
  const RailCamera& c = g_RailCamera;
  for (int i = 0; i < 3; ++i) {
    AimMarkerPart& p = m.part[i];
    p.fixedOrActor = id;
    switch (p.state) {
      case kIdle:
      case kFree:
        if (i == 0) {
          if (c.mode == 1 && g_GameRecord.lockOnCount > index && a->firing == 1) startSight(p, a);
        } else if (p.previous && now() == p.previous->startFrame + 3) {
          startSight(p, a);
        }
        break;
      case kClosing:
        if (c.mode == 4) {
          p.state = kIdle;
        } else if (changed) {
          const int16_t t = static_cast<int16_t>(c.turnLength / 3);
          p.closingTime = t < 2 ? 2 : t;
          p.counter = 0;
          followActor(p, a);
          // On a new target the trailing parts fly again from the camera, while the head goes on
          // from where it is.
          if (i != 0) {
            p.position[0] = c.x;
            p.position[1] = c.y;
            p.position[2] = c.z;
          }
        } else {
          closeIn(p);
        }
        break;
      case kOnTarget:
        if (i != 0) {
          p.state = kIdle;
        } else if (changed) {
          followActor(p, a);
          p.counter = 0;
          p.state = kClosing;
        } else {
          readFollowed(p);
          std::memcpy(p.position, p.target, sizeof p.position);
          // On target the counter, cleared on arrival, counts steps with the actor hurt; the head
          // goes idle at the 20th.
          if (hurtTarget(a) && ++p.counter >= 20) p.state = kIdle;
        }
        break;
      default:
        break;
    }
  }
  drawSight(m, a, index);
}

}  // namespace

void Mark_Init() {
  auto init = [](AimMarker* markers, int n, uint8_t state) {
    for (int m = 0; m < n; ++m) {
      for (int k = 0; k < 3; ++k) {
        AimMarkerPart& p = markers[m].part[k];
        p = AimMarkerPart{};
        p.slot = static_cast<uint8_t>(m);
        p.state = state;
        p.fixedOrActor = state == kIdle ? -1 : 0;
        // Makes the three-frame test look for frame -97, which a count up from 0 does not meet, so
        // no part starts before its predecessor.
        p.startFrame = -100;
        p.previous = k > 0 ? &markers[m].part[k - 1] : nullptr;
      }
    }
  };
  init(g_AimMarkers, kAimMarkers, kFree);
  init(g_LockOnSights, kLockOnSights, kIdle);
}

// The pointers are read again on later steps, so the coordinates must outlive the marker.
// Detaching compares the address px alone. With no marker free, the call does nothing.
void Mark_Attach(const float* px, const float* py, const float* pz, int32_t n) {
  if (n <= 0) {
    for (AimMarker& m : g_AimMarkers) {
      if (m.part[0].state != kFree && m.part[0].followed[0] == px) {
        for (AimMarkerPart& p : m.part) p.state = kFree;
      }
    }
    return;
  }
  for (AimMarker& m : g_AimMarkers) {
    if (m.part[0].state != kFree) continue;
    // closingTime has 16 bits, so longer times are cut to 32767. A time of 1 also marks the kind
    // that gets no ring in stepMarker.
    const int16_t time = n == 1 ? kFixedTime : static_cast<int16_t>(n > 32767 ? 32767 : n);
    for (AimMarkerPart& p : m.part) {
      p.state = kAttached;
      p.fixedOrActor = n == 1 ? 1 : 0;
      p.closingTime = time;
      p.counter = 0;
      p.followed[0] = px;
      p.followed[1] = py;
      p.followed[2] = pz;
    }
    return;
  }
}

void Mark_StepAll() {
  // While switched off nothing advances either: states and counters stay as they were.
  if (!enabled()) return;
  for (AimMarker& m : g_AimMarkers) stepMarker(m);
}

void Mark_LockOnStepAll() {
  if (!enabled()) return;
  for (int i = 0; i < kLockOnSights; ++i) stepSight(g_LockOnSights[i], i);
}

void Mark_DrawAll() {
  if (!enabled()) return;
  for (const AimMarker& m : g_AimMarkers) drawMarker(m);
}

void Mark_LockOnDrawAll() {
  if (!enabled()) return;
  for (int i = 0; i < kLockOnSights; ++i) {
    const ActorRecord* a = lockedActor(i);
    // The lock is looked up afresh because drawSight reads the actor and the ids can differ from
    // those of the last step.
    if (a && a->kind != 0) drawSight(g_LockOnSights[i], a, i);
  }
}

}  // namespace lorv
