// The opening.
#include "arena/flow/opening.h"

#include "arena/data/decomp.h"
#include "arena/display/palette.h"
#include "arena/display/planes/scl.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/screen.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/glue.h"
#include "arena/shell/state.h"

namespace arena {

// Plays two still pictures by stepping colour entries between near-white and each picture's
// palette. Opening_Enter resets picture and timer, Opening_Unpack decodes both pictures and
// whitens their colours in one pass, and Opening_Fade then runs picture1 or picture2 once per pass
// until endOpening hands over to the title. Fade A brings in one group of 16 colours, B the next,
// and the fade-out takes all 48 back to white. The fade routines take their arguments in Cpu
// registers and clear or set these flags themselves.
uint32_t g_PcPictureSwitch = 0;

const uint32_t OpeningCellData[3] = {0, 0x4CD0, 0x1D20};
const uint32_t OpeningMapData[3] = {0, 0x5580, 0x270C};
const uint32_t OpeningPalettes[3] = {0, 0xCC0, 0xC60};

namespace {

constexpr uint32_t kCommonScreen = 0x68000;
constexpr uint16_t kNearWhite = 0x77BD;  // red, green and blue all 29
constexpr uint16_t kStart = 0x0800;

uint8_t* common(uint32_t offset) { return PlaneMemory + kCommonScreen + offset; }
uint32_t colourAddress(int entry) { return Addr(ColorRam + 2 * entry); }
// Inverse of colourAddress: entry 256 lies 512 bytes in, and 512 / 2 gives 256 again. The fade
// routines need the number to pick the matching g_LogoFade level.
int entryAt(uint32_t address) { return static_cast<int>((address - Addr(ColorRam)) / 2); }

void movePlane8(int32_t x, int32_t y) {
  Scl_Open(kSclPlane8);
  Scl_MoveTo(x, y, 0);
  Scl_Close();
}

// Component c takes five bits, the lowest first: for 0x77BD and c = 1, the shift by 5 and the mask
// give 29.
int component(uint16_t colour, int c) { return (colour >> (5 * c)) & 31; }

// The group of 16 colours of a picture's palette.
uint32_t group(int picture, int g) { return Addr(common(OpeningPalettes[picture] + 32 * static_cast<uint32_t>(g))); }

void fadeToPalette(uint32_t target, int count, int first, int32_t step) {
  Cpu.r[4] = target;
  Cpu.r[5] = static_cast<uint32_t>(count);
  Cpu.r[6] = colourAddress(first);
  // A negative step goes through the unsigned register and is cast back to signed in
  // Opening_FadeToPalette.
  Cpu.r[9] = static_cast<uint32_t>(step);
  Opening_FadeToPalette();
}

void fadeToLevel(int level, int count, int first, int32_t step) {
  Cpu.r[4] = static_cast<uint32_t>(level);
  Cpu.r[5] = static_cast<uint32_t>(count);
  Cpu.r[6] = colourAddress(first);
  Cpu.r[9] = static_cast<uint32_t>(step);
  Opening_FadeToLevel();
}

// Pads are active low, so a clear bit means pressed.
bool startPressed(int player) { return (PadState[player].pressed & kStart) == 0; }
bool startHeld(int player) { return (PadState[player].current & kStart) == 0; }

void toPictureTwo() {
  g_PcPictureSwitch = 1;
  g_OpeningPicture = 2;
  // When skipping, picture 2 starts at 72, already past the 64 that starts its fade-out, and ends
  // on its ninth pass.
  g_OpeningTimer = static_cast<int16_t>(g_OpeningSkip ? 72 : 0);
  g_OpeningFadeA = 1;
  g_OpeningFadeB = 0;
  g_OpeningDivider = 0;
  g_OpeningFadeOut = 0;
  movePlane8(0, 0x1000000);
}

void endOpening() {
  // Picture 2 moved the plane to 0x1000000; the title would otherwise start with that offset.
  movePlane8(0, 0);
  g_DisplayRequest.bits = 0x80000000;
  MAIN_MODE = mainmode::kTitleEnter;
  Glue_CdStop();
}

void picture1() {
  if (g_OpeningSkip == 0 && (startPressed(0) || startPressed(1))) {
    g_OpeningSkip = 1;
    // The jump to 100 still passes 104, so a skipped picture 1 keeps its fade-out.
    g_OpeningTimer = 100;
  }
  const bool skipping = g_OpeningSkip != 0;
  bool fade = true;
  if (g_OpeningFadeA) {
    // Fade A steps on every third pass only; on the two passes between, fade is false and holds
    // back B and the fade-out too.
    if (g_OpeningDivider == 2) {
      g_OpeningDivider = 0;
      fadeToPalette(group(1, 0), 16, 256, skipping ? -10 : -2);
    } else {
      g_OpeningDivider = static_cast<uint8_t>(g_OpeningDivider + 1);
      fade = false;
    }
  }
  if (fade) {
    // Tested after fade A has run, so B can start in the same pass in which A sets its flag. The
    // fade-out waits until both are done.
    if (g_OpeningFadeB) {
      fadeToPalette(group(1, 2), 16, 288, skipping ? -10 : -1);
    } else if (g_OpeningFadeOut) {
      fadeToLevel(29, 48, 256, 2);
    }
  }
  const int32_t t = g_OpeningTimer + 1;
  // Once the fade-ins are over, passes 105 to 121 give 17 steps of +2, enough to lift a component
  // from 0 to 29, which takes 15.
  if (t == 104) g_OpeningFadeOut = 1;
  if (t > 120) {
    // The timer is not stored on this path, because toPictureTwo has just set picture 2's start
    // value.
    toPictureTwo();
  } else {
    g_OpeningTimer = static_cast<int16_t>(t);
  }
}

void picture2() {
  // This tests the held state, so a Start still down from before counts as well. If picture 1 was
  // skipped, g_OpeningSkip is already set and the timer stays as toPictureTwo left it.
  if (g_OpeningSkip == 0 && (startHeld(0) || startHeld(1))) {
    g_OpeningSkip = 1;
    g_OpeningTimer = 75;
  }
  bool fade = true;
  if (g_OpeningFadeA) {
    // Here fade A steps on every second pass, by 3.
    if (g_OpeningDivider == 1) {
      g_OpeningDivider = 0;
      fadeToPalette(group(2, 1), 16, 528, -3);
    } else {
      g_OpeningDivider = static_cast<uint8_t>(g_OpeningDivider + 1);
      fade = false;
    }
  }
  if (fade) {
    if (g_OpeningFadeB) {
      fadeToPalette(group(2, 2), 16, 544, -1);
    } else if (g_OpeningFadeOut) {
      fadeToLevel(29, 48, 512, 2);
    }
  }
  const int32_t t = g_OpeningTimer + 1;
  if (t == 64) g_OpeningFadeOut = 1;
  if (t > 80) {
    endOpening();
  } else {
    g_OpeningTimer = static_cast<int16_t>(t);
  }
}

}  // namespace

void Opening_ScreenOff() { g_DisplayRequest.bits = 0x80000000; }

void Opening_Enter() {
  g_PresentEnabled = 1;
  g_DisplayRequest.bits = 0x80000001;
  MAIN_MODE = mainmode::kOpeningUnpack;
  g_OpeningPicture = 1;
  g_OpeningTimer = 0;
  movePlane8(0, 0);
}

void Opening_Unpack() {
  Glue_CdPlay(2, 2, 0);
  // The four levels start at 29, the same value as each component of kNearWhite, so both displays
  // begin their fade from one point.
  g_LogoFade[0] = g_LogoFade[1] = 29;
  for (int e = 512; e < 560; ++e) SetColourEntry(e, kNearWhite);
  g_LogoFade[2] = g_LogoFade[3] = 29;
  for (int e = 256; e < 304; ++e) SetColourEntry(e, kNearWhite);
  // The characters of both pictures.
  Cpu.r[4] = Addr(common(OpeningCellData[1]));
  Cpu.r[5] = Addr(PlaneMemory + 0x40000);
  Dec_Lzss();
  Cpu.r[4] = Addr(common(OpeningCellData[2]));
  Cpu.r[5] = Addr(PlaneMemory + 0x44000);
  Dec_Lzss();
  // The two maps of 2048 cells: the low halves from the run-length data, the
  // high halves palette 1 and 2.
  static constexpr uint32_t kMaps[2] = {0x18000, 0x1A000};
  for (uint32_t m = 0; m < 2; ++m) {
    Cpu.r[4] = Addr(common(OpeningMapData[1 + m]));
    Cpu.r[5] = Addr(PlaneMemory + kMaps[m] + 2);
    Cpu.r[6] = 4;
    Dec_RunLength();
    for (uint32_t i = 0; i < 2048; ++i) Wr16(PlaneMemory + kMaps[m] + 4 * i + 2, m == 0 ? 0x0010 : 0x0020);
  }
  // Runs after both maps are decoded, as it adds to the cells in place. The range holds 8192
  // cells, twice the 4096 of the two maps. Adding keeps the palette number in the high half.
  for (uint32_t at = 0x18000; at < 0x20000; at += 4) Wr32(PlaneMemory + at, Rd32(PlaneMemory + at) + 0x1C00);
  MAIN_MODE = mainmode::kOpeningFade;
  g_DisplayRequest.bits = 0x40000000;
  g_OpeningFadeA = 1;
  g_OpeningFadeB = 0;
  g_OpeningFadeOut = 0;
  g_OpeningSkip = 0;
  g_OpeningDivider = 0;
}

void Opening_Fade() {
  // Any picture number other than 2 runs picture 1.
  if ((g_OpeningPicture & 0xFF) != 2) {
    picture1();
  } else {
    picture2();
  }
}

void Opening_FadeToPalette() {
  const uint32_t target = Cpu.r[4];
  const int count = static_cast<int>(Cpu.r[5]);
  const int first = entryAt(Cpu.r[6]);
  const int32_t step = static_cast<int32_t>(Cpu.r[9]);
  // The first entry identifies the colour group, and its level moves once per call, however many
  // colours are stepped.
  switch (first) {
    case 256: g_LogoFade[0] = static_cast<int8_t>(g_LogoFade[0] + step); break;
    case 288: g_LogoFade[1] = static_cast<int8_t>(g_LogoFade[1] + step); break;
    case 528: g_LogoFade[2] = static_cast<int8_t>(g_LogoFade[2] + step); break;
    case 544: g_LogoFade[3] = static_cast<int8_t>(g_LogoFade[3] + step); break;
    default: break;
  }
  int done = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t want = ConRd16(Ptr(target + 2 * static_cast<uint32_t>(i)));
    const uint16_t now = ColourEntry(first + i);
    uint16_t next = 0;
    for (int c = 0; c < 3; ++c) {
      const int goal = component(want, c);
      int v = component(now, c);
      if (v == goal) {
        // Counts components that were home before this step, so the end is noticed one call after
        // the last change.
        ++done;
      } else {
        v += step;
        // The step is negative, so this stops at the goal. A goal above the present value is taken
        // at once: 29 - 2 = 27 is below 31 and becomes 31.
        if (v < goal) v = goal;
      }
      next = static_cast<uint16_t>(next | ((v & 31) << (5 * c)));
    }
    SetColourEntry(first + i, next);
  }
  if (done == 3 * count) {
    // The same routine serves both fades: a finished group ends A and starts B while A is on, and
    // otherwise ends B.
    if (g_OpeningFadeA == 1) {
      g_OpeningFadeA = 0;
      g_OpeningFadeB = 1;
    } else {
      g_OpeningFadeB = 0;
    }
  } else if (3 * count - done <= 6) {
    // B starts early, once at most 6 components are still moving: for 16 colours, when 42 of 48
    // are home.
    g_OpeningFadeB = 1;
  }
}

void Opening_FadeToLevel() {
  const int level = static_cast<int>(Cpu.r[4]);
  const int count = static_cast<int>(Cpu.r[5]);
  const int first = entryAt(Cpu.r[6]);
  const int32_t step = static_cast<int32_t>(Cpu.r[9]);
  if (first == 256) {
    g_LogoFade[0] = static_cast<int8_t>(g_LogoFade[0] + step);
    g_LogoFade[1] = static_cast<int8_t>(g_LogoFade[1] + step);
    if (g_LogoFade[1] > 29) g_LogoFade[1] = 29;
  } else if (first == 512) {
    g_LogoFade[2] = static_cast<int8_t>(g_LogoFade[2] + step);
    g_LogoFade[3] = static_cast<int8_t>(g_LogoFade[3] + step);
    if (g_LogoFade[3] > 29) g_LogoFade[3] = 29;
  }
  int done = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t now = ColourEntry(first + i);
    uint16_t next = 0;
    for (int c = 0; c < 3; ++c) {
      int v = component(now, c);
      if (v == level) {
        ++done;
      } else {
        v += step;
        // The mirror of the palette fade: the step is positive and the value stops at the level. A
        // component already above it drops to it at once.
        if (v > level) v = level;
      }
      next = static_cast<uint16_t>(next | ((v & 31) << (5 * c)));
    }
    SetColourEntry(first + i, next);
  }
  // The flag clears only on the call that finds every component at the level beforehand.
  if (done == 3 * count) g_OpeningFadeOut = 0;
}

}  // namespace arena
