// DIZE: the rasterizer library that `patrol` draws its sprite commands with. Its one
// export, DIZE_Init, fills a table of 27 routine slots: clip, initialise, target,
// clear, line, polyline, flat and textured quadrilaterals, for 8-bit targets
// (palette indices) and 16-bit targets (pixel values). Every routine draws into a
// locked surface given by its first pixel and its pitch (bytes per row).
//
// Pixel rules
// -----------
// Output area. Slot 1 names the output size W x H in pixels; nothing is ever
// written outside the W x H area of a target, whatever the coordinates. Slot 1
// also resets the clip rectangle to the whole output.
//
// Clip rectangle. Slot 0 (x1, y1, x2, y2) sets the half-open rectangle of pixels
// x1 <= x < x2, y1 <= y < y2, cut to the output area. Every drawing routine except
// the clears keeps inside it. The result is 0 when the rectangle keeps at least one
// pixel and 1 when it is empty (then nothing is drawn until the next clip).
//
// Targets. Slot 2 records a target and pitch. The drawing routines draw into the
// target and pitch they are given; a routine given a null target draws into the
// one recorded by slot 2 (and draws nothing while none is recorded).
//
// Clears (slots 3 and 15) fill the whole W x H output area with the colour; the
// clip rectangle does not apply to them.
//
// Coordinates are output pixels; pixel (x, y) is the square from (x, y) to
// (x + 1, y + 1) and is sampled at its centre (x + 0.5, y + 0.5).
//
// Filled quadrilaterals. A quad A, B, C, D is filled as the two triangles A, B, C
// and A, C, D, of either winding. A pixel belongs to a triangle when its centre
// lies inside it, or on its left or top edge (the top-left rule): rows y from the
// top corner to the bottom corner, bottom excluded; in each row the pixels whose
// centres lie from the left edge (included) to the right edge (excluded). Two
// triangles that share an edge therefore never both take, nor both leave, a pixel
// on it: a convex quad is drawn without gaps or double pixels, and a triangle or
// a line of zero area draws nothing. Corners that coincide give a triangle.
//
// Mesh forms (slots 9, 13, 14, 21, 25, 26) draw only the pixels whose x + y is
// even (output coordinates), a checkerboard whose top-left pixel at (0, 0) is
// drawn; the other pixels are left as they are.
//
// Textures. A texture has width x height texels, rows of width texels (bytes for
// the 8-bit routines, 16-bit values for the 16-bit ones). Its corners are mapped
// to the quad's: the top-left corner of texel (0, 0) to A, the top-right corner of
// the top row to B, the bottom-right corner of the last texel to C and the
// bottom-left corner of the bottom row to D. Each triangle is mapped affinely
// (A, B, C and A, C, D each by their own plane), so a parallelogram is mapped
// exactly and other quads bend along the diagonal A-C. A pixel takes the texel
// under its centre (nearest texel, no filtering), always one inside the texture.
// Texel positions are kept to 1/65536 of a texel, a run at a time: in each row of a
// triangle the position at the centre of the first pixel drawn is the plane's there
// rounded to the nearest 1/65536 (halves upwards), every further pixel of the row
// adds the plane's change along the row rounded the same way, both kept within 8192
// texels either side, and a position outside the texture takes the nearest texel
// inside it. An upright rectangle (A level with B and D level with C, A in one column
// with D and B with C) is one run a row, with the plane of A, B, C.
// Flip codes (0-3): bit 0 mirrors the texture left to right, bit 1 top to bottom;
// 3 is both (a half turn). The transparent forms (slots 12, 14, 24, 26) leave the
// pixel untouched where the texel is 0. A texture with a width or height of 0 or
// less, or more than 8192, or without pixels, draws nothing.
//
// Lines run from the first point to the second along the Bresenham path, both
// end points drawn, each pixel of the path kept only inside the clip rectangle.
// The polyline of a quad is the four lines A-B, B-C, C-D and D-A.
//
// The special flat quad (slot 22) fills the quad like slot 20 with its second
// pixel value (`patrol` passes the pixels of its colours 0x7C00 and 0x7FFF, blue and
// white, for textures marked flat); the first value is not used.
//
// The unused slots (6, 7, 10, 18, 19) hold a routine that does nothing.
//
// The library keeps one state (output size, clip, recorded target) for the whole
// process; it allocates nothing.
#pragma once

#include <cstdint>

namespace plat::dize {

struct ScreenPoint {
  int16_t x, y;
};

struct ScreenQuad {
  ScreenPoint a, b, c, d;
};
static_assert(sizeof(ScreenQuad) == 16);

// The texture record the textured routines read (the layout of the program's
// texture table rows).
struct Texture {
  int16_t width;
  int16_t height;
  const void* pixels;
  uint32_t flags;  // not read here
  uint32_t spare;
};
static_assert(sizeof(Texture) == 16, "the texture rows of the program have 4-byte pointers");

using ClipRoutine = int (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
using InitRoutine = void (*)(int32_t width, int32_t height, int32_t bitsPerPixel);
using TargetRoutine = void (*)(uint8_t* target, int32_t pitch);
using ClearRoutine = void (*)(uint8_t* target, int32_t pitch, uint32_t colour);
using LineRoutine = void (*)(uint8_t* target, int32_t pitch, const ScreenPoint* from, const ScreenPoint* to,
                             uint32_t colour);
using QuadRoutine = void (*)(uint8_t* target, int32_t pitch, const ScreenQuad* quad, uint32_t colour);
using TexturedRoutine = void (*)(uint8_t* target, int32_t pitch, const ScreenQuad* quad, const Texture* texture,
                                 int32_t flip);
using SpecialRoutine = void (*)(uint8_t* target, int32_t pitch, const ScreenQuad* quad, uint32_t first,
                                uint32_t second);
using UnusedRoutine = void (*)();

// The 27 slots in their order. Colours are palette indices (8-bit slots) or pixel
// values (16-bit slots, the low 16 bits).
struct RasterTable {
  ClipRoutine clip;                          // 0
  InitRoutine init;                          // 1
  TargetRoutine target;                      // 2
  ClearRoutine clear8;                       // 3
  LineRoutine line8;                         // 4
  QuadRoutine polyline8;                     // 5
  UnusedRoutine unused6;                     // 6
  UnusedRoutine unused7;                     // 7
  QuadRoutine flat8;                         // 8
  QuadRoutine flatMesh8;                     // 9
  UnusedRoutine unused10;                    // 10
  TexturedRoutine textured8;                 // 11 every texel drawn
  TexturedRoutine texturedTransparent8;      // 12 texels of value 0 not drawn
  TexturedRoutine texturedMesh8;             // 13
  TexturedRoutine texturedMeshTransparent8;  // 14
  ClearRoutine clear16;                      // 15
  LineRoutine line16;                        // 16
  QuadRoutine polyline16;                    // 17
  UnusedRoutine unused18;                    // 18
  UnusedRoutine unused19;                    // 19
  QuadRoutine flat16;                        // 20
  QuadRoutine flatMesh16;                    // 21
  SpecialRoutine specialFlat16;              // 22
  TexturedRoutine textured16;                // 23
  TexturedRoutine texturedTransparent16;     // 24
  TexturedRoutine texturedMesh16;            // 25
  TexturedRoutine texturedMeshTransparent16; // 26
};
static_assert(sizeof(RasterTable) == 27 * sizeof(void*));

// Fills the 27 slots.
void DIZE_Init(RasterTable* table);

}  // namespace plat::dize
