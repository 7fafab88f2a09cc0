#include "content/lorvantis/object_data.h"

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/object_models23.h"
#include "content/lorvantis/shapes.h"
#include "content/lorvantis/stage_data.h"
#include "content/lorvantis/stage_textures.h"

namespace content::lorvantis {

namespace {

using shapes::rgb;
using shapes::V;

constexpr uint32_t kSetFirst = 375;
constexpr uint32_t kSetEnd = kCityModelFirst;  // exclusive

// --- The model library ------------------------------------------------------------------------
// Object models are numbered from kObjectModelFirst in the order they are added; the
// numbers the effects and the bosses take (763, the flyer of the first stage) are
// skipped.
struct Library {
  std::map<uint32_t, Model> models;
  uint32_t next = kObjectModelFirst;
  uint16_t add(Model m) {
    while (next == kFlyerModelStage1 || models.count(next)) ++next;
    models[next] = std::move(m);
    return static_cast<uint16_t>(next++);
  }
  void put(uint32_t number, Model m) { models[number] = std::move(m); }
};

Model boxAt(V lo, V hi, uint16_t colour) { return shapes::boxModel(lo, hi, colour); }

Model shadowModel(float r) {
  Model m;
  shapes::floorPanel(m, -r, -r, r, r, 0.01f, rgb(2, 2, 3));
  return m;
}

Model ringModel() {
  Model m;
  shapes::ring(m, 0.8f, 1.0f, 0.02f, 12, rgb(31, 22, 6));
  return m;
}

Model fireballModel() {
  Model m;
  shapes::prismY(m, {0, 0, 0}, 0.7f, 1.2f, 8, rgb(31, 16, 2), rgb(31, 28, 8));
  return m;
}

Model fragmentModel(uint16_t colour) { return boxAt({-0.12f, -0.04f, -0.1f}, {0.12f, 0.04f, 0.1f}, colour); }

// A drum: eight-sided prism with a rim.
Model drumModel(float r, float h, uint16_t body, uint16_t cap) {
  Model m;
  shapes::prismY(m, {0, 0, 0}, r, h, 8, body, cap);
  shapes::prismY(m, {0, h * 0.45f, 0}, r * 1.04f, h * 0.08f, 8, cap, cap);
  return m;
}

Model wreckModel(float r, uint16_t colour) {
  Model m;
  shapes::prismY(m, {0, 0, 0}, r, 0.18f, 6, colour, rgb(4, 4, 4));
  return m;
}

Model carBody(uint16_t colour, float length) {
  Model m;
  const float l = length / 2;
  shapes::box(m, {-0.85f, 0.25f, -l}, {0.85f, 0.8f, l}, colour);
  shapes::box(m, {-0.75f, 0.8f, -l * 0.45f}, {0.75f, 1.3f, l * 0.5f}, rgb(6, 8, 12));
  wearTexture(m, 6, 4, kGlassTexture);  // the cabin's windows mirror the sky
  shapes::panel(m, -0.6f, 0.35f, -0.35f, 0.5f, -l - 0.01f, rgb(31, 31, 20));
  shapes::panel(m, 0.35f, 0.35f, 0.6f, 0.5f, -l - 0.01f, rgb(31, 31, 20));
  return m;
}

Model wheelModel() {
  Model m;
  shapes::prismX(m, {0, 0, 0}, 0.3f, -0.12f, 0.12f, 8, rgb(3, 3, 3));
  return m;
}

Model doorModel(float w, float h, uint16_t colour) {
  Model m;
  shapes::box(m, {0, 0, -0.03f}, {w, h, 0.03f}, colour);
  shapes::box(m, {w * 0.8f, h * 0.45f, -0.06f}, {w * 0.88f, h * 0.5f, 0.06f}, rgb(25, 22, 8));
  return m;
}

Model windowModel(float w, float h, bool broken, uint16_t glass = kGlassTexture) {
  Model m;
  const float hw = w / 2;
  shapes::box(m, {-hw, 0, -0.02f}, {hw, 0.06f, 0.02f}, rgb(10, 8, 6));
  shapes::box(m, {-hw, h - 0.06f, -0.02f}, {hw, h, 0.02f}, rgb(10, 8, 6));
  shapes::box(m, {-hw, 0, -0.02f}, {-hw + 0.06f, h, 0.02f}, rgb(10, 8, 6));
  shapes::box(m, {hw - 0.06f, 0, -0.02f}, {hw, h, 0.02f}, rgb(10, 8, 6));
  const size_t frame = m.polygons.size();
  if (!broken) {
    shapes::panel(m, -hw + 0.06f, 0.06f, hw - 0.06f, h - 0.06f, 0, rgb(14, 20, 26));
  } else {
    shapes::panel(m, -hw + 0.06f, 0.06f, -hw + w * 0.3f, h * 0.35f, 0, rgb(14, 20, 26));
    shapes::panel(m, hw - w * 0.25f, h * 0.6f, hw - 0.06f, h - 0.06f, 0, rgb(14, 20, 26));
  }
  wearTexture(m, frame, m.polygons.size() - frame, glass);  // the panes mirror the sky
  return m;
}

Model signModel() {
  Model m;
  shapes::box(m, {-0.02f, -0.25f, -0.02f}, {0.02f, 0, 0.02f}, rgb(8, 8, 8));
  shapes::box(m, {-0.7f, -0.85f, -0.05f}, {0.7f, -0.25f, 0.05f}, rgb(28, 6, 6));
  shapes::panel(m, -0.55f, -0.7f, 0.55f, -0.4f, -0.06f, rgb(31, 28, 10));
  return m;
}

Model helicopterBody() {
  Model m;
  shapes::box(m, {-0.9f, 0.4f, -1.6f}, {0.9f, 1.7f, 1.4f}, rgb(8, 12, 8));
  shapes::box(m, {-0.7f, 1.0f, -1.9f}, {0.7f, 1.6f, -1.6f}, rgb(10, 16, 24));
  shapes::box(m, {-0.2f, 1.0f, 1.4f}, {0.2f, 1.4f, 4.2f}, rgb(8, 12, 8));
  shapes::box(m, {-1.0f, 0.0f, -1.2f}, {-0.9f, 0.1f, 1.2f}, rgb(4, 4, 4));
  shapes::box(m, {0.9f, 0.0f, -1.2f}, {1.0f, 0.1f, 1.2f}, rgb(4, 4, 4));
  return m;
}

Model rotorModel(float r) {
  Model m;
  shapes::box(m, {-r, -0.03f, -0.12f}, {r, 0.03f, 0.12f}, rgb(5, 5, 5));
  shapes::box(m, {-0.12f, -0.03f, -r}, {0.12f, 0.03f, r}, rgb(5, 5, 5));
  return m;
}

Model targetFace(int face) {
  Model m;
  // A round target face on a board; face 0 (the penalty face) a civilian in blue.
  const uint16_t ring = face == 0 ? rgb(6, 10, 28) : rgb(28, 4, 4);
  shapes::box(m, {-0.4f, 0, -0.02f}, {0.4f, 1.0f, 0.02f}, rgb(26, 24, 20));
  shapes::panel(m, -0.3f, 0.2f, 0.3f, 0.8f, -0.03f, ring);
  shapes::panel(m, -0.12f, 0.38f, 0.12f, 0.62f, -0.04f, face == 0 ? rgb(28, 24, 18) : rgb(31, 31, 31));
  const float d = 0.05f * static_cast<float>(face);
  shapes::panel(m, -0.05f + d - 0.2f, 0.05f, 0.05f + d - 0.2f, 0.15f, -0.03f, rgb(4, 4, 4));
  return m;
}

// --- Descriptors --------------------------------------------------------------------------------
struct Kind {
  std::vector<uint16_t> models;
  std::vector<std::array<float, 3>> offsets;
  std::vector<std::array<int16_t, 3>> angles;
  std::vector<ObjectHitSphere> spheres;
  std::vector<ObjectHitBox> boxes;
};

struct Storage {
  Library lib;
  std::vector<std::array<float, 3>> offsets[kObjectDescriptors];
  std::vector<std::array<int16_t, 3>> angles[kObjectDescriptors];
  std::vector<uint16_t> models[kObjectDescriptors];
  std::vector<ObjectHitSphere> spheres[kObjectDescriptors];
  std::vector<ObjectHitBox> boxes[kObjectDescriptors];
  StageObjectDescriptor descriptors[kObjectDescriptors];
  std::vector<int32_t> positions[kObjectStages];
  std::deque<std::vector<StageObjectPlacement>> placementLists;
  std::vector<const StageObjectPlacement*> lists[kObjectStages];
  ObjectTables tables;
  ClimaxArt climax;
  std::vector<uint16_t> poolNumbers;  // the model numbers of the second and third stages' pool
};

ObjectHitSphere sphere(uint8_t part, float x, float y, float z, float r) {
  ObjectHitSphere s{};
  s.part = part;
  s.x = x, s.y = y, s.z = z, s.radius = r;
  return s;
}
ObjectHitBox hitBox(uint8_t part, float x, float y, float z, float w, float h, int16_t ax = 0, int16_t ay = 0) {
  ObjectHitBox b{};
  b.part = part;
  b.x = x, b.y = y, b.z = z, b.width = w, b.height = h, b.angleX = ax, b.angleY = ay;
  return b;
}

void setKind(Storage& s, int n, Kind k) {
  s.models[n] = std::move(k.models);
  s.models[n].push_back(kObjectModelEnd);
  s.offsets[n] = std::move(k.offsets);
  s.offsets[n].push_back({-1.0f, 0, 0});
  s.angles[n] = std::move(k.angles);
  s.angles[n].push_back({-1, 0, 0});
  s.spheres[n] = std::move(k.spheres);
  s.boxes[n] = std::move(k.boxes);
  const bool hasSpheres = !s.spheres[n].empty(), hasBoxes = !s.boxes[n].empty();
  if (hasSpheres) s.spheres[n].push_back(sphere(kObjectListEnd, 0, 0, 0, 0));
  if (hasBoxes) s.boxes[n].push_back(hitBox(kObjectListEnd, 0, 0, 0, 0, 0));
  StageObjectDescriptor& d = s.descriptors[n];
  d.models = s.models[n].data();
  d.offsets = reinterpret_cast<const float(*)[3]>(s.offsets[n].data());
  d.angles = reinterpret_cast<const int16_t(*)[3]>(s.angles[n].data());
  d.spheres = hasSpheres ? s.spheres[n].data() : nullptr;
  d.boxes = hasBoxes ? s.boxes[n].data() : nullptr;
}

// The models every explosive shares.
struct Shared {
  uint16_t shadow, bigShadow, fireball, ring, ringRising, fragment, crateFragment, empty;
};

// An explosive: intact, shadow, wreck, four fragments, then the fireball (pair) and
// the ring.
Kind explosive(const Shared& sh, uint16_t intact, uint16_t wreck, bool pair, float radius, float height) {
  Kind k;
  k.models = {intact, sh.shadow, wreck, sh.fragment, sh.fragment, sh.fragment, sh.fragment};
  if (pair) {
    k.models.push_back(sh.fireball);
    k.models.push_back(sh.fireball);
    k.models.push_back(sh.ringRising);
  } else {
    k.models.push_back(sh.fireball);
    k.models.push_back(sh.ring);
  }
  for (size_t i = 3; i < 7; ++i) k.offsets.resize(k.models.size());
  for (size_t i = 3; i < 7; ++i) k.offsets[i] = {0, height * 0.5f, 0};
  k.spheres = {sphere(0, 0, height * 0.5f, 0, radius)};
  return k;
}

void buildDescriptors(Storage& s) {
  Library& L = s.lib;
  Shared sh{};
  sh.shadow = L.add(shadowModel(0.45f));
  sh.bigShadow = L.add(shadowModel(1.2f));
  sh.fireball = L.add(fireballModel());
  sh.ring = L.add(ringModel());
  {
    Model m;
    shapes::ring(m, 0.5f, 1.0f, 0.0f, 12, rgb(31, 20, 4));
    sh.ringRising = L.add(m);
  }
  sh.fragment = L.add(fragmentModel(rgb(20, 4, 4)));
  sh.crateFragment = L.add(fragmentModel(rgb(18, 12, 6)));
  sh.empty = L.add(Model{});

  // Explosives: barrel, gas bottle (the pair variant), harbour barrel, gas tank.
  const uint16_t barrel = L.add(drumModel(0.3f, 0.9f, rgb(24, 4, 3), rgb(16, 3, 2)));
  const uint16_t barrelWreck = L.add(wreckModel(0.32f, rgb(8, 3, 2)));
  setKind(s, 0, explosive(sh, barrel, barrelWreck, false, 0.4f, 0.9f));
  const uint16_t bottle = L.add(drumModel(0.2f, 1.2f, rgb(26, 26, 8), rgb(12, 12, 12)));
  setKind(s, 1, explosive(sh, bottle, barrelWreck, true, 0.35f, 1.2f));
  const uint16_t harbourBarrel = L.add(drumModel(0.3f, 0.9f, rgb(6, 14, 24), rgb(4, 8, 16)));
  setKind(s, 3, explosive(sh, harbourBarrel, barrelWreck, false, 0.4f, 0.9f));
  const uint16_t tank = L.add(drumModel(0.55f, 1.6f, rgb(26, 26, 26), rgb(20, 4, 4)));
  const uint16_t tankWreck = L.add(wreckModel(0.6f, rgb(8, 8, 8)));
  setKind(s, 4, explosive(sh, tank, tankWreck, false, 0.7f, 1.6f));

  // The can or box that hops: the prop and its shadow.
  {
    Kind k;
    Model can;
    shapes::prismY(can, {0, 0, 0}, 0.12f, 0.3f, 6, rgb(8, 22, 8), rgb(20, 20, 20));
    k.models = {L.add(can), L.add(shadowModel(0.15f))};
    k.spheres = {sphere(0, 0, 0.15f, 0, 0.2f)};
    setKind(s, 2, k);
  }
  // Crates: intact, shadow, wreck, five boards. The sphere on the wreck part (not
  // live while the crate stands) is the reach of an enemy's touch.
  {
    Kind k;
    Model crate;
    shapes::box(crate, {-0.4f, 0, -0.4f}, {0.4f, 0.8f, 0.4f}, rgb(20, 13, 6));
    shapes::panel(crate, -0.35f, 0.35f, 0.35f, 0.45f, -0.41f, rgb(12, 8, 3));
    const uint16_t wreck = L.add(boxAt({-0.42f, 0, -0.42f}, {0.42f, 0.12f, 0.42f}, rgb(12, 8, 3)));
    k.models = {L.add(crate), sh.shadow, wreck};
    for (int i = 0; i < 5; ++i) k.models.push_back(sh.crateFragment);
    k.offsets.resize(k.models.size());
    for (size_t i = 3; i < k.models.size(); ++i) k.offsets[i] = {0, 0.4f, 0};
    k.spheres = {sphere(0, 0, 0.4f, 0, 0.45f), sphere(2, 0, 0.4f, 0, 150.0f)};
    setKind(s, 5, k);
    // A dumpster, the same family.
    Model bin;
    shapes::box(bin, {-0.8f, 0, -0.5f}, {0.8f, 1.0f, 0.5f}, rgb(4, 14, 6));
    k.models[0] = L.add(bin);
    k.spheres = {sphere(0, 0, 0.5f, 0, 0.6f), sphere(2, 0, 0.5f, 0, 160.0f)};
    setKind(s, 6, k);
  }
  // The box on the roof of the passing car.
  {
    Kind k;
    k.models = {L.add(boxAt({-0.5f, 0, -0.6f}, {0.5f, 0.35f, 0.6f}, rgb(18, 18, 4)))};
    k.offsets = {{0, 1.3f, 0}};
    k.spheres = {sphere(0, 0, 0.2f, 0, 0.45f)};
    setKind(s, 7, k);
  }
  // Cars: body and wheels (8), body with two doors (9, 28).
  const uint16_t wheel = L.add(wheelModel());
  {
    Kind k;
    k.models = {L.add(carBody(rgb(6, 10, 22), 3.8f)), wheel, sh.empty, wheel, wheel};
    k.offsets = {{0, 0, 0}, {-0.85f, 0.3f, -1.2f}, {0, 0, 0}, {0.85f, 0.3f, -1.2f}, {0.85f, 0.3f, 1.2f}};
    k.spheres = {sphere(0, 0, 0.8f, -0.9f, 0.9f), sphere(0, 0, 0.8f, 0.9f, 0.9f)};
    setKind(s, 8, k);
    const uint16_t door = L.add(doorModel(1.0f, 0.55f, rgb(20, 20, 22)));
    k.models = {L.add(carBody(rgb(20, 20, 22), 3.6f)), door, door};
    k.offsets = {{0, 0, 0}, {-0.86f, 0.25f, -0.6f}, {0.86f, 0.25f, -0.6f}};
    k.angles = {{0, 0, 0}, {0, 0x4000, 0}, {0, 0x4000, 0}};
    k.spheres.clear();
    k.boxes = {hitBox(0, 0, 0.2f, -1.85f, 1.7f, 1.1f)};
    setKind(s, 9, k);
    k.models[0] = L.add(carBody(rgb(24, 22, 4), 3.6f));
    setKind(s, 28, k);
  }
  // The shutter that slides, the door that swings, the windows.
  {
    Kind k;
    Model shutter;
    shapes::box(shutter, {-1.2f, 0, -0.04f}, {1.2f, 2.4f, 0.04f}, rgb(14, 14, 16));
    for (int i = 1; i < 8; ++i) {
      const float y = 0.3f * static_cast<float>(i);
      shapes::panel(shutter, -1.2f, y, 1.2f, y + 0.04f, -0.05f, rgb(8, 8, 10));
    }
    k.models = {L.add(shutter)};
    k.boxes = {hitBox(0, 0, 0, 0, 2.4f, 2.4f)};
    setKind(s, 10, k);
    k.models = {L.add(doorModel(1.0f, 2.1f, rgb(16, 8, 4)))};
    k.boxes = {hitBox(0, 0.5f, 0, 0, 1.0f, 2.1f)};
    setKind(s, 11, k);
    k.models = {L.add(windowModel(1.2f, 1.0f, false))};
    k.boxes = {hitBox(0, 0, 0, 0, 1.2f, 1.0f)};
    setKind(s, 12, k);
    k.models = {L.add(windowModel(1.2f, 1.0f, false, kShopGlassTexture))};  // the third stage's shop glass
    setKind(s, 13, k);
    k.models = {L.add(windowModel(1.2f, 1.0f, true))};
    k.boxes.clear();
    setKind(s, 14, k);
    // The attract's window and its broken form.
    k.models = {L.add(windowModel(1.4f, 1.2f, false))};
    k.boxes = {hitBox(0, 0, 0, 0, 1.4f, 1.2f)};
    setKind(s, 86, k);
    k.models = {L.add(windowModel(1.4f, 1.2f, true))};
    k.boxes.clear();
    setKind(s, 87, k);
  }
  // The truck the explosion throws.
  {
    Kind k;
    Model truck;
    shapes::box(truck, {-1.1f, 0.3f, -1.2f}, {1.1f, 1.9f, 3.0f}, rgb(22, 22, 20));
    shapes::box(truck, {-1.0f, 0.3f, -2.6f}, {1.0f, 1.6f, -1.2f}, rgb(20, 6, 4));
    shapes::box(truck, {-0.9f, 1.0f, -2.65f}, {0.9f, 1.5f, -2.6f}, rgb(8, 12, 18));
    k.models = {L.add(truck)};
    k.boxes = {hitBox(0, 0, 0.3f, -2.7f, 2.0f, 1.6f)};
    setKind(s, 15, k);
  }
  // Car pieces (kinds 17-19) and their damaged forms (96-98): a side mirror, a light
  // and a bumper; damaged pieces are darker and bent.
  {
    const uint16_t pieces[3] = {L.add(boxAt({-0.12f, -0.08f, -0.04f}, {0.12f, 0.08f, 0.04f}, rgb(20, 20, 22))),
                                L.add(boxAt({-0.15f, -0.08f, -0.03f}, {0.15f, 0.08f, 0.03f}, rgb(31, 31, 20))),
                                L.add(boxAt({-0.8f, -0.1f, -0.06f}, {0.8f, 0.1f, 0.06f}, rgb(12, 12, 12)))};
    const uint16_t damaged[3] = {L.add(boxAt({-0.12f, -0.1f, -0.04f}, {0.1f, 0.05f, 0.04f}, rgb(10, 10, 11))),
                                 L.add(boxAt({-0.15f, -0.08f, -0.03f}, {0.1f, 0.05f, 0.03f}, rgb(14, 14, 8))),
                                 L.add(boxAt({-0.8f, -0.16f, -0.06f}, {0.7f, 0.06f, 0.06f}, rgb(6, 6, 6)))};
    const std::array<float, 3> at[3] = {{0.749f, 1.27f, 0.0f}, {0.6f, 0.45f, -1.81f}, {0, 0.3f, -1.86f}};
    for (int i = 0; i < 3; ++i) {
      Kind k;
      k.models = {pieces[i]};
      k.offsets = {at[i]};
      k.boxes = {hitBox(0, 0, -0.1f, -0.05f, i == 2 ? 1.6f : 0.3f, 0.25f)};
      setKind(s, 17 + i, k);
      k.models = {damaged[i]};
      setKind(s, kDamagedDescriptorFirst + i, k);
    }
  }
  // Props of the first stage's last stretch: a sliding board (23), the turning gate
  // (24), a large bin (25), the lowering platform (26), the escape helicopter (27).
  {
    Kind k;
    k.models = {L.add(boxAt({-1.0f, 0, -0.1f}, {1.0f, 1.2f, 0.1f}, rgb(16, 14, 10)))};
    k.boxes = {hitBox(0, 0, 0, -0.11f, 2.0f, 1.2f)};
    setKind(s, 23, k);
    k.models = {L.add(boxAt({0, 0, -0.05f}, {3.0f, 1.8f, 0.05f}, rgb(12, 12, 14)))};
    k.boxes = {hitBox(0, 1.5f, 0, -0.06f, 3.0f, 1.8f)};
    setKind(s, 24, k);
    k.models = {L.add(boxAt({-0.9f, 0, -0.6f}, {0.9f, 1.2f, 0.6f}, rgb(6, 12, 18)))};
    k.boxes.clear();
    setKind(s, 25, k);
    Model platform;
    shapes::box(platform, {-2.0f, -0.15f, -2.0f}, {2.0f, 0.0f, 2.0f}, rgb(14, 14, 12));
    shapes::box(platform, {-2.0f, 0.0f, -2.0f}, {-1.9f, 1.0f, 2.0f}, rgb(24, 20, 4));
    shapes::box(platform, {1.9f, 0.0f, -2.0f}, {2.0f, 1.0f, 2.0f}, rgb(24, 20, 4));
    k.models = {L.add(platform)};
    k.boxes = {hitBox(0, 0, -0.15f, -2.0f, 4.0f, 0.15f)};
    setKind(s, 26, k);
    Kind h;
    const uint16_t rotor = L.add(rotorModel(3.2f));
    const uint16_t tailRotor = L.add(rotorModel(0.6f));
    const uint16_t skid = L.add(boxAt({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, rgb(4, 4, 4)));
    h.models = {L.add(helicopterBody()), rotor, tailRotor, skid, skid};
    h.offsets = {{0, 0, 0}, {0, 1.8f, 0}, {0.25f, 1.2f, 4.0f}, {-0.95f, 0.05f, 0}, {0.95f, 0.05f, 0}};
    h.angles = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0x4000}};
    h.spheres = {sphere(0, 0, 1.0f, -0.3f, 1.2f), sphere(0, 0, 1.2f, 2.8f, 0.5f)};
    setKind(s, 27, h);
  }
  // The hanging sign.
  {
    Kind k;
    k.models = {L.add(signModel())};
    k.boxes = {hitBox(0, 0, -0.85f, -0.06f, 1.4f, 0.6f)};
    setKind(s, 83, k);
  }
  // Training targets: eight faces (0 the penalty face) and a back on part 9.
  {
    std::vector<uint16_t> faces;
    for (int f = 0; f < 8; ++f) faces.push_back(L.add(targetFace(f)));
    const uint16_t back = L.add(boxAt({-0.4f, 0, 0.02f}, {0.4f, 1.0f, 0.04f}, rgb(10, 10, 10)));
    Kind k;
    k.models = faces;
    k.models.push_back(sh.empty);
    k.models.push_back(back);
    for (int p = 0; p < 8; ++p) k.boxes.push_back(hitBox(static_cast<uint8_t>(p), 0, 0, -0.05f, 0.8f, 1.0f));
    for (int n = 88; n <= 93; ++n) setKind(s, n, k);
  }
  // The invisible kind (sound triggers, texture scrolls).
  {
    Kind k;
    k.models = {sh.empty};
    setKind(s, 94, k);
  }
  // The second and third stages' kinds, the damaged pieces and the fan's frames, and
  // the climax's models behind them.
  climaxModels();
  const StageKinds& later = stage23Kinds();
  s.poolNumbers.clear();
  for (const Model& m : later.pool) s.poolNumbers.push_back(L.add(m));
  for (const KindParts& kp : later.kinds) {
    if (s.descriptors[kp.number].models) continue;
    Kind k;
    for (int part : kp.parts) k.models.push_back(s.poolNumbers[static_cast<size_t>(part)]);
    k.offsets = kp.offsets;
    k.angles = kp.angles;
    k.spheres = kp.spheres;
    k.boxes = kp.boxes;
    setKind(s, kp.number, k);
  }
  // Every other kind: a plain prop with a sphere, so that a placement of it shows
  // and can be shot.
  const uint16_t prop = L.add(boxAt({-0.4f, 0, -0.4f}, {0.4f, 0.8f, 0.4f}, rgb(16, 16, 18)));
  for (int n = 0; n < kObjectDescriptors; ++n) {
    if (s.descriptors[n].models) continue;
    if (n == kObjectKinds || n == kObjectDescriptors - 1) {
      Kind k;
      setKind(s, n, k);  // the empty entries
      continue;
    }
    Kind k;
    k.models = {n >= kFanDescriptorFirst ? L.add(boxAt({-0.05f, -0.6f, -0.05f}, {0.05f, 0.6f, 0.05f}, rgb(10, 10, 10)))
                                         : prop};
    k.spheres = {sphere(0, 0, 0.4f, 0, 0.45f)};
    setKind(s, n, k);
  }
}

// --- Placements ---------------------------------------------------------------------------------
StageObjectPlacement put(uint8_t kind, uint8_t behaviour, float x, float y, float z, int16_t heading = 0,
                         uint8_t hitPoints = 1, uint8_t flags = 0, uint8_t parent = 255, int16_t angleX = 0) {
  StageObjectPlacement p{};
  p.kind = kind;
  p.parent = parent;
  p.hitPoints = hitPoints;
  p.placementFlags = flags;
  p.position[0] = x, p.position[1] = y, p.position[2] = z;
  p.angles[0] = angleX;
  p.angles[1] = heading;
  p.behaviour = behaviour;
  return p;
}

// A point beside the path of a stage: `key` keyframes along, `side` to the right of
// the direction of travel there, at height y; the heading faces back along the path.
struct Along {
  const std::vector<CameraKey>& path;
  float x, z;
  int16_t heading;
  float ground;  // the height of the street (or roof) under the key
  Along(const std::vector<CameraKey>& p, int key, float side) : path(p) {
    const CameraKey& k = p[static_cast<size_t>(key < 0 ? 0 : (key >= static_cast<int>(p.size()) ? p.size() - 1 : key))];
    ground = groundUnder(k);
    const double a = k.yaw * 6.283185307179586 / 65536.0;
    x = k.x + side * static_cast<float>(std::cos(a));
    z = k.z - side * static_cast<float>(std::sin(a));
    heading = k.yaw;
  }
};

// A point seen from the camera at keyframe `key`: `depth` ahead along its heading and
// `side` to the right of it (as Along counts sides).
struct Ahead {
  float x, z;
  int16_t heading;
  Ahead(const std::vector<CameraKey>& p, int key, float depth, float side) {
    const Along a(p, key, side);
    const double yaw = a.heading * 6.283185307179586 / 65536.0;
    x = a.x + depth * static_cast<float>(std::sin(yaw));
    z = a.z + depth * static_cast<float>(std::cos(yaw));
    heading = a.heading;
  }
};

struct SetBuilder {
  Storage& s;
  int stage;
  const std::vector<CameraKey>& path;
  std::vector<StageObjectPlacement> current;
  void begin() { current.clear(); }
  void at(uint8_t kind, uint8_t behaviour, int key, float side, float y = 0, uint8_t hp = 1, uint8_t flags = 0,
          uint8_t parent = 255, int16_t turn = 0) {
    const Along a(path, key, side);
    current.push_back(
        put(kind, behaviour, a.x, a.ground + y, a.z, static_cast<int16_t>(a.heading + turn), hp, flags, parent));
  }
  void end(int32_t position) {
    current.push_back(put(kPlacementEnd, 0, 0, 0, 0));
    s.placementLists.push_back(current);
    s.positions[stage].push_back(position);
    s.lists[stage].push_back(s.placementLists.back().data());
    current.clear();
  }
};

void firstStage(Storage& s, const std::vector<CameraKey>& path) {
  SetBuilder b{s, 0, path, {}};
  // At the start: the street with its shop front, windows, a car that drives off.
  b.begin();
  b.at(94, 7, 0, 0, 0, 1, 0);                         // 0 the sky scroll
  b.at(10, 47, 235, 1.2f, 0, 1, kPlaceNoVerticalTest); // 1 the shutter
  b.at(11, 48, 118, 3.6f, 0, 1, 4, 255, 0x2000);      // 2 the door with an item
  b.at(12, 49, 70, 3.8f, 1.584f);                     // 3 the window that breaks by itself
  b.at(12, 50, 140, -3.8f, 1.584f);                   // 4 a window
  b.at(28, 78, 190, 15.0f, 0, 1, 0, 255, -0x4000);    // 5 the car that drives off
  b.at(17, 11, 190, 15.0f, 0, 2, 0, 5);               // 6 its mirror
  b.at(0, 24, 160, -2.8f);                            // 7 barrels
  b.at(0, 24, 215, 2.9f);
  b.at(2, 30, 100, -2.2f);                            // 9 cans
  b.at(2, 30, 130, 2.4f);
  b.at(2, 30, 205, -2.6f);
  b.end(0);
  // The parked car and the crates.
  b.begin();
  b.at(9, 79, 300, 3.0f, 0, 1, kPlaceAlwaysRun);
  b.at(5, 82, 330, -2.6f, 0, 2);
  b.at(5, 84, 370, 2.7f);
  b.at(5, 84, 410, -2.8f);
  b.at(0, 24, 390, 3.0f);
  b.at(2, 30, 350, -2.0f);
  b.at(2, 30, 430, 2.2f);
  b.end(250);
  // The crossing: a car drives past with a box on its roof; crates blow up.
  b.begin();
  b.current.push_back(put(8, 75, -40.0f, 0, 92.0f, 0x4000, 1, kPlaceAlwaysRun));  // 0 the passing car
  b.at(7, 90, 600, 0, 0, 1, kPlaceAlwaysRun, 0);                                 // 1 its load
  b.at(25, 62, 520, 3.4f);
  b.at(5, 82, 540, -2.8f, 0, 2, 2);
  b.at(5, 83, 560, 3.0f);
  b.at(5, 83, 580, -3.0f);
  b.at(5, 83, 620, 3.2f);
  b.at(2, 30, 500, -2.2f);
  b.end(466);
  // The side street: the 20-hit barrel that throws the truck (slot 10).
  b.begin();
  b.at(15, 4, 880, 4.5f, 0, 1, kPlaceAlwaysRun, 255, 0x4000);
  b.at(0, 24, 770, -2.8f);
  b.at(0, 24, 800, 2.9f);
  b.at(4, 24, 840, -3.4f, 0, 2);
  b.at(2, 30, 760, 2.1f);
  b.at(2, 30, 790, -2.0f);
  b.at(2, 30, 820, 2.3f);
  b.at(5, 84, 850, 3.0f);
  b.at(5, 82, 860, -3.0f, 0, 2);
  b.at(2, 30, 900, -2.1f);
  b.at(0, 27, 870, 3.6f, 0, 20);  // 10
  b.end(730);
  // The alley: the hanging sign, a board sliding away, blinking cans, the sound trigger.
  b.begin();
  b.at(83, 18, 1000, -2.6f, 3.2f);
  b.at(23, 21, 1040, 1.5f, 0, 1, kPlaceAlwaysRun);
  b.at(2, 33, 1080, -1.8f);
  b.at(2, 33, 1100, 1.9f);
  b.at(94, 74, 936, 0, 0, 1, kPlaceAlwaysRun);
  b.at(5, 87, 1120, 2.6f);
  b.end(936);
  // The roof: the gate, the parked car, the lowering platform (slot 2), the helicopter.
  b.begin();
  const float* gorm = gormPlatformPoint();
  const Along end(path, static_cast<int>(path.size()) - 1, 0);
  const float fx = (gorm[0] - end.x) / 12.0f, fz = (gorm[2] - end.z) / 12.0f;  // the last heading
  auto past = [&](float ahead, float side) {
    return std::array<float, 2>{end.x + fx * ahead + fz * side, end.z + fz * ahead - fx * side};
  };
  const auto gate = past(8.0f, -4.5f), car = past(6.0f, 4.0f), heli = past(17.0f, 2.0f);
  b.current.push_back(put(24, 22, gate[0], 0, gate[1], end.heading, 1, kPlaceAlwaysRun));
  b.current.push_back(put(8, 76, car[0], 0, car[1], static_cast<int16_t>(end.heading + 0x4000), 1, kPlaceAlwaysRun));
  b.current.push_back(put(26, 3, gorm[0], gorm[1], gorm[2], end.heading, 1, kPlaceAlwaysRun));  // 2, GORM rides it
  b.current.push_back(put(27, 54, heli[0], 0.2f, heli[1], static_cast<int16_t>(end.heading + 0x8000)));
  b.end(1270);
  s.positions[0].push_back(-1);
}

// The second stage: the gas tank that fells a pylon, the gate, the tram, the lift and
// the boat and the jeep that carry enemies, the car the blast throws with its pieces,
// the double door, and the cans, barrels and crates between them.
void secondStage(Storage& s, const std::vector<CameraKey>& path) {
  SetBuilder b{s, 1, path, {}};
  const int16_t across = 0x4000;
  // The start: the gas tank (slot 1) and the pylon it fells (slot 2), the gate, the
  // tram crossing ahead, a parked car with its pieces.
  b.begin();
  b.at(94, 6, 0, 0);                                           // 0 places a frame and goes
  // The gas tank and the pylon stand where the camera's stop at 100 sees them and its
  // ride to the stop at 175 passes them, while scenery list 2 is shown: the felled
  // pylon's pieces are records of the lists 0 and 2 (addSecondStageProps).
  b.at(4, 93, 140, 2.6f, 0, 4);                                // 1 the gas tank
  b.at(61, 91, 160, 6.0f, 0, 1, 0, 255, across);               // 2 the pylon
  b.at(63, 19, 90, 2.5f, 0, 1, kPlaceAlwaysRun);               // 3 the sliding gate
  b.at(64, 55, 300, 8.0f, 6.0f, 1, kPlaceAlwaysRun);           // 4 the distant helicopter
  b.at(8, 79, 200, -2.8f, 0, 1, kPlaceAlwaysRun, 255, across); // 5 a parked car
  b.at(65, 12, 200, -2.8f, 0, 2, 0, 5);                        // 6-8 its pieces
  b.at(67, 12, 200, -2.8f, 0, 2, 0, 5);
  b.at(69, 12, 200, -2.8f, 0, 2, 0, 5);
  {
    const Along t(path, 230, -4.0f);                           // 9 the tram
    b.current.push_back(put(62, 68, t.x, 0, t.z, static_cast<int16_t>(t.heading + across), 1, kPlaceAlwaysRun));
  }
  b.at(2, 30, 60, -2.3f);
  b.at(2, 30, 140, 2.5f);
  b.at(0, 24, 200, -3.0f);
  b.at(5, 84, 240, 3.2f);
  b.end(0);
  // The lift, the second pylon (slot 2) over two barrels (slots 6 and 7), the trigger
  // (slot 4) with its spare wheel (slot 5).
  b.begin();
  b.at(94, 0, 268, 0, 0, 1, kPlaceAlwaysRun);                  // 0 the animated texture
  {
    // 1 the lift: it carries its rider down and toward the camera standing at 470.
    const RiderSeat& r = kLiftSeat;
    const Ahead l(path, r.stop, r.ahead, r.side);
    b.current.push_back(put(r.kind, 34, l.x, r.y, l.z, l.heading, 1, kPlaceAlwaysRun));
  }
  b.at(61, 92, 745, 7.0f, 0, 1, 0, 255, across);               // 2 the second pylon
  b.at(5, 86, 330, -3.0f);                                     // 3 a crate
  b.at(71, 20, 400, 2.4f, 0, 1, kPlaceAlwaysRun);              // 4 the trigger
  b.at(73, 73, 400, 2.4f, 0, 2, kPlaceAlwaysRun, 4);           // 5 its spare wheel
  b.at(0, 24, 748, 4.5f);                                      // 6, 7 the barrels under the pylon
  b.at(0, 24, 752, 5.2f);
  b.at(2, 30, 300, 2.2f);
  b.at(2, 30, 560, -2.4f);
  b.at(5, 84, 620, 3.0f);
  b.at(0, 24, 860, -3.2f);
  b.end(268);
  b.begin();
  b.at(0, 24, 960, 3.0f);
  b.at(0, 24, 980, -3.2f);
  b.at(2, 30, 1000, 2.2f);
  b.at(5, 84, 1020, -2.8f);
  b.end(933);
  // The boat with its gunner and its canopy, cans that come with the skirmish, a crate
  // with an item.
  b.begin();
  {
    // 0 the boat: it shuttles away from the camera standing at 1270 and back; 1 its
    // canopy.
    const RiderSeat& r = kGunnerBoatSeat;
    const Ahead boat(path, r.stop, r.ahead, r.side);
    b.current.push_back(put(r.kind, 35, boat.x, r.y, boat.z, boat.heading, 1, kPlaceAlwaysRun));
    b.current.push_back(put(75, 36, boat.x, r.y, boat.z, boat.heading, 2, kPlaceAlwaysRun, 0));
  }
  b.at(2, 95, 1180, 2.2f);
  b.at(2, 95, 1230, -2.2f);
  b.at(2, 95, 1300, 2.4f);
  b.at(5, 96, 1390, 3.0f, 0, 2, 3);
  b.at(0, 24, 1120, 3.3f);
  b.end(1040);
  // The jeep chase: the jeep (slot 0), its spare wheel (slot 1), cans it hides and
  // shows (slots 2-7).
  b.begin();
  {
    // The jeep waits parked across the street ahead of the stop at 1540 and sets off
    // when the camera stands there with its gunner aboard.
    const RiderSeat& r = kJeepSeat;
    const Ahead jeep(path, r.stop, r.ahead, r.side);
    const int16_t h = static_cast<int16_t>(jeep.heading + across);
    b.current.push_back(put(r.kind, 70, jeep.x, r.y, jeep.z, h, 1, kPlaceAlwaysRun));
    b.current.push_back(put(73, 72, jeep.x, r.y, jeep.z, h, 2, kPlaceAlwaysRun, 0));
  }
  for (int i = 0; i < 6; ++i) b.at(2, 30, 1450 + 40 * i, i % 2 ? 2.3f : -2.3f);
  b.end(1420);
  b.begin();
  b.at(0, 24, 1735, 3.0f);
  b.at(5, 84, 1750, -3.0f);
  b.end(1719);
  // The car the blast throws (slot 0) and its pieces, the blast-only tank (slot 10)
  // beside a barrel that sets it off, a big tank that takes many hits.
  b.begin();
  b.at(76, 8, 1800, 4.0f, 0, 1, kPlaceAlwaysRun, 255, across);
  for (uint8_t k = 65; k <= 70; ++k) b.at(k, 14, 1800, 4.0f, 0, 2, kPlaceAlwaysRun, 0);
  b.at(2, 30, 1780, -2.2f);
  b.at(2, 30, 1820, -2.5f);
  b.at(2, 30, 1840, 2.4f);
  b.at(4, 26, 1806, 6.0f, 0, 7);                              // 10
  b.at(4, 27, 1850, -4.0f, 0, 127);
  b.at(0, 24, 1803, 5.0f);
  b.end(1764);
  // The double door, the barrier arm, the cans of the last yard.
  b.begin();
  b.at(78, 58, 2140, 0, 0, 1, 0);
  b.at(77, 23, 1930, -3.0f, 0, 1, kPlaceAlwaysRun);
  b.at(2, 31, 2125, 2.0f);
  b.at(2, 31, 2130, -2.0f);
  b.at(2, 31, 2135, 2.4f);
  b.at(2, 94, 1950, 2.2f, 0, 1, kPlaceAlwaysRun);
  b.at(2, 94, 2000, -2.2f, 0, 1, kPlaceAlwaysRun);
  b.at(0, 24, 1990, 3.0f);
  b.end(1873);
  s.positions[1].push_back(-1);
}

// The third stage: the harbour with its swerving boat, buoys and barrels, the wall that
// bursts and the cart, the building's doors, signs, targets, fans and lift, cans and
// bottles worth points; then the climax on the street at the last stop, and the boss
// scene's one object behind the last set.
void thirdStage(Storage& s, const std::vector<CameraKey>& path) {
  SetBuilder b{s, 2, path, {}};
  auto cansAndBottles = [&](int from, int to) {
    const int span = to - from;
    b.at(40, 59, from + span / 5, -2.2f, 1.0f);
    b.at(41, 81, from + (2 * span) / 5, 2.4f, 1.0f);
    b.at(40, 59, from + (3 * span) / 5, 2.1f);
    b.at(41, 81, from + (4 * span) / 5, -2.5f, 1.0f);
  };
  b.begin();
  b.at(94, 41, 0, 0, 0, 1, kPlaceAlwaysRun);
  b.at(94, 43, 0, 0);
  b.at(94, 43, 0, 0);
  b.at(13, 51, 110, 3.6f, 1.3f);
  b.at(13, 51, 160, -3.6f, 1.3f);
  cansAndBottles(40, 300);
  b.end(0);
  b.begin();
  b.at(94, 42, 319, 0, 0, 1, kPlaceAlwaysRun);
  b.at(0, 24, 350, 3.0f);
  b.at(40, 59, 380, -2.2f, 1.0f);
  b.end(319);
  // The harbour: the boat (slot 0) with its pieces, the barrels it signals, buoys,
  // crates that go at course 580, a barrel and a pair of gas bottles.
  b.begin();
  b.at(32, 5, 600, -9.0f, 0, 1, kPlaceAlwaysRun, 255, 0x4000);
  for (uint8_t k : {48, 50, 51, 52, 53}) b.at(k, 10, 600, -9.0f, 0, 2, kPlaceAlwaysRun, 0);
  b.at(3, 28, 640, -5.5f, 0, 1, kPlaceAlwaysRun);             // 6-8
  b.at(3, 28, 645, -4.5f, 0, 1, kPlaceAlwaysRun);
  b.at(3, 28, 650, -5.2f, 0, 1, kPlaceAlwaysRun);
  b.at(6, 89, 470, 4.0f);
  b.at(6, 89, 520, -4.0f);
  b.at(5, 88, 500, 3.0f);
  b.at(5, 88, 540, -3.0f);
  b.at(3, 25, 560, 3.4f);
  b.at(1, 29, 590, 3.0f);
  b.end(407);
  b.begin();
  b.at(30, 44, 700, -2.6f);
  b.at(3, 25, 730, 3.0f);
  b.at(3, 25, 760, -3.2f);
  b.at(1, 29, 790, 3.3f);
  b.at(6, 62, 810, -3.6f);
  b.at(5, 85, 840, 2.9f);
  b.at(5, 85, 880, -2.9f);
  b.end(643);
  b.begin();
  cansAndBottles(921, 1227);
  b.at(0, 24, 1100, 3.2f);
  b.end(921);
  b.begin();
  cansAndBottles(1227, 1412);
  b.end(1227);
  // The cart (slot 0) with its load, the wall that bursts.
  b.begin();
  b.at(33, 80, 1447, -4.0f, 0, 1, kPlaceAlwaysRun, 255, 0x4000);
  b.at(34, 77, 1447, -4.0f, 0, 1, kPlaceAlwaysRun, 0);
  b.at(35, 57, 1452, 4.5f, 0, 1, 0, 255, -0x4000);
  b.end(1412);
  // The yard with the conveyor: the belt (slot 5) rolls while the camera rides toward it
  // (the animated texture of slot 0), carrying a can (slot 6).
  b.begin();
  b.at(94, 40, 1554, 0, 0, 1, kPlaceAlwaysRun);
  cansAndBottles(1554, 1800);
  b.at(kConveyorKind, 62, kConveyorKey, kConveyorSide);
  b.at(40, 59, kConveyorKey, kConveyorSide, kConveyorTop);
  b.end(1554);
  b.begin();
  cansAndBottles(1800, 1921);
  b.end(1800);
  b.begin();
  b.at(38, 60, 1945, 3.2f, 0, 1, kPlaceAlwaysRun, 255, 0x4000);
  b.at(37, 61, 1945, -3.2f, 0, 1, kPlaceAlwaysRun, 255, -0x4000);
  b.end(1921);
  for (const auto& [from, to] : {std::pair{1931, 2004}, std::pair{2004, 2082}, std::pair{2082, 2104}}) {
    b.begin();
    b.at(41, 81, from + (to - from) / 3, 2.3f, 1.0f);
    b.at(40, 59, from + (2 * (to - from)) / 3, -2.3f, 1.0f);
    b.end(from);
  }
  b.begin();
  b.at(5, 82, 2110, 3.0f, 0, 2);
  b.end(2104);
  // The office: four hanging signs, the door that opens and shuts, two targets that
  // drop an item.
  b.begin();
  for (int i = 0; i < 4; ++i) b.at(43, 15, 2160 + 35 * i, i % 2 ? 2.6f : -2.6f, 3.2f);
  b.at(39, 16, 2330, 3.8f, 0, 1, 0, 255, 0x4000);
  b.at(42, 46, 2200, 3.0f, 1.2f);
  b.at(42, 46, 2260, -3.0f, 1.2f);
  b.end(2114);
  // The stairs and the lift: the stair door, the blinking light, the lift's doors, the
  // fans, the turning panel.
  b.begin();
  b.at(39, 17, 2430, -3.8f, 0, 1, 0, 255, -0x4000);
  b.at(55, 37, 2580, 1.6f, 2.8f);
  b.at(56, 38, 2585, 0);
  for (int i = 0; i < 4; ++i) b.at(44, 64, 2545 + 6 * i, i % 2 ? 3.0f : -3.0f, 2.4f);
  b.at(45, 71, 2520, 2.8f);
  b.end(2404);
  // The climax: the car (slot 0) under its structure, SKAR's body (slot 1), the roof
  // that showers rubble, the light panel (slot 4) with the beacon on it, the prop the
  // course moves on to, the sliding doors (slot 7), the lift counter, bottles.
  b.begin();
  const ClimaxArt& a = s.climax;
  float p[3];
  climaxPoint(a.roof, 0, 87.75f, 51.5f, p);
  b.current.push_back(put(58, 9, p[0], p[1], p[2], a.roof.yaw, 60, kPlaceAlwaysRun));
  climaxPoint(a.sky, 0, 89.5f, a.skyDepth, p);
  b.current.push_back(put(59, 56, p[0], p[1], p[2], a.sky.yaw, 1, kPlaceAlwaysRun));
  climaxPoint(a.roof, 0, 90.3f, 51.5f, p);
  b.current.push_back(put(46, 1, p[0], p[1], p[2], a.roof.yaw, 1, kPlaceAlwaysRun));
  climaxPoint(a.sky, 2.0f, 89.5f - 1.9f, a.skyDepth + 1.0f, p);  // where SKAR rises
  b.current.push_back(put(47, 2, p[0], p[1], p[2], a.sky.yaw, 1, kPlaceAlwaysRun));
  b.at(57, 45, 2990, 3.6f);                                             // 4
  b.current.push_back(put(79, 69, 0, 2.2f, 0, 0, 1, kPlaceAlwaysRun, 4)); // 5 the beacon, on slot 4
  climaxPoint(a.sky, -4.0f, 89.5f - 1.9f, 8.0f, p);
  b.current.push_back(put(84, 63, p[0], p[1], p[2], a.sky.yaw));         // 6
  climaxPoint(a.sky, 0, 89.5f - 1.9f, 6.0f, p);
  b.current.push_back(put(54, 67, p[0], p[1], p[2], a.sky.yaw, 1, kPlaceAlwaysRun));  // 7
  b.at(56, 39, 2700, -2.6f, 0, 1, kPlaceAlwaysRun);
  b.at(41, 81, 2650, 2.4f, 1.0f);
  b.at(41, 81, 2760, -2.4f, 1.0f);
  b.at(41, 81, 2880, 2.4f, 1.0f);
  b.end(2623);
  s.positions[2].push_back(-1);
  // The boss scene's one object: SKAR's crash above the tower.
  b.begin();
  b.current.push_back(put(59, 53, 0, 90.0f, 18.0f));
  b.current.push_back(put(kPlacementEnd, 0, 0, 0, 0));
  s.placementLists.push_back(b.current);
  s.lists[2].push_back(s.placementLists.back().data());
}

// Nine training targets of one kind in three columns and three rows at depth z (the
// pop-up targets, kind 90, stand up: X angle 0x4000).
std::vector<StageObjectPlacement> trainingGrid(uint8_t kind, uint8_t entry, float z) {
  std::vector<StageObjectPlacement> l;
  for (float y : {0.7f, 1.4f, 2.1f}) {
    for (float x : {1.0f, 0.0f, -1.0f}) {
      l.push_back(put(kind, entry, x, y, z, kind == 90 ? 0 : static_cast<int16_t>(0xC000), 1, 0, 255,
                      kind == 90 ? 0x4000 : 0));
    }
  }
  return l;
}

void attractAndTraining(Storage& s, const std::vector<CameraKey>& path) {
  // The attract demo rides the first stage's street.
  SetBuilder b{s, 3, path, {}};
  b.begin();
  b.at(86, 52, 150, 3.8f, 1.5f);
  b.at(86, 62, 260, -3.8f, 1.5f);
  b.at(2, 30, 120, -2.2f);
  b.at(2, 30, 180, 2.3f);
  b.at(2, 30, 230, -2.4f);
  b.at(2, 30, 300, 2.1f);
  b.end(0);
  s.positions[3].push_back(-1);
  s.positions[4] = s.positions[3];
  s.lists[4] = s.lists[3];
  // The training: nine lists created by the training steps.
  const int16_t up = 0x4000;
  const auto grid = trainingGrid;
  std::vector<std::vector<StageObjectPlacement>> lists;
  lists.push_back(grid(90, 66, 5.0f));
  lists.push_back(grid(88, 66, 6.0f));
  lists.push_back(grid(89, 66, 7.0f));
  lists.push_back(grid(91, 66, 6.0f));
  {
    std::vector<StageObjectPlacement> l;
    for (float y : {0.8f, 1.6f, 2.4f}) l.push_back(put(90, 32, -2.2f, y, 8.0f, 0, 1, 0, 255, up));
    for (float y : {1.0f, 2.0f}) l.push_back(put(92, 32, 2.2f, y, 60.0f, 0, 1, 0, 255, up));
    lists.push_back(l);
  }
  {
    std::vector<StageObjectPlacement> l;
    for (float x : {-2.0f, 0.0f, 2.0f}) l.push_back(put(91, 32, x, 1.2f, 7.0f, 0x4000, 1, 0, 255, up));
    lists.push_back(l);
  }
  {
    // Top and bottom rows of pop-up targets, four sliding targets in the middle row.
    std::vector<StageObjectPlacement> l;
    for (float y : {0.7f, 2.1f}) {
      for (float x : {1.0f, 0.0f, -1.0f}) l.push_back(put(90, 66, x, y, 5.0f, 0, 1, 0, 255, up));
    }
    l.push_back(put(91, 32, -2.2f, 1.4f, 5.0f, 0x4000, 1, 0, 255, up));
    l.push_back(put(91, 32, 2.2f, 1.4f, 5.0f, 0x4000, 1, 0, 255, up));
    l.push_back(put(90, 32, -2.2f, 1.4f, 5.0f, 0, 1, 0, 255, up));
    l.push_back(put(90, 32, 2.2f, 1.4f, 5.0f, 0, 1, 0, 255, up));
    lists.push_back(l);
  }
  {
    std::vector<StageObjectPlacement> l;
    for (float x : {-1.6f, -0.8f, 0.0f, 0.8f, 1.6f}) l.push_back(put(93, 65, x, 1.0f, 50.0f));
    lists.push_back(l);
  }
  lists.push_back(grid(90, 66, 4.0f));
  for (auto& l : lists) {
    l.push_back(put(kPlacementEnd, 0, 0, 0, 0));
    s.placementLists.push_back(l);
    s.lists[5].push_back(s.placementLists.back().data());
  }
  s.positions[5] = {-1};
}

// The third stage's last stop, where BOSS and SKAR are fought.
constexpr int kClimaxStop = 3078;
// How far ahead of that stop the car comes up onto the street.
constexpr float kCarAhead = 14.0f;

void climax(Storage& s) {
  ClimaxArt& a = s.climax;
  const ClimaxModels& cm = climaxModels();
  auto n = [&](int part) { return s.poolNumbers[static_cast<size_t>(part)]; };
  for (int i = 0; i < 10; ++i) a.carParts[i] = n(cm.carParts[i]);
  a.carBrokenTurret = n(cm.carBrokenTurret);
  a.carDamagedGun[0] = a.carDamagedGun[1] = n(cm.carDamagedGun);
  a.carBrokenGun[0] = a.carBrokenGun[1] = n(cm.carBrokenGun);
  a.carHeavyHull = n(cm.carHeavyHull);
  for (int i = 0; i < 10; ++i) {
    a.carWreck[i] = i == 0 ? n(cm.carWreckHull) : (i == 1 ? a.carBrokenTurret : (i < 4 ? a.carBrokenGun[0] : a.carParts[i]));
  }
  // Five weapon pods along each gun arm.
  for (int w = 0; w < kCarWeapons; ++w) {
    a.carWeapons[w] = n(cm.carWeapon);
    a.carWeaponPart[w] = static_cast<uint8_t>(w < 5 ? 2 : 3);
    a.carWeaponOffsets[w][0] = w < 5 ? -0.22f : 0.22f;
    a.carWeaponOffsets[w][1] = 0.05f * static_cast<float>(w % 5 % 2);
    a.carWeaponOffsets[w][2] = -0.2f + 0.12f * static_cast<float>(w % 5);
  }
  for (int i = 0; i < 4; ++i) a.aimSight[i] = n(cm.aimSight[i]);
  static const uint8_t kCommands[] = {22, 17, 10, 13, static_cast<uint8_t>(-3), 12, 17, 18, 17, 11, 14, 1, 12, 17,
                                      11, 14, 3, 12, 17, 18, 10, 13, 0, 12, 17, 10, 13, static_cast<uint8_t>(-2), 12,
                                      17, 11, 14, 2, 12, 17, 18, 17, 10, 13, 255};
  a.carCommands = kCommands;
  a.carCommandCount = static_cast<int>(sizeof kCommands);
  static const CarSpark kSparks[] = {{7, 0, 0.3f}, {11, 2, 0.3f}, {15, -2, 0.3f}, {19, -2, 0.3f},
                                     {22, 2, 0.3f}, {31, 0, 0.3f}, {-1.0f, 0, 0}};
  a.carSparks = kSparks;
  static const int16_t kSkar[] = {
      4, 4, 1, 86, -101, 30, 2, 3, 1, -83, -101, 40, 1, -83, -63, 20, 4, 4, 1, 0, -82, 20, 2, 4, 1, 86, -63, 30,
      1, 0, -63, 30, 3, 0, -101, 20, 4, 4, 4, 1, -83, -63, 30, 1, -246, -213, 80, 8, 178, -245, 1, 0, -82, 70, 2, 4,
      1, 86, -63, 28, 5, -90, -63, 30, 4, 1, 83, -101, 40, 1, -69, -101, 40, 4, 4, 1, 86, -63, 28, 2, 4, 1, -69, 30,
      60, 8, -246, -82, 1, 249, -82, 100, 8, -1, -245, 1, 0, -82, 70, 4, 4, 1, -87, -101, 20, 3, 86, -63, 30, 4, 1,
      -83, -63, 40, 5, 249, -82, 100, 4, 1, 0, -82, 80, 2, 4, 1, -246, -82, 80, 8, -246, -213, 1, 0, -82, 80, 2, 4, -1};
  a.skarScript = kSkar;
  a.skarScriptWords = static_cast<int>(sizeof kSkar / sizeof kSkar[0]);
  // The nose, the tail, the left and right stubs and the top, in the body's frame.
  const float points[5][3] = {{0, 0.1f, -2.2f}, {0, 0.2f, 3.6f}, {-1.5f, -0.2f, 0}, {1.5f, -0.2f, 0}, {0, 0.6f, 0}};
  for (int i = 0; i < 5; ++i) {
    for (int c = 0; c < 3; ++c) a.skarBurstPoints[i][c] = points[i][c];
  }
  for (int i = 0; i < 4; ++i) a.skarLaunchers[i] = n(cm.skarLaunchers[i]);
  // The structure over the ramp: two rows of twelve blocks.
  for (int i = 0; i < kStructurePieces; ++i) {
    a.pieceOffsets[i][0] = -2.75f + 0.5f * static_cast<float>(i % 12);
    a.pieceOffsets[i][1] = i < 12 ? -0.5f : 0.5f;
  }
  for (int i = 0; i < 8; ++i) {
    a.pieceVelocities[i][0] = 0.02f * static_cast<float>(i - 4);
    a.pieceVelocities[i][1] = 0.1f + 0.01f * static_cast<float>(i);
    a.pieceVelocities[i][2] = -0.03f * static_cast<float>((i % 3) + 1);
    a.pieceSpins[i][0] = static_cast<int16_t>(700 * (i - 4));
    a.pieceSpins[i][1] = static_cast<int16_t>(300 * i);
    a.pieceSpins[i][2] = static_cast<int16_t>(200 * (3 - i));
  }
  a.structureBase = n(cm.structureBase);
  for (int i = 0; i < kStructurePieceModels; ++i) a.structurePieces[i] = n(cm.structurePieces[i]);
  a.panelTexture = kLightPanelTexture;
  a.beaconTexture = kBeaconTexture;
  for (int i = 0; i < 6; ++i) a.bossSceneBackdrop[i] = n(cm.backdrop[i]);
  const float puffs[3][3] = {{-0.8f, 0.4f, -1.2f}, {0.3f, 0.6f, 0.4f}, {0.6f, 0.2f, 2.4f}};
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) a.crashPuffPoints[i][c] = puffs[i][c];
  }
  // The frames: the camera stands at the last stop of the third stage's path, on the
  // roof, looking at SKAR's screen plane. The roof height 90.3 of the climax's numbers
  // is the roof the path rides on, its car line, 51.5 along the frame, comes kCarAhead
  // ahead of the camera; SKAR's screen is the camera's own view (its eye height 89.5 at
  // the camera's eye), its points skyDepth ahead (the plane of Sob_ScreenToWorld).
  const std::vector<CameraKey> path = stagePath(2);
  const CameraKey& key = path[static_cast<size_t>(kClimaxStop)];
  const double yaw = key.yaw * 6.283185307179586 / 65536.0;
  const float fx = static_cast<float>(std::sin(yaw)), fz = static_cast<float>(std::cos(yaw));
  a.roof.yaw = a.sky.yaw = key.yaw;
  a.skyDepth = kSkarPlaneDistance;
  a.sky.origin[0] = key.x;
  a.sky.origin[1] = key.y - 89.5f;
  a.sky.origin[2] = key.z;
  a.roof.origin[0] = key.x + fx * (kCarAhead - 51.5f);
  a.roof.origin[1] = groundUnder(key) - 90.3f;
  a.roof.origin[2] = key.z + fz * (kCarAhead - 51.5f);
}

void addFixedModels(Library& L) {
  // The rubble chunks, the splash frames, the piece GORM swings, the first stage's flyer.
  for (uint32_t i = 0; i < 5; ++i) {
    const float r = 0.15f + 0.05f * static_cast<float>(i);
    L.put(kRubbleModelFirst + i, boxAt({-r, -r * 0.6f, -r}, {r, r * 0.6f, r}, rgb(14, 13, 12)));
  }
  for (uint32_t i = 0; i < 7; ++i) {
    if (kSplashModelFirst + i == kPathObjectModel) continue;
    Model m;
    shapes::ring(m, 0.2f + 0.15f * static_cast<float>(i), 0.35f + 0.15f * static_cast<float>(i), 0, 10,
                 rgb(18, 24, 31));
    L.put(kSplashModelFirst + i, m);
  }
  L.put(kPathObjectModel, boxAt({-0.6f, -0.1f, -0.3f}, {0.6f, 0.1f, 0.3f}, rgb(18, 10, 4)));
  Model flyer;
  shapes::box(flyer, {-0.15f, -0.05f, -0.2f}, {0.15f, 0.05f, 0.2f}, rgb(22, 22, 24));
  shapes::box(flyer, {-0.5f, 0.05f, -0.03f}, {0.5f, 0.07f, 0.03f}, rgb(8, 8, 8));
  L.put(kFlyerModelStage1, flyer);
}

Storage& storage() {
  static Storage* s = [] {
    auto* st = new Storage();
    buildDescriptors(*st);
    climax(*st);
    addFixedModels(st->lib);
    firstStage(*st, stagePath(0));
    secondStage(*st, stagePath(1));
    thirdStage(*st, stagePath(2));
    attractAndTraining(*st, stagePath(0));
    st->tables.descriptors = st->descriptors;
    for (int i = 0; i < kObjectStages; ++i) {
      st->tables.stages[i].positions = st->positions[i].data();
      st->tables.stages[i].lists = st->lists[i].data();
      st->tables.stages[i].listCount = static_cast<int>(st->lists[i].size());
    }
    return st;
  }();
  return *s;
}

}  // namespace

const ObjectTables& defaultObjectTables() { return storage().tables; }

void addSecondStageProps(City& city) {
  const StageObjectPlacement* gate = nullptr;
  const StageObjectPlacement* pylon = nullptr;
  const StageObjectPlacement* tram = nullptr;
  for (const StageObjectPlacement* p = storage().lists[1][0]; p->kind != kPlacementEnd; ++p) {
    if (p->kind == 63) gate = p;
    if (p->kind == 61) pylon = p;
    if (p->kind == 62) tram = p;
  }
  if (!gate || !pylon || !tram || city.scenery.size() < 7) return;
  constexpr uint8_t kHidden = 0x80;
  const uint16_t steel = rgb(10, 8, 8), post = rgb(9, 9, 10), bars = rgb(14, 14, 16), kerb = rgb(13, 13, 13);
  auto add = [&](Model m, float x, float y, float z) {
    city.models.push_back(std::move(m));
    return SceneryModel{kCityModelBase + static_cast<uint32_t>(city.models.size() - 1), x, y, z, 0, 60};
  };
  auto at = [](SceneryModel m, uint8_t flags) {
    m.flags = flags;
    return m;
  };
  // The felled pylon: its mast lies along the way it falls (its own z axis, turned by
  // its heading), in four pieces, with its two cross arms and its sign near the top.
  const double h = pylon->angles[1] * 6.283185307179586 / 65536.0;
  const float fx = static_cast<float>(std::sin(h)), fz = static_cast<float>(std::cos(h));
  const float px = pylon->position[0], pz = pylon->position[2];
  std::vector<SceneryModel> wreck;
  for (int i = 0; i < 7; ++i) {
    Model m;
    const float along = i < 4 ? 1.1f + 2.2f * static_cast<float>(i) : 7.3f + 0.8f * static_cast<float>(i - 4);
    const float cx = px + fx * along, cz = pz + fz * along;
    if (i < 4) {
      shapes::turnedBox(m, {cx, 0.25f, cz}, {0.5f, 0.25f, 1.1f}, pylon->angles[1], steel);
    } else {
      shapes::turnedBox(m, {cx, 0.15f, cz}, {i == 6 ? 0.5f : 2.0f - 0.5f * static_cast<float>(i - 4), 0.15f, 0.12f},
                        pylon->angles[1], i == 6 ? rgb(28, 4, 4) : steel);
    }
    wreck.push_back(add(std::move(m), cx, 0.3f, cz));
  }
  // The pylon's light at its top, seen from the stretch of list 2 until it falls.
  Model light;
  shapes::box(light, {px - 0.15f, 9.0f, pz - 0.15f}, {px + 0.15f, 9.35f, pz + 0.15f}, rgb(31, 6, 4));
  const SceneryModel lamp = add(std::move(light), px, 9.0f, pz);
  // The gate closed, then slid open: its bars and its posts where the sliding gate ends.
  const float gx = gate->position[0], gz = gate->position[2];
  Model closed;
  shapes::turnedBox(closed, {gx, 1.1f, gz}, {2.4f, 1.1f, 0.06f}, gate->angles[1], bars);
  const SceneryModel shut = add(std::move(closed), gx, 1.1f, gz);
  const float ox = gx - 4.8f, oz = gz - 8.6f;
  std::vector<SceneryModel> open;
  for (int i = 0; i < 6; ++i) {
    Model m;
    const float off = -1.6f + 1.6f * static_cast<float>(i % 3);
    const double g = gate->angles[1] * 6.283185307179586 / 65536.0;
    const float x = ox + off * static_cast<float>(std::cos(g)), z = oz - off * static_cast<float>(std::sin(g));
    if (i < 3) {
      shapes::turnedBox(m, {x, 1.1f, z}, {0.8f, 1.1f, 0.06f}, gate->angles[1], bars);
    } else {
      shapes::box(m, {x - 0.1f, 0, z - 0.1f}, {x + 0.1f, 2.4f, z + 0.1f}, post);
    }
    open.push_back(add(std::move(m), x, 1.1f, z));
  }
  // The kerbs along the tram's track: the tram covers each as it passes (its x from
  // -10.25 to 3.25 past its start, moving 0.3 and -0.230875 a frame), between the
  // thresholds at which it hides and shows it again.
  const float kerbAt[9] = {-8.6f, -7.55f, -6.8f, -5.15f, -4.255f, -3.8f, -3.05f, -1.25f, 0.5f};
  std::vector<SceneryModel> kerbs;
  for (float k : kerbAt) {
    const float d = k + 10.25f;
    const float x = tram->position[0] + d, z = tram->position[2] - d * 0.230875f / 0.3f;
    Model m;
    shapes::box(m, {x - 0.35f, 0, z - 0.35f}, {x + 0.35f, 0.18f, z + 0.35f}, kerb);
    kerbs.push_back(add(std::move(m), x, 0.1f, z));
  }
  auto front = [&](size_t list, std::vector<SceneryModel> records) {
    std::vector<SceneryModel>& models = city.scenery[list].models;
    models.insert(models.begin(), records.begin(), records.end());
  };
  std::vector<SceneryModel> l0, l2, l4, l6;
  for (int i = 0; i < 7; ++i) l0.push_back(at(wreck[static_cast<size_t>(i)], kHidden));
  l0.push_back(shut);
  l0.insert(l0.end(), kerbs.begin(), kerbs.end());
  for (int i = 0; i < 6; ++i) l2.push_back(at(wreck[static_cast<size_t>(i)], kHidden));
  l2.push_back(lamp);
  for (const SceneryModel& m : open) l2.push_back(at(m, kHidden));
  l2.insert(l2.end(), kerbs.begin(), kerbs.end());
  for (int i = 0; i < 6; ++i) l4.push_back(at(wreck[static_cast<size_t>(i)], kHidden));
  for (int i = 0; i < 4; ++i) l6.push_back(at(wreck[static_cast<size_t>(i)], kHidden));
  front(0, l0);
  front(2, l2);
  front(4, l4);
  front(6, l6);
  // The lists that no prop writes show the gate closed just before it opens (list 1)
  // and the kerbs wherever the track is in sight.
  std::vector<SceneryModel> l1 = {shut};
  l1.insert(l1.end(), kerbs.begin(), kerbs.end());
  front(1, l1);
  for (size_t list = 3; list < city.scenery.size(); ++list) {
    if (list == 4 || list == 6) continue;
    if (city.scenery[list].start > 300) break;
    front(list, kerbs);
  }
}

const ObjectTables& nvObjectTables() {
  static const ObjectTables* tables = [] {
    const Storage& s = storage();
    static std::vector<StageObjectPlacement> seventh = trainingGrid(90, 66, 5.0f);
    seventh.push_back(put(kPlacementEnd, 0, 0, 0, 0));
    static std::vector<const StageObjectPlacement*> lists = s.lists[5];
    lists[6] = seventh.data();
    static ObjectTables t = s.tables;
    t.stages[5].lists = lists.data();
    return &t;
  }();
  return *tables;
}

const ObjectTables kObjectTables = defaultObjectTables();
const ObjectTables* g_ObjectTables = &kObjectTables;

// The wall's bursts spread across it, from its right edge to its left, low to high.
const RubbleBurst kWallBursts[kWallBurstCount] = {
    {2.0f, 3.5f, 0.4f, 4.0f, 2},
    {1.8f, 1.5f, 0.5f, 4.0f, 1},
    {1.6f, 1.0f, 0.4f, 4.0f, 3},
    {1.5f, 2.0f, 0.5f, 4.0f, 0},
    {1.4f, 1.77f, 0.4f, 3.8f, 0},
    {1.28f, 3.04f, 0.5f, 5.2f, 3},
    {1.15f, 4.3f, 0.0f, 6.6f, 2},
    {1.03f, 1.67f, 0.1f, 8.0f, 1},
    {0.9f, 2.94f, 0.2f, 4.4f, 0},
    {0.78f, 4.21f, 0.3f, 5.8f, 3},
    {0.66f, 1.57f, 0.4f, 7.2f, 2},
    {0.53f, 2.84f, 0.5f, 3.6f, 1},
    {0.41f, 4.11f, 0.0f, 5.0f, 0},
    {0.28f, 1.48f, 0.1f, 6.4f, 3},
    {0.16f, 2.75f, 0.2f, 7.8f, 2},
    {0.03f, 4.01f, 0.3f, 4.2f, 1},
    {-0.09f, 1.38f, 0.4f, 5.6f, 0},
    {-0.21f, 2.65f, 0.5f, 7.0f, 3},
    {-0.34f, 3.92f, 0.0f, 3.4f, 2},
    {-0.46f, 1.28f, 0.1f, 4.8f, 1},
    {-0.59f, 2.55f, 0.2f, 6.2f, 0},
    {-0.71f, 3.82f, 0.3f, 7.6f, 3},
    {-0.83f, 1.19f, 0.4f, 4.0f, 2},
    {-0.96f, 2.45f, 0.5f, 5.4f, 1},
    {-1.08f, 3.72f, 0.0f, 6.8f, 0},
    {-1.21f, 1.09f, 0.1f, 3.2f, 3},
    {-1.33f, 2.35f, 0.2f, 4.6f, 2},
    {-1.46f, 3.62f, 0.3f, 6.0f, 1},
    {-1.58f, 0.99f, 0.4f, 7.4f, 0},
    {-1.7f, 2.26f, 0.5f, 3.8f, 3},
    {-1.83f, 3.52f, 0.0f, 5.2f, 2},
    {-1.95f, 0.89f, 0.1f, 6.6f, 1},
    {-2.08f, 2.16f, 0.2f, 8.0f, 0},
    {-2.2f, 3.43f, 0.3f, 4.4f, 3},
};
const RubbleBurst kRoofBursts[kWallBurstCount] = {
#define ROW(i) {-0.8f + 0.05f * (i), 0.1f * ((i) % 6), 0.08f * ((i) % 5), 0.9f + 0.04f * ((i) % 6), ((i) + 1) % 4}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),  ROW(10), ROW(11),
    ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21), ROW(22), ROW(23),
    ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30), ROW(31), ROW(32), ROW(33)};
#undef ROW

const ClimaxArt* g_ClimaxArt = &storage().climax;

void climaxPoint(const ClimaxFrame& f, float x, float y, float z, float out[3]) {
  const double a = f.yaw * 6.283185307179586 / 65536.0;
  const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
  out[0] = f.origin[0] + x * c + z * sn;
  out[1] = f.origin[1] + y;
  out[2] = f.origin[2] - x * sn + z * c;
}

void climaxLocal(const ClimaxFrame& f, const float world[3], float* x, float* z) {
  const double a = f.yaw * 6.283185307179586 / 65536.0;
  const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
  const float dx = world[0] - f.origin[0], dz = world[2] - f.origin[2];
  *x = dx * c - dz * sn;
  *z = dx * sn + dz * c;
}

namespace {

// The object models a stage's set needs: those of the kinds its sets place (the first
// stage's set also serves the attract and the training), of the kinds its behaviours
// turn into (broken, damaged, burst, fallen, the fan's frames), and on the third stage
// the climax's and the boss scene's.
std::set<uint32_t> modelsUsedBy(const Storage& st, int stage) {
  std::set<int> kinds = {14, 16, 29, 31, 36, 80, 81, 82, 85, 87};
  for (int d = kDamagedDescriptorFirst; d < kObjectDescriptors; ++d) kinds.insert(d);
  std::vector<int> stages = {stage};
  if (stage == 0) stages.insert(stages.end(), {3, 4, 5});
  for (int s : stages) {
    for (const StageObjectPlacement* list : st.lists[s]) {
      for (int i = 0; list && list[i].kind != kPlacementEnd; ++i) kinds.insert(list[i].kind);
    }
  }
  std::set<uint32_t> used;
  for (int k : kinds) {
    const StageObjectDescriptor& d = st.descriptors[k];
    for (int p = 0; d.models && d.models[p] != kObjectModelEnd; ++p) used.insert(d.models[p]);
  }
  if (stage == 2) {
    const ClimaxArt& a = st.climax;
    auto add = [&](const uint16_t* m, int n) { used.insert(m, m + n); };
    add(a.carParts, 10);
    add(&a.carBrokenTurret, 1);
    add(a.carDamagedGun, 2);
    add(a.carBrokenGun, 2);
    add(&a.carHeavyHull, 1);
    add(a.carWreck, 10);
    add(a.carWeapons, kCarWeapons);
    add(a.aimSight, 4);
    add(a.skarLaunchers, 4);
    add(&a.structureBase, 1);
    add(a.structurePieces, kStructurePieceModels);
    add(a.bossSceneBackdrop, 6);
  }
  return used;
}

}  // namespace

std::vector<Model> objectSetModels(int stage) {
  const Storage& st = storage();
  const std::set<uint32_t> used = modelsUsedBy(st, stage);
  std::vector<Model> out(kSetEnd - kSetFirst);
  for (const auto& [number, model] : st.lib.models) {
    if (number < kSetFirst || number >= kSetEnd) continue;
    // The fixed-number models (the effects', the flyer) are in every set.
    if (number < kObjectModelFirst || number == kFlyerModelStage1 || used.count(number)) out[number - kSetFirst] = model;
  }
  return out;
}

}  // namespace content::lorvantis
