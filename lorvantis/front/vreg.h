// The display registers of the console-style display model: one shadow record that
// the game writes only through the Vreg_ setters, and that the composition, the
// background renderers and the NV1 plane renderers read. The setters are plain
// stores except three: the back colour is converted, the plane enable word is
// updated through a clear mask, and the viewing window also sets the output's clip
// rectangle.
#pragma once

#include <cstdint>

namespace lorv {

// One cell plane.
struct PlaneRegisters {
  uint16_t colourMode;   // colour-mode code of the plane's characters
  uint16_t modeWord;     // second format word
  const void* mapPages[4];  // the plane's four map pages (pattern-name tables)
  const void* patternBase;  // base of the plane's character patterns
  int32_t colourRamOffset;  // offset into colour RAM for the plane's colours
  uint16_t nameFormat;      // pattern-name format word
  uint16_t planeSize;       // plane-size code
  uint16_t priority;
  float scrollX, scrollY;
  float zoomX, zoomY;
};

struct DisplayRegisters {
  // Bit 0-3 cell planes 0-3, bit 4 the rotation plane. The upper half stays 0.
  uint32_t planeEnable;
  uint16_t rotationPriority;
  uint16_t spritePriority;
  uint16_t windowX1, windowY1, windowX2, windowY2;  // viewing window, 352x240 logical screen
  uint16_t windowWidth, windowHeight;                // x2 - x1 and y2 - y1 (16-bit wrap)
  uint16_t backColour;                               // back colour after conversion
  uint16_t colourOffsetEnable;                       // per-plane colour-offset enable bits
  PlaneRegisters plane[4];
};

// The register shadow (zero at program start) and the colour offset kept beside it,
// added to every palette colour at composition.
extern DisplayRegisters g_DisplayRegisters;
extern int32_t colourOffsetR, colourOffsetG, colourOffsetB;

// The output that the display model is drawn to: its size in pixels (320x240 or
// 640x480) and the clip routine of the build's rasterizer. The build's back end sets
// them whenever it prepares a display mode; until then the size is 0 and there is no
// clip routine.
using ClipRoutine = int (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
struct DisplayOutput {
  uint32_t width;
  uint32_t height;
  ClipRoutine clip;
};
extern DisplayOutput g_DisplayOutput;

// Plane-enable bits.
constexpr uint32_t kPlaneCell0 = 0x01;
constexpr uint32_t kPlaneCell1 = 0x02;
constexpr uint32_t kPlaneCell2 = 0x04;
constexpr uint32_t kPlaneCell3 = 0x08;
constexpr uint32_t kPlaneRotation = 0x10;

// The address argument is ignored; the console colour (red bits 0-4, green 5-9,
// blue 10-14) is stored with red and blue exchanged and bit 15 set.
void Vreg_SetBackColor(const void* address, uint16_t colour);

void Vreg_SetPlane0Format(uint16_t colourMode, uint16_t modeWord);
void Vreg_SetPlane1Format(uint16_t colourMode, uint16_t modeWord);
void Vreg_SetPlane2Format(uint16_t colourMode, uint16_t modeWord);
void Vreg_SetPlane0MapPages(const void* p0, const void* p1, const void* p2, const void* p3);
void Vreg_SetPlane1MapPages(const void* p0, const void* p1, const void* p2, const void* p3);
void Vreg_SetPlane2MapPages(const void* p0, const void* p1, const void* p2, const void* p3);
void Vreg_SetPlane0Pattern(const void* patternBase, int32_t colourRamOffset, uint16_t nameFormat);
void Vreg_SetPlane1Pattern(const void* patternBase, int32_t colourRamOffset, uint16_t nameFormat);
void Vreg_SetPlane2Pattern(const void* patternBase, int32_t colourRamOffset, uint16_t nameFormat);
void Vreg_SetPlane0Size(uint16_t planeSize);
void Vreg_SetPlane1Size(uint16_t planeSize);
void Vreg_SetPlane2Size(uint16_t planeSize);

// planeEnable |= bits; returns 1.
int32_t Vreg_EnablePlanes(uint32_t bits);
// Upper 16 bits of the word: bits to clear; lower 16 bits: bits to set. Returns the
// argument unchanged.
uint32_t Vreg_SetPlaneEnable(uint32_t word);

void Vreg_SetPlane1Scroll(float x, float y);
void Vreg_SetPlane2Scroll(float x, float y);
void Vreg_SetPlane3Scroll(float x, float y);
void Vreg_SetPlane1Zoom(float x, float y);

// Stores the window and its size, scales it to the output (x * W / 352, y * H / 240)
// and hands that to the output's clip routine, whose result it returns (0 when the
// back end has installed none yet).
int Vreg_SetWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);

// Codes in the console's screen numbering: 0 plane 1, 1 plane 0, 2 plane 3, 3 plane 2,
// 5 the rotation plane, 0xFFF9 (-7) the sprites; any other code is ignored.
void Vreg_SetPriority(uint16_t code, uint16_t priority);

void Vreg_SetColorOffsetEnable(uint16_t bits);
void Vreg_SetColorOffset(int16_t r, int16_t g, int16_t b);

}  // namespace lorv
