/*
 * Keeps the display state as plain memory: the setters store into g_DisplayRegisters and the
 * colour offset variables, and nothing is drawn here. The per-plane setters go through shared
 * helpers, so one call replaces its whole group of fields. The plane-enable calls build on the
 * word already stored, so their order matters. Vreg_SetWindow also depends on g_DisplayOutput,
 * which must be filled before a clip rectangle can be passed on.
 */
#include "lorvantis/front/vreg.h"

namespace lorv {

DisplayRegisters g_DisplayRegisters;
int32_t colourOffsetR = 0;
int32_t colourOffsetG = 0;
int32_t colourOffsetB = 0;
// With no size and no clip routine yet, Vreg_SetWindow still stores its window and returns 0.
DisplayOutput g_DisplayOutput{0, 0, nullptr};

namespace {

void setFormat(PlaneRegisters& p, uint16_t colourMode, uint16_t modeWord) {
  p.colourMode = colourMode;
  p.modeWord = modeWord;
}

void setMapPages(PlaneRegisters& p, const void* p0, const void* p1, const void* p2, const void* p3) {
  p.mapPages[0] = p0;
  p.mapPages[1] = p1;
  p.mapPages[2] = p2;
  p.mapPages[3] = p3;
}

void setPattern(PlaneRegisters& p, const void* base, int32_t colourRamOffset, uint16_t nameFormat) {
  p.patternBase = base;
  p.colourRamOffset = colourRamOffset;
  p.nameFormat = nameFormat;
}

// The index is not checked; it must be 0 to 3.
PlaneRegisters& plane(int n) { return g_DisplayRegisters.plane[n]; }

}  // namespace

// Green keeps its place while the outer fields swap: 0x001F, full red, becomes 0xFC00, and 0x7C00,
// full blue, becomes 0x801F.
void Vreg_SetBackColor(const void*, uint16_t c) {
  g_DisplayRegisters.backColour =
      static_cast<uint16_t>(0x8000 | ((c & 0x1F) << 10) | ((c >> 10) & 0x1F) | (c & 0x3E0));
}

void Vreg_SetPlane0Format(uint16_t colourMode, uint16_t modeWord) { setFormat(plane(0), colourMode, modeWord); }
void Vreg_SetPlane1Format(uint16_t colourMode, uint16_t modeWord) { setFormat(plane(1), colourMode, modeWord); }
void Vreg_SetPlane2Format(uint16_t colourMode, uint16_t modeWord) { setFormat(plane(2), colourMode, modeWord); }

void Vreg_SetPlane0MapPages(const void* p0, const void* p1, const void* p2, const void* p3) {
  setMapPages(plane(0), p0, p1, p2, p3);
}
void Vreg_SetPlane1MapPages(const void* p0, const void* p1, const void* p2, const void* p3) {
  setMapPages(plane(1), p0, p1, p2, p3);
}
void Vreg_SetPlane2MapPages(const void* p0, const void* p1, const void* p2, const void* p3) {
  setMapPages(plane(2), p0, p1, p2, p3);
}

void Vreg_SetPlane0Pattern(const void* base, int32_t colourRamOffset, uint16_t nameFormat) {
  setPattern(plane(0), base, colourRamOffset, nameFormat);
}
void Vreg_SetPlane1Pattern(const void* base, int32_t colourRamOffset, uint16_t nameFormat) {
  setPattern(plane(1), base, colourRamOffset, nameFormat);
}
void Vreg_SetPlane2Pattern(const void* base, int32_t colourRamOffset, uint16_t nameFormat) {
  setPattern(plane(2), base, colourRamOffset, nameFormat);
}

void Vreg_SetPlane0Size(uint16_t planeSize) { plane(0).planeSize = planeSize; }
void Vreg_SetPlane1Size(uint16_t planeSize) { plane(1).planeSize = planeSize; }
void Vreg_SetPlane2Size(uint16_t planeSize) { plane(2).planeSize = planeSize; }

int32_t Vreg_EnablePlanes(uint32_t bits) {
  // The word is 16 bits wide; its upper half never holds anything.
  g_DisplayRegisters.planeEnable = (g_DisplayRegisters.planeEnable | bits) & 0xFFFF;
  return 1;
}

// Clears first and sets second, so a bit named in both halves ends up set. For example 0x00020010
// turns cell plane 1 off and the rotation plane on, leaving the others as they were.
uint32_t Vreg_SetPlaneEnable(uint32_t word) {
  uint32_t clear = word >> 16;
  uint32_t set = word & 0xFFFF;
  g_DisplayRegisters.planeEnable = ((g_DisplayRegisters.planeEnable & ~clear) | set) & 0xFFFF;
  return word;
}

void Vreg_SetPlane1Scroll(float x, float y) {
  plane(1).scrollX = x;
  plane(1).scrollY = y;
}
void Vreg_SetPlane2Scroll(float x, float y) {
  plane(2).scrollX = x;
  plane(2).scrollY = y;
}
void Vreg_SetPlane3Scroll(float x, float y) {
  plane(3).scrollX = x;
  plane(3).scrollY = y;
}
void Vreg_SetPlane1Zoom(float x, float y) {
  plane(1).zoomX = x;
  plane(1).zoomY = y;
}

int Vreg_SetWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  DisplayRegisters& r = g_DisplayRegisters;
  r.windowX1 = x1;
  r.windowY1 = y1;
  r.windowX2 = x2;
  r.windowY2 = y2;
  r.windowWidth = static_cast<uint16_t>(x2 - x1);
  r.windowHeight = static_cast<uint16_t>(y2 - y1);
  // The logical window is scaled to the output, not shifted (unsigned 32-bit arithmetic).
  uint32_t w = g_DisplayOutput.width;
  uint32_t h = g_DisplayOutput.height;
  // Multiplies before dividing to keep the fraction: at 640 x 480, x 176 gives 320 and y 120 gives
  // 240. The output size is read at the time of the call, so a window set earlier is not rescaled
  // here when the size changes.
  uint32_t cx1 = uint32_t(x1) * w / 352;
  uint32_t cy1 = uint32_t(y1) * h / 240;
  uint32_t cx2 = uint32_t(x2) * w / 352;
  uint32_t cy2 = uint32_t(y2) * h / 240;
  if (!g_DisplayOutput.clip) return 0;
  return g_DisplayOutput.clip(static_cast<int32_t>(cx1), static_cast<int32_t>(cy1), static_cast<int32_t>(cx2),
                              static_cast<int32_t>(cy2));
}

// The codes do not match the plane indexes: 0 and 1 are exchanged, and so are 2 and 3. A caller
// that passes a plane index would set the neighbouring plane's priority.
void Vreg_SetPriority(uint16_t code, uint16_t priority) {
  DisplayRegisters& r = g_DisplayRegisters;
  switch (code) {
    case 0: r.plane[1].priority = priority; break;
    case 1: r.plane[0].priority = priority; break;
    case 2: r.plane[3].priority = priority; break;
    case 3: r.plane[2].priority = priority; break;
    case 5: r.rotationPriority = priority; break;
    case 0xFFF9: r.spritePriority = priority; break;
    default: break;
  }
}

void Vreg_SetColorOffsetEnable(uint16_t bits) { g_DisplayRegisters.colourOffsetEnable = bits; }

// Widening to 32 bits keeps the sign, so negative offsets stay negative. The enable bits are
// stored separately and do not change here.
void Vreg_SetColorOffset(int16_t r, int16_t g, int16_t b) {
  colourOffsetR = r;
  colourOffsetG = g;
  colourOffsetB = b;
}

}  // namespace lorv
