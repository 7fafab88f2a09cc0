#include "content/lorvantis/motions.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win/byteorder.h"

namespace content::lorvantis {

const char* const kMotionFileNames[kMotionFiles] = {"MOTCMN.BIN", "MOTSTG1.BIN", "MOTSTG2.BIN", "MOTSTG3.BIN",
                                                    "MOTADV.BIN"};

namespace {

// Joint angle indexes of the pose track.
enum : int {
  kHipsZ = 0, kHipsY = 1, kHipsX = 2,
  kTorsoZ = 3, kTorsoY = 4, kTorsoX = 5,
  kHeadZ = 6, kHeadY = 7, kHeadX = 8,
  kArmAZ = 9, kArmAY = 10, kArmAX = 11, kForeA = 12, kHandAZ = 13, kHandAY = 14, kHandAX = 15,
  kArmBZ = 16, kArmBY = 17, kArmBX = 18, kForeB = 19, kHandBZ = 20, kHandBY = 21, kHandBX = 22,
  kPelvisZ = 23, kPelvisY = 24, kPelvisX = 25,
  kThighAZ = 26, kThighAY = 27, kThighAX = 28, kShinA = 29, kFootAZ = 30, kFootAY = 31, kFootAX = 32,
  kThighBZ = 33, kThighBY = 34, kThighBX = 35, kShinB = 36, kFootBZ = 37, kFootBY = 38, kFootBX = 39,
};

constexpr int32_t kQ = 0x4000;
constexpr float kStandY = 1.11f;

// The body's frames: the hips and the torso point up (their x axis) with the lateral
// axis as z (positive to the body's right), the arms and legs hang along their x
// axes with y forward; a torso angle about z leans it back (negative: forward), a
// hips angle about y leans the whole body forward (negative: back), an upper arm's z
// angle raises it (0xC000 points it forward), its y angle moves arm A inward (arm B
// outward), a thigh's z angle raises the knee and a shin's negative z bends the knee.
struct Pose {
  std::array<int32_t, kPoseAngles> a{};
  float root[3] = {0, kStandY, 0};
};

Pose rest() {
  Pose p;
  p.a[kHipsZ] = kQ;
  p.a[kHipsX] = kQ;
  p.a[kHeadX] = kQ;
  p.a[kArmAZ] = 0x8000;
  p.a[kArmAY] = -0x0300;
  p.a[kForeA] = 0x0600;
  p.a[kArmBZ] = 0x8000;
  p.a[kArmBY] = 0x0300;
  p.a[kForeB] = 0x0600;
  p.a[kPelvisZ] = 0x8000;
  return p;
}

Pose with(Pose p, std::initializer_list<std::pair<int, int32_t>> angles, float y = -1, float x = 0, float z = 0) {
  for (const auto& [i, v] : angles) p.a[static_cast<size_t>(i)] = v;
  if (y >= 0) p.root[1] = y;
  p.root[0] = x;
  p.root[2] = z;
  return p;
}

// Poses the motions are made of.
Pose stand() { return rest(); }
Pose crouch() {
  return with(rest(), {{kThighAZ, 0x2800}, {kShinA, -0x5000}, {kThighBZ, 0x2800}, {kShinB, -0x5000}, {kTorsoZ, -0x1000},
                       {kForeA, 0x1800}, {kForeB, 0x1800}},
              0.75f);
}
Pose aimHandgun(Pose p) {
  p.a[kArmAZ] = 0xC000;
  p.a[kArmAY] = 0x0700;
  p.a[kForeA] = 0;
  p.a[kArmBZ] = 0xC600;
  p.a[kArmBY] = -0x0E00;
  p.a[kForeB] = 0x0C00;
  p.a[kTorsoX] = 0x0400;
  return p;
}
Pose aimLongGun(Pose p) {
  p.a[kArmAZ] = 0xC400;
  p.a[kArmAY] = 0x0400;
  p.a[kForeA] = 0x0600;
  p.a[kArmBZ] = 0xC000;
  p.a[kArmBY] = -0x1800;
  p.a[kForeB] = 0x0600;
  p.a[kTorsoX] = 0x0900;
  p.a[kHeadX] = kQ - 0x0600;
  return p;
}
Pose armsUp(Pose p) {
  p.a[kArmAZ] = 0x0C00;
  p.a[kArmAY] = -0x1000;
  p.a[kForeA] = 0x1800;
  p.a[kArmBZ] = 0x0C00;
  p.a[kArmBY] = 0x1000;
  p.a[kForeB] = 0x1800;
  return p;
}
Pose throwBack(Pose p) {
  p.a[kArmAZ] = 0x1800;
  p.a[kArmAY] = -0x0800;
  p.a[kForeA] = 0x3000;
  p.a[kTorsoZ] = 0x0800;
  p.a[kTorsoX] = -0x0C00;
  return p;
}
Pose throwForward(Pose p) {
  p.a[kArmAZ] = 0xC800;
  p.a[kArmAY] = 0x0400;
  p.a[kForeA] = 0;
  p.a[kTorsoZ] = -0x0C00;
  p.a[kTorsoX] = 0x0800;
  return p;
}
// A stride: leg A forward by `s` (negative: back), leg B the other way, arms swinging
// against the legs.
Pose stride(Pose p, int32_t s, int32_t bendA, int32_t bendB) {
  p.a[kThighAZ] = s;
  p.a[kThighBZ] = -s;
  p.a[kShinA] = bendA;
  p.a[kShinB] = bendB;
  p.a[kArmAZ] = 0x8000 - s * 3 / 4;
  p.a[kArmBZ] = 0x8000 + s * 3 / 4;
  return p;
}
// Lying on the back (`back`) or face down, arms spread.
Pose lying(bool back, int32_t sideways = 0) {
  Pose p = rest();
  p.a[kHipsY] = back ? -0x3E00 : 0x3E00;
  p.a[kHipsZ] = kQ + sideways;
  p.a[kArmAZ] = back ? 0x6000 : 0xA000;
  p.a[kArmAY] = -0x2400;
  p.a[kArmBZ] = back ? 0x7000 : 0x9000;
  p.a[kArmBY] = 0x1C00;
  p.a[kThighAZ] = 0x0600;
  p.a[kThighBZ] = -0x0300;
  p.a[kShinA] = -0x0A00;
  p.a[kHeadZ] = back ? -0x0800 : 0x0800;
  p.root[1] = 0.14f;
  return p;
}

struct Key {
  int frame;
  Pose pose;
};

struct Event {
  int16_t frame, kind, value;
};

struct Motion {
  int frames = 0;
  std::vector<Key> keys;
  std::vector<Event> events;
};

int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// Frame f (1-based) of a motion: its keys interpolated, the angles the short way.
Pose frameOf(const Motion& m, int f) {
  const Key* a = &m.keys.front();
  const Key* b = a;
  for (const Key& k : m.keys) {
    if (k.frame <= f) a = &k;
    if (k.frame >= f) {
      b = &k;
      break;
    }
    b = &k;
  }
  if (b->frame <= a->frame) return a->pose;
  const float t = static_cast<float>(f - a->frame) / static_cast<float>(b->frame - a->frame);
  Pose p;
  for (int i = 0; i < kPoseAngles; ++i) {
    const int32_t d = wrap16(b->pose.a[static_cast<size_t>(i)] - a->pose.a[static_cast<size_t>(i)]);
    p.a[static_cast<size_t>(i)] = a->pose.a[static_cast<size_t>(i)] + static_cast<int32_t>(static_cast<float>(d) * t);
  }
  for (int k = 0; k < 3; ++k) p.root[k] = a->pose.root[k] + (b->pose.root[k] - a->pose.root[k]) * t;
  return p;
}

// A walking cycle of `frames` frames covering `distance` forward (negative z).
Motion cycle(int frames, float distance, int32_t swing, int32_t lean, float bob) {
  Motion m;
  m.frames = frames;
  const int q = frames / 4;
  auto at = [&](int f, int32_t s, int32_t ba, int32_t bb, float y) {
    Pose p = stride(rest(), s, ba, bb);
    p.a[kTorsoZ] = -lean;
    p.root[1] = y;
    p.root[2] = -distance * static_cast<float>(f - 1) / static_cast<float>(frames - 1);
    m.keys.push_back({f, p});
  };
  at(1, swing, -0x0600, -0x1400, kStandY - bob);
  at(1 + q, 0, -0x2400, -0x0400, kStandY);
  at(1 + 2 * q, -swing, -0x1400, -0x0600, kStandY - bob);
  at(1 + 3 * q, 0, -0x0400, -0x2400, kStandY);
  at(frames, swing, -0x0600, -0x1400, kStandY - bob);
  return m;
}

Motion hold(int frames, const Pose& p) {
  Motion m;
  m.frames = frames;
  m.keys = {{1, p}, {frames, p}};
  return m;
}

Motion blend(int frames, const Pose& from, const Pose& to) {
  Motion m;
  m.frames = frames;
  m.keys = {{1, from}, {frames, to}};
  return m;
}

// A hit reaction: a flinch from the standing pose, then a fall that ends lying.
Motion reaction(const Pose& flinch, const Pose& lie, int frames = 40) {
  Motion m;
  m.frames = frames;
  Pose sag = with(crouch(), {}, 0.65f);
  sag.a = flinch.a;
  sag.a[kThighAZ] = 0x1C00;
  sag.a[kShinA] = -0x3800;
  sag.a[kThighBZ] = 0x1400;
  sag.a[kShinB] = -0x3000;
  sag.root[1] = 0.7f;
  m.keys = {{1, rest()}, {4, flinch}, {14, sag}, {26, lie}, {frames, lie}};
  m.events = {{1, kMotionEventSound, 0x3E}, {26, kMotionEventSound, 16}};
  return m;
}

Motion fire(const Pose& aimed, int32_t kick, int frames, int16_t sound) {
  Motion m;
  m.frames = frames;
  Pose up = aimed;
  up.a[kArmAZ] += kick;
  up.a[kTorsoZ] += kick / 4;
  m.keys = {{1, aimed}, {3, aimed}, {4, up}, {9, aimed}, {frames, aimed}};
  m.events = {{3, kMotionEventFlash, 0}, {3, kMotionEventSound, sound}};
  return m;
}

// A sideways walk of `frames` frames that carries the body `distance` to its right
// (negative: to its left).
Motion sidestep(int frames, float distance) {
  Motion m;
  m.frames = frames;
  const int steps = 4;
  for (int k = 0; k <= steps; ++k) {
    const int f = 1 + (frames - 1) * k / steps;
    Pose p = rest();
    const int32_t spread = k % 2 ? 0x0E00 : 0x0200;
    p.a[kThighAY] = -spread;
    p.a[kThighBY] = spread;
    p.a[kShinA] = k % 2 ? -0x0800 : -0x0200;
    p.a[kArmAZ] = 0x9000;
    p.a[kArmBZ] = 0x7000;
    p.root[0] = distance * static_cast<float>(f - 1) / static_cast<float>(frames - 1);
    p.root[1] = kStandY - (k % 2 ? 0.03f : 0.0f);
    m.keys.push_back({f, p});
  }
  return m;
}

// A flinch from a hit that the body stands through: struck, then back on its feet.
Motion flinch(int frames, const Pose& from, const Pose& struck) {
  Motion m;
  m.frames = frames;
  m.keys = {{1, from}, {4, struck}, {frames * 2 / 3, with(from, {}, kStandY - 0.05f)}, {frames, from}};
  m.events = {{1, kMotionEventSound, 0x3E}};
  return m;
}

// The bosses' motions (the timelines time their events by these frame counts).
void bossMotions(std::vector<Motion>& m, const Pose& st, const Pose& cr, const Pose& aim, const Pose& back) {
  const Pose fists = with(st, {{kArmAZ, 0xB000}, {kForeA, 0x5000}, {kArmBZ, 0xB000}, {kForeB, 0x5000}});
  const Pose wide = with(st, {{kArmAZ, 0x4800}, {kArmAY, -0x3000}, {kArmBZ, 0x4800}, {kArmBY, 0x3000},
                              {kThighAY, -0x0600}, {kThighBY, 0x0600}});
  const Pose roar = with(armsUp(st), {{kTorsoZ, 0x0C00}, {kHeadX, kQ + 0x0C00}});
  const Pose hunch = with(st, {{kTorsoZ, -0x1000}, {kArmAZ, 0x9800}, {kArmBZ, 0x6800}, {kForeA, 0x2000}, {kForeB, 0x2000}});
  const Pose struck = with(st, {{kTorsoZ, 0x1400}, {kHeadZ, 0x0C00}, {kArmAZ, 0x6000}, {kArmBZ, 0xA000}}, kStandY - 0.1f);
  // GORM, the brawler of the first stage's roof: he rides the platform down, roars,
  // throws flyers, sidesteps, and at his last hit draws a handgun.
  m[25] = Motion{30, {{1, st}, {10, with(st, {{kHeadX, kQ + 0x1400}})}, {20, with(st, {{kHeadX, kQ - 0x1400}})}, {30, st}}, {}};
  m[24] = Motion{40, {{1, st}, {12, fists}, {20, with(fists, {{kForeA, 0x6000}, {kForeB, 0x6000}})}, {28, fists}, {40, st}}, {}};
  m[82] = Motion{40, {{1, st}, {10, with(roar, {}, kStandY - 0.08f)}, {16, roar}, {32, roar}, {40, st}}, {{10, kMotionEventSound, 35}}};
  m[71] = Motion{24, {{1, throwBack(st)}, {3, throwForward(st)}, {8, throwForward(st)}, {24, st}}, {}};
  // His sidesteps, facing the camera: 107 and 108 (chosen when he stands on the
  // screen's left) carry him to his left, the screen's right; 109 and 110 the other way.
  m[107] = sidestep(30, -1.5f);
  m[108] = sidestep(40, -2.2f);
  m[109] = sidestep(30, 1.5f);
  m[110] = sidestep(40, 2.2f);
  m[44] = flinch(20, st, struck);
  m[37] = flinch(20, st, with(struck, {{kTorsoX, 0x1000}}));
  m[41] = Motion{30, {{1, st}, {4, struck}, {14, with(hunch, {}, kStandY - 0.25f, 0, 0.4f)}, {30, with(hunch, {}, kStandY - 0.1f, 0, 0.0f)}},
                 {{1, kMotionEventSound, 0x3E}}};
  m[26] = blend(24, with(hunch, {}, kStandY - 0.1f), st);
  m[84] = Motion{90, {{1, st}, {12, wide}, {24, with(wide, {{kTorsoZ, 0x0800}})}, {32, throwBack(st)}, {36, throwForward(st)},
                      {50, st}, {62, roar}, {75, with(roar, {{kHeadX, kQ + 0x1400}})}, {90, st}},
                 {}};
  m[85] = Motion{30, {{1, st}, {10, with(st, {{kArmAZ, 0x9000}, {kForeA, 0x3000}, {kArmAY, 0x0800}})}, {19, with(aim, {{kArmAZ, 0xB000}})},
                      {30, aim}},
                 {}};
  m[86] = Motion{30, {{1, aim}, {15, with(aim, {{kTorsoX, 0x0600}})}, {30, aim}}, {}};
  // VARK, the missile man of the second stage: he steps out onto the street with the
  // launcher on his shoulder (his hips 2.0 over a base that lies 2.0 below the floor,
  // see boss_data), fires missile volleys along the lines of the screen on frames 19
  // to 24, ducks away after every third hit and ends with a handgun.
  const Pose shoulder = with(st, {{kArmAZ, 0xD000}, {kArmAY, 0x0800}, {kForeA, 0x4000}, {kArmBZ, 0xC000},
                                  {kArmBY, -0x0C00}, {kForeB, 0x1800}, {kTorsoX, 0x0400}});
  {
    Motion out;
    out.frames = 30;
    for (int f : {1, 10, 20, 30}) {
      Pose p = with(f < 20 ? st : shoulder, {}, kStandY + 2.0f, 0.8f * static_cast<float>(30 - f) / 29.0f);
      if (f == 10) p = stride(p, 0x1400, -0x1000, -0x0400);
      out.keys.push_back({f, p});
    }
    m[81] = out;
  }
  m[22] = Motion{40, {{1, shoulder}, {14, with(shoulder, {{kTorsoY, 0x0A00}})}, {28, with(shoulder, {{kTorsoY, -0x0A00}})}, {40, shoulder}}, {}};
  m[23] = Motion{30, {{1, shoulder}, {15, with(shoulder, {{kTorsoZ, 0x0400}}, kStandY - 0.03f)}, {30, shoulder}}, {}};
  auto volley = [&](int32_t turnFrom, int32_t turnTo) {
    Motion v;
    v.frames = 36;
    const Pose a = with(shoulder, {{kTorsoX, turnFrom}}), b = with(shoulder, {{kTorsoX, turnTo}});
    v.keys = {{1, shoulder}, {12, a}, {19, a}, {24, with(b, {{kTorsoZ, 0x0600}})}, {28, b}, {36, shoulder}};
    return v;
  };
  m[63] = volley(0x0C00, -0x0C00);  // along the bottom, left to right
  m[64] = volley(-0x0C00, 0x0C00);  // along the bottom, right to left
  m[59] = volley(-0x0800, 0x0800);
  m[60] = volley(0x0800, -0x0800);
  m[36] = flinch(20, shoulder, with(struck, {{kArmAZ, 0xD000}, {kForeA, 0x4000}}));
  m[80] = Motion{30, {{1, shoulder}, {4, with(struck, {{kArmAZ, 0xD000}})}, {16, with(cr, {{kArmAZ, 0xD000}}, 0.6f)},
                      {30, with(cr, {{kTorsoZ, -0x2400}}, 0.3f)}},
                 {{1, kMotionEventSound, 0x3E}}};
  m[35] = Motion{30, {{1, shoulder}, {6, struck}, {18, with(hunch, {}, kStandY - 0.2f)}, {30, st}}, {{1, kMotionEventSound, 0x3E}}};
  m[62] = Motion{40, {{1, st}, {14, with(st, {{kArmAZ, 0x9000}, {kForeA, 0x3000}})}, {26, with(aim, {{kArmAZ, 0xB000}})}, {40, aim}}, {}};
  m[61] = fire(aim, 0x0600, 30, 18);
  m[51] = reaction(with(st, {{kTorsoZ, 0x1800}, {kHeadZ, 0x1000}, {kArmAZ, 0x5000}, {kArmBZ, 0xB000}}), back, 50);
  m[100] = hold(40, shoulder);
  // BOSS, who rides the armoured car, and the stand-in of SKAR: BOSS turns round to
  // face the camera, waves his men on, stands on the car with his arms folded, and
  // tumbles off it when it is wrecked.
  const Pose folded = with(st, {{kArmAZ, 0xA800}, {kArmAY, 0x3000}, {kForeA, 0x6000}, {kArmBZ, 0xA800}, {kArmBY, -0x3000},
                                {kForeB, 0x6000}});
  m[28] = hold(40, with(st, {{kHeadX, kQ + 0x1000}}));
  m[29] = Motion{30, {{1, st}, {15, with(st, {{kHipsX, kQ + 0x2000}})}, {30, with(st, {{kHipsX, kQ}})}}, {}};
  m[30] = Motion{40, {{1, st}, {12, with(st, {{kArmAZ, 0x1000}, {kForeA, 0x1000}})}, {24, with(st, {{kArmAZ, 0x2000}, {kForeA, 0x0800}})},
                      {40, folded}},
                 {}};
  m[92] = Motion{40, {{1, folded}, {20, with(folded, {{kHeadX, kQ + 0x0A00}})}, {40, folded}}, {}};
  m[83] = Motion{30, {{1, with(st, {{kHipsY, -0x1400}, {kArmAZ, 0x2000}, {kArmBZ, 0xE000}})},
                      {15, with(st, {{kHipsY, -0x2800}, {kArmAZ, 0x1000}, {kArmBZ, 0xF000}, {kThighAZ, 0x2000}})},
                      {30, with(st, {{kHipsY, -0x1400}, {kArmAZ, 0x2000}, {kArmBZ, 0xE000}})}},
                 {{1, kMotionEventSound, 0x3E}}};
  m[79] = hold(40, folded);
  m[91] = hold(60, st);
}

// --- The cut-scenes' people ---------------------------------------------------------------------
// The people of the attract's opening and of the endings play these (the attract's
// set file, MOTADV.BIN): they walk across the street and up to the camera, turn to
// look behind them, talk with their hands, nod, point, salute, wave, shrug, check a
// watch, talk on the radio, fold their arms and draw and fire. A sequence plays a
// person's motions one after the other and carries his position over from one to the
// next, so a walk ends where the next motion starts; his heading stays fixed (facing
// the camera), so a walk in another direction turns the body within the motion and
// turns it back before it ends.

// The body turned about the vertical by `d` (positive: toward its right), the feet
// with it (they keep only their position from the legs).
Pose turned(Pose p, int32_t d) {
  p.a[kHipsX] += d;
  p.a[kFootAY] += d;
  p.a[kFootBY] += d;
  return p;
}

// The direction of a body turned by `d`, as a root offset per unit walked (x to the
// body's right, z to its back): 0 walks forward (toward the camera).
void walkDirection(int32_t d, float* x, float* z) {
  const double a = d * 6.283185307179586 / 65536.0;
  *x = static_cast<float>(std::sin(a));
  *z = -static_cast<float>(std::cos(a));
}

// A walk from root (x0, z0) over `frames` frames from frame `from`, `steps` steps (two
// a stride), turned by `d`, `distance` along that direction: a key every half step,
// legs and arms swinging, the body bobbing, the head as `head` keeps it.
void addWalk(Motion& m, int from, int frames, int steps, float x0, float z0, int32_t d, float distance, int32_t swing,
             int32_t headX = kQ) {
  float dx, dz;
  walkDirection(d, &dx, &dz);
  const int keys = steps * 2;
  for (int k = 0; k <= keys; ++k) {
    const int f = from + frames * k / keys;
    const float t = static_cast<float>(k) / static_cast<float>(keys);
    Pose p;
    // Contact (k even): legs apart, the leading knee straight; passing (k odd): legs
    // together, the swinging knee bent and the body at its highest.
    const bool passing = k % 2 == 1;
    const int32_t s = passing ? 0 : ((k / 2) % 2 == 0 ? swing : -swing);
    const int32_t lift = ((k / 2) % 2 == 0) ? 1 : -1;  // which leg swings through
    p = stride(rest(), s, passing && lift < 0 ? -0x2C00 : -0x0500, passing && lift > 0 ? -0x2C00 : -0x0500);
    p.a[kTorsoZ] = -0x0300;
    p.a[kTorsoX] = -s / 6;  // the shoulders turn against the hips
    p.a[kHeadX] = headX;
    p = turned(p, d);
    p.root[0] = x0 + dx * distance * t;
    p.root[1] = passing ? kStandY : kStandY - 0.04f;
    p.root[2] = z0 + dz * distance * t;
    m.keys.push_back({f, p});
  }
}

// A pose at a root offset.
Pose at(Pose p, float x, float z) {
  p.root[0] = x;
  p.root[2] = z;
  return p;
}

// Walks `distance` in the direction turned by `d` from the body's front: turns toward
// it on the spot, walks `steps` steps, and turns back to face the camera.
Motion walkTurned(int frames, int32_t d, float distance, int steps, int32_t swing = 0x1400, int32_t headX = kQ) {
  Motion m;
  m.frames = frames;
  const int turn = frames / 8;
  float dx, dz;
  walkDirection(d, &dx, &dz);
  m.keys.push_back({1, rest()});
  Motion walk;
  addWalk(walk, 1 + turn, frames - 2 * turn - 1, steps, 0, 0, d, distance, swing, headX);
  // Halfway through the turn a small step.
  m.keys.push_back({1 + turn / 2, with(turned(stride(rest(), 0x0600, -0x1800, -0x0400), d / 2), {})});
  for (const Key& k : walk.keys) m.keys.push_back(k);
  const Pose end = at(rest(), dx * distance, dz * distance);
  m.keys.push_back({frames - turn / 2, at(turned(stride(rest(), -0x0600, -0x0400, -0x1800), d / 2), dx * distance, dz * distance)});
  m.keys.push_back({frames, end});
  return m;
}

void cutSceneMotions(std::vector<Motion>& m, const Pose& st, const Pose& aim) {
  // Arm A is the body's right arm, B its left. Upper arm z: 0x8000 hangs, 0xC000 points
  // forward, 0 up; forearm: 0 straight, positive bends the elbow.
  const Pose nodDown = with(st, {{kHeadZ, -0x0900}});
  auto talk = [&](int32_t sway) {
    return with(st, {{kArmAZ, 0xA400}, {kArmAY, -0x0C00}, {kForeA, 0x4000 + sway}, {kHandAY, sway / 2},
                     {kHeadY, sway / 3}, {kTorsoX, -sway / 4}});
  };
  const Pose salute = with(st, {{kArmAZ, 0xC000}, {kArmAY, 0x1000}, {kForeA, 0x6800}, {kHandAX, 0x0800},
                                {kHeadZ, 0x0300}});
  const Pose point = with(st, {{kArmAZ, 0xC800}, {kArmAY, -0x0A00}, {kForeA, 0x0200}, {kTorsoX, 0x0600},
                               {kHeadX, kQ + 0x0700}});
  const Pose shrug = with(st, {{kArmAZ, 0x8C00}, {kArmAY, -0x1400}, {kForeA, 0x4400}, {kArmBZ, 0x8C00},
                               {kArmBY, 0x1400}, {kForeB, 0x4400}, {kHeadY, 0x0600}},
                          kStandY + 0.02f);
  const Pose watch = with(st, {{kArmBZ, 0xA000}, {kArmBY, -0x1800}, {kForeB, 0x5C00}, {kHeadZ, -0x0C00},
                               {kHeadX, kQ - 0x0600}});
  const Pose hips = with(st, {{kArmAZ, 0x7C00}, {kArmAY, -0x1400}, {kForeA, 0x3800}, {kArmBZ, 0x7C00},
                              {kArmBY, 0x1400}, {kForeB, 0x3800}});
  const Pose folded = with(st, {{kArmAZ, 0xA800}, {kArmAY, 0x3000}, {kForeA, 0x6000}, {kArmBZ, 0xA800},
                                {kArmBY, -0x3000}, {kForeB, 0x6000}});
  const Pose radio = with(st, {{kArmBZ, 0xC000}, {kArmBY, -0x1000}, {kForeB, 0x6800}, {kHeadY, -0x0800}});
  const Pose waveUp = with(st, {{kArmAZ, 0x1000}, {kArmAY, -0x1C00}, {kForeA, 0x1400}});
  const Pose beckon = with(st, {{kArmAZ, 0xB800}, {kArmAY, -0x0800}, {kForeA, 0x1000}});
  const Pose crouchLook = with(st, {{kThighAZ, 0x3000}, {kShinA, -0x5C00}, {kThighBZ, 0x1800}, {kShinB, -0x4800},
                                    {kTorsoZ, -0x1C00}, {kHeadZ, -0x1000}, {kForeA, 0x1C00}, {kForeB, 0x1C00}},
                               0.72f);

  // Walks: across the street to the body's right (1) and left (2), slowly looking at
  // the camera (111, 112), up toward the camera (72), a step back (103).
  m[1] = walkTurned(90, 0x4000, 2.4f, 6);
  m[2] = walkTurned(90, -0x4000, 2.4f, 6);
  m[111] = walkTurned(96, 0x4000, 2.0f, 6, 0x1000, kQ - 0x2400);
  m[112] = walkTurned(96, -0x4000, 2.0f, 6, 0x1000, kQ + 0x2400);
  {
    Motion w;
    w.frames = 90;
    addWalk(w, 1, 72, 6, 0, 0, 0, 2.2f, 0x1400);
    w.keys.push_back({90, at(with(st, {{kHeadZ, 0x0200}}), 0, -2.2f)});
    m[72] = w;
  }
  m[103] = Motion{30, {{1, st}, {12, at(stride(st, -0x0E00, -0x0400, -0x1400), 0, 0.2f)}, {30, at(st, 0, 0.4f)}}, {}};
  // Turning round: a half turn to look behind, a look, and back (102); a look over the
  // shoulder with the shoulders and head (32).
  m[102] = Motion{70,
                  {{1, st},
                   {10, turned(stride(st, 0x0800, -0x1800, -0x0400), 0x2000)},
                   {20, turned(st, 0x6000)},
                   {32, turned(with(st, {{kHeadX, kQ + 0x1000}}), 0x7000)},
                   {44, turned(with(st, {{kHeadX, kQ - 0x1000}}), 0x7000)},
                   {54, turned(stride(st, -0x0800, -0x0400, -0x1800), 0x3000)},
                   {70, st}},
                  {}};
  m[32] = Motion{60, {{1, st}, {16, with(st, {{kTorsoX, 0x2000}, {kHeadX, kQ + 0x2800}, {kHipsX, kQ + 0x0800}})},
                      {40, with(st, {{kTorsoX, 0x2000}, {kHeadX, kQ + 0x2C00}, {kHipsX, kQ + 0x0800}, {kHeadZ, 0x0400}})},
                      {60, st}},
                 {}};
  // Talking with a hand (3), nodding (94), pointing (4), shrugging (6).
  m[3] = Motion{60, {{1, st}, {10, talk(0)}, {20, talk(0x1400)}, {28, with(talk(-0x0800), {{kHeadZ, -0x0500}})},
                     {38, talk(0x1000)}, {48, with(talk(0), {{kHeadZ, -0x0400}})}, {60, st}},
                {}};
  m[94] = Motion{30, {{1, st}, {8, nodDown}, {15, st}, {22, nodDown}, {30, st}}, {}};
  m[4] = Motion{50, {{1, st}, {12, point}, {36, with(point, {{kArmAZ, 0xCC00}, {kHeadZ, 0x0300}})}, {50, st}}, {}};
  m[6] = Motion{40, {{1, st}, {12, shrug}, {26, shrug}, {40, st}}, {}};
  // Saluting (5, and 116 held longer for the ending's close-up).
  m[5] = Motion{50, {{1, st}, {12, salute}, {36, salute}, {50, st}}, {}};
  m[116] = Motion{60, {{1, st}, {14, salute}, {46, with(salute, {{kHeadZ, 0x0500}})}, {60, st}}, {}};
  // The watch (10), hands on the hips shifting the weight (11), the radio (34), arms
  // folded (104).
  m[10] = Motion{60, {{1, st}, {14, watch}, {44, with(watch, {{kHeadZ, -0x0E00}})}, {60, st}}, {}};
  m[11] = Motion{60, {{1, st}, {12, hips}, {30, at(with(hips, {{kHipsY, 0x0300}, {kThighBZ, 0x0600}, {kShinB, -0x0C00}}), 0.05f, 0)},
                      {48, hips}, {60, st}},
                 {}};
  m[34] = Motion{80, {{1, st}, {14, radio}, {30, with(radio, {{kHeadZ, -0x0600}})}, {46, radio},
                      {62, with(radio, {{kHeadZ, -0x0500}, {kArmAZ, 0x9800}, {kForeA, 0x3000}})}, {80, st}},
                 {}};
  m[104] = Motion{60, {{1, st}, {14, folded}, {36, with(folded, {{kHeadY, 0x0700}})}, {50, folded}, {60, folded}}, {}};
  // Waving goodbye over the head (105), beckoning (31), stretching (113), hands up (114).
  m[105] = Motion{40, {{1, st}, {8, waveUp}, {16, with(waveUp, {{kArmAY, -0x3000}})}, {24, waveUp},
                       {32, with(waveUp, {{kArmAY, -0x3000}})}, {40, st}},
                  {}};
  m[31] = Motion{40, {{1, st}, {8, beckon}, {16, with(beckon, {{kForeA, 0x6000}})}, {24, beckon},
                      {32, with(beckon, {{kForeA, 0x6000}})}, {40, st}},
                 {}};
  m[113] = Motion{60, {{1, st}, {20, with(armsUp(st), {{kTorsoZ, 0x0800}, {kHeadZ, 0x0800}}, kStandY + 0.03f)}, {36, armsUp(st)}, {60, st}}, {}};
  m[114] = Motion{40, {{1, st}, {10, armsUp(st)}, {40, with(armsUp(st), {{kHeadZ, -0x0400}})}}, {}};
  // Crouching to look at the ground (106).
  m[106] = Motion{60, {{1, st}, {16, crouchLook}, {40, with(crouchLook, {{kHeadX, kQ + 0x0C00}})}, {60, st}}, {}};
  // Drawing the handgun (33) and firing it twice (73).
  m[33] = Motion{24, {{1, st}, {8, with(st, {{kArmAZ, 0x8800}, {kForeA, 0x3000}, {kArmAY, 0x0600}})}, {16, with(aim, {{kArmAZ, 0xB400}})}, {24, aim}}, {}};
  {
    Motion f = fire(aim, 0x0600, 40, 18);
    Pose up = aim;
    up.a[kArmAZ] += 0x0600;
    up.a[kTorsoZ] += 0x0180;
    f.keys = {{1, aim}, {3, aim}, {4, up}, {9, aim}, {20, aim}, {21, up}, {26, aim}, {40, aim}};
    f.events = {{3, kMotionEventFlash, 0}, {3, kMotionEventSound, 18}, {20, kMotionEventFlash, 0}, {20, kMotionEventSound, 18}};
    m[73] = f;
  }
  // A long look round (the ending's camera cuts on its 80th frame).
  m[115] = Motion{120, {{1, st}, {30, with(st, {{kTorsoX, 0x1000}, {kHeadX, kQ + 0x1400}})}, {60, st},
                        {90, with(st, {{kTorsoX, -0x1000}, {kHeadX, kQ - 0x1400}})}, {120, st}}, {}};
}

std::vector<Motion> buildMotions() {
  std::vector<Motion> m(kMotionNumbers);
  const Pose st = stand(), cr = crouch();
  const Pose aim = aimHandgun(st), crAim = aimHandgun(cr), longAim = aimLongGun(st), crLong = aimLongGun(cr);
  const Pose back = lying(true), front = lying(false);

  m[7] = Motion{40, {{1, st}, {20, with(st, {{kTorsoZ, 0x0200}, {kHeadY, 0x0400}})}, {40, st}}, {}};
  m[8] = Motion{40, {{1, cr}, {20, with(cr, {{kHeadY, -0x0600}}, 0.74f)}, {40, cr}}, {}};
  {
    Motion s{20, {{1, cr}, {10, with(st, {{kThighAZ, 0x1000}}, 0.95f, 0.35f)}, {20, with(st, {}, -1, 0.7f)}}, {}};
    m[9] = s;
    for (Key& k : s.keys) k.pose.root[0] = -k.pose.root[0];
    m[19] = s;
  }
  m[12] = blend(16, cr, st);
  m[13] = blend(16, st, cr);
  m[14] = Motion{36, {{1, cr}, {9, throwBack(st)}, {15, throwForward(st)}, {24, throwForward(st)}, {36, cr}}, {}};
  m[15] = Motion{45, {{1, st}, {20, throwBack(st)}, {33, throwForward(st)}, {45, st}}, {{33, kMotionEventSound, 21}}};
  {
    Motion run = cycle(18, 1.4f, 0x2400, 0x0A00, 0.06f);
    m[16] = run;
    m[101] = run;
    for (Key& k : m[101].keys) k.pose = armsUp(k.pose);
  }
  m[17] = Motion{25, {{1, st}, {12, with(aim, {{kArmAZ, 0xB000}})}, {25, aim}}, {}};
  m[18] = Motion{24, {{1, with(st, {{kTorsoY, 0x0C00}}, -1, -0.3f)}, {24, with(st, {}, -1, 0.1f)}}, {}};
  m[20] = Motion{30, {{1, st}, {10, with(st, {{kHeadX, kQ + 0x1800}})}, {20, with(st, {{kHeadX, kQ - 0x1800}})}, {30, st}}, {}};
  m[21] = Motion{24, {{1, cr}, {8, with(st, {{kThighAZ, 0x1800}, {kShinA, -0x1000}}, 1.0f)}, {16, cr}, {24, st}}, {}};
  m[27] = Motion{30, {{1, armsUp(st)}, {8, armsUp(with(st, {{kTorsoY, 0x0600}}))}, {16, armsUp(with(st, {{kTorsoY, -0x0600}}))},
                      {30, armsUp(st)}},
                 {}};
  // Hit reactions: the flinch shows where the shot struck.
  m[38] = reaction(with(st, {{kHipsY, -0x0C00}, {kTorsoZ, 0x0800}, {kArmAZ, 0x5000}, {kArmBZ, 0xB000}}), back);
  m[40] = reaction(with(st, {{kTorsoX, -0x1800}, {kArmAZ, 0x6000}, {kArmAY, -0x2000}}), lying(true, 0x1400));
  m[42] = reaction(with(st, {{kTorsoZ, 0x1000}, {kHeadZ, 0x0800}, {kArmAZ, 0x6800}, {kArmBZ, 0x9800}}), back);
  m[43] = reaction(with(st, {{kThighAZ, 0x1800}, {kShinA, -0x3000}, {kTorsoZ, -0x0C00}}), front);
  m[50] = reaction(with(st, {{kArmAZ, 0x4800}, {kForeA, 0x2000}, {kTorsoX, -0x1000}}), lying(true, -0x1000));
  m[52] = reaction(with(st, {{kThighBZ, 0x1800}, {kShinB, -0x3000}, {kTorsoZ, -0x0A00}}), lying(false, 0x0C00));
  m[54] = reaction(with(st, {{kHeadZ, 0x1400}, {kTorsoZ, 0x0C00}, {kArmAZ, 0x6000}, {kArmBZ, 0xA000}}), back, 40);
  m[98] = reaction(with(st, {{kTorsoX, 0x1800}, {kArmBZ, 0x6000}, {kArmBY, 0x2000}}), lying(true, -0x1400));
  m[99] = reaction(with(st, {{kHipsX, kQ + 0x3000}, {kTorsoZ, 0x0800}}), lying(false, 0x1800), 40);
  m[48] = reaction(with(st, {{kTorsoZ, -0x1800}, {kHeadZ, -0x0C00}}), front, 40);
  m[49] = reaction(with(armsUp(st), {{kTorsoZ, 0x0C00}}), front, 40);
  m[49].events = {{1, kMotionEventSound, 0x3F}, {26, kMotionEventSound, 16}};
  // Special deaths and falls.
  m[45] = blend(10, st, with(st, {{kHipsY, -0x1000}, {kArmAZ, 0x5000}, {kArmBZ, 0xB000}}));
  m[46] = hold(20, with(st, {{kHipsY, -0x1800}, {kArmAZ, 0x4000}, {kArmBZ, 0xC000}, {kThighAZ, 0x1800}}, 1.0f));
  m[47] = blend(30, with(st, {{kHipsY, -0x1800}}), back);
  m[53] = Motion{20, {{1, st}, {8, with(st, {{kHipsY, -0x1000}, {kArmAZ, 0x2000}, {kArmBZ, 0xE000}})}, {20, with(st, {{kArmAZ, 0x2000}, {kArmBZ, 0xE000}})}},
                 {{1, kMotionEventSound, 0x3E}}};
  m[57] = Motion{12, {{1, st}, {12, with(st, {{kHipsY, -0x0800}, {kArmAZ, 0x3000}, {kArmBZ, 0xD000}, {kThighAZ, 0x1000}})}},
                 {{1, kMotionEventSound, 0x3E}}};
  m[58] = Motion{16, {{1, with(cr, {{kArmAZ, 0x3000}, {kArmBZ, 0xD000}}, kStandY)}, {8, with(st, {{kArmAZ, 0x5000}, {kArmBZ, 0xB000}})},
                      {16, with(cr, {{kArmAZ, 0x3000}, {kArmBZ, 0xD000}}, kStandY)}},
                 {}};
  m[39] = blend(20, with(back, {{kThighAZ, 0x2000}}, 0.3f), back);
  m[55] = blend(30, with(back, {}, 0.3f), back);
  m[56] = blend(30, with(front, {}, 0.3f), front);
  // Firing.
  m[65] = fire(crAim, 0x0500, 24, 19);
  m[66] = fire(longAim, 0x0300, 30, 20);
  m[67] = fire(aim, 0x0600, 30, 18);
  m[68] = fire(with(aim, {{kArmBZ, 0xC000}, {kArmBY, -0x1400}, {kForeB, 0x0200}}), 0x0500, 30, 18);
  m[69] = Motion{25, {{1, st}, {12, with(longAim, {{kArmAZ, 0xA800}, {kArmBZ, 0xA800}})}, {25, longAim}}, {}};
  m[70] = Motion{25, {{1, cr}, {12, with(crLong, {{kArmAZ, 0xA800}})}, {25, crLong}}, {}};
  m[87] = Motion{25, {{1, cr}, {12, with(crAim, {{kArmAZ, 0xB000}})}, {25, crAim}}, {}};
  // Walking and the rest.
  m[74] = cycle(30, 0.9f, 0x1400, 0x0200, 0.03f);
  m[75] = cycle(40, 0.7f, 0x1000, 0x0200, 0.02f);
  m[76] = cycle(30, -0.6f, 0x1000, -0x0200, 0.02f);
  m[77] = Motion{40, {{1, st}, {14, with(st, {{kTorsoX, 0x1400}, {kHeadX, kQ + 0x1000}})}, {28, with(st, {{kTorsoX, -0x1400}, {kHeadX, kQ - 0x1000}})}, {40, st}}, {}};
  m[78] = cycle(36, 0.8f, 0x1000, 0, 0.02f);
  m[88] = Motion{20, {{1, with(st, {}, -1, 0.1f)}, {20, with(st, {{kTorsoY, 0x0C00}}, -1, -0.3f)}}, {}};
  m[89] = cycle(30, 0.8f, 0x1200, 0x0300, 0.03f);
  m[90] = Motion{30, {{1, armsUp(st)}, {8, with(armsUp(st), {{kArmAY, -0x2800}, {kArmBY, 0x2800}})}, {15, armsUp(st)},
                      {22, with(armsUp(st), {{kArmAY, -0x2800}, {kArmBY, 0x2800}})}, {30, armsUp(st)}},
                 {{1, kMotionEventSound, 35}}};
  {
    Pose kneel = with(armsUp(rest()), {{kThighAZ, 0x4000}, {kShinA, -0x7000}, {kThighBZ, 0x0800}, {kShinB, -0x6000}}, 0.55f);
    m[93] = Motion{40, {{1, kneel}, {20, with(kneel, {{kHeadZ, -0x0800}})}, {40, kneel}}, {}};
  }
  m[95] = blend(16, st, with(cr, {{kTorsoZ, -0x2000}}, 0.6f));
  m[96] = blend(16, with(cr, {{kTorsoZ, -0x2000}}, 0.6f), st);
  m[97] = Motion{40, {{1, with(armsUp(cr), {{kTorsoZ, -0x2400}}, 0.6f)}, {20, with(armsUp(cr), {{kTorsoZ, -0x2000}}, 0.62f)},
                      {40, with(armsUp(cr), {{kTorsoZ, -0x2400}}, 0.6f)}},
                 {{1, kMotionEventSound, 34}}};

  bossMotions(m, st, cr, aim, back);

  cutSceneMotions(m, st, aim);
  for (size_t n = 1; n < m.size(); ++n) {
    if (m[n].frames == 0) m[n] = hold(40, st);  // every number plays something
  }
  return m;
}

const std::vector<Motion>& motions() {
  static const std::vector<Motion> all = buildMotions();
  return all;
}

// Which file holds each motion number.
constexpr int kCommonMotions[] = {7,  8,  9,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 27, 38, 39, 40, 42,
                                  43, 45, 46, 47, 48, 49, 50, 52, 53, 54, 55, 56, 57, 58, 65, 66, 67, 68,
                                  69, 70, 74, 75, 76, 77, 78, 87, 88, 89, 90, 93, 95, 96, 97, 98, 99, 101};
static_assert(sizeof(kCommonMotions) / sizeof(int) == 54);
constexpr int kStage1Motions[] = {24, 25, 26, 37, 41, 44, 71, 82, 84, 85, 86, 107, 108, 109, 110};
constexpr int kStage2Motions[] = {22, 23, 35, 36, 51, 59, 60, 61, 62, 63, 64, 80, 81, 100};
constexpr int kStage3Motions[] = {28, 29, 30, 79, 83, 91, 92};
constexpr int kAdvMotions[] = {1,  2,  3,  4,  5,  6,  10, 11, 31, 32, 33, 34, 72,
                               73, 94, 102, 103, 104, 105, 106, 111, 112, 113, 114, 115, 116};
static_assert(sizeof(kStage1Motions) / sizeof(int) + sizeof(kStage2Motions) / sizeof(int) +
                  sizeof(kStage3Motions) / sizeof(int) + sizeof(kAdvMotions) / sizeof(int) ==
              62);

template <size_t N>
bool holds(const int (&list)[N], int n) {
  for (int v : list) {
    if (v == n) return true;
  }
  return false;
}

struct Tables {
  MotionInfo info[kMotionNumbers];
  MotionTrack track[kMotionNumbers];
  std::vector<std::vector<int16_t>> events;
  MotionTables tables;
};

Tables buildTables() {
  Tables t{};
  t.events.resize(kMotionNumbers);
  uint32_t at[kMotionFiles] = {0, 0, 0, 0, 0};
  for (int n = 1; n < kMotionNumbers; ++n) {
    const Motion& m = motions()[static_cast<size_t>(n)];
    std::vector<int16_t>& e = t.events[static_cast<size_t>(n)];
    for (const Event& ev : m.events) e.insert(e.end(), {ev.frame, ev.kind, ev.value});
    e.push_back(-1);
    e.push_back(0);
    e.push_back(0);
    const int file = motionFileOf(n);
    const uint32_t bytes = static_cast<uint32_t>(m.frames) * (kRootFrameBytes + kPoseFrameBytes);
    t.track[n] = MotionTrack{static_cast<uint8_t>(file == 0 ? kMotionInCommon : kMotionInSet), at[file],
                             at[file] + static_cast<uint32_t>(m.frames) * kRootFrameBytes};
    at[file] += bytes;
  }
  return t;
}

const Tables& tables() {
  static const Tables t = [] {
    Tables b = buildTables();
    for (int n = 0; n < kMotionNumbers; ++n) {
      b.info[n] = MotionInfo{static_cast<int16_t>(n ? motions()[static_cast<size_t>(n)].frames : 0),
                             n ? b.events[static_cast<size_t>(n)].data() : nullptr};
    }
    return b;
  }();
  return t;
}

}  // namespace

int motionFileOf(int n) {
  if (holds(kCommonMotions, n)) return 0;
  if (holds(kStage1Motions, n)) return 1;
  if (holds(kStage2Motions, n)) return 2;
  if (holds(kStage3Motions, n)) return 3;
  if (holds(kAdvMotions, n)) return 4;
  return -1;
}

const MotionTables* motionTables() {
  static const MotionTables m = {tables().info, tables().track};
  return &m;
}

std::string writeMotionFile(int file) {
  std::string out;
  for (int n = 1; n < kMotionNumbers; ++n) {
    if (motionFileOf(n) != file) continue;
    const Motion& m = motions()[static_cast<size_t>(n)];
    std::string root, pose;
    for (int f = 1; f <= m.frames; ++f) {
      const Pose p = frameOf(m, f);
      for (float v : p.root) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        plat::bytes::append32le(root, bits);
      }
      for (int32_t a : p.a) plat::bytes::append16le(pose, static_cast<uint16_t>(wrap16(a)));
    }
    out += root;
    out += pose;
  }
  return out;
}

}  // namespace content::lorvantis
