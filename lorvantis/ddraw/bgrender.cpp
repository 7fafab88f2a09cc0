/*
 * Chooses the frame's background mode and draws the two rotation sets line by line, or hands over
 * to the block renderers when detail is off. Bgp_ComputeRotationFrame and Bgp_PrepareLineState run
 * once per frame; after that each line computes its start, picks set A or B by the sign of A's
 * coefficient, computes its end, and gives start and step to a span routine. All line results go
 * through the single g_LineState record, so the order of these calls matters. Arithmetic is 16.16
 * fixed point that wraps on overflow.
 */
#include "lorvantis/ddraw/bgrender.h"

#include "lorvantis/ddraw/bgblocks.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/vreg.h"

namespace lorv {

int32_t g_BackgroundIndex = 0;
// One record shared by all renderers: each line start or end call overwrites the previous point,
// so two lines cannot be evaluated side by side.
LineState g_LineState;

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kLineEndX = 272 * kOne;
constexpr uint16_t kSystemModeEnding = 10;
constexpr uint16_t kGameModeEnding = 14;
constexpr int kSharedList = 4;

// These helpers go through unsigned so that overflow wraps instead of being undefined.
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// Keeps the low 32 bits of a plain product, which suits a whole number times a 16.16 value: mul(3,
// kOne) is 3.0. Two 16.16 factors go through fix.
int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int32_t fix(int32_t a, int32_t b) { return Mst_FixedMul(a, b); }

int32_t tLow(int32_t y) { return add(mul(y, kOne), 0x18000); }
int32_t tHigh(int32_t y) { return mul(y + 3, kOne / 2); }

const int32_t* tableOf(const RotationParams* set) { return set->coefTable ? set->coefTable : g_CoefficientTable; }

// The line scale of the set at coefficient position k (or its plain scale).
void scaleAt(const RotationParams* set, int32_t k, int32_t* kx, int32_t* ky) {
  if (set->coefControl & 1) {
    // The whole part of k is the index and bit 31 is dropped, so it runs from 0 to 32767: 5.75
    // reads entry 5 and -1.0 reads entry 32767. One coefficient serves both axes.
    const uint32_t index = (static_cast<uint32_t>(k) & 0x7FFF0000u) >> 16;
    *kx = *ky = tableOf(set)[index];
  } else {
    *kx = set->scaleX;
    *ky = set->scaleY;
  }
}

// Finds the row's starting point in the rotated view, scales it and adds the origin. The scale is
// also kept as the coefficient; a set without a table stores its plain scaleX there, so its sign
// is the same on every line.
void lineStart(int32_t t, const RotationParams* set, const RotationFrame* f) {
  const int32_t sx = add(fix(f->rowStepX, t), f->rowX0);
  const int32_t sy = add(fix(f->rowStepY, t), f->rowY0);
  int32_t kx, ky;
  scaleAt(set, add(add(fix(t, set->coefLineStep), fix(16, set->coefPixelStep)), set->coefStart), &kx, &ky);
  LineState& s = g_LineState;
  s.startX = add(fix(kx, sx), f->originX);
  s.startY = add(fix(ky, sy), f->originY);
  s.coefficient = kx;
  s.depth = fix(kx, f->focal);
}

// Repeats the start calculation 272.0 pixel steps along the row. The result replaces startX and
// startY, so callers save those first; coefficient and depth keep the values of the start.
void lineEnd(int32_t t, const RotationParams* set, const RotationFrame* f) {
  const int32_t sx = add(add(fix(f->rowStepX, t), f->rowX0), fix(f->pixelX, kLineEndX));
  const int32_t sy = add(add(fix(f->rowStepY, t), f->rowY0), fix(f->pixelY, kLineEndX));
  int32_t kx, ky;
  scaleAt(set, add(add(fix(kLineEndX, set->coefPixelStep), fix(t, set->coefLineStep)), set->coefStart), &kx, &ky);
  LineState& s = g_LineState;
  s.startX = add(fix(kx, sx), f->originX);
  s.startY = add(fix(ky, sy), f->originY);
  s.endDepth = fix(kx, f->focal);
}

void backdropLine(int32_t tPrime, BackdropLine* b) {
  const LineState& s = g_LineState;
  b->x = s.backdropX;
  b->y = add(fix(s.backdropYZoom, tPrime), s.backdropYBase);
  // The shift pair sign-extends the low 24 bits, leaving a range of -128.0 to just under 128.0.
  // The second form below is 16 times as large: a zoom of 1.0 gives steps of 1.0 and 16.0.
  b->stepX = static_cast<int32_t>(static_cast<uint32_t>(s.backdropXZoom) << 8) >> 8;
  b->stepY = 0;
  b->stepX16 = static_cast<int32_t>(static_cast<uint32_t>(s.backdropXZoom) << 8) >> 4;
  b->stepY16 = 0;
  b->outer = g_OuterTexture;
  b->backdrop = g_BackdropTexture;
}

// The span of a set by its span mode; the null span when a texture it would read is
// not set (nothing to draw from).
bool spanDraws(uint16_t mode, const PlaneTexture* const* textures) {
  if (mode > 3 || !textures[0]) return false;
  if (mode == 1 && !g_OuterTexture) return false;
  if ((mode == 2 || mode == 3) && !g_BackdropTexture) return false;
  return true;
}

template <typename Spans>
SpanRoutine pickSpan(const Spans& spans, uint16_t mode, const PlaneTexture* const* textures) {
  // spanDraws has already rejected modes above 3, which keeps the table index in range.
  // Bgp_NullSpan stands in otherwise, so the line loop can call the result without a test.
  return spanDraws(mode, textures) ? spans.byMode[mode] : Bgp_NullSpan;
}

// The mode bits that leave lines undrawn: set A never or only near (15, 14), set B
// never or only within its limit (7, 6).
constexpr uint32_t kModeSkipsLines = 0x8000 | 0x4000 | 0x80 | 0x40;

// The background mode of the current frame, and the table index that goes with it.
int32_t modeOfFrame(int32_t* index) {
  const BackgroundModeList* list = Bgp_ModeListOfFrame(index);
  // Sign extension turns 0x8000 into 0xFFFF8000; the renderers test only the low 16 bits, so the
  // extra ones do no harm.
  return static_cast<int16_t>(Bgp_ModeAt(list, g_SceneryIndex, g_RailCamera.coursePosition));
}

struct DetailedSpans {
  SpanRoutine byMode[4];
  SkySpanRoutine sky;
};

constexpr DetailedSpans kSpans8Low = {
    {Bgp_SpanRepeat8Lo, Bgp_SpanWithAlt8Lo, Bgp_SpanWithBack8Lo, Bgp_SpanWithBackSmall8Lo}, Bgp_SpanSkyCells8Lo};
constexpr DetailedSpans kSpans8High = {
    {Bgp_SpanRepeat8Hi, Bgp_SpanWithAlt8Hi, Bgp_SpanWithBack8Hi, Bgp_SpanWithBackSmall8Hi}, Bgp_SpanSkyCells8Hi};
constexpr DetailedSpans kSpans16Low = {
    {Bgp_SpanRepeat16Lo, Bgp_SpanWithAlt16Lo, Bgp_SpanWithBack16Lo, Bgp_SpanWithBackSmall16Lo}, Bgp_SpanSkyCells16Lo};
constexpr DetailedSpans kSpans16High = {
    {Bgp_SpanRepeat16Hi, Bgp_SpanWithAlt16Hi, Bgp_SpanWithBack16Hi, Bgp_SpanWithBackSmall16Hi},
    Bgp_SpanSkyCells16Hi};

// The steps of the line from the saved start to the end just computed.
void stepsTo(SpanLine* line, int shift) {
  // g_LineState must already hold the line end and line->x, line->y the saved start. A run from
  // 0.0 to 256.0 gives a step of 1.0 with shift 8 and 0.5 with shift 9; the 32-pixel steps are
  // then 32.0 and 16.0.
  line->stepX = sub(g_LineState.startX, line->x) >> shift;
  line->stepY = sub(g_LineState.startY, line->y) >> shift;
  line->stepX32 = static_cast<int32_t>(static_cast<uint32_t>(line->stepX) << 5);
  line->stepY32 = static_cast<int32_t>(static_cast<uint32_t>(line->stepY) << 5);
}

template <bool High>
void drawDetailed(uint8_t* destination, int32_t pitch, int32_t mode, const DetailedSpans& spans, bool doubledSky) {
  const RotationParams* a = &g_RotationParams[0];
  const RotationParams* b = &g_RotationParams[1];
  const RotationFrame frameA = Bgp_ComputeRotationFrame(a);
  const RotationFrame frameB = Bgp_ComputeRotationFrame(b);
  Bgp_PrepareLineState();
  // Chosen once per frame, since neither span modes nor textures change between lines.
  const SpanRoutine spanA = pickSpan(spans, g_SpanModeA, g_PlaneTexturesA);
  const SpanRoutine spanB = pickSpan(spans, g_SpanModeB, g_PlaneTexturesB);
  constexpr int kLines = High ? 480 : 240;
  constexpr int kShift = High ? 9 : 8;
  const uint32_t m = static_cast<uint32_t>(mode);
  const int32_t limitA = static_cast<int32_t>(((m >> 8) & 63) << 21);   // n x 32.0
  const int32_t limitB32 = static_cast<int32_t>((m & 31) << 21);        // m x 32.0
  const int32_t limitB64 = static_cast<int32_t>((m & 31) << 22);        // m x 64.0
  LineState& s = g_LineState;
  for (int32_t y = 0; y < kLines; ++y) {
    uint8_t* line = destination + y * pitch;
    const int32_t t = High ? tHigh(y) : tLow(y);
    // Set A is evaluated even when the mode bars it from drawing, because its coefficient decides
    // whose line this is.
    lineStart(t, a, &frameA);
    BackdropLine backdrop;
    // Both high lines of a pair share one backdrop row: y = 7 gives 4.5 here, although its t is
    // 5.0.
    backdropLine(High ? add(mul(y >> 1, kOne), 0x18000) : t, &backdrop);
    SpanLine sl;
    if (s.coefficient > 0) {
      // A skipped line keeps what the buffer held, which is why Bgp_RotationCoversFrame rejects
      // modes with these bits.
      if ((m & 0x8000) || ((m & 0x4000) && limitA < s.depth)) continue;
      sl.x = s.startX;
      sl.y = s.startY;
      lineEnd(t, a, &frameA);
      stepsTo(&sl, kShift);
      spanA(line, pitch, &sl, g_PlaneTexturesA, g_PlaneBanksA, &backdrop);
      continue;
    }
    if (m & 0x80) continue;
    lineStart(t, b, &frameB);
    if (m & 0x40) {
      if (m & 0x20) {
        if (!(limitB32 >= add(s.startY, 1024 * kOne))) continue;
      } else if (!(limitB64 >= s.depth)) {
        continue;
      }
    }
    sl.x = s.startX;
    sl.y = s.startY;
    lineEnd(t, b, &frameB);
    // A first sky pattern replaces set B's normal span, whatever its span mode.
    if (!g_SkyPatternsB[0]) {
      stepsTo(&sl, kShift);
      spanB(line, pitch, &sl, g_PlaneTexturesB, g_SkyPatternsB, &backdrop);
    } else {
      // Shift 8 on a 640-pixel line makes the sky step twice the usual one; only the 8-bit high
      // renderer asks for it.
      stepsTo(&sl, doubledSky ? 8 : kShift);
      spans.sky(line, pitch, &sl, g_PlaneTexturesB, g_SkyPatternsB);
    }
  }
}

}  // namespace

// --- Frame and line evaluation ----------------------------------------------------------------------

RotationFrame Bgp_ComputeRotationFrame(const RotationParams* r) {
  RotationFrame f;
  // View and centre are whole numbers and the matrix is 16.16, hence mul. The centre is scaled to
  // 16.16 before being added back with the shift.
  f.originX = add(add(add(add(mul(r->matrixA, r->viewX - r->centreX), mul(r->matrixB, r->viewY - r->centreY)),
                          mul(r->matrixC, r->viewZ - r->centreZ)),
                      mul(r->centreX, kOne)),
                  r->shiftX);
  f.originY = add(add(add(add(mul(r->matrixD, r->viewX - r->centreX), mul(r->matrixE, r->viewY - r->centreY)),
                          mul(r->matrixF, r->viewZ - r->centreZ)),
                      mul(r->centreY, kOne)),
                  r->shiftY);
  f.pixelX = add(fix(r->matrixA, r->pixelStepX), fix(r->matrixB, r->pixelStepY));
  f.pixelY = add(fix(r->matrixD, r->pixelStepX), fix(r->matrixE, r->pixelStepY));
  // Amounts to the matrix applied to start minus view, split up because start is 16.16 (fix) and
  // view is whole (mul).
  f.rowX0 = sub(sub(sub(add(add(fix(r->matrixA, r->startX), fix(r->matrixB, r->startY)), fix(r->matrixC, r->startZ)),
                        mul(r->viewX, r->matrixA)),
                    mul(r->viewY, r->matrixB)),
                mul(r->viewZ, r->matrixC));
  f.rowY0 = sub(sub(sub(add(add(fix(r->matrixD, r->startX), fix(r->matrixE, r->startY)), fix(r->matrixF, r->startZ)),
                        mul(r->viewX, r->matrixD)),
                    mul(r->viewY, r->matrixE)),
                mul(r->viewZ, r->matrixF));
  f.rowStepX = add(fix(r->matrixA, r->lineStepX), fix(r->matrixB, r->lineStepY));
  f.rowStepY = add(fix(r->matrixD, r->lineStepX), fix(r->matrixE, r->lineStepY));
  f.focal = P3d_MulToInt(g_Projection.focalLength, 65536.0f);
  return f;
}

// Has to run before any backdrop line of the frame, as backdropLine reads these values; a zoom of
// 0.5 becomes 32768.
void Bgp_PrepareLineState() {
  const PlaneRegisters& p = g_DisplayRegisters.plane[1];
  LineState& s = g_LineState;
  s.backdropYBase = P3d_MulToInt(p.scrollY, 65536.0f);
  s.backdropX = P3d_MulToInt(p.scrollX, 65536.0f);
  s.backdropXZoom = P3d_MulToInt(p.zoomX, 65536.0f);
  s.backdropYZoom = P3d_MulToInt(p.zoomY, 65536.0f);
}

void Bgp_LineStartLow(int32_t y, const RotationParams* set, const RotationFrame* frame) {
  lineStart(tLow(y), set, frame);
}
void Bgp_LineStartHigh(int32_t y, const RotationParams* set, const RotationFrame* frame) {
  lineStart(tHigh(y), set, frame);
}
void Bgp_LineEndLow(int32_t y, const RotationParams* set, const RotationFrame* frame) { lineEnd(tLow(y), set, frame); }
void Bgp_LineEndHigh(int32_t y, const RotationParams* set, const RotationFrame* frame) {
  lineEnd(tHigh(y), set, frame);
}
void Bgp_BackdropLineLow(int32_t y, BackdropLine* record) { backdropLine(tLow(y), record); }
void Bgp_BackdropLineHigh(int32_t y, BackdropLine* record) { backdropLine(add(mul(y >> 1, kOne), 0x18000), record); }

// --- Mode lookup and dispatch ----------------------------------------------------------------------------

const BackgroundModeList* Bgp_ModeListOfFrame(int32_t* index) {
  const int32_t stage = g_GameRecord.stage;
  // Both modes must match. The index then moves past the stages, so stage 2 gives 10, while the
  // mode list is the shared one for each stage.
  if (g_SystemMode == kSystemModeEnding && g_GameMode == kGameModeEnding) {
    *index = stage + 8;
    return &kBackgroundModeTable[kSharedList];
  }
  *index = stage;
  // A stage value past the table takes the shared list of mode 0.
  if (stage < 0 || stage >= kBackgroundModeLists) return &kBackgroundModeTable[kSharedList];
  return &kBackgroundModeTable[stage];
}

uint16_t Bgp_ModeAt(const BackgroundModeList* list, uint32_t sceneryIndex, uint16_t position) {
  if (sceneryIndex >= static_cast<uint32_t>(list->count)) return 0;
  const BackgroundModeRow& row = list->rows[sceneryIndex];
  const int32_t p = position;
  // Both ends count as inside: for a row of 100 to 200, position 200 takes the inside mode and 201
  // the outside one.
  return (row.first <= p && p <= row.last) ? row.inside : row.outside;
}

bool Bgp_RotationCoversFrame(int32_t mode) {
  if (static_cast<uint32_t>(mode) & kModeSkipsLines) return false;
  // Uses the same test as pickSpan, so the answer agrees with what drawDetailed will call. A sky
  // pattern excuses set B from it.
  return spanDraws(g_SpanModeA, g_PlaneTexturesA) && (g_SkyPatternsB[0] || spanDraws(g_SpanModeB, g_PlaneTexturesB));
}

bool Bgp_BackgroundCoversFrame() {
  int32_t index = 0;
  // The index is discarded: asking leaves g_BackgroundIndex untouched.
  return g_DetailedBackground && Bgp_RotationCoversFrame(modeOfFrame(&index));
}

void Bgp_DrawBackground(uint8_t* destination, int32_t pitch) {
  int32_t index = 0;
  const int32_t mode = modeOfFrame(&index);
  // Stored before dispatch because the block renderers look up their colour word with it.
  g_BackgroundIndex = index;
  const bool high = g_RenderHiRes != 0;
  // Any depth other than 8 is drawn by the 16-bit renderers.
  const bool eight = g_ColorDepth == 8;
  if (g_DetailedBackground) {
    if (high) {
      eight ? Bgp_DrawRotation8High(destination, pitch, mode) : Bgp_DrawRotation16High(destination, pitch, mode);
    } else {
      eight ? Bgp_DrawRotation8Low(destination, pitch, mode) : Bgp_DrawRotation16Low(destination, pitch, mode);
    }
  } else if (high) {
    eight ? Bgp_DrawBlocks8High(destination, pitch, mode) : Bgp_DrawBlocks16High(destination, pitch, mode);
  } else {
    eight ? Bgp_DrawBlocks8Low(destination, pitch, mode) : Bgp_DrawBlocks16Low(destination, pitch, mode);
  }
}

void Bgp_DrawRotation8Low(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawDetailed<false>(destination, pitch, mode, kSpans8Low, false);
}
void Bgp_DrawRotation8High(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawDetailed<true>(destination, pitch, mode, kSpans8High, true);
}
void Bgp_DrawRotation16Low(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawDetailed<false>(destination, pitch, mode, kSpans16Low, false);
}
void Bgp_DrawRotation16High(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawDetailed<true>(destination, pitch, mode, kSpans16High, false);
}

}  // namespace lorv
