// The select screen's sprite objects, their tables and the per-frame drawing.
#include "arena/flow/select_draw.h"

#include <cstring>

#include "arena/display/sprites/sprites.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/hud.h"
#include "arena/flow/select_cursor.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"

namespace arena {

// Keeps the quads of the select screen in an array of sprite object records and submits them for
// drawing. The cursor tasks change kinds and corners through the setters; Sel_DrawFrame() then
// draws the title and slot row, advances the blink and timer counts and picks a layout from
// g_SelJoined. The portrait routines take their side from g_SelActiveSide, which therefore has to
// be set before they are called. The countdown steps here and not in the tasks, so it stands still
// while nothing is drawn.
const SelectKinds SelectKindTable[16] = {
    {12, 38, 4}, {13, 39, 5}, {14, 40, 6}, {15, 41, 7}, {16, 42, 8}, {17, 43, 9}, {19, 44, 10}, {20, 45, 11},
    {12, 38, 4}, {21, 39, 5}, {23, 40, 6}, {15, 41, 7}, {16, 42, 8}, {18, 43, 9}, {22, 44, 10}, {24, 45, 11},
};

// The flags tell which parts a slot uses: bit 0 for part A, bit 1 for part B. Each part lists x
// for player 1, x for player 2, then y, width and height. Slot 5 is the one that uses part B, so
// its part A is all zeros.
const SelectSlotRecord SelectSlotTable[8] = {
    {1, {{89, 440, 159, 143, 134}, {0, 0, 0, 0, 0}}},  {1, {{105, 424, 183, 143, 138}, {0, 0, 0, 0, 0}}},
    {1, {{97, 424, 175, 142, 140}, {0, 0, 0, 0, 0}}},  {1, {{97, 408, 167, 142, 135}, {0, 0, 0, 0, 0}}},
    {1, {{97, 424, 151, 142, 139}, {0, 0, 0, 0, 0}}},  {2, {{0, 0, 0, 0, 0}, {89, 448, 183, 110, 47}}},
    {1, {{113, 416, 167, 142, 138}, {0, 0, 0, 0, 0}}}, {1, {{97, 416, 167, 144, 136}, {0, 0, 0, 0, 0}}},
};

// Both still tables are indexed by the full cursor index, 0 to 15. The zeros stand where the
// slot's flags leave that part out, as at 5 and 13 here.
const int16_t StillPartAKind[16] = {58, 59, 61, 63, 64, 0, 65, 67, 58, 60, 62, 63, 64, 0, 66, 68};
const int16_t StillPartBKind[16] = {0, 0, 0, 0, 0, 69, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0};

int32_t SelectFrameX(int slot) { return 18 + 76 * slot; }

namespace {

alignas(4) uint8_t g_objects[kSelObjectCount][kSpriteObjectBytes];

struct InitialObject {
  // The position in kInitial is the object number, so the rows must keep the order of the kSel
  // object constants. Corners are x, y pairs running round the quad.
  int16_t kind;
  int16_t flip;
  int16_t corners[8];
};

// The objects' initial kinds, flips and corners (the cursor frames get their
// corners at run time).
constexpr InitialObject kInitial[kSelSlot0] = {
    {33, 0, {0, 352, 68, 352, 68, 433, 0, 433}},             // cursor frame P1
    {34, 0, {0, 352, 68, 352, 68, 433, 0, 433}},             // cursor frame P2
    {4, 0, {440, 123, 654, 68, 654, 258, 425, 258}},         // big picture
    {3, 0, {291, 91, 417, 36, 417, 258, 276, 258}},          // side picture
    {1, 0, {289, 148, 354, 148, 354, 194, 289, 194}},        // centre mark
    {2, 0, {208, 17, 464, 17, 464, 49, 208, 49}},            // title
    {38, 0, {88, 311, 219, 311, 219, 337, 88, 337}},         // name plate P1
    {45, 0, {410, 311, 541, 311, 541, 337, 410, 337}},       // name plate P2
    {12, 0, {57, 87, 272, 58, 272, 272, 50, 272}},           // portrait P1
    {20, 1, {376, 87, 592, 58, 592, 272, 370, 272}},         // portrait P2
    {25, 0, {100, 68, 232, 68, 232, 130, 100, 130}},         // animated part A P1
    {27, 1, {452, 68, 584, 68, 584, 130, 452, 130}},         // animated part A P2
    {26, 0, {100, 68, 232, 68, 232, 130, 100, 130}},         // animated part B P1
    {28, 1, {100, 68, 232, 68, 232, 130, 100, 130}},         // animated part B P2
    {46, 0, {577, 24, 591, 24, 591, 52, 577, 52}},           // timer units
    {46, 0, {554, 24, 568, 24, 568, 52, 554, 52}},           // timer tens
    {31, 0, {55, 85, 305, 56, 305, 286, 48, 286}},           // left panel
    {32, 0, {374, 85, 625, 56, 625, 286, 368, 286}},         // right panel
};

// The layout quads: big picture of player 1 alone (1) and of player 2 alone
// (2), side picture of player 1 alone (3) and of player 2 alone (4).
constexpr int16_t kQuads[4][8] = {
    {420, 100, 657, 100, 657, 326, 420, 326},
    {175, 100, 412, 100, 412, 326, 175, 326},
    {278, 68, 406, 68, 406, 300, 278, 300},
    {35, 68, 163, 68, 163, 300, 35, 300},
};

void initObjects() {
  std::memset(g_objects, 0, sizeof g_objects);
  for (int i = 0; i < kSelSlot0; ++i) {
    Wr16(g_objects[i] + kObjFlip, static_cast<uint16_t>(kInitial[i].flip));
    Wr16(g_objects[i] + kObjKind, static_cast<uint16_t>(kInitial[i].kind));
    Sel_SetObjectCorners(i, kInitial[i].corners);
  }
  // Slot pictures are 66 wide and 72 apart, with kinds counting up from 71: slot 7 spans x 539 to
  // 605 and has kind 78.
  for (int s = 0; s < 8; ++s) {
    const int16_t x = static_cast<int16_t>(35 + 72 * s);
    const int16_t corners[8] = {x, 308, static_cast<int16_t>(x + 66), 308, static_cast<int16_t>(x + 66), 386, x, 386};
    Wr16(g_objects[kSelSlot0 + s] + kObjKind, static_cast<uint16_t>(71 + s));
    Sel_SetObjectCorners(kSelSlot0 + s, corners);
  }
}

// Initialising this constant fills the object array as a side effect, so no start-up call is
// needed.
const bool g_objectsReady = (initObjects(), true);

void drawDefined(int object) {
  Cpu.r[4] = Addr(g_objects[object]);
  Draw_DefinedSprite();
}

// Each draw goes through the replaceable pointer, so a substitute sees the object numbers in
// drawing order.
void draw(int object) { g_SelDrawObject(object); }

void drawList(const int* objects, int count) {
  for (int i = 0; i < count; ++i) draw(objects[i]);
}

}  // namespace

void (*g_SelDrawObject)(int object) = drawDefined;

uint8_t* Sel_Object(int object) { return g_objects[object]; }
int16_t Sel_ObjectKind(int object) { return RdS16(g_objects[object] + kObjKind); }
void Sel_SetObjectKind(int object, int16_t kind) { Wr16(g_objects[object] + kObjKind, static_cast<uint16_t>(kind)); }
int32_t Sel_ObjectX(int object, int corner) { return RdS16(g_objects[object] + kObjCorners + 4 * corner); }
int32_t Sel_ObjectY(int object, int corner) { return RdS16(g_objects[object] + kObjCorners + 4 * corner + 2); }

void Sel_SetObjectCorners(int object, const int16_t corners[8]) {
  for (int k = 0; k < 8; ++k) Wr16(g_objects[object] + kObjCorners + 2 * k, static_cast<uint16_t>(corners[k]));
}

// Moves the frame sideways only, keeping the height given in kInitial. Slot 3 gives x = 18 + 76 *
// 3 = 246, so the frame spans 246 to 314.
void Sel_PlaceCursorFrame(int side, int slot) {
  const int16_t x = static_cast<int16_t>(SelectFrameX(slot));
  const int16_t corners[8] = {x, 352, static_cast<int16_t>(x + 68), 352, static_cast<int16_t>(x + 68), 433, x, 433};
  Sel_SetObjectCorners(side ? kSelFrameP2 : kSelFrameP1, corners);
}

// --- Per frame ------------------------------------------------------------------------------------

void Sel_DrawFrame() {
  (void)g_objectsReady;
  if (g_SelRunning != 1) return;
  // Returning here also holds the blink and timer counts, so no time is lost before a side has a
  // cursor.
  if (g_SelCursor[0] == -1 && g_SelCursor[1] == -1) return;
  if (g_SelJoined == 0) return;
  draw(kSelTitle);
  Sel_DrawSlotRow();
  g_SelBlink += 1;
  g_SelTimerFrames += 1;
  // The timer drops by one per 30 drawn frames, so a full count from 19 lasts 570 frames. It stops
  // at 0, which the cursor tasks take as time up.
  if (g_SelTimerFrames >= 30) {
    g_SelTimerFrames = 0;
    if (g_SelTimer > 0) g_SelTimer -= 1;
  }
  Sel_SetTimerDigits();
  switch (g_SelJoined) {
    case 1: Sel_DrawLayoutP1(); break;
    case 2: Sel_DrawLayoutP2(); break;
    case 3: Sel_DrawLayoutVersus(); break;
    default: break;
  }
}

void Sel_SetTimerDigits() {
  // Kind 46 is digit 0 and the other digits follow. A timer of 17 gives tens kind 47 and units
  // kind 46 + 7 = 53. The tens digit is 0 or 1, so the value must stay below 20.
  const int32_t t = g_SelTimer;
  if (t < 10) {
    Sel_SetObjectKind(kSelTimerTens, 46);
    Sel_SetObjectKind(kSelTimerUnits, static_cast<int16_t>(46 + t));
  } else {
    Sel_SetObjectKind(kSelTimerTens, 47);
    Sel_SetObjectKind(kSelTimerUnits, static_cast<int16_t>(46 + (t - 10)));
  }
}

void Sel_DrawSlotRow() {
  for (int s = 0; s < 8; ++s) draw(kSelSlot0 + s);
}

namespace {

void drawOneSide(int side) {
  // The two pictures change places depending on which player is alone, so their corners are set
  // anew before drawing: entries 0 and 1 are for the big picture, 2 and 3 for the side picture.
  Sel_SetObjectCorners(kSelBigPicture, kQuads[side]);
  Sel_SetObjectCorners(kSelSidePicture, kQuads[2 + side]);
  draw(side ? kSelPortraitP2 : kSelPortraitP1);
  const int32_t flags = g_SelPartFlags[static_cast<uint32_t>(side)];
  if (flags & 1) draw(side ? kSelPartAP2 : kSelPartAP1);
  if (flags & 2) draw(side ? kSelPartBP2 : kSelPartBP1);
  if (side) {
    Sel_BlinkFrameP2();
  } else {
    Sel_BlinkFrameP1();
  }
  Sel_DrawPrompt();
  static constexpr int kListA[] = {kSelSidePicture, kSelBigPicture, kSelPlateP1, kSelLeftPanel, kSelTimerUnits, kSelTimerTens};
  static constexpr int kListB[] = {kSelSidePicture, kSelBigPicture, kSelPlateP2, kSelRightPanel, kSelTimerUnits, kSelTimerTens};
  drawList(side ? kListB : kListA, 6);
}

void blinkFrame(int side) {
  // A decided side's frame is shown steadily and leaves the blink count alone.
  if (g_SelDecided[static_cast<uint32_t>(side)] == 1) {
    draw(side ? kSelFrameP2 : kSelFrameP1);
    return;
  }
  // Sel_DrawFrame() adds 1 before this test. With one side blinking, the frame shows on counts 1
  // to 5 and is hidden on 6 to 9, where the count returns to 0.
  const int32_t blink = g_SelBlink;
  if (blink < 6) {
    draw(side ? kSelFrameP2 : kSelFrameP1);
  } else if (blink >= 9) {
    g_SelBlink = 0;
  }
}

}  // namespace

void Sel_DrawLayoutP1() { drawOneSide(0); }
void Sel_DrawLayoutP2() { drawOneSide(1); }

void Sel_DrawLayoutVersus() {
  draw(kSelPortraitP1);
  draw(kSelPortraitP2);
  const int32_t f1 = g_SelPartFlags[0], f2 = g_SelPartFlags[1];
  if (f1 & 1) draw(kSelPartAP1);
  if (f2 & 1) draw(kSelPartAP2);
  if (f1 & 2) draw(kSelPartBP1);
  if (f2 & 2) draw(kSelPartBP2);
  Sel_DrawPrompt();
  const int32_t d = g_SelDecidedBits;
  const bool shared = g_SelSharedSlot != 0;
  if ((d & 1) && shared && d != 3) {
    draw(kSelFrameP1);
    Sel_SetObjectKind(kSelFrameP2, 36);
  } else if ((d & 2) && shared && d != 3) {
    draw(kSelFrameP2);
    Sel_SetObjectKind(kSelFrameP1, 35);
  } else if (d == 3 && shared) {
    // With both decided on one slot, both frames take the same kind, 37.
    Sel_SetObjectKind(kSelFrameP1, 37);
    Sel_SetObjectKind(kSelFrameP2, 37);
    draw(kSelFrameP1);
    draw(kSelFrameP2);
  } else if (shared) {
    // While neither has decided on a shared slot, the frames take turns: player 2's on counts 1 to
    // 4, player 1's on 5 to 9. Count 10 shows neither and starts over.
    const int32_t blink = g_SelBlink;
    if (blink < 10) {
      draw(blink >= 5 ? kSelFrameP1 : kSelFrameP2);
    } else {
      g_SelBlink = 0;
    }
  } else {
    // The shared-slot branches change these kinds, so they are restored once the players stand
    // apart.
    Sel_SetObjectKind(kSelFrameP1, 33);
    Sel_SetObjectKind(kSelFrameP2, 34);
    Sel_BlinkFrameP1();
    Sel_BlinkFrameP2();
  }
  static constexpr int kListC[] = {kSelCentreMark, kSelPlateP1,    kSelPlateP2,   kSelLeftPanel,
                                   kSelRightPanel, kSelTimerUnits, kSelTimerTens};
  drawList(kListC, 7);
}

void Sel_BlinkFrameP1() { blinkFrame(0); }
void Sel_BlinkFrameP2() { blinkFrame(1); }

void Sel_DrawPrompt() {
  // In mode 2 frame() lets in no side but the one g_PlayKind names, so the join message is left
  // out.
  if (g_PlayMode != 2) Hud_SelectJoinMessage();
}

// --- Portrait parts ----------------------------------------------------------------------------------

void Sel_SetPortraitFrame() {
  // Takes the animation frame in r4 and the cursor index in r5. Frame 0 picks a still kind that
  // depends on the index; later frames use one fixed kind per side and tell the images apart
  // through g_PortraitSelector.
  const int32_t frame = static_cast<int32_t>(Cpu.r[4]);
  const int32_t index = static_cast<int32_t>(Cpu.r[5]) & 15;
  // Any value but 1 counts as player 1, including the -1 set by Sel_ResetState().
  const int side = g_SelActiveSide == 1 ? 1 : 0;
  const int32_t flags = SelectSlotTable[index & 7].flags;
  if (flags & 1) {
    if (frame == 0) {
      Sel_SetObjectKind(side ? kSelPartAP2 : kSelPartAP1, StillPartAKind[index]);
    } else {
      // The frame fills the low four bits and the index the bits above: index 9 at frame 3 gives
      // 147. Frames must therefore stay within 15.
      g_PortraitSelector[side] = index * 16 + frame;
      Sel_SetObjectKind(side ? kSelPartAP2 : kSelPartAP1, side ? 27 : 25);
    }
  }
  if (flags & 2) {
    if (frame == 0) {
      Sel_SetObjectKind(side ? kSelPartBP2 : kSelPartBP1, StillPartBKind[index]);
    } else {
      g_PortraitSelector[side] = index * 16 + frame;
      Sel_SetObjectKind(side ? kSelPartBP2 : kSelPartBP1, side ? 28 : 26);
    }
  }
}

// Turns x, y, width and height in r4 to r7 into four corners. Position 89, 159 with size 143 by
// 134 reaches to 232, 293. The target is the object whose address is in the task record at 0x40.
void Sel_PlaceObject() {
  uint8_t* object = Ptr(Rd32(Ptr(Cpu.r[14]) + 0x40));
  const int16_t x = static_cast<int16_t>(Cpu.r[4]), y = static_cast<int16_t>(Cpu.r[5]);
  const int16_t w = static_cast<int16_t>(Cpu.r[6]), h = static_cast<int16_t>(Cpu.r[7]);
  const int16_t corners[8] = {x, y, static_cast<int16_t>(x + w), y, static_cast<int16_t>(x + w), static_cast<int16_t>(y + h),
                              x, static_cast<int16_t>(y + h)};
  for (int k = 0; k < 8; ++k) Wr16(object + kObjCorners + 2 * k, static_cast<uint16_t>(corners[k]));
}

void Sel_PlacePortrait() {
  uint8_t* task = Ptr(Cpu.r[14]);
  const int side = g_SelActiveSide == 1 ? 1 : 0;
  const int32_t slot = RdS32(task + kSelTaskSlot) & 7;
  const SelectSlotRecord& record = SelectSlotTable[slot];
  // Sel_PlaceObject() takes its arguments in these registers, so the caller's values are saved
  // here and restored at the end.
  const uint32_t saved[4] = {Cpu.r[4], Cpu.r[5], Cpu.r[6], Cpu.r[7]};
  // Both parts are placed whatever the flags say. An unused part collapses to a point at 0, 0, and
  // the layouts skip it by its flag.
  for (int part = 0; part < 2; ++part) {
    const int object = part == 0 ? (side ? kSelPartAP2 : kSelPartAP1) : (side ? kSelPartBP2 : kSelPartBP1);
    Wr32(task + kSelTaskObject, Addr(g_objects[object]));
    Cpu.r[4] = static_cast<uint32_t>(static_cast<int32_t>(record.part[part][side]));
    Cpu.r[5] = static_cast<uint32_t>(static_cast<int32_t>(record.part[part][2]));
    Cpu.r[6] = static_cast<uint32_t>(static_cast<int32_t>(record.part[part][3]));
    Cpu.r[7] = static_cast<uint32_t>(static_cast<int32_t>(record.part[part][4]));
    Sel_PlaceObject();
  }
  for (int i = 0; i < 4; ++i) Cpu.r[4 + i] = saved[i];
}

// Restores the objects and the draw pointer only; the shared g_Sel counts and flags keep their
// values.
void SelDraw_ResetForTests() {
  initObjects();
  g_SelDrawObject = drawDefined;
}

}  // namespace arena
