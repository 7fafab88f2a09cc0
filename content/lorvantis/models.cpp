/*
 * Serialises models into the four byte strings of a set, without touching the disk. One pass over
 * the models grows the vertex, polygon and attribute strings together and notes a header for each
 * model; the headers are packed last.
 */
#include "content/lorvantis/models.h"

#include <cstring>

#include "platform/win/byteorder.h"

namespace content::lorvantis {

using plat::bytes::append16le;
using plat::bytes::append32le;

namespace {


// Stores the float's exact bit pattern, low byte first whatever the host's byte order.
void putFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  append32le(out, bits);
}

}  // namespace

std::string writeHeaders(const std::vector<RawHeader>& headers) {
  std::string pd;
  for (const RawHeader& h : headers) {
    append32le(pd, h.vertices);
    append32le(pd, h.polygons);
    append32le(pd, h.attributes);
    append16le(pd, h.vertexCount);
    append16le(pd, h.polygonCount);
  }
  return pd;
}

ModelSetFiles writeModelSet(const std::vector<Model>& models) {
  ModelSetFiles f;
  std::vector<RawHeader> headers;
  for (const Model& m : models) {
    // Must come before this model's records are appended, as the sizes so far are its byte
    // offsets: after one four-vertex model the next starts at 48 in `poin`.
    headers.push_back({static_cast<uint32_t>(f.poin.size()), static_cast<uint32_t>(f.poly.size()),
                       static_cast<uint32_t>(f.attr.size()), static_cast<uint16_t>(m.vertices.size()),
                       static_cast<uint16_t>(m.polygons.size())});
    for (const Vertex& v : m.vertices) {
      putFloat(f.poin, v.x);
      putFloat(f.poin, v.y);
      putFloat(f.poin, v.z);
    }
    for (const Polygon& p : m.polygons) {
      // Indices count from the model's own first vertex; 4095 is the highest that fits, as 4095 *
      // 16 = 65520.
      for (uint16_t c : p.corners) append16le(f.poly, static_cast<uint16_t>(c * 16));
      for (float n : p.normal) putFloat(f.poly, n);
      append16le(f.attr, p.control);
      append16le(f.attr, p.texture);
      append16le(f.attr, p.drawMode);
      append16le(f.attr, p.colour);
    }
  }
  f.pd = writeHeaders(headers);
  return f;
}

Model square(float cx, float cy, float z, float size, uint16_t control, uint16_t colour) {
  float h = size / 2;
  Model m;
  m.vertices = {{cx - h, cy - h, z}, {cx + h, cy - h, z}, {cx + h, cy + h, z}, {cx - h, cy + h, z}};
  Polygon p;
  p.corners = {0, 1, 2, 3};
  p.normal = {0, 0, -1};
  p.control = control;
  p.colour = colour;
  m.polygons.push_back(p);
  return m;
}

}  // namespace content::lorvantis
