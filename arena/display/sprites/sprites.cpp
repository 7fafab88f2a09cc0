/*
 * Turns sprite commands, HUD glyphs and defined images into quads for the 2D layer, inside a
 * sprite frame that opens with its first draw. A draw takes its corners, reorders them by the flip
 * bits and passes them to a Gfx call; Draw_DefinedSprite gets there through Spr_DrawSizedSprite.
 * The Draw_ routines read their arguments from the emulated registers, the Spr_ ones take native
 * parameters. Spr_BuildSizeTables has to run before commands are drawn or characters converted,
 * because the size classes are read from a table that starts as zeros.
 */
#include "arena/display/sprites/sprites.h"

#include <cstring>

#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/vblank.h"
#include "arena/machine/workram_map.h"
#include "arena/display/hooks.h"
#include "arena/shell/state.h"
#include "arena/data/texels.h"
#include "content/arena/sprite_content.h"

namespace arena {

SizeClassTablesRecord SizeClassTables;
uint32_t g_SpriteFramePending = 0;
uint32_t g_HiresHudRequest = 0;
int32_t g_PortraitSelector[2] = {0, 0};
int32_t g_SelectScreenPairs[2][2] = {};

namespace {

uint32_t MainMode() { return Ram32(wram::kMainMode); }

// Corner order after each flip (bits 4-5): the stored corners 1-4 as 0-3.
constexpr uint8_t kFlipOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

// The begin hooks of the sprite frame: nothing to do on the PC.
void BeginHookTitle() {}
void BeginHook() {}

// Copied bytewise because the source can be raw command memory with no promise of alignment.
void LoadCorners(ScreenCorner out[4], const void* corners) { std::memcpy(out, corners, 4 * sizeof(ScreenCorner)); }

// 1 until the first defined sprite has filled the definitions' texel offsets.
bool g_definitionsPending = true;

// Each image starts where the one before it ends, so changing one row's byte size moves every
// later image, those of table 2 included.
void FillDefinitionOffsets() {
  uint32_t offset = 0;
  for (SpriteDefinition& d : SpriteDefinitions1) {
    d.offset = offset;
    offset += d.bytes;
  }
  for (SpriteDefinition& d : SpriteDefinitions2) {
    d.offset = offset;
    offset += d.bytes;
  }
}

}  // namespace

// --- Size classes and the sprite frame ----------------------------------------------------------

void Spr_BuildSizeTables() {
  for (uint32_t v = 0; v < 256; ++v) {
    // For v = 100 the shift climbs from 2 to 6, since 64 fits and 128 does not: full class 64,
    // half class 32. Sizes 0-3 still get class 4.
    uint16_t shift = 2;
    while (shift < 7 && (1u << (shift + 1)) <= v) ++shift;
    // The half class stops at 4, so for sizes below 8 it equals the full class.
    const uint16_t halfShift = shift > 2 ? static_cast<uint16_t>(shift - 1) : uint16_t(2);
    SizeClassTables.fullSize[v] = static_cast<uint16_t>(1u << shift);
    SizeClassTables.fullShift[v] = shift;
    SizeClassTables.halfSize[v] = static_cast<uint16_t>(1u << halfShift);
    SizeClassTables.halfShift[v] = halfShift;
  }
  g_SpriteFramePending = 1;
  Gfx_InitResampleTables();
}

void Spr_BeginFrame() {
  const uint32_t mode = MainMode();
  if (mode == 3 || mode == 5) BeginHookTitle();
  BeginHook();
  // Cleared so that later draws of the same frame skip the hooks; Spr_EndFrame also reads 0 here
  // as "something was drawn".
  g_SpriteFramePending = 0;
}

void Spr_BeginIfPending() {
  if (g_SpriteFramePending) Spr_BeginFrame();
}

void Spr_EndFrame() {
  const uint32_t mode = MainMode();
  // Comes before the flag is tested below, so a HUD sprite drawn through Spr_BeginIfPending still
  // counts towards the frame being closed.
  if (mode >= 11 && mode <= 13 && g_HiresHudRequest) Pcov_DrawFightHud();
  Gfx_EndFrameHook();
  if (!g_SpriteFramePending) {
    // Set ahead of the blank work and the overlays: a sprite they draw through the bridge would
    // then open a new frame and clear the flag again.
    g_SpriteFramePending = 1;
    // The vertical-blank work runs inside a translated task: its registers are
    // kept on the emulated stack around it.
    for (int i = 0; i <= 14; ++i) Cpu_Push(Cpu.r[i]);
    Vbl_BlankIn();
    Vbl_BlankOut();
    // Popped in the reverse order of the pushes; both loops must cover the same registers or the
    // emulated stack is left unbalanced.
    for (int i = 14; i >= 0; --i) Cpu.r[i] = Cpu_Pop();
    // The mode is read again instead of using the earlier copy, so a change made during the blank
    // work counts.
    if (MainMode() != 9) Pcov_FrameOverlay();
    Ovl_DrawConfig();
    Ovl_DrawKeyControls();
    Ovl_DrawRestart();
    Ovl_DrawAdjust();
    g_FrameYield = 1;
  }
  Pcov_DecideRedraw();
}

// Works from a copy, because writing in place would overwrite corners that are still to be read.
// Only bits 4-5 of the flip count, so a whole control word can be passed: with 0x30 the first
// corner receives the stored third one.
void Spr_PermuteCorners(uint32_t flip, ScreenCorner* corners) {
  ScreenCorner c[4];
  LoadCorners(c, corners);
  const uint8_t* order = kFlipOrder[(flip >> 4) & 3];
  for (int i = 0; i < 4; ++i) std::memcpy(corners + i, &c[order[i]], sizeof(ScreenCorner));
}

// --- Drawing ---------------------------------------------------------------------------------------

void Spr_DrawSpriteCommand(uint8_t* command) {
  Spr_BeginIfPending();
  const uint16_t sizeWord = Rd16(command + kCmdSize);
  // A size word of 0x0618 gives 6 * 8 = 48 pixels by 24 lines, drawn with classes 32 and 16.
  // Widths reach 504, but from 128 up the class stays 128.
  const int32_t width = ((sizeWord >> 8) & 0x3F) * 8;
  const int32_t height = sizeWord & 0xFF;
  ScreenCorner* corners = reinterpret_cast<ScreenCorner*>(command + kCmdCorners);
  // This rewrites the corners inside the command itself. Each flip is its own inverse, so a
  // flipped command needs fresh corners before it is drawn again.
  Spr_PermuteCorners(Rd16(command + kCmdControl), corners);
  // The colour (+6) and the width's shift are handed on by the console routine
  // but do not change the drawing.
  Gfx_DrawScaledChar(Rd16(command + kCmdAddress), static_cast<int32_t>(FullClass(width)),
                     static_cast<int32_t>(FullClass(height)), corners);
}

void Spr_DrawHudGlyph(uint8_t* command) {
  Spr_BeginIfPending();
  const int32_t glyph = Rd16(command + kCmdCharacter);
  const int32_t x = RdS16(command + 12), y = RdS16(command + 14);
  const int32_t width = RdS16(command + 16), height = RdS16(command + 18);
  // Only the vertical axis is doubled: x = 100, y = 10, width 16 and height 8 give x from 68 to 84
  // and y from 200 to 216. The far edges are x + width and y + height, without the -1 used for
  // defined sprites.
  ScreenCorner quad[4] = {
      MakeCorner(x - 32, 2 * (y + 90)),
      MakeCorner(x + width - 32, 2 * (y + 90)),
      MakeCorner(x + width - 32, 2 * (y + height + 90)),
      MakeCorner(x - 32, 2 * (y + height + 90)),
  };
  Spr_PermuteCorners(Rd16(command + kCmdControl), quad);
  const content::arena::HudGlyphSet& g = *content::arena::g_HudGlyphs;
  // Glyph numbers start at 1 within three consecutive ranges, so 10 is large[9], 12 is arrows[1]
  // and 13 is rounds[0].
  if (glyph >= 1 && glyph <= 10) {
    Gfx_DrawHiresSprite(g.large[glyph - 1], content::arena::kHudLargeWidth, content::arena::kHudLargeHeight, quad);
  } else if (glyph == 11 || glyph == 12) {
    Gfx_DrawLowresSprite(g.arrows[glyph - 11], content::arena::kHudSmallWidth, content::arena::kHudArrowHeight, quad);
  } else if (glyph == 13 || glyph == 14) {
    Gfx_DrawLowresSprite(g.rounds[glyph - 13], content::arena::kHudSmallWidth, content::arena::kHudRoundHeight, quad);
  }
}

// The size packs the height above the width: 0x00300040 is 64 wide and 48 high. The caller's
// corners stay unchanged.
void Spr_DrawSizedSprite(uint32_t flip, uint32_t size, uint32_t texelOffset, const ScreenCorner* corners) {
  Spr_BeginIfPending();
  ScreenCorner quad[4];
  LoadCorners(quad, corners);
  Spr_PermuteCorners(flip, quad);
  Gfx_BlitTexels(texelOffset, static_cast<int32_t>(size & 0xFFFF), static_cast<int32_t>(size >> 16), quad);
}

// --- Character conversion ----------------------------------------------------------------------------

void Spr_ConvertChar(uint32_t address, int32_t width, int32_t height, int32_t paletteBase) {
  // The address goes in units of 8 bytes, cut to 16 bits, so it wraps at 512 KB. The true size and
  // its class are both passed on: a 64 x 48 character has the classes 64 x 32.
  Gfx_ConvertChar4(WorkRam + kSpriteMemory, static_cast<uint16_t>(address / 8), paletteBase / 2, width, height,
                   static_cast<int32_t>(FullClass(width)), static_cast<int32_t>(FullClass(height)),
                   static_cast<int32_t>(FullShift(width)), static_cast<int32_t>(FullShift(height)));
}

// Differs from Spr_ConvertChar only in the classes: 64 x 48 becomes 32 x 16 here.
void Spr_ConvertCharHalf(uint32_t address, int32_t width, int32_t height, int32_t paletteBase) {
  Gfx_ConvertChar4(WorkRam + kSpriteMemory, static_cast<uint16_t>(address / 8), paletteBase / 2, width, height,
                   static_cast<int32_t>(HalfClass(width)), static_cast<int32_t>(HalfClass(height)),
                   static_cast<int32_t>(HalfShift(width)), static_cast<int32_t>(HalfShift(height)));
}

// --- Sprite commands -----------------------------------------------------------------------------------

void Draw_SetCommandChar() {
  uint8_t* command = Ptr(Cpu.r[4]);
  const uint32_t n = Cpu.r[5];
  Wr32(command + kCmdAddress, CharTableEntry(n));
  Wr16(command + kCmdCharacter, static_cast<uint16_t>(n));
}

void Draw_CopyCommand() {
  uint8_t* command = Ptr(Cpu.r[4]);
  const uint8_t* descriptor = Ptr(Cpu.r[5]);
  const uint32_t templateAddress = Cpu.r[6];
  // The template goes first because the writes below replace parts of it; corners C and D stay as
  // the template has them. memmove permits the two to overlap.
  std::memmove(command, Ptr(templateAddress), sizeof(SpriteCommand));
  Wr32(command + 12, Rd32(descriptor + 0));
  Wr32(command + 16, Rd32(descriptor + 4));
  // ORed, so a descriptor can add control bits but cannot clear those of the template.
  Wr16(command + kCmdControl, static_cast<uint16_t>(Rd16(command + kCmdControl) | Rd16(descriptor + 8)));
  // Hands the character number to Draw_SetCommandChar, so the caller's descriptor address in r5 is
  // lost.
  Cpu.r[5] = Rd16(descriptor + 10);
  Draw_SetCommandChar();
  Cpu.r[6] = templateAddress;
}

void Draw_DefinedSprite() {
  uint8_t* command = Ptr(Cpu.r[4]);
  if (g_definitionsPending) {
    FillDefinitionOffsets();
    g_definitionsPending = false;
  }
  const int32_t n = RdS16(command + kCmdAddress);
  // The early returns leave the frame unopened, since it is Spr_DrawSizedSprite that begins it.
  if (n < 1 || n > kDefinitions1) return;
  const SpriteDefinition* d;
  if (n >= 25 && n <= 28) {
    const int32_t selector = g_PortraitSelector[n <= 26 ? 0 : 1];
    if (selector < 0 || selector >= kPortraitFrames) return;
    // The table's byte indexes SpriteDefinitions2 directly, so it must be below kDefinitions2.
    d = &SpriteDefinitions2[PortraitFrameTable[static_cast<size_t>(selector)]];
  } else if (n == 29 || n == 30) {
    d = &SpriteDefinitions1[0];
  } else if (n == 32) {
    // Number 32 shares its first image with 31; they differ in the second image drawn below.
    d = &SpriteDefinitions1[30];
  } else {
    d = &SpriteDefinitions1[static_cast<size_t>(n - 1)];
  }
  const ScreenCorner a = Rd32(command + kCmdCorners);
  const int32_t x = CornerX(a), y = CornerY(a);
  const int32_t w = d->width, h = d->height;
  ScreenCorner quad[4];
  // A 1-pixel-wide image is stretched over the command's own four corners; wider ones are placed
  // at their natural size from corner A.
  if (w == 1) {
    LoadCorners(quad, command + kCmdCorners);
  } else {
    quad[0] = MakeCorner(x, y);
    // Corners name the last pixel covered: 64 wide at x = 10 ends at 73.
    quad[1] = MakeCorner(x + w - 1, y);
    quad[2] = MakeCorner(x + w - 1, y + h - 1);
    quad[3] = MakeCorner(x, y + h - 1);
  }
  // Moves bits 0-1 up to bits 4-5, where Spr_PermuteCorners looks for them: 3 becomes 0x30.
  const uint32_t flip = (Rd16(command + kCmdCharacter) & 3u) * 16u;
  Spr_DrawSizedSprite(flip, (uint32_t(h) << 16) | uint32_t(w), d->offset, quad);
  if (n == 31 || n == 32) {
    // The second image of table 1 row 31, 74 pixels to the right.
    const SpriteDefinition& second = SpriteDefinitions1[31];
    const ScreenCorner extra[4] = {MakeCorner(x + 74, y), MakeCorner(x + 74 + 63, y), MakeCorner(x + 74 + 63, y + 47),
                                   MakeCorner(x + 74, y + 47)};
    // One 64 x 48 image takes 3072 bytes, so 31 draws the first image at this offset and 32 the
    // one after it. The flip turns each image in its own place; the pair does not swap sides.
    Spr_DrawSizedSprite(flip, (48u << 16) | 64u, second.offset + uint32_t(n - 31) * 3072u, extra);
  }
}

void Chr_SelectMode8Tables() {
  g_SceneChangeRequest = 2;
  g_PortraitSelector[0] = 0;
  g_PortraitSelector[1] = 7;
  g_SelectScreenPairs[0][0] = 0;
  g_SelectScreenPairs[0][1] = 43008;
  g_SelectScreenPairs[1][0] = 0;
  g_SelectScreenPairs[1][1] = 112;
}

void Spr_ResetForTests() {
  std::memset(&SizeClassTables, 0, sizeof SizeClassTables);
  g_SpriteFramePending = 0;
  g_HiresHudRequest = 0;
  g_PortraitSelector[0] = g_PortraitSelector[1] = 0;
  std::memset(g_SelectScreenPairs, 0, sizeof g_SelectScreenPairs);
  Spr_ResetDefinitions();
  // Goes with the reset of the definitions, whose offsets would otherwise stay unfilled at the
  // next draw. Spr_BuildSizeTables is needed again too, as the size classes are now zero.
  g_definitionsPending = true;
}

}  // namespace arena
