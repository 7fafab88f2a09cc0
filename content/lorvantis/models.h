// Writer of Lorvantis model sets: the four little-endian files PD (16-byte model
// headers: POIN offset, POLY offset, ATTR offset, u16 vertex count, u16 polygon
// count), POIN (12-byte vertices: x, y, z floats), POLY (20-byte polygons: four u16
// vertex references, each the vertex index times 16, then the face normal as three
// floats) and ATTR (8-byte attributes, one per polygon: control, texture, draw mode,
// colour).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content::lorvantis {

struct Vertex {
  float x, y, z;
};

struct Polygon {
  std::array<uint16_t, 4> corners;  // vertex indices A, B, C, D
  std::array<float, 3> normal;
  uint16_t control = 0;
  uint16_t texture = 0;
  uint16_t drawMode = 0;
  uint16_t colour = 0;
};

struct Model {
  std::vector<Vertex> vertices;
  std::vector<Polygon> polygons;
};

struct ModelSetFiles {
  std::string pd, poin, poly, attr;
};

// The four files of a set holding `models` in order, each model's records right
// behind the previous model's.
ModelSetFiles writeModelSet(const std::vector<Model>& models);

// The raw header of one model, for fixtures that need offsets or counts the writer
// would never produce.
struct RawHeader {
  uint32_t vertices, polygons, attributes;
  uint16_t vertexCount, polygonCount;
};
std::string writeHeaders(const std::vector<RawHeader>& headers);

// A flat square in the x-y plane of side `size` centred on (cx, cy) at depth z, facing
// the viewer (normal 0, 0, -1), corners in clockwise screen order.
Model square(float cx, float cy, float z, float size, uint16_t control = 0, uint16_t colour = 0x7FFF);

}  // namespace content::lorvantis
