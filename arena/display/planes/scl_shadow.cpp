// The background-plane hardware images, the register shadows, the open/change/
// close protocol and the per-frame commit; the start-up clears of display and
// work memory; the sprite-command template copy.
#include <cstring>

#include "arena/display/planes/scl.h"
#include "arena/display/planes/text_cells.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"

namespace arena {

// --- The images and the library state ----------------------------------------------------------

// The images themselves are the machine's (machine/video_memory.cpp).
uint32_t SclOpenPlane = 0;
uint16_t SclLineCount = 224;
uint16_t SclDotWidth = 320;

// The columns are the byte offset, the length and, for the last six groups, the dirty bit. The
// flush does not read the third column: it finds a dirty bit's group by position, as kCommitGroups
// + bit, so reordering the rows changes what a bit copies.
const SclShadowGroup SclShadowGroups[11] = {
    {0x00, 40, -1}, {0x28, 72, -1}, {0x70, 64, -1}, {0xB0, 16, -1}, {0xC0, 32, -1}, {0xE0, 16, 0},
    {0xF0, 8, 1},   {0xF8, 6, 2},   {0x100, 8, 3},  {0x108, 8, 4},  {0x110, 16, 5},
};

namespace {

constexpr int kCommitGroups = 5;

uint16_t sh16(uint32_t offset) { return Rd16(SclShadow + offset); }
void setSh16(uint32_t offset, uint16_t v) { Wr16(SclShadow + offset, v); }
void setSh32(uint32_t offset, uint32_t v) { Wr32(SclShadow + offset, v); }

// The 16.16 reciprocal, truncated (the divide of the fixed-point layer).
int32_t reciprocal(int32_t factor) { return Fx_TruncToInt32(65536.0 * 65536.0 / static_cast<double>(factor)); }

SclRotationSet* openSet() {
  if (SclOpenPlane == kSclPlaneA) return &SclRotation.sets[0];
  if (SclOpenPlane == kSclPlaneB) return &SclRotation.sets[1];
  return nullptr;
}

}  // namespace

// Copies into an image only what lies wholly inside it: a destination that the
// configuration put elsewhere is not written.
bool Scl_FitsImages(const uint8_t* destination, uint32_t bytes) {
  const uint32_t d = Addr(destination);
  auto inside = [&](const uint8_t* base, uint32_t size) {
    const uint32_t b = Addr(base);
    // The offset is compared with the size first, so size - (d - b) cannot wrap below zero. With a
    // size of 100, a destination 90 bytes in accepts 10 bytes and refuses 11.
    return d >= b && d - b <= size && bytes <= size - (d - b);
  };
  return inside(PlaneMemory, kPlaneMemorySize) || inside(ColorRam, kColorRamSize);
}

void Scl_RequestCommit() {
  if (SclCommitState == 0) SclCommitState = 1;
}

// --- Resets -----------------------------------------------------------------------------------------

void Scl_Init() {
  Scl_ResetRotationState();
  Scl_ResetDirtyGroups();
  Scl_ResetRegisterShadows();
}

int Scl_ResetRegisterShadows() {
  const int previous = SclCommitState;
  setSh16(0x00, 0x8000);  // display on, 224 lines, 320 dots
  setSh16(0x02, 0);
  setSh16(0x06, 0);
  setSh16(0x0C, 0);
  setSh16(kSclMemoryControl, 0x2000);  // colour-RAM mode 2
  for (uint32_t o = kSclCycleWords; o < kSclCycleWords + 16; o += 2) setSh16(o, 0xFFFF);
  for (uint32_t o = kSclPlaneEnable; o < 0x28; o += 2) setSh16(o, 0);
  std::memset(SclShadow + 0x28, 0, 0xB0 - 0x28);  // C2 and C3
  // 1.0 in 16.16. The zoom fields hold the reciprocal of the scale, as Scl_SetScale writes them,
  // and at scale 1 the two are equal.
  setSh32(kSclPlane4ZoomX, 0x10000);
  setSh32(kSclPlane4ZoomY, 0x10000);
  setSh32(kSclPlane8ZoomX, 0x10000);
  setSh32(kSclPlane8ZoomY, 0x10000);
  std::memset(SclShadow + 0xB0, 0, 0xE0 - 0xB0);  // C4 and C5
  Scl_RequestCommit();
  return previous;
}

void Scl_ResetDirtyGroups() {
  std::memset(SclShadow + 0xE0, 0, kSclRegisterBytes - 0xE0);
  setSh16(kSclSpriteControl, 0x3027);
  setSh16(kSclColorCalcControl, 0x0100);
  setSh16(kSclPlanePriority + 0, 0x0203);  // plane 8 = 2, plane 4 = 3
  setSh16(kSclPlanePriority + 2, 0x0001);  // plane 32 = 0, plane 16 = 1
  setSh16(kSclPlanePriority + 4, 0x0004);  // rotation plane = 4
  // Bits 0 to 5, one for each group after the first five, so the next flush copies these defaults
  // even if no commit is requested.
  SclDirtyBits = 0x3F;
}

// --- Open, change, close ------------------------------------------------------------------------------

void Scl_Open(uint32_t plane) {
  SclOpenPlane = plane;
  // Withdraws a waiting commit, so that Scl_FlushRegisters leaves the first five groups alone
  // while the plane's values are being changed; Scl_Close asks for the commit again. Dirty groups
  // are not held back by this.
  if (SclCommitState == 1) SclCommitState = 0;
}

// Returns the state found before the request. SclOpenPlane keeps its value, so Scl_MoveTo and
// Scl_SetScale still act on the same plane after the close.
int Scl_Close() {
  const int previous = SclCommitState;
  if (SclCommitState == 0) SclCommitState = 1;
  return previous;
}

// Coordinates are 16.16. Planes 4 and 8 keep the fraction, planes 16 and 32 take whole dots, and z
// matters for the rotation planes alone. No commit is requested here: Scl_Close does that.
void Scl_MoveTo(int32_t x, int32_t y, int32_t z) {
  switch (SclOpenPlane) {
    case kSclPlane4:
      setSh32(kSclPlane4ScrollX, static_cast<uint32_t>(x));
      setSh32(kSclPlane4ScrollY, static_cast<uint32_t>(y));
      break;
    case kSclPlane8:
      setSh32(kSclPlane8ScrollX, static_cast<uint32_t>(x));
      setSh32(kSclPlane8ScrollY, static_cast<uint32_t>(y));
      break;
    case kSclPlane16:
      // The shift rounds towards minus infinity: 0x18000 (1.5) gives 1 and -0x8000 (-0.5) gives
      // 0xFFFF, which is -1 as a 16-bit word.
      setSh16(kSclPlane16ScrollX, static_cast<uint16_t>(x >> 16));
      setSh16(kSclPlane16ScrollY, static_cast<uint16_t>(y >> 16));
      break;
    case kSclPlane32:
      setSh16(kSclPlane32ScrollX, static_cast<uint16_t>(x >> 16));
      setSh16(kSclPlane32ScrollY, static_cast<uint16_t>(y >> 16));
      break;
    case kSclPlaneA:
    case kSclPlaneB: {
      const int s = SclOpenPlane == kSclPlaneA ? 0 : 1;
      SclRotationSet& set = SclRotation.sets[s];
      SclRotationExtra& extra = SclRotation.extra[s];
      set.mx = x;
      set.my = y;
      // z is kept if the plane has a coefficient destination and either its offset or its angle is
      // zero; otherwise the depth is forced to 0.
      const bool depthTaken = extra.coefDestination && (extra.coefOffset == 0 || extra.angle == 0);
      extra.coefDepth = depthTaken ? z : 0;
      break;
    }
    default:
      break;
  }
}

void Scl_SetScale(int32_t scaleX, int32_t scaleY) {
  // Limits a 16.16 factor to 0.25 .. 255.0, which also keeps zero and negative factors out of the
  // divide. A factor of 0x20000 (2.0) is stored as 0x8000; one of 0x1000 is raised to 0x4000 and
  // stored as 0x40000.
  auto clamp = [](int32_t f) { return f > 0xFF0000 ? 0xFF0000 : (f < 0x4000 ? 0x4000 : f); };
  switch (SclOpenPlane) {
    case kSclPlane4:
    case kSclPlane8: {
      const uint32_t base = SclOpenPlane == kSclPlane4 ? kSclPlane4ZoomX : kSclPlane8ZoomX;
      setSh32(base, static_cast<uint32_t>(reciprocal(clamp(scaleX))));
      setSh32(base + 4, static_cast<uint32_t>(reciprocal(clamp(scaleY))));
      break;
    }
    case kSclPlaneA:
    case kSclPlaneB: {
      // Not limited: a factor of 0 is the caller's to avoid (it gives the
      // divide's indefinite value, 0x80000000).
      SclRotationSet* set = openSet();
      set->kx = reciprocal(scaleX);
      set->ky = reciprocal(scaleY);
      break;
    }
    default:
      break;  // planes 16 and 32 have no zoom
  }
}

int Scl_SetColorRamMode(int32_t mode) {
  const int previous = SclCommitState;
  // A mode outside 0..2 leaves the shadow as it is, yet a commit is still requested.
  if (mode >= 0 && mode <= 2) {
    setSh16(kSclMemoryControl, static_cast<uint16_t>((sh16(kSclMemoryControl) & ~0x3000u) | (mode << 12)));
  }
  Scl_RequestCommit();
  return previous;
}

int Scl_GetColorRamMode() { return (sh16(kSclMemoryControl) >> 12) & 3; }

// --- The flush ---------------------------------------------------------------------------------------------

void Scl_CopyWords(uint8_t* destination, const uint8_t* source, uint32_t bytes) {
  for (uint32_t i = 0; i + 2 <= bytes; i += 2) Wr16(destination + i, Rd16(source + i));
}

void Scl_CommitShadows() {
  SclRotationExtra& a = SclRotation.extra[0];
  if (SclRotation.pending && a.coefDestination) SclRotation.pending = 0;
  // The sets are copied as raw memory, so the layout of SclRotationSet must not change. A mode
  // other than 1 or 2 gives 0 bytes and skips the table.
  uint32_t setBytes = SclRotation.mode == 1 ? 128 : (SclRotation.mode == 2 ? 256 : 0);
  if (setBytes && SclRotation.tableDestination && Scl_FitsImages(SclRotation.tableDestination, setBytes)) {
    Scl_CopyWords(SclRotation.tableDestination, reinterpret_cast<const uint8_t*>(SclRotation.sets), setBytes);
  }
  for (int g = 0; g < kCommitGroups; ++g) {
    const SclShadowGroup& group = SclShadowGroups[g];
    Scl_CopyWords(SclRegisterImage + group.offset, SclShadow + group.offset, group.bytes);
  }
}

// Dirty bit n stands for group 5 + n: bit 1, for instance, copies the 8 bytes at 0xF0. The bit is
// cleared after its copy, so a group is copied once per marking.
void Scl_FlushDirtyGroups() {
  for (int bit = 0; bit < 6; ++bit) {
    if ((SclDirtyBits & (1u << bit)) == 0) continue;
    const SclShadowGroup& group = SclShadowGroups[kCommitGroups + bit];
    Scl_CopyWords(SclRegisterImage + group.offset, SclShadow + group.offset, group.bytes);
    SclDirtyBits &= ~(1u << bit);
  }
}

// The commit runs for state 1 alone and then drops it to 0. The dirty groups go out on each call,
// whatever the commit state.
void Scl_FlushRegisters() {
  if (SclCommitState == 1) {
    Scl_CommitShadows();
    SclCommitState = 0;
  }
  Scl_FlushDirtyGroups();
}

// --- Start-up clears ------------------------------------------------------------------------------------------

void Scl_ClearWorkTables() { std::memset(WorkRam + 0x85000, 0, kImageSize - 0x85000); }

void Scl_ClearDisplayMemory() {
  std::memset(ColorRam, 0, kColorRamSize);
  std::memset(PlaneMemory, 0, kPlaneMemorySize);
  // Covers offsets 0x4000 to 0x83FFF. Scl_ClearWorkTables starts at 0x85000, so neither call
  // touches the 0x1000 bytes between.
  std::memset(WorkRam + 0x4000, 0, 0x80000);
}

// --- Sprite-command templates -----------------------------------------------------------------------------------

namespace {

// A polygon command: control 4, draw mode 0x00c0, colour 0x801f and the corners
// (200, 100), (300, 100), (300, 150), (200, 150).
constexpr uint16_t kPolygonTemplate[16] = {4, 0, 0x00C0, 0x801F, 0, 0, 200, 100, 300, 100, 300, 150, 200, 150, 0, 0};

struct TemplatePair {
  uint32_t destination;  // WorkRam offset; the list ends at 0xffffffff
  const uint16_t* source;
};
// The copy loop stops on the destination value, so the null source of the last entry is never
// read. A new template goes before it and must have 16 words.
constexpr TemplatePair kTemplates[] = {{kSclPolygonTemplate, kPolygonTemplate}, {0xFFFFFFFFu, nullptr}};

}  // namespace

void Draw_CopyCommandTemplates() {
  for (const TemplatePair* p = kTemplates; p->destination != 0xFFFFFFFFu; ++p) {
    for (int i = 0; i < 16; ++i) Wr16(WorkRam + p->destination + 2 * i, p->source[i]);
  }
}

// --- Test support ---------------------------------------------------------------------------------------------

void VideoMemory_ResetForTests() {
  std::memset(ColorRam, 0, sizeof ColorRam);
  std::memset(PlaneMemory, 0, sizeof PlaneMemory);
  std::memset(SclRegisterImage, 0, sizeof SclRegisterImage);
  std::memset(SclShadow, 0, sizeof SclShadow);
  SclCommitState = 0;
  SclDirtyBits = 0;
  g_RotationOn = 0;
  SclOpenPlane = 0;
  SclLineCount = 224;
  SclDotWidth = 320;
  Scl_ResetRotationState();
  SclFloorDistance = 0;
  for (uint32_t& w : g_PcModeCaptionFlags) w = 0;
  for (uint32_t& w : g_PcMatchCaptionWords) w = 0;
  TextCells_ResetForTests();
}

}  // namespace arena
