#include "content/lorvantis/name_entry.h"

#include <string>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

namespace {

constexpr uint16_t kFlat = 0x0004, kBothSides = 0x8000;

void rect(Model& m, float x0, float y0, float x1, float y1, float z, uint16_t colour) {
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (Vertex v : {Vertex{x0, y1, z}, Vertex{x1, y1, z}, Vertex{x1, y0, z}, Vertex{x0, y0, z}}) m.vertices.push_back(v);
  Polygon p;
  p.corners = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
  p.normal = {0, 0, -1};
  p.control = kFlat | kBothSides;
  p.colour = colour;
  m.polygons.push_back(p);
}

// Text in the dot font, centred on the origin, at most `width` wide; the drawing's
// view turns x around (positive x is to the left on the screen), so the columns run
// from +x to -x. Each run of lit dots in a row is one quad.
Model text(const std::string& s, float width, uint16_t colour) {
  Model m;
  const int columns = static_cast<int>(s.size()) * 6 - 1;
  float dot = width / static_cast<float>(columns);
  if (dot > 0.022f) dot = 0.022f;
  const float left = dot * static_cast<float>(columns) / 2, top = dot * 3.5f;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t* rows = fontRows(s[i]);
    if (!rows) continue;
    for (int r = 0; r < 7; ++r) {
      for (int b = 0; b < 5;) {
        if (!(rows[r] & (0x10 >> b))) {
          ++b;
          continue;
        }
        int e = b;
        while (e < 5 && (rows[r] & (0x10 >> e))) ++e;
        const float c0 = static_cast<float>(static_cast<int>(i) * 6 + b), c1 = static_cast<float>(static_cast<int>(i) * 6 + e);
        rect(m, left - c1 * dot, top - static_cast<float>(r + 1) * dot, left - c0 * dot, top - static_cast<float>(r) * dot, 0,
             colour);
        b = e;
      }
    }
  }
  if (m.polygons.empty()) rect(m, 0, 0, 0, 0, 0, colour);  // the blank: one point, nothing to see
  return m;
}

std::string letterText(int code) {
  if (code < 26) return std::string(1, static_cast<char>('A' + code));
  if (code == 26) return ".";
  if (code == 27) return "<";
  if (code == 28) return "END";
  return " ";
}

}  // namespace

std::vector<Model> nameEntryModels() {
  std::vector<Model> models;
  const uint16_t colours[3] = {consoleColour(28, 28, 30), consoleColour(31, 12, 8), consoleColour(8, 18, 31)};
  for (uint16_t colour : colours) {
    for (int code = 0; code < 30; ++code) models.push_back(text(letterText(code), code == 28 ? 0.26f : 0.15f, colour));
  }
  // The shot marks (a frame around the cell behind the letter), then one unused place.
  const uint16_t marks[3] = {consoleColour(31, 12, 8), consoleColour(8, 18, 31), consoleColour(28, 8, 28)};
  models.push_back(text(" ", 0.1f, 0));
  for (uint16_t colour : marks) {
    Model m;
    rect(m, -0.16f, 0.07f, 0.16f, 0.09f, 0.01f, colour);
    rect(m, -0.16f, -0.09f, 0.16f, -0.07f, 0.01f, colour);
    rect(m, -0.16f, -0.09f, -0.14f, 0.09f, 0.01f, colour);
    rect(m, 0.14f, -0.09f, 0.16f, 0.09f, 0.01f, colour);
    models.push_back(m);
  }
  models.push_back(text(" ", 0.1f, 0));
  for (int d = 0; d < 10; ++d) models.push_back(text(std::string(1, static_cast<char>('0' + d)), 0.1f, colours[0]));
  return models;
}

}  // namespace content::lorvantis
