// The frame draw task (task row 1): once per frame, after the game logic has
// filled the draw lists and the FloorList (geometry.h), it paints the floor and
// both lists into the locked back buffer in an order that keeps the fighters,
// the floor and the stage in the right depth relation, draws the HUD sprites and
// ends the frame through the sprite bridge (which raises the frame-yield flag
// that makes the main loop return to the shell).
//
// Draw order of a fight frame ("off" = the fighter's ring-edge word is above 0;
// F the floor, AB both lists interleaved by depth, A and B one list alone):
//   both off:      selector 0 F, AB; 1 F, A, B; other F, B, A
//   fighter 1 off: B, F, A
//   fighter 2 off: A, F, B
//   neither:       selector 0 AB, F; 1 A, B, F; other B, A, F
// On the ranking-entry screen (the 2D-screen byte set): AB, then the FloorList
// entries as sprites.
//
// The bucket passes paint from the farthest depth slice to the nearest; within a
// slice the face inserted last comes first, and in the both-lists pass list A's
// faces of a slice come before list B's. Each pass empties the sub-lists and
// masks it walks and resets its lists (next-free record, row count).
#pragma once

#include <cstdint>

#include "arena/machine/mainloop.h"

#include "arena/display/raster/raster.h"

namespace arena {

namespace wram {
constexpr uint32_t kRingEdgeP1 = 0x9F0C0;  // 32-bit signed, > 0 while fighter 1 is off the ring
constexpr uint32_t kRingEdgeP2 = 0x9F0C4;
constexpr uint32_t kListOrder = 0x9F0CD;        // signed byte: 0 by depth, 1 A first, other B first
constexpr uint32_t kGameFrameCounter = 0x9EA30;  // 32-bit, counted by Draw_CountFrame
// The character table: 1000 32-bit entries (sprite-memory address / 8 in the low
// half, size word in the high half). Entries 400 and up form the second bank.
constexpr uint32_t kCharTable = 0xA60F8;
}  // namespace wram
constexpr uint32_t kCharTableEntries = 1000;
constexpr uint32_t kSecondBankFirst = 400;

// Main modes with their own floor rule.
constexpr uint32_t kMainModeEnding = mainmode::kEnding;             // the flat floor uses stage 1
constexpr uint32_t kMainModeReplayScene = mainmode::kReplayScene;   // the FloorList is emptied undrawn

// The routines the draw task hands its drawing to (the sprite bridge, the 2D
// layer, the game flow's select and HUD sprites, the pads). The game flow's two
// entries of DrawTaskCallTable are filled in at start-up by app/
// (App_RegisterTables). Tests put a table of their own in g_DrawTaskCalls.
struct DrawTaskCalls {
  void (*beginIfPending)();       // Spr_BeginIfPending
  void (*selectSprites)();        // Sel_DrawFrame
  void (*flatFace)();             // Gfx_DrawFlatFace
  void (*texturedFaceA)();        // Gfx_DrawTexturedFaceA
  void (*texturedFaceB)();        // Gfx_DrawTexturedFaceB
  void (*floorTextured)();        // Gfx_DrawFloorTextured
  void (*floorFlat)();            // Gfx_DrawFloorFlat (stage number in r4)
  void (*spriteCommand)(uint8_t* command);  // Spr_DrawSpriteCommand
  void (*hudList)();              // Hud_DrawList
  void (*endFrame)();             // Spr_EndFrame
  void (*padUpdate)();            // Pad_Update
};
extern DrawTaskCalls DrawTaskCallTable;
extern const DrawTaskCalls* g_DrawTaskCalls;

// The native work area r14 points to while the task runs (for Sel_DrawFrame and
// Hud_DrawList).
constexpr uint32_t kDrawTaskWorkBytes = 256;
extern uint32_t DrawTaskWork[kDrawTaskWorkBytes / 4];

// Task row 1 (r14 = its record): draws the frame and ends it; r14 is kept.
void Draw_FrameTask();
// Hands "MAIN_MODE %08x  SUB_MODE %08x\n" to App_DebugPrint.
void Draw_FramePrologue();
// The FloorList: emptied undrawn in main mode 23; otherwise, when not empty,
// drawn flat (stage texture off; r4 := the stage of the last floor texture, 1 in
// main mode 7) or textured. The walkers empty it.
void Draw_FloorPass();
void Draw_BucketPassBoth();
void Draw_BucketPassA();
void Draw_BucketPassB();
// The FloorList entries of the ranking-entry screen as sprite commands: each
// record's +0 := (flip bits (+2 & 3) x 16) | 2 and its +8 word := the character
// table entry of its character; then the FloorList is emptied.
void Draw_FlatPass();
// Hud_DrawList, Spr_EndFrame, r14 restored.
void Draw_FrameEpilogue();
// End-of-list work of every pass: Pad_Update, game frame counter += 1 (r14 kept
// on the emulated stack around it).
void Draw_CountFrame();
// The end of a frame of the screens that draw without the draw task.
void Draw_EndFrame();
// Saves and restores r11 on the emulated stack; nothing else.
void Draw_EmptyHook();
// Once at the game side's start-up: Chr_LoadTextureTable, then
// Draw_CopyCommandTemplates, with r8-r14 kept on the emulated stack.
void Draw_Init2D();

// Test support: the work area cleared and the real routine table in place.
void Draw_ResetForTests();

}  // namespace arena
