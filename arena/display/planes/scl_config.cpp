// Screen configuration: display mode, priorities, sprite control, back colour,
// access cycles, plane and memory configuration, the start-up display and
// sprite screen, the default plane preset and the PC caption requests. Every
// setter writes the register shadows and requests a commit (or sets its group's
// dirty bit); none draws anything.
#include <cstring>

#include "arena/display/planes/scl.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/vblank.h"

namespace arena {

// Scl_ResetCaptionFlags zeroes both arrays; no setter in this file ever fills them.
uint32_t g_PcModeCaptionFlags[4];
uint32_t g_PcMatchCaptionWords[14];

namespace {

uint16_t sh16(uint32_t offset) { return Rd16(SclShadow + offset); }
void setSh16(uint32_t offset, uint16_t v) { Wr16(SclShadow + offset, v); }

// Replaces `width` bits at `shift` of a shadow word, keeping the others.
void setField(uint32_t offset, int shift, int width, uint32_t value) {
  // Value bits above the width are dropped, so an oversized value cannot spill into a neighbouring
  // field. With shift 8, width 4 and value 6 the mask is 0x0F00 and the bits written are 0x0600.
  // Width 16 still works because the mask is built in 32 bits.
  const uint32_t mask = ((1u << width) - 1) << shift;
  setSh16(offset, static_cast<uint16_t>((sh16(offset) & ~mask) | ((value << shift) & mask)));
}

// Priorities and sprite control mark their own group here instead of calling Scl_RequestCommit, so
// a new setter for these registers has to set the matching bit.
constexpr uint32_t kDirtySpriteControl = 1u << 0;
constexpr uint32_t kDirtySpritePriority = 1u << 1;
constexpr uint32_t kDirtyPlanePriority = 1u << 2;

}  // namespace

// --- Display mode ------------------------------------------------------------------------------------

int Scl_SetDisplayMode(uint8_t interlace, uint8_t lineCode, uint8_t widthCode) {
  // The low byte is rebuilt from the three codes and the high byte is kept. A line code above 2
  // adds no mode bits and leaves SclLineCount alone.
  uint16_t mode = sh16(0x00) & ~0x00FFu;
  switch (lineCode) {
    case 0: SclLineCount = 224; break;
    case 1: SclLineCount = 240; mode |= 0x10; break;
    case 2: SclLineCount = 256; mode |= 0x20; break;
    default: break;
  }
  // Both interlace codes set mode bits, but only code 3 doubles the line count, for example 224 to
  // 448.
  if (interlace == 2) {
    mode |= 0x80;
  } else if (interlace == 3) {
    mode |= 0xC0;
    SclLineCount = static_cast<uint16_t>(SclLineCount * 2);
  }
  // Codes 4 to 7 reuse the four widths and force 480 lines, overriding what the line and interlace
  // codes chose: code 5 gives 352 by 480. A code above 7 keeps the old width and wide flag and
  // leaves the low mode bits 0.
  if (widthCode <= 7) {
    static constexpr uint16_t kWidths[4] = {320, 352, 640, 704};
    SclDotWidth = kWidths[widthCode & 3];
    if (widthCode >= 4) SclLineCount = 480;
    mode |= widthCode;
    SetRam32(kSclWideFlag, (widthCode & 1) ? 1u : 0u);
  }
  setSh16(0x00, mode);
  // Read before the request, so the caller gets the commit state as it stood on entry.
  const int previous = SclCommitState;
  Scl_RequestCommit();
  return previous;
}

// --- Priorities and sprite control -------------------------------------------------------------------

int Scl_SetPriority(uint32_t flags, int32_t value) {
  // The value is cut to 8 bits here, and setField cuts it again to 4 for the sprite fields.
  const uint32_t v = static_cast<uint8_t>(value);
  // Ends as the shadow word of the last field written, with planes coming after sprites; it stays
  // 0 when no flag matches.
  uint32_t last = 0;
  for (int n = 0; n < 8; ++n) {
    if ((flags & (kSclSpriteField0 << n)) == 0) continue;
    // Two sprite fields share a word, even ones at bit 0 and odd ones at bit 8: field 5 lands at
    // offset 4, shift 8.
    const uint32_t offset = kSclSpritePriority + (n / 2) * 2;
    setField(offset, (n & 1) ? 8 : 0, 4, v);
    SclDirtyBits |= kDirtySpritePriority;
    last = sh16(offset);
  }
  struct PlaneField {
    uint32_t flag;
    uint32_t offset;
    int shift;
    int width;
  };
  // Some flags share a field: plane 4 with plane B, and plane 8 with its alias. Plane A takes a
  // whole word, so writing its 8-bit value also clears the upper byte.
  static constexpr PlaneField kFields[] = {
      {kSclPlane4, kSclPlanePriority, 0, 8},          {kSclPlaneB, kSclPlanePriority, 0, 8},
      {kSclPlane8, kSclPlanePriority, 8, 8},          {kSclPlane8Alias, kSclPlanePriority, 8, 8},
      {kSclPlane16, kSclPlanePriority + 2, 0, 8},     {kSclPlane32, kSclPlanePriority + 2, 8, 8},
      {kSclPlaneA, kSclPlanePriority + 4, 0, 16},
  };
  for (const PlaneField& f : kFields) {
    if ((flags & f.flag) == 0) continue;
    setField(f.offset, f.shift, f.width, v);
    SclDirtyBits |= kDirtyPlanePriority;
    last = sh16(f.offset);
  }
  return static_cast<int>(last);
}

// The three values go to separate bits of one word, with type in bits 0 to 3, and each is cut to
// its field width.
void Scl_SetSpriteControl(uint8_t type, uint8_t bit5, uint8_t bit4) {
  setField(kSclSpriteControl, 0, 4, type);
  SclDirtyBits |= kDirtySpriteControl;
  setField(kSclSpriteControl, 5, 1, bit5);
  SclDirtyBits |= kDirtySpriteControl;
  setField(kSclSpriteControl, 4, 1, bit4);
  SclDirtyBits |= kDirtySpriteControl;
}

// --- Back colour and access cycles -------------------------------------------------------------------

void Scl_SetBackColor(uint8_t* address, uint32_t count, const uint16_t* colours) {
  // Either one colour for the whole screen or one for each line. The second form is compared with
  // the current SclLineCount, so the display mode has to be set first.
  if (count != 1 && count != SclLineCount) return;
  // The table must lie inside plane memory; a place elsewhere changes nothing.
  const uint32_t offset = Addr(address) - Addr(PlaneMemory);
  // An address below plane memory makes the subtraction wrap, hence the separate first test.
  // Comparing with the room left, rather than adding the table size to the offset, avoids a second
  // wrap.
  if (Addr(address) < Addr(PlaneMemory) || offset > kPlaneMemorySize || count * 2 > kPlaneMemorySize - offset) return;
  for (uint32_t i = 0; i < count; ++i) Wr16(PlaneMemory + offset + 2 * i, colours[i]);
  // The register holds a word address, half the byte offset, and the top bit selects one colour
  // per line. The start-up colour at 0x7FFFE gives 0x3FFFF with that bit clear.
  Wr32(SclShadow + kSclBackColorTable, (offset / 2) | (count != 1 ? 0x80000000u : 0u));
  Scl_RequestCommit();
}

// Takes exactly eight words and only changes the shadow. In Scl_InitDisplay the Scl_SetPlaneConfig
// call that follows requests the commit.
void Scl_SetCyclePatterns(const uint16_t* words) {
  for (int i = 0; i < 8; ++i) setSh16(kSclCycleWords + 2 * i, words[i]);
}

// --- Plane configuration -------------------------------------------------------------------------------

void Scl_ClearPlaneConfig(SclPlaneConfig* config) { std::memset(config, 0, sizeof *config); }

namespace {

// Map unit by entry size and character size.
uint32_t mapUnit(const SclPlaneConfig& c) {
  // One-word entries need half the room of the other size. With both sizes 0 the unit is 0x4000,
  // so a map at plane offset 0x10000 is number 4.
  if (c.entrySize == 1) return c.charSize == 1 ? 0x800 : 0x2000;
  return c.charSize == 1 ? 0x1000 : 0x4000;
}

// `count` map words from the record's maps, two map numbers a word; returns the
// first map's number before the 6-bit cut.
uint32_t writeMapWords(const SclPlaneConfig& c, uint32_t offset, int count) {
  // Reads 2 * count maps, so the record must have 4 filled for a cell plane and 16 for the
  // rotation plane. Maps are addresses as given by Addr, not offsets, and must not lie below
  // PlaneMemory or the subtraction wraps.
  const uint32_t unit = mapUnit(c);
  auto number = [&](int i) { return (c.maps[i] - Addr(PlaneMemory)) / unit; };
  for (int i = 0; i < count; ++i) {
    const uint32_t lo = number(2 * i) & 0x3F;
    const uint32_t hi = number(2 * i + 1) & 0x3F;
    setSh16(offset + 2 * i, static_cast<uint16_t>(lo | (hi << 8)));
  }
  // Only the first map's upper bits reach the caller, which stores them once for the whole plane.
  // The other maps therefore need the same bits above the low six.
  return number(0);
}

uint16_t patternNameWord(const SclPlaneConfig& c) {
  // Bits 0 to 13 come from nameBits, bit 14 from nameBit14 and bit 15 from entrySize; the start-up
  // planes give 0x4000.
  return static_cast<uint16_t>((c.nameBits & 0x3FFF) | ((c.nameBit14 & 1) << 14) | ((c.entrySize & 1) << 15));
}

}  // namespace

// Configures one plane per call: the value must equal one of the five constants, and a combination
// of flags returns with nothing written or requested.
void Scl_SetPlaneConfig(uint32_t plane, const SclPlaneConfig* config) {
  const SclPlaneConfig& c = *config;
  int index;  // 0-3 the cell planes 4, 8, 16, 32; 4 the rotation plane
  switch (plane) {
    case kSclPlane4: index = 0; break;
    case kSclPlane8: index = 1; break;
    case kSclPlane16: index = 2; break;
    case kSclPlane32: index = 3; break;
    case kSclPlaneA: index = 4; break;
    default: return;
  }
  // The index doubles as the bit number of the enable flag, the word number of the pattern name
  // and, times two, the position of the size field. Renumbering the planes would move all three.
  setField(kSclPlaneEnable, index, 1, c.enable);
  setSh16(kSclPatternName4 + 2 * index, patternNameWord(c));
  setField(kSclPlaneSize, 2 * index, 2, c.planeSize);
  switch (index) {
    case 0:
      setField(kSclCharControl, 0, 1, c.charSize);
      setField(kSclCharControl, 2, 2, c.bitmapSize);
      setField(kSclCharControl, 4, 3, c.colorCount);
      setField(kSclCharControl, 1, 1, c.bitmapFlag);
      break;
    case 1:
      setField(kSclCharControl, 8, 1, c.charSize);
      setField(kSclCharControl, 10, 2, c.bitmapSize);
      setField(kSclCharControl, 12, 2, c.colorCount);
      setField(kSclCharControl, 9, 1, c.bitmapFlag);
      break;
    // Planes 16 and 32 have only one colour bit and no bitmap fields here, so bitmapSize and
    // bitmapFlag in the record are ignored for them.
    case 2:
      setField(kSclCharControl + 2, 0, 1, c.charSize);
      setField(kSclCharControl + 2, 1, 1, c.colorCount);
      break;
    case 3:
      setField(kSclCharControl + 2, 4, 1, c.charSize);
      setField(kSclCharControl + 2, 5, 1, c.colorCount);
      break;
    default:
      setField(kSclCharControl + 2, 8, 1, c.charSize);
      setField(kSclCharControl + 2, 10, 1, c.bitmapSize);
      setField(kSclCharControl + 2, 12, 3, c.colorCount);
      setField(kSclCharControl + 2, 9, 1, c.bitmapFlag);
      setField(kSclPlaneSize, 10, 2, c.screenOver);
      break;
  }
  if (index < 4) {
    // A map number is split in two: the low six bits go to the map word and the next three to the
    // offset field. Number 70 becomes 6 with offset 1. The fourth offset bit is cleared first and
    // stays 0.
    const uint32_t first = writeMapWords(c, kSclMapWords4 + 4 * index, 2);
    setField(kSclMapOffsetCell, 4 * index, 4, 0);
    setField(kSclMapOffsetCell, 4 * index, 3, (first >> 6) & 7);
  } else {
    // The rotation plane's maps go to the parameter set that the rotation set-up
    // gave plane 1: set A (as at start-up, and when it gave it none), set B, or
    // both.
    const bool useB = SclRotation.useFlags[1] != 0;
    // The flags come from Scl_SetupRotation, so that call has to precede this one for the maps to
    // reach the intended set.
    const bool useA = SclRotation.useFlags[0] != 0 || !useB;
    if (useA) {
      const uint32_t first = writeMapWords(c, kSclMapWordsRotA, 8);
      setField(kSclMapOffsetRot, 0, 4, 0);
      setField(kSclMapOffsetRot, 0, 3, (first >> 6) & 7);
    }
    if (useB) {
      const uint32_t first = writeMapWords(c, kSclMapWordsRotB, 8);
      setField(kSclMapOffsetRot, 4, 4, 0);
      setField(kSclMapOffsetRot, 4, 3, (first >> 6) & 7);
    }
  }
  Scl_RequestCommit();
}

// --- Memory configuration ---------------------------------------------------------------------------------

void Scl_ClearMemoryConfig(SclMemoryConfig* config) { std::memset(config, 0, sizeof *config); }

// Decides where each rotation set's coefficient table lives. Run it after Scl_SetupRotation, which
// zeroes the coefOffset values stored here.
void Scl_SetMemoryConfig(const SclMemoryConfig* config) {
  const SclMemoryConfig& c = *config;
  SclRotationExtra& a = SclRotation.extra[0];
  SclRotationExtra& b = SclRotation.extra[1];
  // Null means "not placed yet" in all the tests below, so results of an earlier call must be
  // wiped first.
  a.coefDestination = nullptr;
  b.coefDestination = nullptr;
  a.coefOffset = c.coefOffsetA;
  b.coefOffset = c.coefOffsetB;

  setField(kSclMemoryControl, 15, 1, 0);
  setField(kSclMemoryControl, 8, 1, c.split1 == 1 ? 1 : 0);
  setField(kSclMemoryControl, 9, 1, c.split2 == 1 ? 1 : 0);

  int bankOfA = -1;          // the bank step 3 gave set A
  bool aPlacedAtZero = false;  // ... while its offset was 0
  // The first bank with use 1 receives set A's table and the second receives set B's; a further
  // one is only recorded as use 1. Use 4 places set B's table without touching the bank's two use
  // bits, and in banks 2 and 3 it needs a nonzero offset.
  for (int n = 0; n < 4; ++n) {
    const uint8_t use = c.bankUse[n];
    if (use < 4) setField(kSclMemoryControl, 2 * n, 2, use);
    if (use == 1) {
      if (!a.coefDestination) {
        setField(kSclCoefTableBank, 0, 8, static_cast<uint32_t>(n));
        a.coefDestination = PlaneMemory + n * 0x20000 + a.coefOffset;
        bankOfA = n;
        aPlacedAtZero = a.coefOffset == 0;
        if (a.coefOffset != 0) setField(kSclMemoryControl, 2 * n, 2, 0);
      } else if (!b.coefDestination) {
        setField(kSclCoefTableBank, 8, 8, static_cast<uint32_t>(n));
        b.coefDestination = PlaneMemory + n * 0x20000 + b.coefOffset;
        if (b.coefOffset != 0) setField(kSclMemoryControl, 2 * n, 2, 0);
      }
    } else if (use == 4 && (n < 2 || b.coefOffset != 0)) {
      setField(kSclCoefTableBank, 8, 8, static_cast<uint32_t>(n));
      b.coefDestination = PlaneMemory + n * 0x20000 + b.coefOffset;
    }
  }

  // With set B placed by a bank the work is done. Otherwise the fallbacks are, in order, colour
  // RAM for A, offsets counted from the start of plane memory, and B placed relative to A.
  if (b.coefDestination) return;
  if (c.coefInColorRam == 1 && !a.coefDestination && Scl_GetColorRamMode() == 1) {
    setField(kSclMemoryControl, 15, 1, 1);
    a.coefDestination = ColorRam + 0x800;
  } else if (!a.coefDestination) {
    for (int s = 0; s < 2; ++s) {
      SclRotationExtra& e = SclRotation.extra[s];
      if (e.coefOffset == 0 || SclRotation.useFlags[s] == 0) continue;
      // Here the offset alone decides the bank: the start-up value 0x58800 divided by 0x20000
      // gives bank 2.
      setField(kSclCoefTableBank, 8 * s, 8, e.coefOffset / 0x20000);
      e.coefDestination = PlaneMemory + e.coefOffset;
    }
  } else if (SclRotation.useFlags[1] != 0) {
    // B's default must be taken before the next line replaces a zero A offset. That replacement,
    // 0xFFFFFFFF, counts as nonzero in Scl_RotateZ, yet Scl_ComputeRotationLines halves it as -1
    // and gets a start of 0.
    if (b.coefOffset == 0) b.coefOffset = a.coefOffset + 0x400;
    if (a.coefOffset == 0) a.coefOffset = 0xFFFFFFFFu;
    b.coefDestination = a.coefDestination + b.coefOffset;
    // Set B shares A's bank, so A's number in the low byte is copied to the high byte.
    setField(kSclCoefTableBank, 8, 8, sh16(kSclCoefTableBank) & 0xFF);
    // Uses the flag saved in the loop because A's offset may have just been overwritten. A nonzero
    // offset had its bank bits cleared in the loop already.
    if (bankOfA >= 0 && aPlacedAtZero) setField(kSclMemoryControl, 2 * bankOfA, 2, 0);
  }
}

// --- Start-up -----------------------------------------------------------------------------------------------

namespace {

// The start-up command list: the drawing clip window (control 9, third corner
// (703, 223)), the local origin (control 10, first corner (0, 112)) and the end.
constexpr uint16_t kStartUpCommands[48] = {
    9,      0, 0, 0, 0, 0, 0, 0,   0, 0, 703, 223, 0, 0, 0, 0,
    10,     0, 0, 0, 0, 0, 0, 112, 0, 0, 0,   0,   0, 0, 0, 0,
    0x8000, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0,   0,   0, 0, 0, 0,
};
static_assert(sizeof kStartUpCommands == 96);

constexpr uint16_t kCyclePatterns[8] = {0x0144, 0xFFFF, 0xFFFF, 0xFFFF, 0x4455, 0xFFFF, 0xFFFF, 0xFFFF};
constexpr uint16_t kBackColour = 0x0C00;

// The move and scale calls name no plane; they act on the one opened, so they must stay between
// open and close.
void movePlane(uint32_t plane, int32_t scaleX, int32_t scaleY) {
  Scl_Open(plane);
  Scl_MoveTo(0, 0, 0);
  Scl_SetScale(scaleX, scaleY);
  Scl_Close();
}

}  // namespace

void Scl_InitSpriteScreen() {
  Scl_SetPriority(0xFF00, 6);
  Spr_SetFrameChange(2);
  uint32_t area = 0;
  // The sprite routines take arguments through the emulated registers. Here r4 carries the address
  // of area, which is read at the end as the destination of the command list.
  Cpu.r[4] = Addr(&area);
  Spr_SystemInit();
  Cpu.r[4] = 1;
  Cpu.r[5] = 6;
  Cpu.r[6] = 0;
  Spr_SetSpriteMode();
  Spr_EmptyCall();  // the sprite window (0, 0, 0, 703, 223)
  std::memcpy(Ptr(area), kStartUpCommands, sizeof kStartUpCommands);
}

void Scl_InitDisplay() {
  Scl_Init();
  // Gives 704 by 224. It has to come before Scl_SetupRotation, which derives its default centres
  // from these sizes.
  Scl_SetDisplayMode(0, 0, 3);
  Scl_SetColorRamMode(1);
  Scl_SetSpriteControl(12, 0, 0);
  Scl_SetBackColor(PlaneMemory + 0x7FFFE, 1, &kBackColour);
  Scl_SetCyclePatterns(kCyclePatterns);

  SclPlaneConfig plane;
  Scl_ClearPlaneConfig(&plane);
  plane.enable = 1;
  plane.colorCount = 1;
  plane.nameBit14 = 1;
  for (int i = 0; i < 4; ++i) plane.maps[i] = Addr(PlaneMemory + 0x10000);
  Scl_SetPlaneConfig(kSclPlane4, &plane);
  // The record is reused, so plane 8 inherits the enable, colour and name settings of plane 4;
  // only size and maps change.
  plane.planeSize = 1;
  for (int i = 0; i < 4; ++i) plane.maps[i] = Addr(PlaneMemory + 0x18000);
  Scl_SetPlaneConfig(kSclPlane8, &plane);
  // Written directly because no plane record covers this bit. The later plane A set-up changes
  // single fields and so preserves it.
  setSh16(kSclPlaneEnable, sh16(kSclPlaneEnable) | 0x0200);

  // Cleared again so that plane 8's size does not carry over to the rotation plane.
  Scl_ClearPlaneConfig(&plane);
  plane.enable = 1;
  plane.colorCount = 1;
  plane.screenOver = 3;
  plane.nameBit14 = 1;
  for (uint32_t& m : plane.maps) m = Addr(PlaneMemory + 0x60000);
  // Must precede both the plane A configuration, which reads the use flags, and the memory
  // configuration, whose offsets it would zero.
  Scl_SetupRotation(PlaneMemory + 0x58000, 1, 1, 0);
  Scl_SetPlaneConfig(kSclPlaneA, &plane);

  SclMemoryConfig memory;
  Scl_ClearMemoryConfig(&memory);
  memory.coefOffsetA = 0x58800;
  memory.split1 = 1;
  memory.split2 = 1;
  memory.bankUse[1] = 3;
  memory.bankUse[3] = 2;
  Scl_SetMemoryConfig(&memory);
  // Same address that Scl_SetMemoryConfig reaches through its offset fallback.
  SclRotation.extra[0].coefDestination = PlaneMemory + 0x58800;

  Scl_SetPriority(kSclSpriteField0, 7);
  Scl_SetPriority(kSclPlane4, 6);
  Scl_SetPriority(kSclPlane8, 4);
  Scl_SetPriority(kSclPlaneA, 5);

  movePlane(kSclPlane4, 0x20000, 0x10000);
  movePlane(kSclPlane8, 0x23333, 0x10000);

  Scl_Open(kSclPlaneA);
  Scl_MoveTo(0, 0, 0);
  Scl_SetScale(0x10000, 0x10000);
  Scl_SetRotationViewpoint(176, 140, 256);
  Scl_SetRotationCentre(176, 140, 256);
  Scl_SetRotationScreenCentre(176, 140);
  // Comes after the screen centre because it rebuilds the start fields from it.
  Scl_ResetRotation(0, 0, 0, 1);
  Scl_Close();

  // Set-up with mode 1 initialises only the first set, so the second is given a copy.
  SclRotation.sets[1] = SclRotation.sets[0];
}

// Swaps the start-up priorities of plane 4 and sprite field 0, now 7 and 6, and restores both
// planes' position and scale. Plane A keeps its priority.
void Scl_PresetPlanesB() {
  Scl_SetPriority(kSclPlane4, 7);
  Scl_SetPriority(kSclSpriteField0, 6);
  Scl_SetPriority(kSclPlane8, 4);
  movePlane(kSclPlane4, 0x20000, 0x10000);
  movePlane(kSclPlane8, 0x23333, 0x10000);
}

void Scl_ResetCaptionFlags() {
  for (uint32_t& w : g_PcModeCaptionFlags) w = 0;
  for (uint32_t& w : g_PcMatchCaptionWords) w = 0;
  g_HiresHudRequest = 0;  // the sprite bridge's fight-HUD request goes with them
}

}  // namespace arena
