#include "content/lorvantis/actor_models.h"

#include <algorithm>
#include <cmath>

namespace content::lorvantis {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Polygon control words: a flat polygon sorted by its average depth, the same drawn
// from both sides, and a detail drawn right in front of the polygon before it.
constexpr uint16_t kFlat = 0x0804;
constexpr uint16_t kBoth = 0x8804;
constexpr uint16_t kOnPrevious = 0x8C04;

constexpr uint16_t rgb(int r, int g, int b) {
  return static_cast<uint16_t>(std::clamp(r, 0, 31) | (std::clamp(g, 0, 31) << 5) | (std::clamp(b, 0, 31) << 10));
}
struct Rgb {
  int r, g, b;
  uint16_t shade(int percent) const { return rgb(r * percent / 100, g * percent / 100, b * percent / 100); }
};

struct V3 {
  float x, y, z;
};

// A model built face by face.
struct Shape {
  Model model;
  uint16_t vertex(V3 v) {
    model.vertices.push_back({v.x, v.y, v.z});
    return static_cast<uint16_t>(model.vertices.size() - 1);
  }
  void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, V3 n, uint16_t control, uint16_t colour) {
    Polygon p;
    p.corners = {a, b, c, d};
    p.normal = {n.x, n.y, n.z};
    p.control = control;
    p.colour = colour;
    model.polygons.push_back(p);
  }
  void quad(V3 a, V3 b, V3 c, V3 d, V3 n, uint16_t control, uint16_t colour) {
    quad(vertex(a), vertex(b), vertex(c), vertex(d), n, control, colour);
  }
  // An axis-aligned box, its faces pointing out; each face's colour is the base colour
  // shaded by the face's direction, so that the body reads in flat colours.
  void box(V3 lo, V3 hi, Rgb colour, int faces = 0x3F) {
    const uint16_t base = static_cast<uint16_t>(model.vertices.size());
    for (int i = 0; i < 8; ++i) vertex({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    auto v = [&](int i) { return static_cast<uint16_t>(base + i); };
    // -x, +x, -y, +y, -z, +z.
    if (faces & 0x01) quad(v(0), v(4), v(6), v(2), {-1, 0, 0}, kFlat, colour.shade(70));
    if (faces & 0x02) quad(v(1), v(3), v(7), v(5), {1, 0, 0}, kFlat, colour.shade(105));
    if (faces & 0x04) quad(v(0), v(1), v(5), v(4), {0, -1, 0}, kFlat, colour.shade(60));
    if (faces & 0x08) quad(v(2), v(6), v(7), v(3), {0, 1, 0}, kFlat, colour.shade(115));
    if (faces & 0x10) quad(v(0), v(2), v(3), v(1), {0, 0, -1}, kFlat, colour.shade(90));
    if (faces & 0x20) quad(v(4), v(5), v(7), v(6), {0, 0, 1}, kFlat, colour.shade(80));
  }
  // A flat star of `points` points facing -z (the camera side of a model drawn with
  // the base view), seen from both sides.
  void star(float radius, float inner, int points, float turn, uint16_t colour) {
    const uint16_t centre = vertex({0, 0, 0});
    for (int i = 0; i < points; ++i) {
      const double a0 = turn + 2 * kPi * i / points, a1 = a0 + kPi / points, a2 = a0 + 2 * kPi / points;
      const uint16_t p0 = vertex({static_cast<float>(radius * std::cos(a0)), static_cast<float>(radius * std::sin(a0)), 0});
      const uint16_t p1 = vertex({static_cast<float>(inner * std::cos(a1)), static_cast<float>(inner * std::sin(a1)), 0});
      const uint16_t p2 = vertex({static_cast<float>(radius * std::cos(a2)), static_cast<float>(radius * std::sin(a2)), 0});
      quad(centre, p0, p1, p2, {0, 0, -1}, kBoth, colour);
    }
  }
  // A square outline (four bars) of outer half-size `outer` and bar width `bar`.
  void frame(float outer, float bar, uint16_t colour, float z = 0) {
    const float o = outer, i = outer - bar;
    quad(V3{-o, -o, z}, V3{o, -o, z}, V3{o, -i, z}, V3{-o, -i, z}, {0, 0, -1}, kBoth, colour);
    quad(V3{-o, i, z}, V3{o, i, z}, V3{o, o, z}, V3{-o, o, z}, {0, 0, -1}, kBoth, colour);
    quad(V3{-o, -i, z}, V3{-i, -i, z}, V3{-i, i, z}, V3{-o, i, z}, {0, 0, -1}, kBoth, colour);
    quad(V3{i, -i, z}, V3{o, -i, z}, V3{o, i, z}, V3{i, i, z}, {0, 0, -1}, kBoth, colour);
  }
  // A flat square in the x-z plane (a mark on the ground), seen from both sides.
  void groundSquare(float half, uint16_t colour) {
    quad(V3{-half, 0, -half}, V3{half, 0, -half}, V3{half, 0, half}, V3{-half, 0, half}, {0, 1, 0}, kBoth, colour);
  }
};

// --- People ---------------------------------------------------------------------------------------

struct LookColours {
  Rgb top, legs, skin, hair, shoes;
};
const LookColours kLookColours[kCommonLooks] = {
    {{8, 12, 24}, {12, 12, 15}, {24, 18, 13}, {4, 3, 2}, {3, 3, 3}},  // thug: blue jacket, grey trousers
    {{22, 4, 4}, {9, 9, 12}, {22, 16, 11}, {2, 2, 2}, {12, 10, 8}},   // gang: red jacket
    {{17, 17, 19}, {8, 8, 10}, {25, 19, 14}, {8, 6, 3}, {2, 2, 2}},   // suit: grey
    {{14, 17, 7}, {11, 12, 6}, {20, 14, 10}, {3, 3, 3}, {5, 4, 3}},   // heavy: olive
    {{27, 27, 25}, {6, 9, 19}, {25, 19, 14}, {10, 7, 3}, {9, 7, 5}},  // bystander: white shirt, jeans
    {{28, 14, 19}, {11, 5, 14}, {26, 20, 15}, {14, 9, 3}, {20, 4, 8}}, // small bystander: pink
};

// A bone of length `len` along +x with a square section of half-size `w` (`d` deep).
void bone(Shape& s, float len, float w, float d, Rgb colour, float from = 0) {
  s.box({from, -d, -w}, {len, d, w}, colour);
}

// The part models of a look, in the order the look's model numbers follow: parts
// 1-15, the far body (parts 1, 3, 4, 6, 7, 9, 10, 11, 13, 14), the four limbs.
std::vector<Model> lookModels(const LookColours& c, bool broad, bool small) {
  const float sh = broad ? 0.24f : small ? 0.17f : 0.2f;  // half shoulder width
  const float arm = small ? 0.203f : 0.263f;
  std::vector<Model> out;
  auto push = [&](Shape& s) { out.push_back(std::move(s.model)); };
  // 1 torso (x up, y back, z lateral): the jacket with a collar of skin at the neck.
  {
    Shape s;
    s.box({0.0f, -0.11f, -sh}, {0.36f, 0.12f, sh}, c.top);
    s.box({0.36f, -0.07f, -0.06f}, {0.42f, 0.07f, 0.06f}, c.skin);
    push(s);
  }
  // 2 head (x up, y lateral, z forward): face, hair on top and at the back, two eyes.
  {
    Shape s;
    s.box({0.02f, -0.1f, -0.1f}, {0.24f, 0.1f, 0.11f}, c.skin);
    s.box({0.2f, -0.105f, -0.11f}, {0.28f, 0.105f, 0.09f}, c.hair);
    s.box({0.08f, -0.105f, -0.115f}, {0.2f, 0.105f, -0.06f}, c.hair);
    for (float y : {-0.045f, 0.045f}) {
      s.quad(V3{0.15f, y - 0.02f, 0.112f}, V3{0.15f, y + 0.02f, 0.112f}, V3{0.13f, y + 0.02f, 0.112f},
             V3{0.13f, y - 0.02f, 0.112f}, {0, 0, 1}, kOnPrevious, rgb(2, 2, 3));
    }
    push(s);
  }
  // 3-5 arm A, 6-8 arm B: sleeve, forearm, hand.
  for (int side = 0; side < 2; ++side) {
    Shape upper, fore, hand;
    bone(upper, arm, 0.055f, 0.055f, c.top);
    bone(fore, 0.212f, 0.047f, 0.047f, c.top);
    fore.box({0.17f, -0.052f, -0.052f}, {0.212f, 0.052f, 0.052f}, c.top.r > 20 ? c.legs : c.top);
    bone(hand, 0.09f, 0.035f, 0.045f, c.skin);
    push(upper);
    push(fore);
    push(hand);
  }
  // 9 pelvis (x down, y forward, z lateral) with a belt.
  {
    Shape s;
    s.box({0.0f, -0.11f, -0.17f}, {0.2f, 0.11f, 0.17f}, c.legs);
    s.box({0.0f, -0.115f, -0.175f}, {0.04f, 0.115f, 0.175f}, {4, 3, 2});
    push(s);
  }
  // 10-12 leg A, 13-15 leg B: thigh, shin, foot (the foot's frame: x lateral, y up, z back).
  for (int side = 0; side < 2; ++side) {
    Shape thigh, shin, foot;
    bone(thigh, 0.391f, 0.075f, 0.08f, c.legs);
    bone(shin, 0.441f, 0.06f, 0.062f, c.legs);
    foot.box({-0.055f, -0.1f, -0.19f}, {0.055f, 0.0f, 0.06f}, c.shoes);
    push(thigh);
    push(shin);
    push(foot);
  }
  // The far body: plain boxes, the hands and feet joined to their limbs.
  {
    Shape torso, upperA, foreA, upperB, foreB, pelvis, thighA, shinA, thighB, shinB;
    torso.box({0.0f, -0.11f, -sh}, {0.42f, 0.12f, sh}, c.top, 0x3F);
    bone(upperA, arm, 0.055f, 0.055f, c.top);
    bone(foreA, 0.3f, 0.047f, 0.047f, c.skin);
    bone(upperB, arm, 0.055f, 0.055f, c.top);
    bone(foreB, 0.3f, 0.047f, 0.047f, c.skin);
    pelvis.box({0.0f, -0.11f, -0.17f}, {0.2f, 0.11f, 0.17f}, c.legs);
    bone(thighA, 0.391f, 0.075f, 0.08f, c.legs);
    bone(shinA, 0.54f, 0.06f, 0.062f, c.shoes);
    bone(thighB, 0.391f, 0.075f, 0.08f, c.legs);
    bone(shinB, 0.54f, 0.06f, 0.062f, c.shoes);
    for (Shape* s : {&torso, &upperA, &foreA, &upperB, &foreB, &pelvis, &thighA, &shinA, &thighB, &shinB}) push(*s);
  }
  // The limbs of a hurt body: forearms with their hands, shins with their feet.
  for (int side = 0; side < 2; ++side) {
    Shape s;
    bone(s, 0.212f, 0.047f, 0.047f, c.top);
    s.box({0.212f, -0.045f, -0.035f}, {0.3f, 0.045f, 0.035f}, c.skin);
    push(s);
  }
  for (int side = 0; side < 2; ++side) {
    Shape s;
    bone(s, 0.441f, 0.06f, 0.062f, c.legs);
    // The foot as it stands: forward of the ankle (the shin's y points forward).
    s.box({0.441f, -0.06f, -0.055f}, {0.54f, 0.19f, 0.055f}, c.shoes);
    push(s);
  }
  return out;
}

// A weapon in a hand's frame (x along the forearm, y up while aiming), with the fist
// that holds it.
Model weaponModel(int kind, Rgb skin) {
  Shape s;
  s.box({0.0f, -0.035f, -0.045f}, {0.09f, 0.035f, 0.045f}, skin);
  const Rgb metal{6, 6, 7}, wood{13, 8, 4}, red{22, 5, 4}, steel{20, 21, 23};
  switch (kind) {
    case 0:  // handgun: barrel forward and the grip in the fist
      s.box({0.02f, 0.035f, -0.02f}, {0.27f, 0.095f, 0.02f}, metal);
      s.box({0.03f, -0.06f, -0.018f}, {0.08f, 0.035f, 0.018f}, metal);
      break;
    case 1:  // long gun: stock behind the fist, a long barrel
      s.box({-0.25f, 0.02f, -0.03f}, {0.05f, 0.11f, 0.03f}, wood);
      s.box({0.05f, 0.06f, -0.02f}, {0.7f, 0.12f, 0.02f}, metal);
      s.box({0.1f, 0.0f, -0.025f}, {0.2f, 0.06f, 0.025f}, metal);
      break;
    case 2:  // bomb: a round red charge with a fuse
      s.box({0.02f, -0.07f, -0.07f}, {0.16f, 0.07f, 0.07f}, red);
      s.box({0.06f, 0.07f, -0.01f}, {0.08f, 0.12f, 0.01f}, {28, 26, 10});
      break;
    default:  // blade
      s.box({0.03f, -0.02f, -0.01f}, {0.08f, 0.02f, 0.01f}, wood);
      s.box({0.08f, -0.012f, -0.006f}, {0.4f, 0.03f, 0.006f}, steel);
      break;
  }
  return s.model;
}

// --- Effects, markers, items ------------------------------------------------------------------------

Model starModel(float radius, float inner, int points, float turn, uint16_t colour, uint16_t core = 0) {
  Shape s;
  s.star(radius, inner, points, turn, colour);
  if (core) s.star(radius * 0.45f, inner * 0.45f, points, turn + static_cast<float>(kPi / points), core);
  return s.model;
}

Model boxModel(float half, Rgb colour) {
  Shape s;
  s.box({-half, -half, -half}, {half, half, half}, colour);
  return s.model;
}

Model ringModel(float outer, float inner, int segments, uint16_t colour) {
  // A flat ring on the ground (x-z plane).
  Shape s;
  for (int i = 0; i < segments; ++i) {
    const double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    auto at = [](double a, float r) { return V3{static_cast<float>(r * std::cos(a)), 0, static_cast<float>(r * std::sin(a))}; };
    s.quad(at(a0, inner), at(a0, outer), at(a1, outer), at(a1, inner), {0, 1, 0}, kBoth, colour);
  }
  return s.model;
}

Model cylinderModel(float radius, int segments, uint16_t colour) {
  // An open upright tube from y 0 to 1, seen from both sides.
  Shape s;
  for (int i = 0; i < segments; ++i) {
    const double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    const float x0 = static_cast<float>(radius * std::cos(a0)), z0 = static_cast<float>(radius * std::sin(a0));
    const float x1 = static_cast<float>(radius * std::cos(a1)), z1 = static_cast<float>(radius * std::sin(a1));
    s.quad(V3{x0, 0, z0}, V3{x1, 0, z1}, V3{x1, 1, z1}, V3{x0, 1, z0},
           {static_cast<float>(std::cos((a0 + a1) / 2)), 0, static_cast<float>(std::sin((a0 + a1) / 2))}, kBoth, colour);
  }
  return s.model;
}

// A ball of two crossed stars and a third flat one: a fireball that reads from any side.
Model fireballModel(float radius, uint16_t outer, uint16_t inner) {
  Shape s;
  s.star(radius, radius * 0.75f, 8, 0, outer);
  s.star(radius * 0.6f, radius * 0.45f, 8, 0.4f, inner);
  Model m = s.model;
  // The same star turned to stand in the y-z and x-z planes.
  for (int plane = 0; plane < 2; ++plane) {
    Shape t;
    t.star(radius * 0.9f, radius * 0.7f, 8, 0.2f, outer);
    for (Vertex& v : t.model.vertices) {
      if (plane == 0) {
        v = {0, v.y, v.x};
      } else {
        v = {v.x, 0, v.y};
      }
    }
    const uint16_t base = static_cast<uint16_t>(m.vertices.size());
    for (const Vertex& v : t.model.vertices) m.vertices.push_back(v);
    for (Polygon p : t.model.polygons) {
      for (uint16_t& c : p.corners) c = static_cast<uint16_t>(c + base);
      m.polygons.push_back(p);
    }
  }
  return m;
}

// An item lying in the scene: a box of the item's colour with a lighter band, at most
// six polygons.
Model itemModel(Rgb colour) {
  Shape s;
  s.box({-0.15f, -0.1f, -0.1f}, {0.15f, 0.1f, 0.1f}, colour);
  return s.model;
}

}  // namespace

std::vector<Model> bossLookModels(int boss) {
  // Broad bodies in colours of their own: GORM a brawler in a brown vest over a red
  // shirt, VARK in dark green fatigues, BOSS in black with white hair, SKAR in purple.
  static const LookColours kBoss[kBossLooks] = {
      {{20, 7, 4}, {9, 6, 4}, {22, 15, 10}, {2, 2, 2}, {4, 3, 2}},
      {{5, 11, 5}, {6, 9, 5}, {21, 15, 11}, {6, 4, 2}, {3, 3, 2}},
      {{3, 3, 4}, {3, 3, 4}, {24, 18, 13}, {27, 27, 27}, {2, 2, 2}},
      {{14, 4, 18}, {6, 3, 9}, {23, 17, 12}, {2, 2, 4}, {3, 3, 3}},
  };
  if (boss < 0 || boss >= kBossLooks) return {};
  return lookModels(kBoss[boss], true, false);
}

void addActorModels(std::vector<Model>& common) {
  if (common.size() < kCommonSetModels) common.resize(kCommonSetModels);
  auto put = [&](uint32_t number, Model m) { common[number] = std::move(m); };

  // The people.
  for (int l = 0; l < kCommonLooks; ++l) {
    std::vector<Model> parts = lookModels(kLookColours[l], l == kLookHeavy, l == kLookSmall);
    for (size_t k = 0; k < parts.size() && k < kLookModelCount; ++k) put(kLookFirstModel[l] + static_cast<uint32_t>(k), parts[k]);
  }
  const Rgb skin{24, 18, 13};
  put(kModelHandgun, weaponModel(0, skin));
  put(kModelLongGun, weaponModel(1, skin));
  put(kModelBomb, weaponModel(2, skin));
  put(kModelBlade, weaponModel(3, skin));
  // Shadows: the far body's boxes in black (the shadow projection flattens them).
  {
    const Rgb black{1, 1, 2};
    const float len[10] = {0.42f, 0.263f, 0.3f, 0.263f, 0.3f, 0.2f, 0.391f, 0.54f, 0.391f, 0.54f};
    const float half[10] = {0.19f, 0.055f, 0.047f, 0.055f, 0.047f, 0.16f, 0.075f, 0.06f, 0.075f, 0.06f};
    for (int k = 0; k < 10; ++k) {
      Shape s;
      s.box({0, -half[k], -half[k]}, {len[k], half[k], half[k]}, black, 0x0C | 0x30);
      for (Polygon& p : s.model.polygons) {
        p.control = kBoth;
        p.colour = rgb(1, 1, 2);
      }
      put(kModelShadowFirst + k, s.model);
    }
  }
  // The muzzle flash, largest on its first frame: model 3 shows first, 0 last.
  for (int k = 0; k < 4; ++k) {
    Shape s;
    const float r = 0.05f + 0.04f * k;
    s.star(r, r * 0.4f, 6, 0.3f * k, rgb(31, 28, 12));
    s.star(r * 0.5f, r * 0.25f, 6, 0.3f * k + 0.5f, rgb(31, 31, 26));
    // The same star seen from above, so that a flash pointing at the camera still shows.
    Shape t;
    t.star(r * 0.9f, r * 0.35f, 6, 0.2f, rgb(31, 22, 6));
    for (Vertex& v : t.model.vertices) v = {v.x + r * 0.4f, v.z, v.y};
    const uint16_t base = static_cast<uint16_t>(s.model.vertices.size());
    for (const Vertex& v : t.model.vertices) s.model.vertices.push_back(v);
    for (Polygon p : t.model.polygons) {
      for (uint16_t& c : p.corners) c = static_cast<uint16_t>(c + base);
      s.model.polygons.push_back(p);
    }
    put(kModelFlashFirst + k, s.model);
  }
  // Bullet marks: a small hole with the shooter's colour ring (red, blue).
  for (int k = 0; k < 2; ++k) {
    Shape s;
    s.star(0.05f, 0.03f, 6, 0, k == 0 ? rgb(31, 6, 4) : rgb(6, 12, 31));
    s.star(0.022f, 0.016f, 6, 0.5f, rgb(2, 1, 1));
    put(k == 0 ? kModelBulletMark1 : kModelBulletMark2, s.model);
  }
  // Damage impacts in front of the screen: a spreading red splash (kind 2) and a
  // slash (kind 16).
  for (int k = 0; k < 8; ++k) {
    const float r = 0.04f + 0.03f * k;
    put(kModelImpactFirst + k, starModel(r, r * 0.45f, 9, 0.15f * k, rgb(26 - k, 3, 3), rgb(31, 12, 8)));
  }
  for (int k = 0; k < 4; ++k) {
    Shape s;
    const float w = 0.3f + 0.08f * k;
    s.quad(V3{-w, -w * 0.7f, 0}, V3{-w + 0.05f, -w * 0.7f - 0.03f, 0}, V3{w, w * 0.7f, 0}, V3{w - 0.05f, w * 0.7f + 0.03f, 0},
           {0, 0, -1}, kBoth, rgb(31, 30 - 4 * k, 24 - 5 * k));
    put(kModelSlashFirst + k, s.model);
  }

  // Effects.
  put(kModelFragment, boxModel(0.09f, {9, 8, 7}));
  put(kModelFireball, fireballModel(1.0f, rgb(31, 14, 2), rgb(31, 27, 10)));
  put(kModelFireball2, fireballModel(1.0f, rgb(31, 10, 2), rgb(31, 24, 8)));
  put(kModelFireball3, fireballModel(1.0f, rgb(28, 20, 6), rgb(31, 30, 18)));
  for (int k = 0; k < 5; ++k) put(kModelDebrisFirst + k, boxModel(0.04f + 0.01f * k, {10 + 2 * k, 9 + k, 8}));
  put(kModelGroundRing, ringModel(1.0f, 0.8f, 16, rgb(31, 22, 8)));
  for (int k = 0; k < 6; ++k) {
    // Bursts grow and cool over their frames.
    const float r = 0.3f + 0.12f * k;
    put(kModelBurstFirst + 2 * k, starModel(r, r * 0.55f, 8, 0.2f * k, rgb(31, 26 - 3 * k, 10 - k), rgb(31, 31, 22 - 3 * k)));
  }
  for (int k = 0; k < 4; ++k) {
    const float r = 0.12f + 0.05f * k;
    put(kModelBurstFirst + 1 + 2 * k, starModel(r, r * 0.3f, 4, 0.4f * k, rgb(31, 31, 18), rgb(31, 31, 31)));
  }
  // Aim-warning markers: a ring that turns from green to red as the shot nears.
  {
    const uint16_t colours[5] = {rgb(6, 28, 8), rgb(18, 28, 4), rgb(31, 6, 4), rgb(31, 26, 4), rgb(31, 16, 2)};
    for (int k = 0; k < 5; ++k) {
      Shape s;
      s.frame(0.16f - 0.01f * k, 0.025f, colours[k]);
      s.star(0.04f, 0.015f, 4, 0, colours[k]);
      put(kModelMarkerFirst + k, s.model);
    }
  }
  for (int k = 0; k < 4; ++k) put(kModelTrailFirst + k, starModel(1.0f, 0.5f, 5, 0.6f * k, rgb(31, 20 + 3 * k, 8), rgb(31, 31, 26)));
  for (int k = 0; k < 3; ++k) {
    Shape s;
    s.quad(V3{-0.03f, -0.015f, 0}, V3{0.03f, -0.015f, 0}, V3{0.03f, 0.015f, 0}, V3{-0.03f, 0.015f, 0}, {0, 0, -1}, kBoth,
           k == 0 ? rgb(20, 2, 2) : k == 1 ? rgb(14, 1, 1) : rgb(26, 6, 4));
    put(kModelShardFirst + k, s.model);
  }
  // Items: life red, the weapons in their own colours.
  put(kModelItemFirst + 0, itemModel({6, 12, 30}));   // 197 weapon 1
  put(kModelItemFirst + 1, itemModel({30, 4, 6}));    // 198 extra life
  put(kModelItemFirst + 2, itemModel({28, 10, 28}));  // 199 weapon 5
  put(kModelItemFirst + 3, itemModel({8, 26, 8}));    // 200 weapon 3
  put(kModelItemFirst + 4, itemModel({28, 24, 4}));   // 201 weapon 2
  put(kModelItemFirst + 5, itemModel({4, 24, 26}));   // 202 weapon 4
  put(kModelSpin, cylinderModel(1.0f, 12, rgb(24, 26, 31)));
  {
    Shape a, b;
    a.frame(0.5f, 0.022f, rgb(31, 8, 6));
    // Red and orange, never the yellow of the texts (the pause prompt shows under them).
    b.frame(0.5f, 0.022f, rgb(31, 15, 3));
    put(kModelLockRingA, a.model);
    put(kModelLockRingB, b.model);
  }
  for (int k = 0; k < 4; ++k) {
    // Flashes and smoke: a soft grey-white star, turning a little each frame.
    put(kModelFlareFirst + k, starModel(0.12f, 0.08f, 7, 0.45f * k, rgb(27 - 2 * k, 26 - 2 * k, 24 - 2 * k), rgb(31, 31, 28)));
  }
}

}  // namespace content::lorvantis
