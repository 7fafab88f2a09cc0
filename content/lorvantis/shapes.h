// Small solid shapes for this build's own models of the light-gun game (the stage
// objects, the bosses' bodies, the cut-scene props): boxes, prisms, flat panels and
// wedges in a model's own frame, each face a flat polygon facing outward, corners
// clockwise as seen from outside (x right, y up, z away from the viewer).
#pragma once

#include <cstdint>

#include "content/lorvantis/models.h"

namespace content::lorvantis::shapes {

struct V {
  float x, y, z;
};

// Polygon control words: a flat polygon; drawn from both sides; placed in front of
// the polygon drawn before it (details on a face).
constexpr uint16_t kFlat = 0x0004;
constexpr uint16_t kBothSides = 0x8000;
constexpr uint16_t kOnPrevious = 0x0C04;

// Console colours (red bits 0-4, green 5-9, blue 10-14), components 0-31.
constexpr uint16_t rgb(int r, int g, int b) { return static_cast<uint16_t>(r | (g << 5) | (b << 10)); }

void quad(Model& m, V a, V b, V c, V d, V normal, uint16_t colour, uint16_t control = kFlat);
// An axis-aligned box from lo to hi.
void box(Model& m, V lo, V hi, uint16_t colour, uint16_t control = kFlat);
// A box turned about Y by `angle` (65536 a turn) around its own centre.
void turnedBox(Model& m, V centre, V half, int32_t angle, uint16_t colour);
// A prism of `sides` faces around the Y axis (centre of the base at `base`), radius r,
// height h, with its top and bottom caps.
void prismY(Model& m, V base, float r, float h, int sides, uint16_t colour, uint16_t capColour);
// The same around the X axis (from x0 to x1) and the Z axis (from z0 to z1).
void prismX(Model& m, V centre, float r, float x0, float x1, int sides, uint16_t colour);
void prismZ(Model& m, V centre, float r, float z0, float z1, int sides, uint16_t colour);
// A flat panel in the x-y plane at depth z, seen from both sides.
void panel(Model& m, float x0, float y0, float x1, float y1, float z, uint16_t colour);
// A flat panel in the x-z plane at height y, seen from both sides.
void floorPanel(Model& m, float x0, float z0, float x1, float z1, float y, uint16_t colour);
// A flat ring of `sides` segments in the x-z plane, inner and outer radius.
void ring(Model& m, float inner, float outer, float y, int sides, uint16_t colour);

// Whole models.
Model boxModel(V lo, V hi, uint16_t colour);
Model prismModel(float r, float h, int sides, uint16_t colour, uint16_t capColour);

}  // namespace content::lorvantis::shapes
