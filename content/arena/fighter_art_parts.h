// Inside the fighters' models and image packs (fighter_art.h): the solids of
// the body parts in the body's own directions, and how their faces are painted.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/arena/fighter_looks.h"
#include "content/arena/writers.h"

namespace content::arena::art {

// A point or direction in the body's directions as the fighter stands: left, up
// and front (right-handed: left = up x front), in units of the game (1.0 = one
// unit), measured from the part's joint.
struct V {
  double l, u, f;
};
V operator+(V a, V b);
V operator-(V a, V b);
V operator*(V a, double k);
double dot(V a, V b);
V cross(V a, V b);
double length(V a);
V unit(V a);
V lerp(V a, V b, double t);

// The joint frames' axes in the body's directions (the fighter rig's rest pose).
enum class Frame {
  kRoot,   // joint 0: x left, y back, z up
  kChest,  // joint 1: x up, y back, z right
  kHead,   // joint 2: x up, y right, z front
  kArm,    // joints 3-8: x down the arm, y front, z right
  kLeg,    // joints 9-11, 13, 14: x down, y back, z left
  kFoot,   // joints 12, 15, the chains' segments and the head piece: x left, y up, z front
};
Vec3 toLocal(Frame frame, V v);

// A ring of a solid across its axis: at t along the axis, centred on (c1, c2)
// (left and front for a solid along up; left and up for one along front), half
// sizes h1 and h2; eight-sided rings cut their corners by `chamfer` of the half
// sizes.
enum { kAlongUp = 0, kAlongFront = 1 };
struct Section {
  double t, c1, c2, h1, h2, chamfer = 0.3;
};

struct Face {
  int v[4];
  bool tri;
  V n;  // outward, in the body's directions
};

// What a painter is asked about one texel: where it lies on the part, the
// face's normal and the smoothed normal there, and its place on the face's
// image (0-1 across and down).
struct Spot {
  V p, n, smooth;
  double s, t;
};
// What it answers: a ramp and a change to the lit shade (at least `least`), or
// one of the single colours.
struct Ink {
  int ramp = kRampSkin;
  int shade = 0;
  int colour = 0;
  int least = 0;
};
inline Ink inkOf(int ramp, int shade = 0) { return Ink{ramp, shade, 0, 0}; }
inline Ink colourInk(int colour) { return Ink{0, 0, colour, 0}; }
using Painter = std::function<Ink(const Spot&)>;

struct Part {
  Frame frame = Frame::kFoot;
  std::vector<V> verts;
  std::vector<V> vn;  // smoothed normals
  std::vector<Face> faces;
  Painter paint;
  double density = 150;   // texels per unit on its images
  int mostTexels = 64;    // the largest side of its images
  double flatness = 0.35; // how much of the face's own normal the light sees (the rest smoothed)
  int sharedImage = -1;   // >= 0: every face shows this shared image
  int flatRamp = -1;      // >= 0: the set "Original" draws every face flat in this ramp
  bool mirrorOfSource = false;
  // Images identical to ones laid out before are shared. When a pack's size is
  // measured (without painting), a part whose images repeat another's counts
  // only the faces that differ: none, or those looking forward.
  enum class Repeats { kNothing, kAllButItsFront, kEverything } repeats = Repeats::kNothing;

  // A solid through the rings along `axis` (4 or 8 sides), closed at its ends.
  void prism(int axis, const std::vector<Section>& sections, int sides, bool capLow = true, bool capHigh = true);
  // A box between two corners.
  void box(V lo, V hi);
  // A four-sided spike from a square base (half size `half`) round `base` to `tip`.
  void spike(V base, V tip, double half);
  void finishSolid(size_t firstVertex, size_t firstFace);
};
// The part mirrored across the body's middle (left and right swapped).
Part mirrored(const Part& p);

// Paints a face's image (corners in image order).
// `scale` scales the part's density; `measureOnly` sizes the image without painting it.
IndexImage paintFace(const Part& p, const std::array<int, 4>& order, bool tri, V faceNormal, double scale, bool measureOnly);

// --- The body of a character ------------------------------------------------------------------

struct Body {
  int character = 0, variant = 0;
  FighterLook look{};
  // The rig's measures of the character (the joint offsets): the neck above the
  // root, the shoulders' height, half distance and set-back, the upper arm and
  // the forearm.
  double neck = 0.39, shoulderUp = 0.28, shoulderSide = 0.24, shoulderBack = 0, upperArm = 0.26, foreArm = 0.21;
};
Body bodyOf(int character, int variant);

// The legs of every character.
constexpr double kHipDown = 0.19, kHipSide = 0.09, kThigh = 0.39, kShin = 0.44, kAnkle = 0.078;

struct BodyPart {
  int id;        // the joint (0-15), or 100 + k for the k-th head model
  int mirrorOf;  // the id of the part this one mirrors, or -1
  uint32_t offset;
  Part part;
};
// Every model of a character's model file.
std::vector<BodyPart> bodyParts(const Body& b);
// SRO's four built-in models of its bare head.
std::vector<BodyPart> sroBareParts(const Body& b);

// The shared models and their images (fighter_art.h).
enum { kSharedHair = 0, kSharedFlap = 1, kSharedCap = 2 };
Part sharedPart(int which);
IndexImage paintSharedImage(const Body& b, int which);

}  // namespace content::arena::art
