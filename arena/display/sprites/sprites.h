// Sprites: the 32-byte sprite command of the game, the bridge that draws sprite
// commands, HUD glyphs and sized images through the 2D layer (gfx2d.h), the
// texture size classes, the sprite frame (begun lazily on the first draw, ended
// by Spr_EndFrame with the emulated vertical-blank work, the PC overlays and the
// frame-yield flag), and the select screen's defined sprites drawn from the
// images of SELECT.BIN.
//
// Built in sprites.cpp; the select screen's sprite definitions in
// sprite_definitions.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "arena/display/raster/raster.h"

namespace arena {

// --- Sprite command (32 bytes, host byte order, in WorkRam or native tables) -----------------
// +0  control: bits 4-5 flip (0x10 left-right, 0x20 top-bottom), low bits the kind
// +2  character number (a HUD glyph's number 1-14; defined sprites and the flat
//     pass take their flip from bits 0-1)
// +4  carried for the game
// +6  colour (bits 0-7 handed on, not used in drawing)
// +8  character address / 8 (a defined sprite's definition number)
// +10 size word: bits 8-13 width / 8, bits 0-7 height in lines
// +12 corners A-D (packed x, y); a defined sprite and a HUD glyph take (x, y)
//     from A, a HUD glyph its width and height from B
// +28 carried for the game
struct SpriteCommand {
  uint16_t control;
  uint16_t character;
  uint16_t gameWord;
  uint16_t colour;
  uint16_t address;
  uint16_t sizeWord;
  ScreenCorner corners[4];
  uint32_t gameLong;
};
static_assert(sizeof(SpriteCommand) == 32);
constexpr uint32_t kCmdControl = 0, kCmdCharacter = 2, kCmdColour = 6, kCmdAddress = 8, kCmdSize = 10,
                   kCmdCorners = 12;

// --- Size classes ----------------------------------------------------------------------------------
// Indexed by a width or height of 0-255 pixels: the full class (the largest
// power of two not above the size, 4 to 128) and its shift, the half class (half
// of that, at least 4) and its shift.
struct SizeClassTablesRecord {
  uint16_t fullSize[256];
  uint16_t fullShift[256];
  uint16_t halfSize[256];
  uint16_t halfShift[256];
};
extern SizeClassTablesRecord SizeClassTables;
// The classes of any size: negative sizes take entry 0, sizes above 255 entry
// 255 (their class is 128 by the same rule).
inline uint32_t SizeIndex(int32_t v) { return v < 0 ? 0u : v > 255 ? 255u : static_cast<uint32_t>(v); }
inline uint32_t FullClass(int32_t v) { return SizeClassTables.fullSize[SizeIndex(v)]; }
inline uint32_t FullShift(int32_t v) { return SizeClassTables.fullShift[SizeIndex(v)]; }
inline uint32_t HalfClass(int32_t v) { return SizeClassTables.halfSize[SizeIndex(v)]; }
inline uint32_t HalfShift(int32_t v) { return SizeClassTables.halfShift[SizeIndex(v)]; }

// --- The sprite frame ---------------------------------------------------------------------------------
// 1 = a new sprite frame begins before the next draw.
extern uint32_t g_SpriteFramePending;
// Set by the HUD task's start, cleared with the caption requests; while it is
// set, main modes 11-13 draw the PC fight HUD at the end of each frame.
extern uint32_t g_HiresHudRequest;

// Builds SizeClassTables, sets the frame-pending flag, fills the resampling
// routine table.
void Spr_BuildSizeTables();
// Runs the begin hooks and clears the frame-pending flag.
void Spr_BeginFrame();
void Spr_BeginIfPending();
// Ends the frame: the fight HUD (modes 11-13 with the HUD request), then, when
// something was drawn since the last end, the vertical-blank work (r0-r14 kept
// on the emulated stack), the PC frame overlay (not in main mode 9), the option
// overlays and g_FrameYield := 1; finally Pcov_DecideRedraw.
void Spr_EndFrame();

// Flip bits (0, 0x10, 0x20, 0x30) applied to four corners: 1 2 3 4, 2 1 4 3,
// 4 3 2 1, 3 4 1 2.
void Spr_PermuteCorners(uint32_t flip, ScreenCorner* corners);

// --- Drawing ---------------------------------------------------------------------------------------------
// The command's character stretched over its corners (permuted in place by its
// flip bits) at the full size classes of its width and height.
void Spr_DrawSpriteCommand(uint8_t* command);
// One of the 14 built-in glyphs (+2), at corner A with corner B's width and
// height; any other number draws nothing.
void Spr_DrawHudGlyph(uint8_t* command);
// A width x height 8-bit image of TexelMemory at the byte offset, into a copy of
// the corners permuted by the flip.
void Spr_DrawSizedSprite(uint32_t flip, uint32_t size, uint32_t texelOffset, const ScreenCorner* corners);

// --- Character conversion -------------------------------------------------------------------------------
// One 4-bit character of the sprite memory at address a into TexelMemory with
// the full (or half) size classes of its width and height; palette base p is a
// ColorRam byte offset (colour bank p / 2).
void Spr_ConvertChar(uint32_t address, int32_t width, int32_t height, int32_t paletteBase);
void Spr_ConvertCharHalf(uint32_t address, int32_t width, int32_t height, int32_t paletteBase);

// --- Sprite commands and defined sprites (translated: arguments in r4-r6) -------------------------
// r4 command, r5 character number: +8 := CharTableEntry[r5] (address and size
// word), +2 := r5.
void Draw_SetCommandChar();
// r4 command, r5 descriptor (+0 corner A, +4 corner B, +8 control bits, +10
// character number), r6 a 32-byte template: the template copied, the corners
// set, the control bits ORed in, then the character set. r6 is kept.
void Draw_CopyCommand();
// r4 command (+2 flip bits 0-1, +8 definition number 1-78, +12 corner A; all
// four corners for 1-pixel definitions): the definition's image from SELECT.BIN
// (TexelMemory offset 0 on). Numbers below 1 or above 78 draw nothing.
void Draw_DefinedSprite();
// The character-select set-up: g_SceneChangeRequest := 2, the portrait
// selectors := 0 and 7, the select-screen pairs := (0, 43008) and (0, 112).
void Chr_SelectMode8Tables();

// The definitions: width, height, byte size and texel offset (the offsets run
// over table 1, then table 2, from 0; filled on the first defined sprite).
struct SpriteDefinition {
  uint16_t width;
  uint16_t height;
  uint32_t bytes;
  uint32_t offset;
};
static_assert(sizeof(SpriteDefinition) == 12);
constexpr int kDefinitions1 = 78, kDefinitions2 = 51;
extern std::array<SpriteDefinition, kDefinitions1> SpriteDefinitions1;
extern std::array<SpriteDefinition, kDefinitions2> SpriteDefinitions2;
// Rows of table 2 by portrait selector.
constexpr int kPortraitFrames = 256;
extern const std::array<uint8_t, kPortraitFrames> PortraitFrameTable;
// Selector 1 (definitions 25 and 26) and selector 2 (27 and 28), stepped by the
// select screen; a value outside 0-255 draws nothing.
extern int32_t g_PortraitSelector[2];
// The two pairs of select-screen words that Chr_SelectMode8Tables sets.
extern int32_t g_SelectScreenPairs[2][2];

// The definitions as at program start (offsets not filled).
void Spr_ResetDefinitions();

// Test support: every word of the bridge and the defined sprites as at program
// start (the size tables cleared, the definitions' offsets not yet filled).
void Spr_ResetForTests();

}  // namespace arena
