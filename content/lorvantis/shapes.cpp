/*
 * Builds simple solids and flat pieces as quads appended to a caller's model: boxes, prisms along
 * each axis, panels and rings. Each shape works out its corners and hands them to quad, the one
 * place that writes vertices and polygons, so shapes can be added to the same model in any order.
 * Faces are flat: a normal is either given outright, taken from the corner order by faceNormal, or
 * pointed away from a prism's axis. The last two functions wrap a single shape in a fresh model.
 */
#include "content/lorvantis/shapes.h"

#include <cmath>

namespace content::lorvantis::shapes {

namespace {

// One full turn in radians.
constexpr double kTurn = 6.283185307179586;

V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V unit(V a) {
  const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  // A zero-length vector, as from a face whose corners coincide, gives straight up instead of a
  // division by zero.
  return l > 0 ? V{a.x / l, a.y / l, a.z / l} : V{0, 1, 0};
}

// The outward normal of a clockwise face (seen from outside in a left-handed frame).
V faceNormal(V a, V b, V c) { return unit(cross(sub(c, b), sub(a, b))); }

}  // namespace

// Adds four vertices of its own, never sharing them with neighbouring quads. The normal is stored
// as given, so the caller must pass it at unit length and matching the face.
void quad(Model& m, V a, V b, V c, V d, V normal, uint16_t colour, uint16_t control) {
  // Corner numbers are 16 bits wide, so the model may hold at most 65532 vertices before the call;
  // beyond that they would wrap round to earlier vertices.
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (V v : {a, b, c, d}) m.vertices.push_back({v.x, v.y, v.z});
  Polygon p;
  p.corners = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
  p.normal = {normal.x, normal.y, normal.z};
  p.control = control;
  p.colour = colour;
  m.polygons.push_back(p);
}

// lo must be below hi on each axis: the normals are constants and the corner orders are clockwise
// from outside only then.
void box(Model& m, V lo, V hi, uint16_t colour, uint16_t control) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  quad(m, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, {0, 0, -1}, colour, control);
  quad(m, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}, {0, 0, 1}, colour, control);
  quad(m, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {1, 0, 0}, colour, control);
  quad(m, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {-1, 0, 0}, colour, control);
  quad(m, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0}, colour, control);
  quad(m, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, colour, control);
}

// c is the centre and h the half sizes. The angle counts 65536 to a turn, about the Y axis: at
// 16384 the cosine is 0 and the sine 1, so the box's own +z side ends up facing +x.
void turnedBox(Model& m, V c, V h, int32_t angle, uint16_t colour) {
  const double a = angle * kTurn / 65536.0;
  const float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
  auto at = [&](float x, float y, float z) { return V{c.x + x * cs + z * sn, c.y + y, c.z - x * sn + z * cs}; };
  // Corners 0-3 are the bottom and 4-7 the top, each directly above the one numbered four lower;
  // the face lists below depend on this.
  const V p[8] = {at(-h.x, -h.y, -h.z), at(h.x, -h.y, -h.z), at(h.x, -h.y, h.z), at(-h.x, -h.y, h.z),
                  at(-h.x, h.y, -h.z),  at(h.x, h.y, -h.z),  at(h.x, h.y, h.z),  at(-h.x, h.y, h.z)};
  auto face = [&](int a0, int b0, int c0, int d0) {
    quad(m, p[a0], p[b0], p[c0], p[d0], faceNormal(p[a0], p[b0], p[c0]), colour);
  };
  face(4, 5, 1, 0);
  face(6, 7, 3, 2);
  face(5, 6, 2, 1);
  face(7, 4, 0, 3);
  face(4, 7, 6, 5);
  face(0, 1, 2, 3);
}

// r reaches the corners, not the middle of the sides. The first corner lies towards +z and the
// next ones turn towards +x, so with 4 sides the corners sit on the axes and the walls face
// diagonally. Each side costs three quads, one wall and two cap pieces: 8 sides make 24 quads and
// 96 vertices.
void prismY(Model& m, V base, float r, float h, int sides, uint16_t colour, uint16_t capColour) {
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
    const V p0{base.x + r * static_cast<float>(std::sin(a0)), base.y, base.z + r * static_cast<float>(std::cos(a0))};
    const V p1{base.x + r * static_cast<float>(std::sin(a1)), base.y, base.z + r * static_cast<float>(std::cos(a1))};
    const V t0{p0.x, base.y + h, p0.z}, t1{p1.x, base.y + h, p1.z};
    // Starting from t1 keeps the wall clockwise from outside for a positive h, which faceNormal
    // needs to point outward.
    quad(m, t1, t0, p0, p1, faceNormal(t1, t0, p0), colour);
  }
  // The caps as fans of quads (each quad a triangle with a doubled corner).
  const V top{base.x, base.y + h, base.z};
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
    const V p0{base.x + r * static_cast<float>(std::sin(a0)), base.y + h, base.z + r * static_cast<float>(std::cos(a0))};
    const V p1{base.x + r * static_cast<float>(std::sin(a1)), base.y + h, base.z + r * static_cast<float>(std::cos(a1))};
    quad(m, top, p0, p1, p1, {0, 1, 0}, capColour, kFlat | kBothSides);
    const V q0{p0.x, base.y, p0.z}, q1{p1.x, base.y, p1.z};
    quad(m, base, q1, q0, q0, {0, -1, 0}, capColour, kFlat | kBothSides);
  }
}

void prismX(Model& m, V c, float r, float x0, float x1, int sides, uint16_t colour) {
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
    const float y0 = c.y + r * static_cast<float>(std::cos(a0)), z0 = c.z + r * static_cast<float>(std::sin(a0));
    const float y1 = c.y + r * static_cast<float>(std::cos(a1)), z1 = c.z + r * static_cast<float>(std::sin(a1));
    const V a{x0, y0, z0}, b{x1, y0, z0}, cc{x1, y1, z1}, d{x0, y1, z1};
    // Points from the axis to the middle of the wall. With x0 below x1 these corners run
    // anticlockwise from outside, so faceNormal would point inward here.
    const V n = unit({0, (y0 + y1) / 2 - c.y, (z0 + z1) / 2 - c.z});
    quad(m, a, b, cc, d, n, colour, kFlat | kBothSides);
  }
  for (float x : {x0, x1}) {
    for (int i = 0; i < sides; ++i) {
      const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
      const V p0{x, c.y + r * static_cast<float>(std::cos(a0)), c.z + r * static_cast<float>(std::sin(a0))};
      const V p1{x, c.y + r * static_cast<float>(std::cos(a1)), c.z + r * static_cast<float>(std::sin(a1))};
      // x is a copy of x0 or x1, so the exact comparison is reliable; x0 must be the lower end for
      // both caps to face outward.
      quad(m, {x, c.y, c.z}, p0, p1, p1, {x == x0 ? -1.0f : 1.0f, 0, 0}, colour, kFlat | kBothSides);
    }
  }
}

void prismZ(Model& m, V c, float r, float z0, float z1, int sides, uint16_t colour) {
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
    const float x0 = c.x + r * static_cast<float>(std::sin(a0)), y0 = c.y + r * static_cast<float>(std::cos(a0));
    const float x1 = c.x + r * static_cast<float>(std::sin(a1)), y1 = c.y + r * static_cast<float>(std::cos(a1));
    // As in prismX, the normal comes from the axis because the corner order would give the inward
    // one.
    const V n = unit({(x0 + x1) / 2 - c.x, (y0 + y1) / 2 - c.y, 0});
    quad(m, {x0, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y0, z1}, n, colour, kFlat | kBothSides);
  }
  for (float z : {z0, z1}) {
    for (int i = 0; i < sides; ++i) {
      const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
      const V p0{c.x + r * static_cast<float>(std::sin(a0)), c.y + r * static_cast<float>(std::cos(a0)), z};
      const V p1{c.x + r * static_cast<float>(std::sin(a1)), c.y + r * static_cast<float>(std::cos(a1)), z};
      quad(m, {c.x, c.y, z}, p0, p1, p1, {0, 0, z == z0 ? -1.0f : 1.0f}, colour, kFlat | kBothSides);
    }
  }
}

void panel(Model& m, float x0, float y0, float x1, float y1, float z, uint16_t colour) {
  quad(m, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}, {0, 0, -1}, colour, kFlat | kBothSides);
}

// Corners follow the order of box's top face, so the panel faces up when x0 < x1 and z0 < z1.
void floorPanel(Model& m, float x0, float z0, float x1, float z1, float y, uint16_t colour) {
  quad(m, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, 1, 0}, colour, kFlat | kBothSides);
}

// Centred on the Y axis of the model, as there is no centre to pass. An inner radius of 0 folds
// each quad into a triangle, giving a full disc.
void ring(Model& m, float inner, float outer, float y, int sides, uint16_t colour) {
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * kTurn / sides, a1 = (i + 1) * kTurn / sides;
    const float s0 = static_cast<float>(std::sin(a0)), c0 = static_cast<float>(std::cos(a0));
    const float s1 = static_cast<float>(std::sin(a1)), c1 = static_cast<float>(std::cos(a1));
    quad(m, {inner * s0, y, inner * c0}, {outer * s0, y, outer * c0}, {outer * s1, y, outer * c1},
         {inner * s1, y, inner * c1}, {0, 1, 0}, colour, kFlat | kBothSides);
  }
}

Model boxModel(V lo, V hi, uint16_t colour) {
  Model m;
  box(m, lo, hi, colour);
  return m;
}

// The prism stands on the model's origin, from y = 0 up to h, rather than being centred on it.
Model prismModel(float r, float h, int sides, uint16_t colour, uint16_t capColour) {
  Model m;
  prismY(m, {0, 0, 0}, r, h, sides, colour, capColour);
  return m;
}

}  // namespace content::lorvantis::shapes
