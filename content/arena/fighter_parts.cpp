// The fighters' body parts: their solids and how their faces are painted.
#include <algorithm>
#include <cmath>

#include "content/arena/fighter_art.h"
#include "content/arena/fighter_art_parts.h"
#include "content/arena/tables.h"

namespace content::arena::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Small helpers of the painters -------------------------------------------------------------

double smooth01(double x) {
  // Clamping first makes the curve flat outside 0 to 1, so hairline can pass angles from before or
  // beyond its blend and still get the plain end value.
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}
// A fixed pseudo-random number in [0, 1) for a place (the same on every run).
double grain(double a, double b) {
  // The cast goes through int32_t because converting a negative double straight to an unsigned
  // type is undefined, and places right of the middle or behind the joint are negative. The
  // unsigned products then wrap by rule, so a place gives the same number each time.
  uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(std::floor(a * 997.0))) * 73856093u ^
               static_cast<uint32_t>(static_cast<int32_t>(std::floor(b * 991.0))) * 19349663u;
  x ^= x >> 13;
  x *= 0x5BD1E995u;
  x ^= x >> 15;
  // Sixteen bits over 65536 reach at most 65535 / 65536, which keeps the result below 1.
  return (x & 0xFFFF) / 65536.0;
}
// Both ends count. The painters pair this with std::fmod to repeat a line at a fixed spacing; the
// 1.0 or 10.0 they add first keeps the dividend positive, since fmod keeps its sign. For example l
// = -0.01 with spacing 0.04 gives fmod(0.99, 0.04) = 0.03.
bool near(double x, double centre, double half) { return std::fabs(x - centre) <= half; }
// The angle round the up axis: 0 in front, pi behind, positive to the left.
double around(V p, double frontCentre = 0) { return std::atan2(p.l, p.f - frontCentre); }

// These five tests overlap: a normal of 0.7 left and 0.7 front counts as front and as side. Where
// a painter asks for both, the order of its tests decides which ink wins.
bool facesFront(const Spot& s) { return s.n.f > 0.45; }
bool facesBack(const Spot& s) { return s.n.f < -0.45; }
bool facesUp(const Spot& s) { return s.n.u > 0.55; }
bool facesDown(const Spot& s) { return s.n.u < -0.55; }
bool facesSide(const Spot& s) { return std::fabs(s.n.l) > 0.6; }

// Cloth: its ramp with a faint weave.
Ink cloth(int ramp, V p, int shade = 0) {
  (void)p;
  return inkOf(ramp, shade);
}
// Skin, a little uneven.
Ink skin(V p, int shade = 0) {
  (void)p;
  return inkOf(kRampSkin, shade);
}

// --- The body's measures -----------------------------------------------------------------------

struct Measures {
  // The rows below fill these fields by position, so their order must not change. In the first row
  // 0x63d7 / 65536 is 0.39 and 0x47ae / 65536 is 0.28.
  double neck, shoulderUp, shoulderSide, shoulderBack, upperArm, foreArm;
};
// The joint offsets of the fighter rig, by character (16.16 values / 65536).
constexpr Measures kMeasures[9] = {
    {0x63d7 / 65536.0, 0x47ae / 65536.0, 0x3d70 / 65536.0, 0, 0x428f / 65536.0, 0x35c2 / 65536.0},  // RNK
    {0x63d7 / 65536.0, 0x47ae / 65536.0, 0x3d70 / 65536.0, 0, 0x428f / 65536.0, 0x35c2 / 65536.0},  // SRO
    {0x5eb8 / 65536.0, 0x4ccc / 65536.0, 0x3d70 / 65536.0, 0, 0x47ae / 65536.0, 0x35c2 / 65536.0},  // HOL
    {0x5eb8 / 65536.0, 0x4ccc / 65536.0, 0x3d70 / 65536.0, 0, 0x451e / 65536.0, 0x35c2 / 65536.0},  // TAV
    {0x63d7 / 65536.0, 0x47ae / 65536.0, 0x3d70 / 65536.0, 0, 0x428f / 65536.0, 0x35c2 / 65536.0},  // DNR
    {0x50a3 / 65536.0, 0x4041 / 65536.0, 0x2c08 / 65536.0, 0x49b / 65536.0, 0x4041 / 65536.0, 0x374b / 65536.0},  // LNN
    {0x63d7 / 65536.0, 0x47ae / 65536.0, 0x3d70 / 65536.0, 0, 0x428f / 65536.0, 0x35c2 / 65536.0},  // OSK
    {0x50a3 / 65536.0, 0x4041 / 65536.0, 0x2c08 / 65536.0, 0x49b / 65536.0, 0x4041 / 65536.0, 0x374b / 65536.0},  // VUN
    {0x6147 / 65536.0, 0x570a / 65536.0, 0x2666 / 65536.0, 0, 0x428f / 65536.0, 0x3333 / 65536.0},  // ZEK
};

}  // namespace

// An id outside the table takes the nearest character and any nonzero variant becomes 1, so later
// lookups by these two numbers stay in range. The look and the measures are copied into the Body,
// which lets painters capture it by value.
Body bodyOf(int character, int variant) {
  Body b;
  b.character = std::clamp(character, 0, kLookCharacters - 1);
  b.variant = variant ? 1 : 0;
  b.look = kFighterLooks[b.character];
  const Measures& m = kMeasures[b.character];
  b.neck = m.neck;
  b.shoulderUp = m.shoulderUp;
  b.shoulderSide = m.shoulderSide;
  b.shoulderBack = m.shoulderBack;
  b.upperArm = m.upperArm;
  b.foreArm = m.foreArm;
  return b;
}

namespace {

// ==== The head ==========================================================================================

// The head's rings (the head joint at the neck's top; up through the chin, the
// jaw, the temples and the crown).
constexpr double kChinU = 0.012, kJawU = 0.085, kTempleU = 0.165, kCrownU = 0.232;
// Heights and half distances in the head's frame at scale 1. headInk compares texel places with
// them directly, so they must move together with the rings above: the mouth at 0.062 has to stay
// between the chin at 0.012 and the jaw at 0.085.
constexpr double kEyeU = 0.142, kEyeL = 0.031, kBrowU = 0.158, kNoseU = 0.100, kMouthU = 0.062;

// Each ring is height, left, front, half width, half depth, and for the chin a chamfer of its own.
// The scale works about the head joint, but headInk measures unscaled places, so a scale other
// than 1 would slide the face over the solid.
std::vector<Section> headRings(double scale) {
  return {{kChinU * scale, 0, 0.028 * scale, 0.046 * scale, 0.05 * scale, 0.35},
          {kJawU * scale, 0, 0.008 * scale, 0.071 * scale, 0.086 * scale},
          {kTempleU * scale, 0, 0, 0.079 * scale, 0.094 * scale},
          {kCrownU * scale, 0, -0.006 * scale, 0.058 * scale, 0.07 * scale}};
}

// The height above which the head is covered by hair, by the angle round the
// head (0 in front, pi behind) and the place across the forehead.
double hairline(const Body& b, double a, double l) {
  // The starting values are the line of kShort, whose case only breaks; the other cuts with hair
  // replace all three.
  double front = 0.184, side = 0.12, back = 0.04;
  switch (b.look.hair) {
    // The sine lifts the edge by up to 0.012 and repeats every pi / 150, about 0.021 across, which
    // gives a jagged fringe.
    case HairCut::kSpiky: front = 0.172 + 0.012 * std::fabs(std::sin(l * 150.0)); side = 0.118; back = 0.03; break;
    case HairCut::kLong: front = 0.176 + 0.008 * std::cos(l * 70.0); side = 0.05; back = -0.04; break;
    case HairCut::kCropped: front = 0.19; side = 0.132; back = 0.06; break;
    case HairCut::kTied: front = b.character == 6 ? 0.205 - 0.9 * l * l : 0.186; side = 0.12; back = 0.045; break;
    case HairCut::kShort: break;
    // A line at 10.0 lies far above any head, so no place counts as covered.
    default: return 10.0;  // none
  }
  // The front half blends from front to side between 0.45 and 1.4 radians, the rear half from side
  // to back starting at pi / 2. Both give exactly `side` where they meet, so the line has no step.
  // For kCropped, a = 0.925 is halfway: 0.161 between 0.19 and 0.132.
  if (a < 1.5708) return front + (side - front) * smooth01((a - 0.45) / 0.95);
  return side + (back - side) * smooth01((a - 1.5708) / 0.95);
}

Ink hairInk(V p, int shade = 0) {
  // Flooring the angle (cells of 1/40 radian) and the height (cells of 1/12 unit) before grain
  // gives all texels of one strand the same number, so whole strands turn lighter or darker
  // instead of single texels.
  const double strand = grain(std::floor(std::atan2(p.l, p.f) * 40.0), std::floor(p.u * 12.0));
  return inkOf(kRampHair, shade + (strand > 0.72 ? 1 : strand < 0.2 ? -1 : 0));
}

// The head's surface: skin, hair, headband and the face; `shout` opens the
// mouth and narrows the eyes.
Ink headInk(const Body& b, const Spot& s, bool shout) {
  // The first test that matches returns, so the order below decides what lies over what: headband,
  // hair, beard and moustache, ears, the features of the face, the boss's lines, and plain skin
  // for whatever is left.
  const V p = s.p;
  const FighterLook& look = b.look;
  // Taking the absolute value folds the right side onto the left, so one set of limits draws both
  // halves of the head.
  const double a = std::fabs(around(p, 0.0));
  const double al = std::fabs(p.l);
  const bool boss = b.character == kBossCharacter;

  // Headband (and its knot at the back).
  if (look.headband && p.u > 0.166 && p.u < 0.189 + (a > 2.8 ? 0.008 : 0.0)) {
    return inkOf(kRampTopTrim, near(p.u, 0.178, 0.003) ? -1 : 0);
  }
  // Hair.
  const bool topCap = s.n.u > 0.8;
  if (look.hair == HairCut::kBald) {
    // A fringe round the sides and back only. Its upper edge sinks from 0.15 at a = 1.05 to about
    // 0.12 straight behind.
    if (a > 1.05 && p.u > 0.07 && p.u < 0.15 - 0.03 * (a - 1.05) / 2.1) return hairInk(p, -1);
  } else if (look.hair != HairCut::kNone && look.hair != HairCut::kBald) {
    // Faces looking up count as hair whatever their height, so the crown needs no test against the
    // hairline.
    if (topCap || p.u > hairline(b, a, p.l)) return hairInk(p);
    // Sideburns.
    if (look.hair != HairCut::kLong && a > 1.15 && a < 1.5 && p.u > 0.095) return hairInk(p, -1);
  }
  // The beard over the jaw and the chin (not over the mouth).
  const bool mouthArea = al < 0.026 && p.u > kMouthU - 0.012 && p.u < kMouthU + 0.011;
  if (look.beard && a < 1.75 && !mouthArea) {
    // The beard's edge is level at 0.092 across the front and climbs beyond a = 1.2 by 0.05 per
    // radian towards the ears, to about 0.12 at a = 1.75. Within 0.35 of the middle only places
    // below 0.052 take the beard, which leaves the upper lip to the moustache.
    const double top = a < 1.2 ? 0.092 : 0.092 + 0.05 * (a - 1.2);
    if (p.u < top && (a > 0.35 || p.u < kMouthU - 0.01)) return hairInk(p, -1);
  }
  // Covers 0.066 to 0.078. The closed mouth's line ends at 0.0634 and stays visible below it; the
  // open mouth reaches 0.071, so its top is hidden, because this test returns first.
  if (look.moustache && al < 0.03 && p.u > kMouthU + 0.004 && p.u < kMouthU + 0.016) return hairInk(p, -1);

  // Ears (the side faces), when no hair covers them.
  if (a > 1.3 && a < 1.85 && p.u > 0.095 && p.u < 0.152) {
    // An ellipse 0.028 high and 0.018 deep in half sizes, lying where earsPart sets its boxes. r
    // is the squared distance from its middle, 1 at the rim: the hollow is darkest and the outer
    // edge slightly dark.
    const double eu = (p.u - 0.1235) / 0.028, ef = (p.f + 0.008) / 0.018;
    const double r = eu * eu + ef * ef;
    if (r < 1.0) return boss ? inkOf(kRampGear, r < 0.5 ? -1 : 0) : skin(p, r < 0.45 ? -2 : r > 0.75 ? -1 : 0);
  }

  // The face.
  if (a < 0.9) {
    // Eyes.
    const double ex = (al - kEyeL) / 0.0148, ey = (p.u - kEyeU) / (shout ? 0.0042 : 0.0074);
    if (look.glowingEyes) {
      // A slit from 0.014 to 0.047 off the middle whose centre line sinks by 0.004 towards the
      // outside. The inner 0.0018 takes the hot colour, the rest up to 0.0048 the glow.
      if (al > 0.014 && al < 0.047 && near(p.u, kEyeU - 0.004 * (al - 0.014) / 0.033, 0.0048)) {
        return colourInk(near(p.u, kEyeU - 0.004 * (al - 0.014) / 0.033, 0.0018) ? kColourGlowHot : kColourGlow);
      }
    } else if (ex * ex + ey * ey <= 1.0) {
      // Distances here are in real units, not in the eye's half sizes, so iris and pupil stay
      // round. When shouting narrows the eye to a half height of 0.0042, the iris of radius 0.0058
      // is cut off above and below.
      const double ix = al - (kEyeL - 0.002), iy = p.u - kEyeU;
      const double ir = std::sqrt(ix * ix + iy * iy);
      if (ir < 0.0027) return colourInk(kColourPupil);
      if (ir < 0.0058) return colourInk(kColourIris);
      return colourInk(kColourEyeWhite);
    } else if (ex * ex + ey * ey <= 1.9 && p.u > kEyeU + 0.003) {
      return colourInk(kColourInk);  // the upper lid
    }
    // Brows: thick, lower towards the nose.
    if (al > 0.013 && al < 0.05) {
      // Calm brows run from 0.158 near the nose up to 0.165 outside. Shouting lowers the inner end
      // to 0.149 but the outer end only to 0.162, which steepens them into a frown.
      const double bu = kBrowU + (shout ? -0.003 : 0.0) + 0.007 * (al - 0.013) / 0.037 - (shout ? 0.006 * (0.05 - al) / 0.037 : 0);
      if (near(p.u, bu, 0.0042)) return boss ? inkOf(kRampSkin, -2) : hairInk(p, -2);
    }
    // Nose: the ridge, its sides, the nostrils.
    if (p.u > kNoseU - 0.006 && p.u < kEyeU - 0.008) {
      // The tip, below 0.106, is one shade lighter than the rest of the ridge.
      if (al < 0.0065) return skin(p, p.u < kNoseU + 0.006 ? 1 : 0);
      if (al < 0.013 && p.u < kNoseU + 0.03) return skin(p, -1);
    }
    // The nose's own tests return first from 0.094 up, so of this band only the strip from 0.0904
    // to 0.094 is seen.
    if (near(p.u, kNoseU - 0.007, 0.0026) && al > 0.003 && al < 0.012) return colourInk(kColourInk);
    // Mouth.
    if (boss) {
      if (al < 0.022 && p.u > kMouthU - 0.012 && p.u < kMouthU + 0.008) {
        // Slots 0.002 high, one in every 0.006, made by counting the height in thousandths.
        return std::fmod((p.u + 1.0) * 1000.0, 6.0) < 2.0 ? colourInk(kColourInk) : inkOf(kRampGear, -1);
      }
    } else if (shout) {
      // An ellipse round 0.058. Inside it the part above 0.064 is teeth and the rest the dark of
      // the mouth; the ring out to 1.45, about a fifth wider than the opening, is the lips.
      const double mx = al / 0.022, my = (p.u - (kMouthU - 0.004)) / 0.013;
      if (mx * mx + my * my < 1.0) return colourInk(p.u > kMouthU + 0.002 ? kColourTeeth : kColourMouth);
      if (mx * mx + my * my < 1.45) return colourInk(kColourLips);
    } else {
      // The dark line must be tested before the lips: their band from 0.0562 to 0.0638 contains
      // the line's 0.0606 to 0.0634 and would paint over its middle.
      if (al < 0.021 && near(p.u, kMouthU, 0.0014)) return colourInk(kColourMouth);
      if (al < 0.019 && near(p.u, kMouthU - 0.002, 0.0038)) return colourInk(kColourLips);
      if (al < 0.012 && near(p.u, kMouthU - 0.014, 0.0022)) return skin(p, -1);  // under the lower lip
    }
    // Under the cheekbones.
    if (a > 0.45 && p.u > 0.075 && p.u < 0.118) return skin(p, -1);
  }
  // The boss's plates: seams and glowing lines.
  if (boss) {
    if (near(p.u, 0.105, 0.0025) && a > 0.7) return inkOf(kRampSkin, -2);
    if (a > 0.55 && a < 0.95 && p.u > 0.06 && p.u < 0.13 && near(a, 0.75, 0.035)) return colourInk(kColourGlow);
    if (near(p.l, 0.0, 0.004) && p.u > 0.17) return inkOf(kRampSkin, -2);
  }
  // Below 0.04 and away from the front the skin darkens, as shadow under the jaw.
  return skin(p, p.u < 0.04 && a > 0.4 ? -1 : 0);
}

Part headPart(const Body& b, bool shout) {
  Part p;
  p.frame = Frame::kHead;
  p.prism(kAlongUp, headRings(1.0), 8);
  // The densest image of the parts here, because the face's features are tiny: at 330 texels per
  // unit the pupil's radius of 0.0027 is still only about 0.9 of a texel.
  p.density = 330;
  p.flatness = 0.3;
  // The painter keeps its own copy of the Body, because the Part can live on in a list after the
  // caller's Body is gone.
  p.paint = [b, shout](const Spot& s) { return headInk(b, s, shout); };
  return p;
}

Part neckPart(const Body& b) {
  Part p;
  p.frame = Frame::kHead;
  const double w = 0.041 + 0.025 * (b.look.bulk - 1.0);
  // Both ends are left open. The upper one, at 0.05, lies above the head's chin ring at 0.012 and
  // so ends inside the head; the lower one reaches down to -0.07, past the torso's neck ring.
  p.prism(kAlongUp, {{-0.07, 0, -0.008, w + 0.006, w + 0.004, 0.3}, {0.05, 0, -0.004, w, w - 0.002, 0.3}}, 8, false, false);
  p.density = 160;
  p.paint = [b](const Spot& s) {
    if (b.character == kBossCharacter) return inkOf(kRampSkin, near(std::fmod(s.p.u + 1.0, 0.03), 0.015, 0.004) ? -2 : 0);
    if (b.look.top == TopCut::kTunic && s.p.u < -0.012) return inkOf(kRampTopTrim, near(s.p.u, -0.02, 0.003) ? -1 : 0);
    return skin(s.p, s.p.u > 0.0 ? -1 : 0);
  };
  return p;
}

Part earsPart(const Body& b) {
  Part p;
  p.frame = Frame::kHead;
  for (int side = -1; side <= 1; side += 2) {
    const double l0 = side * 0.074, l1 = side * 0.089;
    // box wants its lower corner first, and on the right side l1 = -0.089 is below l0 = -0.074, so
    // the two are sorted here.
    p.box({std::min(l0, l1), 0.1, -0.024}, {std::max(l0, l1), 0.149, 0.006});
  }
  p.density = 200;
  p.paint = [b](const Spot& s) {
    if (b.character == kBossCharacter) return inkOf(kRampGear, facesSide(s) ? 0 : -1);
    if (facesSide(s)) {
      const double eu = (s.p.u - 0.1245) / 0.021, ef = (s.p.f + 0.009) / 0.012;
      if (eu * eu + ef * ef < 0.45) return skin(s.p, -2);
    }
    return skin(s.p);
  };
  return p;
}

// A small solid inside the head where a character has nothing to show: a model
// list ends at an empty model, so the place keeps one.
Part hiddenPart() {
  Part p;
  p.frame = Frame::kHead;
  p.box({-0.004, 0.11, -0.004}, {0.004, 0.118, 0.004});
  // The cube is 0.008 along each side, less than one texel at this density, so the place costs
  // next to no image.
  p.density = 40;
  p.paint = [](const Spot& s) { return skin(s.p); };
  return p;
}

Painter hairPainter() {
  return [](const Spot& s) {
    const double across = s.p.l * 230.0;
    // Strands are 1/230, about 0.0043, wide and repeat in fours: dark, plain, light, plain. Adding
    // 100 keeps the number positive on the right side, where % would otherwise give negative
    // remainders and lose the dark and light strands.
    const int strand = static_cast<int>(std::floor(across + 100.0)) % 4;
    return inkOf(kRampHair, strand == 0 ? -1 : strand == 2 ? 1 : 0);
  };
}

// Spikes over the crown (and, under a helmet, only behind).
Part spikesPart(const Body& b) {
  Part p;
  p.frame = Frame::kHead;
  struct Spike {
    double a, u, out, half;  // angle round the head, height, reach, base half size
  };
  std::vector<Spike> spikes;
  if (b.look.helmet) {
    spikes = {{2.3, 0.16, 0.075, 0.026}, {-2.3, 0.16, 0.075, 0.026}, {kPi, 0.17, 0.085, 0.028},
              {2.75, 0.1, 0.07, 0.024}, {-2.75, 0.1, 0.07, 0.024}};
  } else {
    spikes = {{0.25, 0.215, 0.07, 0.026}, {-0.25, 0.215, 0.07, 0.026}, {1.1, 0.2, 0.075, 0.027}, {-1.1, 0.2, 0.075, 0.027},
              {2.0, 0.19, 0.08, 0.028},  {-2.0, 0.19, 0.08, 0.028},  {kPi, 0.2, 0.085, 0.03}};
  }
  for (const Spike& k : spikes) {
    const double ry = 0.075, rf = 0.088;
    // Four fifths of radii already slightly smaller than the temples' puts the base under the
    // head's surface, so no gap shows round a spike.
    const V base{std::sin(k.a) * ry * 0.8, k.u, std::cos(k.a) * rf * 0.8};
    // The direction follows the angle outwards, rises by 1.1 - 2.5 u (0.6 at u = 0.2, 0.85 at u =
    // 0.1) and leans back by 0.35. A spike at a = 0.25 keeps a forward part of only about 0.43 and
    // so sweeps up and back.
    V dir = unit(V{std::sin(k.a) * 0.8, 1.1 - k.u * 2.5, std::cos(k.a) * 0.8 - 0.35});
    // The extra 0.05 makes up for the part of the spike buried in the head.
    p.spike(base, base + dir * (k.out + 0.05), k.half);
  }
  p.density = 200;
  p.flatness = 0.6;
  p.paint = [](const Spot& s) {
    const double g = grain(s.p.l * 5.0, s.p.f * 5.0 + s.p.u);
    return inkOf(kRampHair, s.t > 0.7 ? 1 : (g > 0.8 ? -1 : 0));
  };
  return p;
}

// Hair falling behind from the back of the head down to where the chain of
// the character's hair begins (the chain's root in the head's frame: `rootU`
// down, `rootF` behind); `half` its half width.
Part tailPart(const Body& b, double topU, double rootU, double rootF, double half, double depth) {
  Part p;
  p.frame = Frame::kHead;
  (void)b;
  // The lowest ring's centre lies half the depth in front of rootF, so its rear face meets the
  // chain's root: with rootF -0.157 and depth 0.03 it spans -0.157 to -0.127. The middle ring lies
  // halfway up and the top one is sunk into the back of the head.
  p.prism(kAlongUp, {{rootU, 0, rootF + depth * 0.5, half * 0.8, depth * 0.5, 0.3},
                     {(rootU + topU) * 0.5, 0, (rootF - 0.082) * 0.5 + depth * 0.2, half, depth * 0.6, 0.3},
                     {topU, 0, -0.06, half, 0.045, 0.3}},
          8);
  p.density = 170;
  p.paint = [b, rootU](const Spot& s) {
    // The tie sits 0.03 above the root, measured from rootU so that it follows tails of different
    // lengths.
    if ((b.look.hair == HairCut::kTied) && near(s.p.u, rootU + 0.03, 0.008)) return inkOf(kRampGear, -1);
    return hairPainter()(s);
  };
  return p;
}

// Long hair: a sheet over the back of the head and the neck.
Part longHairPart(const Body& b, double bottomU) {
  Part p;
  p.frame = Frame::kHead;
  // The top ring's front edge is at f = 0, well inside the head, so the sheet grows out of it
  // without a gap. bottomU must stay below the middle ring's 0.06.
  p.prism(kAlongUp, {{bottomU, 0, -0.118, 0.064, 0.03, 0.3}, {0.06, 0, -0.1, 0.08, 0.04, 0.3}, {0.19, 0, -0.06, 0.083, 0.06, 0.3}},
          8);
  p.density = 160;
  p.paint = [b](const Spot& s) { return hairPainter()(s); };
  return p;
}

// Locks of hair beside the face (left, right or both).
Part locksPart(int sides) {
  Part p;
  p.frame = Frame::kHead;
  for (int side = -1; side <= 1; side += 2) {
    // 0 draws both locks, 1 the left and -1 the right alone. The bare head needs them as two
    // separate models and asks for one at a time.
    if (sides != 0 && side != sides) continue;
    const double l = side * 0.083;
    p.prism(kAlongUp, {{0.0, l, 0.012, 0.011, 0.026, 0.3}, {0.17, l * 0.97, 0.01, 0.014, 0.038, 0.3}}, 8);
  }
  p.density = 170;
  p.paint = hairPainter();
  return p;
}

// The headband's knot at the back of the head.
Part knotPart() {
  Part p;
  p.frame = Frame::kHead;
  // Centred at 0.178, the height of the dark line that headInk draws along the headband, so the
  // line runs on over the knot.
  p.prism(kAlongUp, {{0.158, 0, -0.1, 0.024, 0.016, 0.3}, {0.198, 0, -0.1, 0.024, 0.016, 0.3}}, 8);
  p.density = 200;
  p.paint = [](const Spot& s) { return inkOf(kRampTopTrim, near(s.p.u, 0.178, 0.003) ? -1 : 0); };
  return p;
}

Part beardPart(const Body& b) {
  Part p;
  p.frame = Frame::kHead;
  // The solid ends at 0.03, well under the mouth at 0.062; headInk paints the rest of the beard
  // onto the face.
  p.prism(kAlongUp, {{-0.03, 0, 0.052, 0.03, 0.026, 0.35}, {0.03, 0, 0.06, 0.05, 0.032, 0.35}}, 8);
  p.density = 180;
  (void)b;
  p.paint = [](const Spot& s) { return hairInk(s.p, -1); };
  return p;
}

Part flatTopPart() {
  Part p;
  p.frame = Frame::kHead;
  // The lower ring, 0.08 by 0.094, is larger than the head's crown and the top at 0.25 is above
  // its 0.232, so the crown disappears inside.
  p.prism(kAlongUp, {{0.198, 0, -0.006, 0.08, 0.094, 0.3}, {0.25, 0, -0.008, 0.072, 0.086, 0.3}}, 8);
  p.density = 180;
  p.paint = [](const Spot& s) { return hairInk(s.p, s.n.u > 0.8 ? 0 : -1); };
  return p;
}

Part crestPart() {
  Part p;
  p.frame = Frame::kHead;
  // Along the front axis a ring's centre is left, then up. The lower edges, at 0.17 to 0.195, stay
  // below the crown at 0.232, which roots the crest in the skull.
  p.prism(kAlongFront, {{-0.11, 0, 0.2, 0.009, 0.03, 0.3}, {-0.02, 0, 0.245, 0.01, 0.05, 0.3}, {0.07, 0, 0.215, 0.007, 0.02, 0.3}},
          4);
  p.density = 200;
  p.paint = [](const Spot& s) {
    if (s.n.u > 0.6) return colourInk(kColourGlow);
    return inkOf(kRampGear, near(s.p.u, 0.215, 0.004) ? -2 : 0);
  };
  return p;
}

Part spinesPart() {
  Part p;
  p.frame = Frame::kHead;
  for (int k = 0; k < 3; ++k) {
    const double u = 0.2 - 0.06 * k;
    // Each spine starts 0.06 lower and 0.01 further forward than the last, following the back of
    // the skull in towards the neck.
    const V base{0, u, -0.085 + 0.01 * k};
    p.spike(base, base + V{0, -0.02, -0.07}, 0.02);
  }
  p.density = 200;
  p.paint = [](const Spot& s) { return inkOf(kRampGear, s.t > 0.6 ? 1 : -1); };
  return p;
}

// The helmet's ear guards (VUN): the left one, or the right one.
Part earGuardPart(int side) {
  Part p;
  p.frame = Frame::kHead;
  const double l0 = side * 0.072, l1 = side * 0.094;
  // `side` carries the sign of l0 and l1, so their middle, 0.083, lands on the right side of the
  // head by itself; the half width needs the absolute value to stay positive at 0.011.
  p.prism(kAlongUp, {{0.075, (l0 + l1) * 0.5, 0.0, std::fabs(l1 - l0) * 0.5, 0.03, 0.3},
                     {0.175, (l0 + l1) * 0.5, -0.004, std::fabs(l1 - l0) * 0.5, 0.045, 0.3}},
          4);
  p.density = 200;
  p.paint = [](const Spot& s) { return inkOf(kRampTopTrim, facesSide(s) && near(s.p.u, 0.125, 0.004) ? -2 : 0); };
  return p;
}

// The cap with a peak: the head piece's shape, over the head (`rimU` is the
// rim's height in the head's frame; 0 for the piece itself).
Part capShape(double rimU, Frame frame) {
  Part p;
  p.frame = frame;
  p.prism(kAlongUp, {{rimU, 0, -0.004, 0.088, 0.104, 0.3}, {rimU + 0.045, 0, -0.006, 0.085, 0.1, 0.3},
                     {rimU + 0.088, 0, -0.01, 0.06, 0.074, 0.3}},
          8);
  // The peak starts at f = 0.07, inside the cap whose rim reaches 0.1 in front, so the two solids
  // join without a shared edge.
  p.prism(kAlongFront, {{0.07, 0, rimU + 0.008, 0.074, 0.007, 0.3}, {0.158, 0, rimU + 0.002, 0.062, 0.005, 0.3}}, 4);
  // No painter is set: the faces show the image from paintSharedImage instead, and flatRamp
  // colours them in the flat-shaded set.
  p.sharedImage = kSharedCap;
  p.flatRamp = kRampTopTrim;
  return p;
}

// ==== The torso ========================================================================================

struct TorsoShape {
  // Height, half width and half depth of the torso's four rings. They are worked out in one place
  // because the waist, the hips and the torso's painter use them as well, so a change here moves
  // all of these together.
  double waistU, waistL, waistF;
  double chestU, chestL, chestF;
  double shoulderU, shoulderL, shoulderF;
  double neckU, neckL, neckF;
};

TorsoShape torsoShape(const Body& b) {
  // Zero for a common build, so the terms in k are pure corrections. At bulk 1.25, k is 0.25 and
  // the waist's half width grows from 0.118 to 0.128.
  const double k = b.look.bulk - 1.0;
  TorsoShape t{};
  t.waistU = -0.01;
  t.waistL = 0.118 + 0.04 * k;
  t.waistF = 0.082 + 0.025 * k;
  // Chest, shoulders and neck hang on the rig's measures, so the solid follows the joints of each
  // character. For character 0 they come to heights of 0.18, 0.315 and 0.378.
  t.chestU = b.shoulderUp - 0.1;
  t.chestL = b.shoulderSide - 0.045 + 0.025 * k;
  t.chestF = 0.104 + 0.03 * k;
  t.shoulderU = b.shoulderUp + 0.035;
  t.shoulderL = b.shoulderSide - 0.05 + 0.015 * k;
  t.shoulderF = 0.084 + 0.02 * k;
  t.neckU = b.neck - 0.012;
  t.neckL = 0.07 + 0.015 * k;
  t.neckF = 0.055;
  // Armour is broadened after the common sums, so its extra does not depend on the build.
  if (b.look.top == TopCut::kArmour) {
    t.shoulderL += 0.035;
    t.chestF += 0.012;
  }
  if (b.look.top == TopCut::kLeotard) t.waistL -= 0.01;
  return t;
}

// Bare chest: the muscles' lines.
Ink chestSkin(const Body& b, V p) {
  const double al = std::fabs(p.l);
  // The chest line is level near the middle and drops by a quarter of the distance beyond 0.02:
  // for character 0 from 0.195 to 0.175 at 0.1 off the middle.
  const double pec = b.shoulderUp - 0.085 - 0.25 * std::max(0.0, al - 0.02);
  if (b.look.top != TopCut::kLeotard) {
    if (near(p.u, pec, 0.006) && al < 0.1) return skin(p, -1);
    if (al < 0.004 && p.u < pec - 0.01 && p.u > 0.02) return skin(p, -1);
    for (int k = 1; k <= 3; ++k) {
      if (near(p.u, pec - 0.055 * k, 0.0028) && al < 0.042) return skin(p, -1);
    }
  }
  if (al < 0.007 && near(p.u, 0.025, 0.006)) return skin(p, -2);
  return skin(p);
}

Ink torsoInk(const Body& b, const TorsoShape& t, const Spot& s) {
  const V p = s.p;
  const double al = std::fabs(p.l);
  const double top = b.neck;
  // Upward faces such as the shoulder slopes count as front or back by which side of the joint
  // they lie on. Without this the openings and lapels would stop at the shoulder's edge.
  const bool front = facesFront(s) || (facesUp(s) && p.f > 0.01);
  const bool back = facesBack(s) || (facesUp(s) && p.f < -0.01);
  switch (b.look.top) {
    case TopCut::kGi:
    case TopCut::kRobe: {
      const bool robe = b.look.top == TopCut::kRobe;
      const double vBottom = b.shoulderUp - (robe ? 0.09 : 0.14);
      // A V that is closed at vBottom and widens evenly to the neck: for character 0 it runs from
      // 0.14 to 0.39 and is 0.0425 wide to each side at 0.265. The -1 below the V makes both the
      // skin test and the lapel test fail.
      const double open = p.u > vBottom ? (p.u - vBottom) / (top - vBottom) * (robe ? 0.06 : 0.085) : -1.0;
      const double lapel = robe ? 0.03 : 0.024;
      if (front) {
        if (al < open) return chestSkin(b, p);
        if (p.u > vBottom - 0.004 && al < open + lapel) return inkOf(kRampTopTrim, al > open + lapel - 0.005 ? -1 : 0);
        // Below the opening the two fronts cross: the edges run down and out.
        if (p.u < vBottom && near(al, (vBottom - p.u) * 0.55, 0.004)) return inkOf(kRampTop, -1);
      }
      // The collar round the back of the neck.
      if ((back || facesUp(s)) && p.u > top - 0.06 && al < t.neckL + 0.03) return inkOf(kRampTopTrim);
      return cloth(kRampTop, p, (facesSide(s) && near(p.u, t.chestU - 0.04, 0.005)) ? -1 : 0);
    }
    case TopCut::kTunic: {
      if (p.u > top - 0.045) return inkOf(kRampTopTrim, al < 0.008 && front ? -1 : 0);
      if (front && al < 0.015) {
        // Counts down from 0.06 under the neck, so the fastenings sit at a fixed distance from the
        // collar and repeat every 0.05, each 0.011 high.
        const double k = std::fmod(top - 0.06 - p.u + 10.0, 0.05);
        if (al < 0.008 && k < 0.011) return inkOf(kRampGear, 1);
        return inkOf(kRampTopTrim);
      }
      if (front && near(al, 0.045, 0.003) && p.u > t.chestU - 0.02) return inkOf(kRampTop, -1);  // piping
      return cloth(kRampTop, p);
    }
    case TopCut::kVest: {
      // The opening widens downwards, from 0.052 to each side at the neck to about 0.1 at the root
      // for character 2.
      const double open = 0.052 + (top - p.u) * 0.13;
      if (front || (facesUp(s) && al < t.neckL + 0.01 && p.f > -0.02)) {
        if (al < open) return chestSkin(b, p);
        if (al < open + 0.018) return inkOf(kRampTopTrim, al > open + 0.013 ? -1 : 0);
      }
      if (facesSide(s) && p.u > b.shoulderUp - 0.05) return skin(p, -1);  // the armholes
      if (back && near(p.l, 0.0, 0.004)) return inkOf(kRampTop, -1);
      return cloth(kRampTop, p);
    }
    case TopCut::kJacket: {
      if (p.u > top - 0.04) return inkOf(kRampTopTrim, near(p.u, top - 0.04, 0.003) ? -1 : 0);
      if (front && al < 0.0055) return inkOf(kRampTopTrim, 1);
      if (front && p.u > 0.05 && p.u < 0.11 && al > 0.045 && al < 0.11) {
        // The surrounding test limits this to the pocket itself; its top and both sides get a
        // line, the bottom does not.
        if (near(p.u, 0.11, 0.003) || near(al, 0.045, 0.003) || near(al, 0.11, 0.003)) return inkOf(kRampTop, -1);
      }
      if (p.u < 0.03) return inkOf(kRampTopTrim, -1);
      if (facesSide(s) && near(p.f, 0.0, 0.003)) return inkOf(kRampTop, -1);
      return cloth(kRampTop, p);
    }
    case TopCut::kLeotard: {
      const double scoop = front ? 0.085 : 0.12;
      // A parabola: deepest in the middle, where it lies the full scoop below the neck, and back
      // at the neck's height 0.08 to the side. In front, at 0.04 off the middle, it is 0.064 down.
      // The back is cut deeper than the front.
      const double edge = top - scoop * (1.0 - std::pow(std::min(1.0, al / 0.08), 2.0));
      if ((front || back) && al < 0.08 && p.u > edge) return front ? chestSkin(b, p) : skin(p);
      if ((front || back) && al < 0.085 && p.u > edge - 0.012) return inkOf(kRampTopTrim);
      if (facesUp(s) && (al > 0.085 || al < 0.05)) return skin(p);
      if (facesSide(s) && p.u > b.shoulderUp - 0.05) return skin(p, -1);
      return cloth(kRampTop, p, near(p.u, t.chestU + 0.005, 0.004) && front ? -1 : 0);
    }
    case TopCut::kArmour: {
      if (facesUp(s) && al > t.shoulderL * 0.45) return inkOf(kRampGear, 1);
      if (front) {
        if (al < 0.0045 && p.u > 0.02 && p.u < b.shoulderUp - 0.03) return colourInk(kColourGlow);
        // A chevron with its point up: 0.265 high in the middle for the boss, falling to 0.21 at
        // 0.1 to either side.
        if (al < 0.1 && near(b.shoulderUp - 0.075 - p.u, 0.55 * al, 0.005)) return colourInk(kColourGlow);
      }
      for (double seam : {0.05, 0.11, b.shoulderUp - 0.02}) {
        if (near(p.u, seam, 0.0035)) return inkOf(kRampTop, -2);
      }
      if (back && al < 0.007) return inkOf(kRampTop, 1);
      if (near(std::fmod(p.u + 10.0, 0.06), 0.03, 0.004) && al > 0.08 && al < 0.09) return inkOf(kRampGear);  // rivets
      return inkOf(kRampTop);
    }
  }
  return cloth(kRampTop, p);
}

Part torsoPart(const Body& b) {
  const TorsoShape t = torsoShape(b);
  // shoulderBack is a distance to the rear, so it turns negative along front. The upper three
  // rings take all of it and the waist only 0.3, which makes the torso lean instead of shifting as
  // a block.
  const double back = -b.shoulderBack;
  Part p;
  p.frame = Frame::kChest;
  p.prism(kAlongUp, {{t.waistU, 0, back * 0.3, t.waistL, t.waistF, 0.3},
                     {t.chestU, 0, 0.012 + back, t.chestL, t.chestF, 0.3},
                     {t.shoulderU, 0, -0.01 + back, t.shoulderL, t.shoulderF, 0.3},
                     {t.neckU, 0, -0.015 + back, t.neckL, t.neckF, 0.3}},
          4);
  p.density = 150;
  // The shape is captured along with the body, so the painter measures against the very rings the
  // solid was built from.
  p.paint = [b, t](const Spot& s) { return torsoInk(b, t, s); };
  return p;
}

// ==== Waist and hips =====================================================================================

Part waistPart(const Body& b) {
  const TorsoShape t = torsoShape(b);
  Part p;
  p.frame = Frame::kRoot;
  // 0.010 to 0.012 wider than the torso's waist ring, while the hips are only 0.004 wider, so the
  // belt stands out from both.
  p.prism(kAlongUp, {{-0.045, 0, 0, t.waistL + 0.012, t.waistF + 0.01, 0.3}, {0.042, 0, 0, t.waistL + 0.01, t.waistF + 0.008, 0.3}}, 4);
  p.density = 170;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    const double al = std::fabs(q.l);
    const FighterLook& l = b.look;
    if (l.top == TopCut::kLeotard) return cloth(kRampTop, q);
    if (l.top == TopCut::kArmour) {
      if (facesFront(s) && al < 0.03) return colourInk(near(q.u, 0.0, 0.006) ? kColourGlowHot : kColourGlow);
      return inkOf(kRampGear, near(q.u, 0.0, 0.004) ? -2 : 0);
    }
    if (l.top == TopCut::kTunic && std::fabs(q.u) > 0.02) return cloth(kRampTop, q);
    if (l.top == TopCut::kJacket && q.u > 0.022) return inkOf(kRampTopTrim, -1);
    const bool sash = l.top == TopCut::kGi || l.top == TopCut::kRobe || b.character == 4;
    // With bracers or a helmet the gear ramp is the metal's, so the belt itself takes the shoes'
    // colour; the buckle below still uses the gear ramp and stands out against it.
    const int ramp = sash ? kRampGear : (l.bracers || l.helmet ? kRampShoes : kRampGear);
    if (facesFront(s) && al < 0.028) {
      if (sash) return inkOf(ramp, (al > 0.022 || std::fabs(q.u) > 0.024) ? -1 : 1);  // the knot
      if (std::fabs(q.u) < 0.02) return inkOf(kRampGear, (al > 0.02 || std::fabs(q.u) > 0.014) ? -1 : 1);  // the buckle
    }
    if (near(q.u, 0.022, 0.002) || near(q.u, -0.022, 0.002)) return inkOf(ramp, 1);  // stitching
    return inkOf(ramp);
  };
  return p;
}

Part hipsPart(const Body& b) {
  const TorsoShape t = torsoShape(b);
  const bool wide = b.look.bottom == BottomCut::kHakama || b.look.bottom == BottomCut::kWideTrousers;
  Part p;
  p.frame = Frame::kLeg;
  p.prism(kAlongUp, {{-0.205, 0, -0.004, 0.125 + (wide ? 0.025 : 0.0) + 0.02 * (b.look.bulk - 1), 0.086, 0.3},
                     {0.035, 0, 0, t.waistL + 0.004, t.waistF + 0.002, 0.3}},
          4);
  p.density = 150;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    const double al = std::fabs(q.l);
    const FighterLook& l = b.look;
    // The upper garment's hem comes first: down to -0.1 for the tunic, -0.04 for the jacket, -0.03
    // for the robe. Lower places break out to the trousers after the switch, while armour returns
    // for the whole part.
    switch (l.top) {
      case TopCut::kTunic:
        if (q.u > -0.1) return near(q.u, -0.093, 0.007) ? inkOf(kRampTopTrim) : cloth(kRampTop, q, facesFront(s) && al < 0.006 ? -1 : 0);
        break;
      case TopCut::kJacket:
        if (q.u > -0.04) return near(q.u, -0.035, 0.005) ? inkOf(kRampTopTrim, -1) : cloth(kRampTop, q);
        break;
      case TopCut::kRobe:
        if (q.u > -0.03) return cloth(kRampTop, q);
        break;
      case TopCut::kLeotard: {
        // The leg openings: the edge is at -0.14 in the middle and climbs by 0.9 of the distance
        // sideways, to -0.05 at 0.1, then stays at -0.03 on the side faces.
        const double edge = facesSide(s) ? -0.03 : -0.14 + 0.9 * al;
        if (q.u > edge) return cloth(kRampTop, q);
        if (q.u > edge - 0.01) return inkOf(kRampTopTrim);
        break;
      }
      case TopCut::kArmour:
        if (facesFront(s) && al < 0.004) return colourInk(kColourGlow);
        if (near(std::fmod(q.l + 1.0, 0.06), 0.0, 0.003) || near(q.u, -0.08, 0.003)) return inkOf(kRampBottom, -2);
        return inkOf(kRampBottom);
      default:
        break;
    }
    if (l.bottom == BottomCut::kHakama && (facesFront(s) || facesBack(s)) && near(std::fmod(q.l + 1.0, 0.045), 0.0225, 0.003)) {
      return inkOf(kRampBottom, -1);
    }
    if (l.bottom == BottomCut::kTrousers && facesFront(s) && al < 0.003 && q.u > -0.13) return inkOf(kRampBottom, -1);
    if (l.bottom == BottomCut::kTrousers && facesSide(s) && std::fabs(q.f) < 0.012) return inkOf(kRampBottomTrim);
    // Two creases that spread upwards, 0.02 off the middle at u = -0.2 and 0.08 at u = 0.
    if (l.bottom == BottomCut::kGiTrousers && facesFront(s) && near(al, 0.02 + (q.u + 0.2) * 0.3, 0.003)) return inkOf(kRampBottom, -1);
    return cloth(kRampBottom, q);
  };
  return p;
}

// ==== Legs =========================================================================================

bool hasStripe(const Body& b) { return b.look.bottom == BottomCut::kTrousers && b.character != 2; }

// The left leg's thigh (its outside towards +left).
Part thighPart(const Body& b) {
  const bool wide = b.look.bottom == BottomCut::kHakama || b.look.bottom == BottomCut::kWideTrousers;
  // Only six tenths of the extra bulk reaches the thigh. A wide cut at bulk 1.05 gives 1 + 0.03 +
  // 0.22 = 1.25.
  const double k = 1.0 + 0.6 * (b.look.bulk - 1.0) + (wide ? 0.22 : 0.0);
  Part p;
  p.frame = Frame::kLeg;
  // Reaches 0.01 past the knee and 0.05 above its own joint, and the shin starts 0.025 above the
  // knee; the overlap keeps a bent leg closed.
  p.prism(kAlongUp, {{-kThigh - 0.01, 0, 0.004, 0.05 * k, 0.053 * k, 0.3}, {0.05, 0.004, 0.0, 0.072 * k, 0.076 * k, 0.3}}, 4);
  p.density = 140;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    const FighterLook& l = b.look;
    if (l.bottom == BottomCut::kArmour) {
      if (facesFront(s) && std::fabs(q.l) < 0.004) return colourInk(kColourGlow);
      if (q.u < -0.33 && facesFront(s)) return inkOf(kRampGear);
      if (near(q.u, -0.13, 0.004) || near(q.u, -0.26, 0.004)) return inkOf(kRampBottom, -2);
      return inkOf(kRampBottom);
    }
    // The sign matters, unlike in facesSide: only the outer side of this left leg gets the stripe.
    // The right leg is made from this part by mirrored.
    if (hasStripe(b) && s.n.l > 0.6 && std::fabs(q.f) < 0.012) return inkOf(kRampBottomTrim);
    if (l.bottom == BottomCut::kTights && facesFront(s) && std::fabs(q.l) < 0.014) return inkOf(kRampBottom, 1);
    if ((l.bottom == BottomCut::kHakama || l.bottom == BottomCut::kWideTrousers) && facesFront(s) &&
        near(std::fmod(q.l + 1.0, 0.04), 0.02, 0.003)) {
      return inkOf(kRampBottom, -1);
    }
    if (q.u < -0.3 && q.u > -0.37 && near(std::fmod(q.u - q.l * 0.8 + 10.0, 0.03), 0.015, 0.0028)) return inkOf(kRampBottom, -1);
    return cloth(kRampBottom, q);
  };
  return p;
}

Part shinPart(const Body& b) {
  const FighterLook& l = b.look;
  const bool hakama = l.bottom == BottomCut::kHakama, wide = l.bottom == BottomCut::kWideTrousers;
  double top = 0.052, bottom = 0.036;
  if (hakama) {
    top = 0.07;
    bottom = 0.09;
  } else if (wide) {
    top = 0.064;
    bottom = 0.062;
  } else if (l.feet == FootWear::kBoots) {
    bottom = 0.046;
  }
  // Only the upper end follows the build. The foot's width does not depend on bulk, so the ankle
  // must not either.
  top *= 1.0 + 0.5 * (l.bulk - 1.0);
  Part p;
  p.frame = Frame::kLeg;
  p.prism(kAlongUp, {{-kShin + 0.012, 0, 0.002, bottom, bottom * 1.06, 0.3}, {0.025, 0, -0.006, top, top * 1.08, 0.3}}, 4);
  p.density = 140;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    const FighterLook& lk = b.look;
    if (lk.bottom == BottomCut::kArmour) {
      if (q.u > -0.045 && facesFront(s)) return inkOf(kRampGear);
      if (facesFront(s) && std::fabs(q.l) < 0.004) return colourInk(kColourGlow);
      return inkOf(kRampBottom, near(q.u, -0.2, 0.004) ? -2 : 0);
    }
    if (lk.feet == FootWear::kBoots && q.u < -0.16) return inkOf(kRampShoes, near(q.u, -0.168, 0.008) ? 1 : 0);
    // The tests go from the ankle upwards and rely on each other: with the skin below -0.405
    // already returned, the next one paints just the hem between there and -0.39.
    if (lk.feet == FootWear::kBare && q.u < -0.405) return skin(q);
    if (lk.feet == FootWear::kBare && q.u < -0.39) return inkOf(kRampBottom, 1);
    if (lk.feet == FootWear::kWraps && q.u < -0.395)
      return inkOf(kRampShoes, near(std::fmod(q.u + 10.0, 0.014), 0.007, 0.002) ? -1 : 0);
    if (lk.bottom == BottomCut::kWideTrousers && q.u < -0.38) return inkOf(kRampBottomTrim);
    if (b.character == 7 && q.u < -0.405) return inkOf(kRampBottomTrim, near(q.u, -0.41, 0.003) ? -1 : 1);  // steel cuffs
    if (hasStripe(b) && s.n.l > 0.6 && std::fabs(q.f) < 0.011) return inkOf(kRampBottomTrim);
    if (lk.bottom == BottomCut::kHakama && facesFront(s) && near(std::fmod(q.l + 1.0, 0.04), 0.02, 0.003))
      return inkOf(kRampBottom, -1);
    if (lk.bottom == BottomCut::kTights && facesFront(s) && std::fabs(q.l) < 0.011) return inkOf(kRampBottom, 1);
    if (q.u > -0.05 && near(std::fmod(q.u + q.l + 10.0, 0.025), 0.012, 0.0025)) return inkOf(kRampBottom, -1);  // behind the knee
    return cloth(kRampBottom, q);
  };
  return p;
}

Part footPart(const Body& b) {
  const FighterLook& l = b.look;
  const double w = (l.feet == FootWear::kBare || l.feet == FootWear::kWraps || l.feet == FootWear::kSandals) ? 0.04 : 0.046;
  const double g = -kAnkle;
  Part p;
  p.frame = Frame::kFoot;
  // Both rings are centred exactly their half height above g, the floor's level below the ankle,
  // so the sole is flat from heel to toe. Changing a half height without its centre would tilt or
  // sink the foot.
  p.prism(kAlongFront, {{-0.058, 0, g + 0.048, w * 0.9, 0.048, 0.3}, {0.168, 0, g + 0.019, w, 0.019, 0.3}}, 4);
  p.density = 170;
  p.paint = [b, g](const Spot& s) {
    const V q = s.p;
    const FighterLook& lk = b.look;
    // The lowest 0.008 of the side faces counts as sole too, which gives the shoe a rim.
    const bool sole = facesDown(s) || q.u < g + 0.008;
    // Shoes, boots and armour return in every case. Sandals and wraps return only where they cover
    // the foot; otherwise, like bare feet, they break out to the toes and skin below.
    switch (lk.feet) {
      case FootWear::kShoes:
        if (sole) return inkOf(kRampShoes, -2);
        if (facesUp(s) && q.f > 0.0 && q.f < 0.1 && std::fabs(q.l) < 0.02 && near(std::fmod(q.f + 1.0, 0.022), 0.011, 0.003)) {
          return inkOf(kRampBottomTrim, 1);  // laces
        }
        return inkOf(kRampShoes);
      case FootWear::kBoots:
      case FootWear::kArmour:
        if (sole) return inkOf(kRampShoes, -2);
        if (lk.feet == FootWear::kArmour && near(std::fmod(q.f + 1.0, 0.05), 0.0, 0.003)) return inkOf(kRampGear, -1);
        return inkOf(lk.feet == FootWear::kArmour ? kRampGear : kRampShoes);
      case FootWear::kSandals:
        if (sole) return inkOf(kRampShoes, -1);
        if (facesUp(s) && (near(q.f, 0.03, 0.01) || near(q.f, 0.115, 0.008))) return inkOf(kRampShoes);
        break;
      case FootWear::kWraps:
        if (q.f > -0.03 && q.f < 0.09 && !sole) return inkOf(kRampShoes, near(std::fmod(q.f + 1.0, 0.02), 0.01, 0.002) ? -1 : 0);
        break;
      default:
        break;
    }
    // Gaps every 0.016 divide the bare foot's width of 0.08 into five toes.
    if (q.f > 0.125 && (facesUp(s) || facesFront(s)) && near(std::fmod(q.l + 1.0, 0.016), 0.008, 0.0018)) return skin(q, -1);  // toes
    return skin(q, sole ? -1 : 0);
  };
  return p;
}

// ==== Arms =========================================================================================

Part upperArmPart(const Body& b) {
  const FighterLook& l = b.look;
  const double k = 1.0 + 0.7 * (l.bulk - 1.0) + (l.top == TopCut::kArmour ? 0.15 : 0.0);
  // Applied to the elbow end only, so a robe's sleeve flares downwards from an unchanged shoulder;
  // the forearm goes on with 1.5 at its wrist.
  const double sleeve = l.top == TopCut::kRobe ? 1.25 : 1.0;
  Part p;
  p.frame = Frame::kArm;
  p.prism(kAlongUp, {{-b.upperArm - 0.004, 0, 0, 0.041 * k * sleeve, 0.043 * k * sleeve, 0.3}, {0.04, 0, 0, 0.056 * k, 0.058 * k, 0.3}}, 4);
  p.density = 150;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    const FighterLook& lk = b.look;
    if (lk.top == TopCut::kArmour) {
      if (q.u > -0.07) return inkOf(kRampGear, near(q.u, -0.07, 0.006) ? -1 : 0);
      if (s.n.l > 0.6 && std::fabs(q.f) < 0.004) return colourInk(kColourGlow);
      return inkOf(kRampTop, near(q.u, -0.16, 0.004) ? -2 : 0);
    }
    if (lk.sleeves >= 1) {
      // A short sleeve ends 0.05 above the elbow, at -0.21 for an upper arm of 0.26, and its last
      // 0.018 is the cuff. For long sleeves -10 puts the end out of reach, so the whole part is
      // cloth.
      const double end = lk.sleeves == 1 ? -b.upperArm + 0.05 : -10.0;
      if (q.u > end + 0.018) return cloth(kRampTop, q, near(q.u, 0.025, 0.004) ? -1 : 0);
      if (q.u > end) return inkOf(lk.top == TopCut::kGi ? kRampTop : kRampTopTrim, 1);
    }
    if (lk.top == TopCut::kLeotard && q.u > 0.015) return cloth(kRampTop, q);
    // Bare arm: the shoulder's and the biceps' shading.
    if (facesFront(s) && near(q.u, -b.upperArm * 0.55, 0.01)) return skin(q, -1);
    return skin(q);
  };
  return p;
}

Part foreArmPart(const Body& b) {
  const FighterLook& l = b.look;
  // Armour and bracers thicken the whole forearm a little, because they are painted on and have no
  // solid of their own.
  const double k = 1.0 + 0.6 * (l.bulk - 1.0) + (l.top == TopCut::kArmour || l.bracers ? 0.12 : 0.0);
  const double sleeve = l.top == TopCut::kRobe ? 1.5 : 1.0;
  Part p;
  p.frame = Frame::kArm;
  p.prism(kAlongUp, {{-b.foreArm, 0, 0, 0.03 * k * sleeve, 0.034 * k * sleeve, 0.3}, {0.02, 0, 0, 0.042 * k, 0.045 * k, 0.3}}, 4);
  p.density = 150;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    const FighterLook& lk = b.look;
    // Zero at the wrist and growing towards the elbow. Forearms differ in length, so cuffs, wraps
    // and bracers are placed from the wrist and not from the joint.
    const double fromWrist = q.u + b.foreArm;
    if (lk.top == TopCut::kArmour) {
      if (s.n.l > 0.6 && std::fabs(q.f) < 0.004) return colourInk(kColourGlow);
      return inkOf(fromWrist < 0.05 ? kRampGear : kRampTop, near(fromWrist, 0.05, 0.004) ? -2 : 0);
    }
    if (lk.sleeves >= 2) {
      if (fromWrist < 0.03) return inkOf(kRampTopTrim, fromWrist < 0.006 ? -1 : 0);
      return cloth(kRampTop, q);
    }
    // For a forearm of 0.21 the bracer runs from 0.008 to 0.13 above the wrist, with dark lines at
    // its lower edge and halfway, at 0.065.
    if (lk.bracers && fromWrist < b.foreArm * 0.62 && fromWrist > 0.008) {
      return inkOf(kRampGear, near(fromWrist, b.foreArm * 0.31, 0.004) || near(fromWrist, 0.012, 0.003) ? -2 : 0);
    }
    if (lk.wristWraps && fromWrist < 0.065)
      return inkOf(kRampTopTrim, near(std::fmod(fromWrist + q.l * 0.5 + 1.0, 0.016), 0.008, 0.002) ? -1 : 0);
    if (b.character == 5 && fromWrist < 0.03 && fromWrist > 0.006) return inkOf(kRampGear);  // wristbands
    return skin(q);
  };
  return p;
}

Part handPart(const Body& b) {
  const FighterLook& l = b.look;
  const double k = 1.0 + 0.5 * (l.bulk - 1.0);
  Part p;
  p.frame = Frame::kArm;
  p.prism(kAlongUp, {{-0.078, 0, 0.004, 0.027 * k, 0.037 * k, 0.3}, {0.012, 0, 0, 0.03 * k, 0.04 * k, 0.3}}, 4);
  p.density = 170;
  p.paint = [b](const Spot& s) {
    const V q = s.p;
    if (b.look.top == TopCut::kArmour) return inkOf(kRampGear, q.u < -0.05 && near(std::fmod(q.f + 1.0, 0.02), 0.01, 0.002) ? -2 : 0);
    // Below -0.045 lie the fingers. Their gaps are spaced along whichever direction runs across
    // the face: left on the front, back and end, front on the two sides.
    if (q.u < -0.045 && (facesFront(s) || facesBack(s) || facesDown(s)) && near(std::fmod(q.l + 1.0, 0.015), 0.0075, 0.0016)) {
      return skin(q, -1);
    }
    if (q.u < -0.045 && facesSide(s) && near(std::fmod(q.f + 1.0, 0.018), 0.009, 0.0018)) return skin(q, -1);
    return skin(q, near(q.u, -0.045, 0.003) ? -1 : 0);
  };
  return p;
}

}  // namespace

// ==== The model file ======================================================================================

std::vector<BodyPart> bodyParts(const Body& b) {
  std::vector<BodyPart> parts;
  // The model's place in the file comes from the joint's entry in kJointModelOffsets, so the order
  // of these calls does not decide the layout.
  auto joint = [&](int j, Part part, int mirrorOf = -1) { parts.push_back({j, mirrorOf, kJointModelOffsets[j], std::move(part)}); };
  // A head model's id is 100 plus its offset, for example 6068 for 0x1750, which cannot meet a
  // joint's id of 0 to 15.
  auto head = [&](uint32_t offset, Part part) { parts.push_back({static_cast<int>(100 + offset), -1, offset, std::move(part)}); };
  joint(0, waistPart(b));
  joint(1, torsoPart(b));
  // The first arm is the left one; the second its mirror.
  joint(3, upperArmPart(b));
  joint(4, foreArmPart(b));
  joint(5, handPart(b));
  // The indices are places in `parts`, not joints: waist and torso take 0 and 1, so the left arm
  // is at 2 to 4. A part added before them would make the wrong ones be mirrored.
  joint(6, mirrored(parts[2].part), 3);
  joint(7, mirrored(parts[3].part), 4);
  joint(8, mirrored(parts[4].part), 5);
  joint(9, hipsPart(b));
  // The second leg is the left one; the first its mirror.
  joint(13, thighPart(b));
  joint(14, shinPart(b));
  joint(15, footPart(b));
  // Eight parts precede the hips at place 8, so the left thigh, shin and foot are at 9 to 11.
  joint(10, mirrored(parts[9].part), 13);
  joint(11, mirrored(parts[10].part), 14);
  joint(12, mirrored(parts[11].part), 15);
  // Gives all joint parts, mirrored ones included, the frame of the joint that carries them. It
  // runs before the head models are added; those keep the frame their own functions set.
  for (BodyPart& p : parts) {
    const int j = p.id;
    if (j == 0) p.part.frame = Frame::kRoot;
    if (j == 1) p.part.frame = Frame::kChest;
    if (j >= 3 && j <= 8) p.part.frame = Frame::kArm;
    if (j == 9 || j == 10 || j == 11 || j == 13 || j == 14) p.part.frame = Frame::kLeg;
    if (j == 12 || j == 15) p.part.frame = Frame::kFoot;
  }
  // The shouting head of the win pose (the faces but its front repeat the head's).
  Part shout = headPart(b, true);
  shout.repeats = Part::Repeats::kAllButItsFront;
  head(kShoutHeadOffset, std::move(shout));
  // The head's models, in the head lists' places (tables.h).
  switch (b.character) {
    case 0:  // RNK
      head(0x1750, headPart(b, false));
      head(0x1F90, spikesPart(b));
      head(0x2F30, knotPart());
      head(0x3A10, neckPart(b));
      head(0x4180, earsPart(b));
      break;
    case 1:  // SRO: the cap first, then the head
      // The rim sits at 0.165, the height of the temples' ring, where its half width of 0.088
      // clears the head's 0.079.
      head(0x1750, capShape(0.165, Frame::kHead));
      head(0x1F90, headPart(b, false));
      head(0x2F30, longHairPart(b, -0.1));
      head(0x34B0, neckPart(b));
      head(0x3A10, hiddenPart());
      // Its bare head for the win pose once the cap is off (the built-in models'
      // copies: their images repeat theirs).
      {
        std::vector<BodyPart> bare = sroBareParts(b);
        // Picks the tuft and the two locks out of the bare list. Its entry 1, the plain head, is
        // left out, since the same head is already placed at 0x1F90.
        const int of[3] = {0, 2, 3};
        for (int k = 0; k < 3; ++k) {
          // Moved out of the list, so each entry may be taken only once.
          Part part = std::move(bare[static_cast<size_t>(of[k])].part);
          part.repeats = Part::Repeats::kEverything;
          head(kSroBareOffsets[k], std::move(part));
        }
      }
      break;
    case 2:  // HOL
      head(0x1750, headPart(b, false));
      head(0x1F90, beardPart(b));
      head(0x2F30, hiddenPart());
      head(0x3A10, neckPart(b));
      head(0x4180, earsPart(b));
      break;
    case 3:  // TAV
      head(0x1750, headPart(b, false));
      head(0x1F90, hiddenPart());
      // The last numbers are the top, the chain's root below and behind the head joint, the half
      // width and the depth; the root must match where this character's chain hangs.
      head(0x2F30, tailPart(b, 0.12, -0.088, -0.157, 0.024, 0.03));
      head(0x3A10, neckPart(b));
      head(0x4180, earsPart(b));
      break;
    case 4:  // DNR
      head(0x1750, headPart(b, false));
      head(0x1F90, flatTopPart());
      head(0x2F30, hiddenPart());
      head(0x3A10, neckPart(b));
      head(0x4180, earsPart(b));
      break;
    case 5:  // LNN
      head(0x1750, headPart(b, false));
      head(0x1F90, locksPart(0));
      head(0x2F30, longHairPart(b, -0.12));
      head(0x3A10, neckPart(b));
      head(0x4180, hiddenPart());
      break;
    case 6:  // OSK
      head(0x1750, headPart(b, false));
      head(0x1F90, beardPart(b));
      head(0x2F30, tailPart(b, 0.1, -0.178, -0.095, 0.02, 0.03));
      head(0x3A10, neckPart(b));
      head(0x4180, earsPart(b));
      break;
    case 7:  // VUN: hair, then the helmet's three pieces
      head(0x1750, headPart(b, false));
      head(0x1F90, spikesPart(b));
      head(0x2F30, hiddenPart());
      head(0x34B0, capShape(0.165, Frame::kHead));
      head(0x3A10, neckPart(b));
      head(0x3CD0, earGuardPart(1));
      head(0x3F80, earGuardPart(-1));
      head(0x4180, earsPart(b));
      break;
    default:  // ZEK
      head(0x1750, headPart(b, false));
      head(0x1F90, crestPart());
      head(0x2F30, spinesPart());
      head(0x3A10, neckPart(b));
      head(0x4180, earsPart(b));
      break;
  }
  return parts;
}

std::vector<BodyPart> sroBareParts(const Body& b) {
  // The ids here are just places in the list and the offsets stay 0. bodyParts picks entries by
  // these places, so their order matters.
  std::vector<BodyPart> parts;
  Part tuft;
  tuft.frame = Frame::kHead;
  tuft.prism(kAlongUp, {{0.2, 0, 0.02, 0.06, 0.07, 0.3}, {0.245, 0, 0.01, 0.05, 0.06, 0.3}}, 8);
  tuft.density = 170;
  tuft.paint = hairPainter();
  parts.push_back({0, -1, 0, std::move(tuft)});
  parts.push_back({1, -1, 0, headPart(b, false)});
  parts.push_back({2, -1, 0, locksPart(1)});
  parts.push_back({3, -1, 0, locksPart(-1)});
  return parts;
}

// ==== The shared models ====================================================================================

Part sharedPart(int which) {
  Part p;
  p.frame = Frame::kFoot;
  switch (which) {
    case kSharedHair:
      // Hangs down from its node and tapers, with 0.01 reaching above the node to overlap what it
      // hangs from. The flap below widens downwards instead.
      p.prism(kAlongUp, {{-0.125, 0, 0, 0.018, 0.014, 0.3}, {0.01, 0, 0, 0.026, 0.02, 0.3}}, 4);
      p.flatRamp = kRampHair;
      break;
    case kSharedFlap:
      p.prism(kAlongUp, {{-0.11, 0, 0, 0.024, 0.006, 0.3}, {0.01, 0, 0, 0.02, 0.007, 0.3}}, 4);
      p.flatRamp = kRampFlap;
      break;
    default:
      // capShape sets the shared image and the flat ramp itself, so this case returns before the
      // common line below.
      return capShape(0.0, Frame::kFoot);
  }
  p.sharedImage = which;
  return p;
}

IndexImage paintSharedImage(const Body& b, int which) {
  IndexImage im;
  im.width = 16;
  im.height = 32;
  im.pixels.resize(static_cast<size_t>(im.width * im.height));
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      // Shade 3 is the middle from which the patterns below go up or down.
      int ramp = kRampHair, shade = 3;
      if (which == kSharedHair && b.look.headband) {
        // The headband's two ends hang where others wear their hair.
        ramp = kRampTopTrim;
        shade = 3 + (x == 0 || x == im.width - 1 ? -1 : 0);
      } else if (which == kSharedHair) {
        // Strands four texels wide with one light and one dark column; the last five rows, 27 to
        // 31, are a shade darker towards the tip.
        shade = 3 + ((x % 4 == 1) ? 1 : (x % 4 == 3) ? -1 : 0) - (y > 26 ? 1 : 0);
      } else if (which == kSharedFlap) {
        ramp = kRampFlap;
        // The side edges and the last three rows darken separately, so a lower corner loses two
        // shades and ends at 1.
        shade = 3 + (y > 28 ? -1 : 0) + (x == 0 || x == im.width - 1 ? -1 : 0);
      } else {
        // The cap (or helmet) in the trim colour, a band round it in the gear's.
        ramp = kRampTopTrim;
        shade = 3 + (y < 3 ? 1 : 0) - (y > 27 ? 1 : 0);
        // Rows 23 to 26 form the band; only the ramp changes, the shade stays as worked out above.
        if (y > 22 && y < 27) ramp = kRampGear;
      }
      // Pixels count from the fighter's own first colour: ramp 8 with shade 3 gives 8 * 6 + 3 =
      // 51. The clamp keeps the index inside its ramp; without it a large change would run into
      // the neighbouring ramp's colours.
      im.pixels[static_cast<size_t>(y * im.width + x)] = static_cast<uint8_t>(ramp * kLookShades + std::clamp(shade, 1, 5));
    }
  }
  return im;
}

}  // namespace content::arena::art
