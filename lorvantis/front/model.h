// The polygon models of the 3D front end, as the game's model sets hold them. A model
// set is four little-endian files read whole: PD (the model headers), POIN (vertices),
// POLY (polygons) and ATTR (one attribute per polygon). The headers hold offsets into
// the other three files until the set is relocated, then addresses.
// The relocation is in p3d.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lorv {

// POIN: 12 bytes, model space.
struct ModelVertex {
  float x, y, z;
};
static_assert(sizeof(ModelVertex) == 12);

// POLY: four vertex references (the vertex index times 16; the low four bits are
// ignored), corners in drawing order A, B, C, D, then the face normal.
struct ModelPolygon {
  uint16_t vertex[4];
  float normal[3];
};
static_assert(sizeof(ModelPolygon) == 20);

// ATTR: one per polygon. control bits 0-5 go into the command's control word, bits
// 8-11 are the anchor of a sprite, bits 10-11 the depth mode of a polygon, bit 15
// double-sided; colour 0xFBB4 on a textured command asks for a white silhouette.
struct PolygonAttribute {
  uint16_t control;
  uint16_t texture;
  uint16_t drawMode;
  uint16_t colour;
};
static_assert(sizeof(PolygonAttribute) == 8);

constexpr uint16_t kAttrDoubleSided = 0x8000;

// PD: one per model. Before relocation the three pointers hold file offsets.
struct ModelHeader {
  const ModelVertex* vertices;
  const ModelPolygon* polygons;
  const PolygonAttribute* attributes;
  uint16_t vertexCount;
  uint16_t polygonCount;
};
static_assert(sizeof(ModelHeader) == 16, "the PD layout needs 4-byte pointers");

// The most vertices a model may have to be drawn.
constexpr int kModelMaxVertices = 500;

// One model set in memory: the four files as read, with their byte counts.
struct ModelSetFiles {
  void* pd;
  uint32_t pdBytes;
  const void* poin;
  uint32_t poinBytes;
  const void* poly;
  uint32_t polyBytes;
  const void* attr;
  uint32_t attrBytes;
};

// Turns the offsets of every header of the PD data (pdBytes / 16 headers) into
// addresses inside the POIN, POLY and ATTR data, after checking that every model lies
// inside what was read: its vertices, polygons and attributes end within their
// files, the offsets keep the records aligned, and every vertex reference of its
// polygons names one of its own vertices. Returns 0 when the set is relocated, 1 when
// any model fails a check; then nothing is changed. The game's model-set loaders use
// it right after reading the four files.
int32_t P3d_RelocateModelSet(const ModelSetFiles& files);

}  // namespace lorv
