// The AUTO camera and its random director.
#include "arena/flow/camera_watch.h"

#include "arena/flow/camera.h"
#include "arena/flow/camera_common.h"
#include "arena/flow/camera_scripted.h"

namespace arena {

int32_t g_AutoStarted = 0;
int32_t g_AutoSegmentTimer = 0;
// Counts segments, not frames: it drops by one each time a segment ends, as do the height and
// orbit timers below.
int32_t g_AutoCutTimer = 0;
int32_t g_AutoHeightTimer = 0;
int32_t g_AutoOrbitTimer = 0;
int32_t g_AutoHeightStep = 0;
int32_t g_AutoOrbitStep = 0;
int32_t g_AutoMinStep = 0;
int32_t g_AutoMinDistance = 0;
int32_t g_AutoScaledMin = 0;

using namespace camera;

namespace {

int32_t OrbitOffset(const uint8_t* c) { return Sext16(RdS16(c + cam::kOrbitOffset)); }
// Storing the low 16 bits makes the angle wrap: 0x7FFF plus 1 reads back as -0x8000.
void SetOrbitOffset(uint8_t* c, int32_t v) { Wr16(c + cam::kOrbitOffset, static_cast<uint16_t>(v)); }

}  // namespace

// While a segment runs, a call just adds the current steps; when the timer runs out it picks new
// ones. After a pick of 23 frames, the next 22 calls add the steps and the 23rd picks again.
void Cam_AutoDirector() {
  uint8_t* c = Rec();
  if (--g_AutoSegmentTimer > 0) {
    Add(c, cam::kPosY, g_AutoHeightStep);
    SetOrbitOffset(c, OrbitOffset(c) + g_AutoOrbitStep);
    g_AutoMinDistance = Sum(g_AutoMinDistance, g_AutoMinStep);
    return;
  }
  const int32_t frames = (Random() & 7) + 23;
  g_AutoSegmentTimer = frames;
  Wr8(c + cam::kSubject, 0);
  Wr8(c + cam::kOther, 1);

  bool cut = false;
  if (--g_AutoCutTimer <= 0) {
    g_AutoCutTimer = Random() % 10 + 10;
    cut = true;
  }
  if (--g_AutoHeightTimer > 0) {
    g_AutoHeightStep = (Random() & 0xFF) * 32 - 4096;
  } else {
    // The minimum distance grows with the height's gap from 0x14C00. The largest height, 195904,
    // gives an offset of 866; its square >> 13 is 91, and 92 * 3840 + 0x24000 makes 500736.
    const int32_t y = (Random() & 0xFF) * 704 + 0x4000;
    g_AutoHeightStep = Sub(y, Get(c, cam::kPosY));
    g_AutoHeightTimer = Random() % 5 + 5;
    // Removing this draw would shift the numbers that later users of the shared generator get.
    Random();  // drawn and not used
    const int32_t off = Abs(y - 0x14C00) >> 7;
    g_AutoMinStep = Sub(((off * off >> 13) + 1) * 3840 + 0x24000, g_AutoMinDistance);
  }
  if (--g_AutoOrbitTimer > 0) {
    g_AutoOrbitStep = (Random() & 7) * 768 - 2688;
  } else {
    // The target is an odd multiple of 4096. The difference is not wrapped, so going from 28672 to
    // -28672 is a change of -57344.
    g_AutoOrbitStep = Sext16((Random() & 7) * 8192 + 4096) - OrbitOffset(c);
    g_AutoOrbitTimer = Random() % 7 + 7;
  }

  // A gliding segment spreads each change over its frames (the remainders
  // dropped); a cut, or a large change, takes it at once.
  if (Abs(g_AutoHeightStep) < 0xAC00 && !cut) {
    g_AutoHeightStep /= frames;
  } else {
    Add(c, cam::kPosY, g_AutoHeightStep);
    g_AutoHeightStep = 0;
  }
  // The angle has no size limit like the height and distance: without a cut, even a wide swing is
  // glided.
  if (!cut) {
    g_AutoOrbitStep /= frames;
  } else {
    SetOrbitOffset(c, OrbitOffset(c) + g_AutoOrbitStep);
    g_AutoOrbitStep = 0;
  }
  if (Abs(g_AutoMinStep) < 0x4300 && !cut) {
    g_AutoMinStep /= frames;
  } else {
    g_AutoMinDistance = Sum(g_AutoMinDistance, g_AutoMinStep);
    g_AutoMinStep = 0;
  }
}

void Cam_AutoSetup() {
  uint8_t* c = Rec();
  // A timer of 1 makes the director call below pick a segment at once instead of adding old steps.
  g_AutoSegmentTimer = 1;
  g_AutoCutTimer = Random() % 10 + 10;
  g_AutoHeightTimer = Random() % 5 + 5;
  g_AutoOrbitTimer = Random() % 7 + 7;
  SetOrbitOffset(c, 0x4000);
  Cam_AutoDirector();
  SetFlag(c, cam::kFlagAlternative);
}

void Cam_AutoOrbit() {
  uint8_t* c = Rec();
  if (g_AutoStarted == 0) Cam_AutoSetup();
  Cam_AutoDirector();
  if (Rd8(c + cam::kSubject) == cam::kSubjectHeld) return;
  const uint8_t* s = fighter::Record(Rd8(c + cam::kSubject) == 0 ? 0 : 1);
  const uint8_t* o = fighter::Record(Rd8(c + cam::kSubject) == 0 ? 1 : 0);

  int32_t r = OrbitDistance(c, s, o);
  // The larger of the fighters' distance and the minimum is used, scaled by about 2.7 in 16.16; an
  // offset of -0x8000 forces the minimum.
  if (OrbitOffset(c) == -0x8000 || r < g_AutoMinDistance) {
    g_AutoScaledMin = Fx_Mul(g_AutoMinDistance, 0x2B333);
    r = g_AutoScaledMin;
  } else {
    r = Fx_Mul(r, 0x2B333);
  }
  OrbitAngle(c, s, o);

  int32_t p[3];
  Midpoint(s, o, p);
  if (p[1] < 0x10000) p[1] = 0x10000;
  const int32_t angle = Sext16(RdS16(c + cam::kOrbitAngle));
  const int32_t cx = Sum(p[0], Fx_Mul(Cos(angle), r));
  const int32_t cz = Sum(p[2], Fx_Mul(Sin(angle), r));
  g_AutoStarted = 1;
  OrbitEase(c, s, p, cx, cz);
  Cam_LookAtTarget();
}

void Cam_ResetAutoForTests() {
  g_AutoStarted = g_AutoSegmentTimer = g_AutoCutTimer = g_AutoHeightTimer = g_AutoOrbitTimer = 0;
  g_AutoHeightStep = g_AutoOrbitStep = g_AutoMinStep = g_AutoMinDistance = g_AutoScaledMin = 0;
}

}  // namespace arena
