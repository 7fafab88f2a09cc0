#include "content/lorvantis/training_models.h"

#include "content/lorvantis/object_data.h"
#include "content/lorvantis/shapes.h"

namespace content::lorvantis {

using shapes::rgb;
using shapes::V;

// Lists 0-3: the long range (targets out to 60 units), the near green range, the near
// blue range and the long range with distance marks (targets at 50).
const float kTrainingRangeDepth[kTrainingRanges] = {64.0f, 10.0f, 10.0f, 54.0f};

namespace {

constexpr uint16_t kBoth = shapes::kFlat | shapes::kBothSides;
// How much smaller than life the V.S. screen's figures are built: they stand 3.3 units
// before the narrow training camera.
constexpr float kFigureScale = 0.55f;

// A box on eight shared corners, its faces seen from both sides: a figure is many small
// boxes and a model holds at most 500 vertices.
void box(Model& m, V lo, V hi, uint16_t colour) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i < 8; ++i) {
    m.vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  }
  const struct {
    int corner[4];
    float normal[3];
  } faces[6] = {{{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 4, 6, 2}, {-1, 0, 0}},
                {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 6, 7, 3}, {0, 1, 0}}};
  for (const auto& f : faces) {
    Polygon p;
    for (int k = 0; k < 4; ++k) p.corners[k] = static_cast<uint16_t>(base + f.corner[k]);
    p.normal = {f.normal[0], f.normal[1], f.normal[2]};
    p.control = kBoth;
    p.colour = colour;
    m.polygons.push_back(p);
  }
}

// A figure standing along +z (feet at -0.26, cap at 0.28 before the scale), facing +x, its shoulders
// across y: the V.S. screen turns it upright and toward the other shooter.
Model figure(uint16_t uniform, uint16_t trim, int stripes, bool cap) {
  Model m;
  const uint16_t skin = rgb(27, 20, 15), boots = rgb(3, 3, 4), trousers = rgb(4, 5, 9), gold = rgb(30, 25, 6);
  // Boots and legs.
  box(m, {-0.035f, -0.065f, -0.26f}, {0.035f, -0.01f, -0.22f}, boots);
  box(m, {-0.035f, 0.01f, -0.26f}, {0.035f, 0.065f, -0.22f}, boots);
  box(m, {-0.03f, -0.06f, -0.22f}, {0.03f, -0.01f, -0.02f}, trousers);
  box(m, {-0.03f, 0.01f, -0.22f}, {0.03f, 0.06f, -0.02f}, trousers);
  // Belt, coat and arms.
  box(m, {-0.04f, -0.075f, -0.03f}, {0.04f, 0.075f, 0.0f}, rgb(2, 2, 2));
  box(m, {-0.04f, -0.075f, 0.0f}, {0.04f, 0.075f, 0.15f}, uniform);
  box(m, {-0.03f, -0.11f, -0.05f}, {0.03f, -0.077f, 0.145f}, uniform);
  box(m, {-0.03f, 0.077f, -0.05f}, {0.03f, 0.11f, 0.145f}, uniform);
  box(m, {-0.025f, -0.105f, -0.085f}, {0.025f, -0.08f, -0.05f}, skin);
  box(m, {-0.025f, 0.08f, -0.085f}, {0.025f, 0.105f, -0.05f}, skin);
  // The badge on the chest and the rank's stripes on the shoulders.
  box(m, {0.04f, -0.045f, 0.08f}, {0.046f, -0.015f, 0.115f}, gold);
  for (int s = 0; s < stripes; ++s) {
    const float z = 0.135f - 0.025f * static_cast<float>(s);
    box(m, {-0.035f, -0.114f, z - 0.012f}, {0.035f, -0.074f, z}, trim);
    box(m, {-0.035f, 0.074f, z - 0.012f}, {0.035f, 0.114f, z}, trim);
  }
  // Neck, head and the cap (or bare hair).
  box(m, {-0.015f, -0.02f, 0.15f}, {0.015f, 0.02f, 0.17f}, skin);
  box(m, {-0.04f, -0.04f, 0.17f}, {0.04f, 0.04f, 0.245f}, skin);
  box(m, {0.04f, -0.025f, 0.21f}, {0.042f, -0.01f, 0.22f}, rgb(2, 2, 2));  // the eyes
  box(m, {0.04f, 0.01f, 0.21f}, {0.042f, 0.025f, 0.22f}, rgb(2, 2, 2));
  if (cap) {
    box(m, {-0.045f, -0.045f, 0.24f}, {0.045f, 0.045f, 0.28f}, trim);
    box(m, {0.045f, -0.04f, 0.24f}, {0.075f, 0.04f, 0.25f}, trim);  // the peak
    box(m, {0.045f, -0.01f, 0.255f}, {0.049f, 0.01f, 0.27f}, gold);
  } else {
    box(m, {-0.045f, -0.045f, 0.235f}, {0.035f, 0.045f, 0.26f}, rgb(6, 4, 2));
  }
  for (Vertex& v : m.vertices) v = {v.x * kFigureScale, v.y * kFigureScale, v.z * kFigureScale};
  return m;
}

// An upright panel along z at x, from z0 to z1, seen from both sides.
void sidePanel(Model& m, float x, float z0, float z1, float y0, float y1, uint16_t colour) {
  shapes::quad(m, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {x, y0, z0}, {x > 0 ? -1.0f : 1.0f, 0, 0}, colour, kBoth);
}

// A shooting range in world units: the course's camera stands at (0, 1.7, -15) and looks
// down +z at the targets (x -2.2 to 2.2, y 0.7 to 2.4). Flat panels only, so that the
// whole range stays within the vertices one model may have.
Model range(int list) {
  Model m;
  const float back = kTrainingRangeDepth[list];
  static const uint16_t kWall[kTrainingRanges] = {rgb(12, 12, 13), rgb(8, 13, 9), rgb(8, 10, 15), rgb(13, 11, 9)};
  static const uint16_t kStripe[kTrainingRanges] = {rgb(28, 16, 3), rgb(26, 26, 8), rgb(28, 28, 30), rgb(28, 8, 6)};
  const uint16_t wall = kWall[list], stripe = kStripe[list];
  const uint16_t floorA = rgb(6, 6, 7), floorB = rgb(8, 8, 9), line = rgb(26, 26, 24), beam = rgb(4, 4, 5);
  // The back wall with a band of colour, the stop butt under the targets.
  shapes::panel(m, -6.0f, 0.0f, 6.0f, 5.0f, back, wall);
  shapes::panel(m, -6.0f, 3.3f, 6.0f, 3.6f, back - 0.05f, stripe);
  shapes::panel(m, -6.0f, 0.0f, 6.0f, 0.35f, back - 1.0f, rgb(9, 7, 4));
  // The floor in strips (drawn far to near), lane lines between the target columns.
  const float step = (back + 6.0f) / 8.0f;
  for (int k = 0; k < 8; ++k) {
    const float z1 = back - step * static_cast<float>(k), z0 = z1 - step;
    shapes::floorPanel(m, -6.0f, z0, 6.0f, z1, 0.0f, (k & 1) ? floorA : floorB);
  }
  for (float x : {-1.6f, -0.5f, 0.5f, 1.6f}) shapes::floorPanel(m, x - 0.03f, -6.0f, x + 0.03f, back - 1.0f, 0.01f, line);
  // The side walls with their bands and, overhead, the baffles across the range with
  // their lamps.
  for (float side : {-1.0f, 1.0f}) {
    sidePanel(m, side * 6.0f, -6.0f, back, 0.0f, 5.0f, wall);
    sidePanel(m, side * 5.95f, -6.0f, back, 3.3f, 3.6f, stripe);
  }
  for (int k = 1; k <= 6; ++k) {
    const float z = back - (back + 4.0f) * static_cast<float>(k) / 7.0f;
    shapes::panel(m, -6.0f, 4.4f, 6.0f, 5.0f, z, beam);
    for (float x : {-3.5f, 3.5f}) shapes::panel(m, x - 0.5f, 4.25f, x + 0.5f, 4.4f, z - 0.05f, rgb(31, 30, 24));
  }
  // The long ranges carry distance boards along the left wall.
  if (list == 0 || list == 3) {
    for (float z = 10.0f; z < back - 2.0f; z += 10.0f) {
      sidePanel(m, -5.9f, z - 0.8f, z + 0.8f, 1.6f, 2.4f, stripe);
      sidePanel(m, -5.85f, z - 0.5f, z + 0.5f, 1.8f, 2.2f, rgb(2, 2, 2));
    }
  }
  return m;
}

}  // namespace

std::vector<Model> trainingModels() {
  // Title index -> uniform, trim, stripes, cap: the ladder's six ranks over the police
  // officer, then the two shooters' own figures (player 1 red, player 2 blue).
  const struct {
    uint16_t uniform, trim;
    int stripes;
    bool cap;
  } looks[kTrainingFigures] = {
      {rgb(4, 7, 16), rgb(3, 4, 10), 0, true},    // POLICE
      {rgb(6, 9, 18), rgb(26, 26, 26), 1, true},  // PIB
      {rgb(6, 12, 10), rgb(26, 26, 26), 2, true}, // DWEN
      {rgb(12, 10, 6), rgb(30, 25, 6), 2, true},  // HALVO
      {rgb(10, 4, 4), rgb(30, 25, 6), 3, false},  // GORM
      {rgb(8, 8, 8), rgb(30, 25, 6), 3, true},    // VARK
      {rgb(3, 3, 3), rgb(30, 25, 6), 4, true},    // BOSS
      {0, 0, 0, false},                           // no figure
      {rgb(22, 5, 4), rgb(30, 25, 6), 0, false},  // player 1
      {rgb(4, 8, 24), rgb(30, 25, 6), 0, false},  // player 2
  };
  std::vector<Model> models;
  for (int i = 0; i < kTrainingFigures; ++i) {
    models.push_back(i == 7 ? Model{} : figure(looks[i].uniform, looks[i].trim, looks[i].stripes, looks[i].cap));
  }
  models.push_back(Model{});  // unused
  for (int list = 0; list < kTrainingRanges; ++list) models.push_back(range(list));
  return models;
}

std::vector<Model> trainingSetModels() {
  // The course's targets are stage objects: their models sit at the object numbers, the
  // same in every set.
  std::vector<Model> set = objectSetModels(0);
  const std::vector<Model> own = trainingModels();
  if (set.size() < own.size()) set.resize(own.size());
  for (size_t i = 0; i < own.size(); ++i) set[i] = own[i];
  return set;
}

}  // namespace content::lorvantis
