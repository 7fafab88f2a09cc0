// The text select menu.
#include "arena/flow/text_menu.h"

#include "arena/data/fdata.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/blocks.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/screen.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"

namespace arena {

const char MenuNameList[9][7] = {"RENKO ", "VUN   ", "OSK   ", "TAVO  ", "HOLGAR", "SIRO  ", "LINNE ", "DORIN ", "ZEKRA "};
// Padded to twelve characters, so a short name printed over a long one leaves no letters behind.
const char MenuStageList[8][13] = {"DORIN  STAGE", "HOLGAR STAGE", "LINNE  STAGE", "SIRO   STAGE",
                                   "VUN    STAGE", "TAVO   STAGE", "OSK    STAGE", "RENKO  STAGE"};
// Confirming with Start or A reads the first row and C the second, so cursor 1 gives 7 or 0x107;
// the last column does not follow the plus 0x100 pattern.
const int16_t MenuSelectTable[2][9] = {
    {0, 7, 6, 3, 2, 1, 5, 4, 16},
    {0x100, 0x107, 0x106, 0x103, 0x102, 0x101, 0x105, 0x104, 0x20},
};
const uint16_t TextPaletteTable[3][9] = {
    {10, 10, 11, 11, 11, 11, 11, 11, 11},
    {10, 10, 13, 13, 13, 13, 13, 13, 13},
    {10, 10, 18, 18, 18, 18, 18, 18, 18},
};

namespace {

constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000, kStart = 0x0800, kButtonA = 0x0400,
                   kButtonB = 0x0100, kButtonC = 0x0200;
constexpr int kNameColumn[2] = {5, 30};
constexpr int kStageColumn[2] = {3, 26};
constexpr int kStageRow = 20;
const char kFramePiece[] = {0x12, 0x16, 0x16, 0x13, 0};

void print(const char* text, int row, int column, uint32_t palette) {
  Cpu.r[4] = Addr(text);
  // The map is 64 cells wide at 4 bytes a cell, so row 2, column 7 lies at byte 540.
  Cpu.r[5] = static_cast<uint32_t>(4 * (64 * row + column));
  Cpu.r[6] = palette * 0x100000;
  Cell_PrintString();
}

// Pad words are active low, so they are inverted first; one button of the mask is enough.
bool newlyPressed(int player, uint16_t mask) { return (~PadState[player].pressed & mask) != 0; }

uint32_t at(int player) { return static_cast<uint32_t>(player); }

void printStage(int player, uint32_t palette) {
  // The mask keeps a stage left from an earlier visit inside the eight names, since Menu_Enter
  // prints before stage() has wrapped it.
  print(MenuStageList[g_MenuStage[at(player)] & 7], kStageRow, kStageColumn[player], palette);
}

// A cursor kept from an earlier visit may lie past the names now offered (the
// boss taken out of the menus): it comes back to the first name.
void wrapCursor(int player) {
  const int16_t count = g_SelectableCount;
  if (g_MenuCursor[at(player)] > count - 1) g_MenuCursor[at(player)] = 0;
  // Up from the first name leaves -1, which becomes 7 with eight names or 8 with nine.
  if (g_MenuCursor[at(player)] < 0) g_MenuCursor[at(player)] = static_cast<int16_t>(count - 1);
}

void character(int player) {
  const int column = kNameColumn[player];
  // The names are redrawn in palette 5 on each call, which wipes the highlight from the name the
  // cursor has left.
  for (int i = 0; i < 8; ++i) print(MenuNameList[i], 6 + i, column, 5);
  if (g_SelectableCount == 9) print(MenuNameList[8], 14, column, 5);
  // The count runs from 20 to 0, so the highlight shows for 10 frames and rests for 11; a move
  // restarts it at 20 to show the new name at once.
  if (g_MenuBlink[at(player)] > 10) print(MenuNameList[g_MenuCursor[at(player)]], g_MenuCursor[at(player)] + 6, column, 7);
  if (newlyPressed(player, kUp)) {
    g_MenuCursor[at(player)] = static_cast<int16_t>(g_MenuCursor[at(player)] - 1);
    g_MenuBlink[at(player)] = 20;
  }
  if (newlyPressed(player, kDown)) {
    g_MenuCursor[at(player)] = static_cast<int16_t>(g_MenuCursor[at(player)] + 1);
    g_MenuBlink[at(player)] = 20;
  }
  wrapCursor(player);
  if (newlyPressed(player, kStart | kButtonA)) {
    g_MenuPhase[at(player)] = 1;
    g_MenuVariant[at(player)] = 0;
  }
  if (newlyPressed(player, kButtonC)) {
    g_MenuPhase[at(player)] = 1;
    g_MenuVariant[at(player)] = 1;
  }
}

void stage(int player) {
  print(MenuNameList[g_MenuCursor[at(player)]], g_MenuCursor[at(player)] + 6, kNameColumn[player], 7);
  // Here the highlight is the low part of the count, so a change sets it to 10 and Menu_Run's next
  // step to 9 lights the new stage at once.
  printStage(player, g_MenuBlink[at(player)] < 10 ? 7 : 5);
  if (!g_MenuDecided[at(player)]) {
    if (newlyPressed(player, kRight)) {
      g_MenuStage[at(player)] = static_cast<int8_t>(g_MenuStage[at(player)] + 1);
      g_MenuBlink[at(player)] = 10;
    }
    if (newlyPressed(player, kLeft)) {
      g_MenuStage[at(player)] = static_cast<int8_t>(g_MenuStage[at(player)] - 1);
      g_MenuBlink[at(player)] = 10;
    }
    if (g_MenuStage[at(player)] > 7) g_MenuStage[at(player)] = 0;
    if (g_MenuStage[at(player)] < 0) g_MenuStage[at(player)] = 7;
    if (newlyPressed(player, kStart | kButtonA | kButtonC)) g_MenuDecided[at(player)] = 1;
  }
  if (g_MenuDecided[at(player)]) printStage(player, 7);
  // B works after deciding too. It takes the player back to the names, withdraws the decision so
  // that the stage can be chosen again, and prints the stage without its highlight.
  if (newlyPressed(player, kButtonB)) {
    g_MenuPhase[at(player)] = 0;
    g_MenuDecided[at(player)] = 0;
    printStage(player, 5);
  }
}

}  // namespace

void Menu_LoadTextPalettes() {
  const uint16_t* table = reinterpret_cast<const uint16_t*>(Ptr(Cpu.r[4]));
  static constexpr int kFirst[3] = {1280, 1536, 1792};
  for (int g = 0; g < 3; ++g) {
    // The starts are 5, 6 and 7 times 256, matching the three palette numbers this menu prints
    // with; the table is read as one run of 27 words.
    for (int i = 0; i < 9; ++i) SetColourEntry(kFirst[g] + i, table[g * 9 + i]);
  }
}

void Menu_Enter() {
  Ld_ForgetFighterSlots();
  Cpu.r[4] = Addr(TextPaletteTable);
  Menu_LoadTextPalettes();
  // Any count other than 9 becomes 8, and this has to come before the cursors are wrapped against
  // it.
  if (g_SelectableCount != 9) g_SelectableCount = 8;
  for (int p = 0; p < 2; ++p) wrapCursor(p);
  // The pieces meet the heading exactly: 4 characters from column 7, 18 from column 11, then 4
  // from column 29.
  print(kFramePiece, 2, 7, 6);
  print(" CHARACTER SELECT ", 2, 11, 6);
  print(kFramePiece, 2, 29, 6);
  print("1P", 4, 6, 6);
  print("2P", 4, 31, 6);
  print(kFramePiece, 18, 9, 6);
  print(" STAGE SELECT ", 18, 13, 6);
  print(kFramePiece, 18, 27, 6);
  printStage(0, 5);
  printStage(1, 5);
  g_MenuFrame = 0;
  for (uint32_t p = 0; p < 2; ++p) {
    g_MenuBlink[p] = 20;
    g_MenuPhase[p] = 0;
    g_MenuDecided[p] = 0;
  }
  g_DisplayRequest.bits = 0x40000000;
  MAIN_MODE = mainmode::kMenu;
}

void Menu_Run() {
  g_MenuFrame = static_cast<uint8_t>(g_MenuFrame + 1);
  for (uint32_t p = 0; p < 2; ++p) {
    g_MenuBlink[p] = static_cast<int16_t>(g_MenuBlink[p] - 1);
    if (g_MenuBlink[p] < 0) g_MenuBlink[p] = 20;
  }
  // Tested before any input, so the match starts one frame after the second decision, and B can no
  // longer withdraw it then.
  if (g_MenuDecided[0] == 1 && g_MenuDecided[1] == 1) {
    Menu_Finish();
    return;
  }
  // Only player 1's handler is chosen here; it calls Menu_RunP2Handler itself, so both players are
  // served in the same frame.
  if (g_MenuPhase[0] == 0) {
    Menu_P1Character();
  } else {
    Menu_P1Stage();
  }
}

void Menu_P1Character() {
  character(0);
  Menu_RunP2Handler();
}

void Menu_P1Stage() {
  stage(0);
  Menu_RunP2Handler();
}

void Menu_P2Character() { character(1); }
void Menu_P2Stage() { stage(1); }

void Menu_RunP2Handler() {
  if (g_MenuPhase[1] == 0) {
    Menu_P2Character();
  } else {
    Menu_P2Stage();
  }
}

void Menu_Finish() {
  for (uint32_t p = 0; p < 2; ++p) {
    const int variant = g_MenuVariant[p] ? 1 : 0;
    int cursor = g_MenuCursor[p];
    if (cursor < 0 || cursor > 8) cursor = 0;
    g_SelectResult[p] = MenuSelectTable[variant][cursor];
  }
  // Bit 2 of the frame count changes every 4 frames, so the moment of finishing settles whose
  // stage is played.
  const int8_t chosen = (g_MenuFrame & 4) ? g_MenuStage[0] : g_MenuStage[1];
  // Stage 3 is stored as 2, and stage 0 wraps to 255 in the unsigned byte.
  g_VersusStageCounter = static_cast<uint8_t>(chosen - 1);
  MAIN_MODE = mainmode::kMatch;
  SUB_MODE = 0;
  Vbl_ScreenOff();
  Screen_BlankPlaneMem10000();
  Screen_BlankPlaneMem18000();
  Vbl_SetPlanePosition(4, 0, 0);
  Vbl_SetPlanePosition(8, 0, 0);
  g_DisplayRequest.bits = 0x40000000;
  Screen_LoadBasePalettes();
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  Screen_TransferAndDrawAt(TextCell(23, 3), 102, 0);
}

}  // namespace arena
