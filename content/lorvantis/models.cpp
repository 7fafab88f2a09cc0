#include "content/lorvantis/models.h"

#include <cstring>

namespace content::lorvantis {

namespace {

void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(out, bits);
}

}  // namespace

std::string writeHeaders(const std::vector<RawHeader>& headers) {
  std::string pd;
  for (const RawHeader& h : headers) {
    put32(pd, h.vertices);
    put32(pd, h.polygons);
    put32(pd, h.attributes);
    put16(pd, h.vertexCount);
    put16(pd, h.polygonCount);
  }
  return pd;
}

ModelSetFiles writeModelSet(const std::vector<Model>& models) {
  ModelSetFiles f;
  std::vector<RawHeader> headers;
  for (const Model& m : models) {
    headers.push_back({static_cast<uint32_t>(f.poin.size()), static_cast<uint32_t>(f.poly.size()),
                       static_cast<uint32_t>(f.attr.size()), static_cast<uint16_t>(m.vertices.size()),
                       static_cast<uint16_t>(m.polygons.size())});
    for (const Vertex& v : m.vertices) {
      putFloat(f.poin, v.x);
      putFloat(f.poin, v.y);
      putFloat(f.poin, v.z);
    }
    for (const Polygon& p : m.polygons) {
      for (uint16_t c : p.corners) put16(f.poly, static_cast<uint16_t>(c * 16));
      for (float n : p.normal) putFloat(f.poly, n);
      put16(f.attr, p.control);
      put16(f.attr, p.texture);
      put16(f.attr, p.drawMode);
      put16(f.attr, p.colour);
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
