/*
 * Runs the option screen as a small state machine: Opm_Step reads both players' devices, then
 * calls the routine that g_GameMode selects from kSubModes. Each page has a set-up routine that
 * prepares the display and hands over to its step routine. The device handlers reduce pad, mouse
 * and gun to line, value and decide steps in g_OptionState, and the pages apply these to the
 * global options, gun blocks and save flags. Opm_Setup must come first, since it loads the
 * screen's data and installs the handlers; Opm_Leave saves and returns to the start mode. The last
 * functions carry the chosen settings into a game's records.
 */
#include "lorvantis/game/options.h"

#include <cstring>

#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"

namespace lorv {

OptionState g_OptionState = {};
SoundTestState g_SoundTest = {};

// Indexed by g_Options.difficulty. Each name is padded to 11 characters so that it fully covers
// the one drawn before it.
const char* const kDifficultyNames[9] = {"  EASIEST  ", " VERY EASY ", "    EASY   ", "MEDIUM EASY", "   NORMAL  ",
                                         "MEDIUM HARD", "    HARD   ", " VERY HARD ", "  HARDEST  "};
const char* const kMainLabels[11] = {"   DIFFICULTY", "GUN LOOSENESS", "         LIFE", "     CONTINUE",
                                     "        SIGHT", "        AUDIO", " SOUND TEST ",  " GUN ADJUST ",
                                     " KEY ASSIGN ",  "    EXIT",      ">>>"};
const uint8_t kMainRows[11] = {4, 7, 10, 13, 16, 14, 19, 19, 21, 24, 24};

namespace {

constexpr uint16_t kDown = 0x2000, kUp = 0x1000, kRight = 0x8000, kLeft = 0x4000;
constexpr uint16_t kA = 0x0400, kB = 0x0100, kC = 0x0200, kStartButton = 0x0800;
constexpr uint32_t kSoundShot = 0xA01100FF, kSoundReloadClick = 0xA01104FF;
constexpr int kRepeatDelay = 16;
constexpr int kMouseLine = 32;
// The option screen's tables in OPTION.BIN: the cell table, then the colour table.
constexpr uint32_t kOptionCellTableBytes = 832;
constexpr uint32_t kOptionColourTableBytes = 512;
// Where the cell table goes in the block-cell area (208 cells behind the HUD's blocks).
constexpr uint32_t kOptionCellArea = 2640;

// Ranking level 1 opens the full difficulty range, FREE PLAY and the OPTION PLUS line.
bool unlocked() { return g_SaveFlags.rankingLevel >= 1; }
bool nvBuild() { return g_GameBuild == kBuildPatrolNv; }
// Palette 0 marks the cursor's line and 14 the others.
uint8_t linePalette(int line) { return line == g_OptionState.cursor ? 0 : 14; }
uint16_t cell(int row, int column) { return Osd_Cell(row, column); }

// The word the value steps read: the newly pressed buttons for the first 16 frames of
// a hold, then the held ones every frame. One repeat state serves both players.
uint16_t repeatWord(const GunContext* g) {
  OptionState& o = g_OptionState;
  // A change of the held buttons restarts the delay, so adding a second button during a hold
  // brings back the wait. Counts 0 to 15 return the new presses, and from 16 on the held word
  // steps the value every frame.
  if (g->held != o.repeatHeld) {
    o.repeatHeld = g->held;
    o.repeatCount = 0;
  } else if (o.repeatCount < 0xFFFF) {
    ++o.repeatCount;
  }
  return o.repeatCount < kRepeatDelay ? g->pressed : g->held;
}

// A cancel first puts the cursor on `cancelLine` (EXIT); then the line step, wrapping.
void stepCursor(int lastLine, int cancelLine, bool skipLinesFiveToEight) {
  OptionState& o = g_OptionState;
  const OptionInput& in = o.combined;
  if (in.decide == -1) o.cursor = static_cast<int8_t>(cancelLine);
  int c = o.cursor + in.line;
  if (c > lastLine) c = 0;
  if (c < 0) c = lastLine;
  // Moves past the lines that lineShown hides, in the direction of travel. In the patrolnv build a
  // step down from 4 gives 5 and becomes 6, and a step up from 9 gives 8 and becomes 6. Elsewhere
  // 5 to 8 are one gap between 4 and 9. The two functions have to agree, or the cursor would rest
  // on a line that is not drawn.
  if (skipLinesFiveToEight && in.line != 0) {
    if (nvBuild()) {
      if (c == 5) c = in.line > 0 ? 6 : 4;
      if (c == 7 || c == 8) c = in.line > 0 ? 9 : 6;
    } else if (c >= 5 && c <= 8) {
      c = in.line > 0 ? 9 : 4;
    }
  }
  o.cursor = static_cast<int8_t>(c);
}

// "<" and ">" beside a line for the players whose device works the page.
void blinkArrows(int row, int left, int right, const char* leftText, const char* rightText) {
  // The arrows are left out for 4 steps of every 16. Nothing is erased here: the page has just
  // redrawn its label, whose blanks at both ends lie on the arrows' cells, so this must be called
  // after the page is drawn.
  if (static_cast<int32_t>(g_StepCount) % 16 <= 3) return;
  auto works = [](const GunContext& g) {
    return g.deviceKind == kKindPad || g.deviceKind == kKindMouse || g.deviceKind == kKindLightGun;
  };
  if (works(g_GunContexts[0])) Osd_PutString(leftText, cell(row, left), 0);
  if (works(g_GunContexts[1])) Osd_PutString(rightText, cell(row, right), 0);
}

// Decides only what is drawn; the cursor's path round the hidden lines is in stepCursor.
bool lineShown(int line) {
  switch (line) {
    case kOptAudio:
    case kOptGunAdjust:
    case kOptKeyAssign: return false;
    case kOptSoundTest: return nvBuild();
    case kOptPlus: return unlocked();
    default: return true;
  }
}

// With a maximum of 1 either direction toggles the flag: 1 + 1 wraps to 0, and 0 - 1 wraps to 1.
void stepFlag(uint8_t& flag) {
  int8_t v = static_cast<int8_t>(flag);
  Opm_StepValue(&g_OptionState.combined, &v, 1);
  flag = static_cast<uint8_t>(v);
}

using SubHandler = void (*)();
// Indexed by g_GameMode, so the order must match the kOpm numbers. Opm_Step passes over the null
// entries.
const SubHandler kSubModes[kOpmSubModes] = {
    Opm_MainSetup,       Opm_MainStep, nullptr,       nullptr,      Opm_SoundTestSetup, Opm_SoundTestStep,
    nullptr,             nullptr,      Opm_PlusSetup, Opm_PlusStep, Opm_Leave,
};

// The SOUND TEST page.
constexpr uint16_t kSoundTestFieldOfView = 0x2AAA;  // 60 degrees
// Ten steps reach 4360, still within kRingTurnEnd. The eleventh gives 4796, which ends the turn,
// and the slots then move on by one whole item.
constexpr int16_t kRingTurnStep = 436;              // a tenth of the way to the next item
constexpr int16_t kRingTurnEnd = 4368;
constexpr uint16_t kRingItemAngle = 4369;           // a fifteenth of a turn
constexpr uint16_t kItemInFront = 0xFDD0, kItemBehind = 0xFDC4;
constexpr int kFirstTrack = 2;
constexpr int kMouseTurn = 16;
struct Box {
  int16_t left, right, top, bottom;  // aim offsets from the screen centre, inclusive
};
// Each box is 96 by 64 around a button's sprite: 104 - 48 = 56 to 104 + 47 = 151 across, and 64 -
// 32 = 32 to 64 + 31 = 95 down. Change them together with kPlayX, kExitX and kSoundButtonY.
constexpr Box kPlayBox{-152, -57, 32, 95}, kExitBox{56, 151, 32, 95};
// The page's sprites (from OPTION.BIN) and where they are drawn.
constexpr PolygonAttribute kTitleSprite{2, content::lorvantis::kSoundTestTitleTexture, 136, 0};
constexpr PolygonAttribute kPlaySprite{2, content::lorvantis::kSoundTestPlayTexture, 136, 0};
constexpr PolygonAttribute kStopSprite{2, content::lorvantis::kSoundTestStopTexture, 136, 0};
constexpr PolygonAttribute kExitSprite{2, content::lorvantis::kSoundTestExitTexture, 136, 0};
constexpr PolygonAttribute kFrameSprite{2, content::lorvantis::kSoundTestFrameTexture, 136, 0};
constexpr int16_t kTitleY = -88, kSoundButtonY = 64, kPlayX = -104, kExitX = 104;

bool inside(const Box& b, int16_t x, int16_t y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

void drawScreenSprite(const PolygonAttribute& sprite, int16_t x, int16_t y) {
  SpritePosition p{static_cast<float>(x), static_cast<float>(y), g_Projection.focalLength + 1.0f, 1.0f};
  P3d_DrawSprite(&p, &sprite, 0);
}

// Where an item in `slot` stands on the ring while it turns by `angle`: x and z.
void ringPlace(uint8_t slot, int16_t angle, float* x, float* z) {
  // The added half turn puts slot 0 at x = 0, z = -4, the point of the ring nearest the viewer.
  // The cast to 16 bits wraps the sum within one turn, so a negative angle works as well.
  const uint16_t a = static_cast<uint16_t>(slot * kRingItemAngle + angle + 0x8000);
  *x = 4.0f * Mth_Sin(a);
  *z = 4.0f * Mth_Cos(a);
}

// A playing value of 0 means no track; real tracks start at kFirstTrack.
void stopSoundTestMusic() {
  Music_Pause();
  g_SoundTest.playing = 0;
}

}  // namespace

// --- Set-up and the frame ------------------------------------------------------------------------------

void Opm_Setup() {
  Dd_Blank();
  Ldr_OptionData();
  // Has to follow the load directly, because it takes the file's size from the reader's last read.
  Opm_ScreenTables();
  Tcell_ClearMap();
  Dbg_ClearScreen();
  Vreg_SetColorOffsetEnable(2);
  g_ScreenFilter = 1;
  // Darkens the screen behind the menu. Opm_Leave sets the offset, the filter and the game screen
  // flag back to 0.
  Vreg_SetColorOffset(-80, -80, -80);
  OptionState& o = g_OptionState;
  o.cursor = kOptExit;
  o.bookkeepingShown = 0;
  o.mouseSum = 0;
  g_GameRecord.gameScreenFlag = 1;
  g_SystemMode = kSysOptions;
  g_GameMode = kOpmMainSetup;
  Dd_DisplayOn();
  // One handler per device kind: pad, mouse, light gun. The SOUND TEST page puts its own three
  // here and gives these back when it exits.
  o.handlers[0] = Opm_PadInput;
  o.handlers[1] = Opm_MouseInput;
  o.handlers[2] = Opm_GunInput;
}

void Opm_ScreenTables() {
  // Only tables that were read: a missing OPTION.BIN would leave whatever the buffer
  // held, and copying that over the text palettes would blank every text.
  g_OptionState.optionFileBytes = g_Reader.lastBytes;
  // Both tables together take 832 + 512 = 1344 bytes; a shorter read copies neither.
  if (g_Reader.lastBytes < kOptionCellTableBytes + kOptionColourTableBytes) return;
  std::memcpy(g_BlockCells + kOptionCellArea, g_OptionFile, kOptionCellTableBytes);
  std::memcpy(g_TextColourMap, g_OptionFile + kOptionCellTableBytes, kOptionColourTableBytes);
}

void Opm_Step() {
  Opm_ReadInputs();
  // The mode is taken once, so a routine that changes g_GameMode hands over on the next step and
  // two pages never run in the same one.
  const uint16_t sub = g_GameMode;
  if (sub < kOpmSubModes && kSubModes[sub]) kSubModes[sub]();
}

void Opm_ReadInputs() {
  OptionState& o = g_OptionState;
  Opm_MenuInput(&g_GunContexts[0]);
  Opm_MenuInput(&g_GunContexts[1]);
  o.combined.player = 0;
  // Zero leaves the other player's step as it is. When the players disagree, 1 | -1 is -1, so up,
  // lower and cancel win over down, higher and confirm.
  o.combined.line = static_cast<int8_t>(o.input[0].line | o.input[1].line);
  o.combined.value = static_cast<int8_t>(o.input[0].value | o.input[1].value);
  o.combined.decide = static_cast<int8_t>(o.input[0].decide | o.input[1].decide);
}

void Opm_MenuInput(GunContext* g) {
  OptionState& o = g_OptionState;
  // Cleared each frame for every device; only the gun handlers set it again, when the trigger is
  // pressed.
  g->shot = 0;
  OptionInput& in = o.input[g->player == 2 ? 1 : 0];
  in = OptionInput{g->player, 0, 0, 0};
  // A device of any other kind keeps a null handler, and its input stays all zero.
  OptionInputHandler handler = nullptr;
  switch (g->deviceKind) {
    case kKindPad: handler = o.handlers[0]; break;
    case kKindMouse: handler = o.handlers[1]; break;
    case kKindLightGun: handler = o.handlers[2]; break;
    default: break;
  }
  if (handler) handler(g, &in);
}

void Opm_PadInput(GunContext* g, OptionInput* in) {
  // Called on every frame, even with nothing pressed, because the call itself keeps the repeat
  // count.
  const uint16_t word = repeatWord(g);
  // The cursor moves on new presses only, while the value below repeats during a hold.
  if (g->pressed & kDown) {
    in->line = 1;
  } else if (g->pressed & kUp) {
    in->line = -1;
  }
  if (word & (kRight | kA | kC)) {
    in->value = 1;
  } else if (word & (kLeft | kB)) {
    in->value = -1;
  }
  // A, B and C confirm as well as step the value, so B on a value line lowers it and on EXIT it
  // confirms.
  if (g->pressed & (kA | kB | kC)) {
    in->decide = 1;
  } else if (g->pressed & kStartButton) {
    in->decide = -1;
  }
}

void Opm_MouseInput(GunContext* g, OptionInput* in) {
  OptionState& o = g_OptionState;
  o.mouseSum = static_cast<int16_t>(o.mouseSum + g->deltaY);
  // One line for each 32 units, rounded toward zero: a sum of 70 gives 2 lines and -40 gives -1.
  // The remainder is dropped when a step is made.
  int steps = o.mouseSum / kMouseLine;
  if (steps != 0) {
    o.mouseSum = 0;
    g->deltaY = 0;
    Dev_CenterCursor(0);
    // The mouse does not wrap: a step past the first or the last line is dropped.
    const int target = o.cursor + steps;
    if (target < 0 || target > o.lastLine) steps = 0;
  }
  in->line = static_cast<int8_t>(steps);
  const uint16_t word = repeatWord(g);
  if (word & (kA | kC)) {
    in->value = 1;
  } else if (word & kB) {
    in->value = -1;
  }
  if (g->pressed & (kA | kB | kC)) {
    in->decide = 1;
  } else if (g->pressed & kStartButton) {
    in->decide = -1;
  }
}

void Opm_GunInput(GunContext* g, OptionInput* in) {
  // The gun walks the list with the trigger (down) and the reload (up), and Start both raises the
  // value and confirms. It has no way to lower a value or to cancel.
  if (g->pressed & kA) {
    g->shot = 1;
    in->line = 1;
    Wave_Request(kSoundShot);
  }
  // The trigger's bit is taken out of the mask, so a shot does not count as a reload too, which
  // would overwrite the line step just set.
  if ((g->pressed & g->reloadMask & ~kA) || g->reloadRequest) {
    in->line = -1;
    Wave_Request(kSoundReloadClick);
  }
  if (g->pressed & kStartButton) {
    in->value = 1;
    in->decide = 1;
  }
}

// Steps a value within 0 to max. The test also runs with a step of 0, so a stored value out of
// range is put right while the cursor is on its line: with max 8, 12 becomes 0 and -1 becomes 8.
void Opm_StepValue(const OptionInput* in, int8_t* value, int8_t max) {
  int v = *value + in->value;
  if (v > max) v = 0;
  if (v < 0) v = max;
  *value = static_cast<int8_t>(v);
}

// --- The main page ---------------------------------------------------------------------------------------

void Opm_MainSetup() {
  Dd_Blank();
  Tcell_ClearMap();
  Dbg_ClearScreen();
  g_OptionState.spriteLanguage = g_SaveFlags.language == 1 ? 1 : 0;
  // The cursor is left alone, so a return from SOUND TEST finds it on the line it was left on.
  g_GameMode = kOpmMain;
  Dd_DisplayOn();
}

void Opm_MainStep() {
  OptionState& o = g_OptionState;
  // Set before the cursor moves, and read by Opm_MouseInput on the next frame.
  o.lastLine = static_cast<int8_t>(unlocked() ? kOptPlus : kOptExit);
  stepCursor(o.lastLine, kOptExit, true);
  // Drawn before the input is applied, so a changed value shows one frame later. The arrows and
  // blanks written below need this order, as they go over the text just drawn.
  Opm_DrawMain();
  const OptionInput& in = o.combined;
  switch (o.cursor) {
    case kOptDifficulty: {
      int8_t v = static_cast<int8_t>(g_Options.difficulty);
      if (unlocked()) {
        Opm_StepValue(&in, &v, 8);
      } else {
        // Locked, the choices are VERY EASY, NORMAL and MEDIUM HARD.
        OptionInput doubled = in;
        doubled.value = static_cast<int8_t>(in.value * 2);
        Opm_StepValue(&doubled, &v, 8);
        // Folds the value back into the even steps 2, 4 and 6 of kDifficultyNames. From 4, up
        // gives 6; from 6, up gives 8, which folds to 2; from 2, down gives 0, which folds to 6.
        // An odd value is rounded to an even one.
        v = static_cast<int8_t>(((v - 12) % 6 + 6) & ~1);
      }
      g_Options.difficulty = static_cast<uint8_t>(v);
      break;
    }
    case kOptLooseness:
      for (int p = 0; p < 2; ++p) {
        // Looseness and life belong to a player, so these lines read each player's own input and
        // not the combined one.
        int8_t v = static_cast<int8_t>(g_GunBlocks[p].looseness);
        Opm_StepValue(&o.input[p], &v, 29);
        g_GunBlocks[p].looseness = static_cast<uint8_t>(v);
      }
      break;
    case kOptLife:
      for (int p = 0; p < 2; ++p) {
        // Life runs from 1 to 9 but the step works from 0, so it is shifted down and back: 9
        // becomes 8, steps to 9, wraps to 0 and is stored as 1.
        int8_t v = static_cast<int8_t>(g_GunBlocks[p].life - 1);
        Opm_StepValue(&o.input[p], &v, 8);
        g_GunBlocks[p].life = static_cast<uint8_t>(v + 1);
      }
      break;
    case kOptContinue: {
      if (unlocked()) {
        int8_t v = static_cast<int8_t>(g_Options.continues + 1);  // FREE PLAY (-1) .. 9
        Opm_StepValue(&in, &v, 10);
        g_Options.continues = static_cast<int8_t>(v - 1);
      } else {
        // Here the range is 0 to 9, so a stored -1 turns into 9 as soon as the cursor is on the
        // line.
        int8_t v = g_Options.continues;
        Opm_StepValue(&in, &v, 9);
        g_Options.continues = v;
      }
      break;
    }
    case kOptSight: {
      int8_t v = static_cast<int8_t>(g_Options.sight);
      Opm_StepValue(&in, &v, 1);
      g_Options.sight = static_cast<uint8_t>(v);
      break;
    }
    case kOptAudio: {
      int8_t v = static_cast<int8_t>(g_Options.audio);
      Opm_StepValue(&in, &v, 1);
      g_Options.audio = static_cast<uint8_t>(v);
      break;
    }
    case kOptSoundTest:
      blinkArrows(kMainRows[kOptSoundTest], 16, 27, "<", ">");
      // Only a confirm arrives here, since stepCursor has already moved a cancel to EXIT.
      if (in.decide != 0) g_GameMode = kOpmSoundTestSetup;
      break;
    case kOptExit:
      // A cancel brings the cursor to this line in the same frame but is -1, so it does not leave
      // the screen by itself.
      if (in.decide == 1) {
        Dd_Blank();
        g_GameMode = kOpmLeave;
        o.cursor = o.lastLine;
        Dd_DisplayOn();
      }
      break;
    case kOptPlus: {
      if (in.decide == 1) g_GameMode = kOpmPlusSetup;
      // Five blanks slide over the arrows in columns 37 to 39, one column every 4 steps. For k = 0
      // to 2 they cover all three, then at 3, 4 and 5 one, two and three arrows show.
      const int k = static_cast<int>((g_StepCount / 4) % 6);
      Osd_PutString("     ", cell(24, 35 + k), 0);
      break;
    }
    default: break;
  }
  o.cursorCopy[0] = o.cursorCopy[1] = static_cast<uint8_t>(o.cursor);
}

void Opm_DrawMain() {
  const OptionState& o = g_OptionState;
  Osd_PutString("  ", cell(24, 38), 0);
  for (int line = 0; line <= o.lastLine; ++line) {
    if (!lineShown(line)) continue;
    const uint8_t pal = linePalette(line);
    const int row = kMainRows[line];
    Osd_PutString(kMainLabels[line], cell(row, line <= kOptAudio ? 3 : (line == kOptPlus ? 37 : 16)), pal);
    switch (line) {
      case kOptDifficulty: {
        // A value past the table is shown as NORMAL, which keeps the index inside the nine names.
        const int d = g_Options.difficulty <= 8 ? g_Options.difficulty : 4;
        Osd_PutString(kDifficultyNames[d], cell(row, 24), pal);
        break;
      }
      case kOptLooseness:
        // The trailing blanks wipe the old number first; otherwise a change from 29 to 0 would
        // leave a digit behind.
        Osd_PutString("1P      ", cell(row, 20), pal);
        Osd_PutNumberRight(g_GunBlocks[0].looseness, cell(row, 26), pal);
        Osd_PutString("2P      ", cell(row, 31), pal);
        Osd_PutNumberRight(g_GunBlocks[1].looseness, cell(row, 37), pal);
        break;
      case kOptLife:
        Osd_PutString("1P", cell(row, 20), pal);
        Osd_PutNumber(g_GunBlocks[0].life, cell(row, 26), pal);
        Osd_PutString("2P", cell(row, 31), pal);
        Osd_PutNumber(g_GunBlocks[1].life, cell(row, 37), pal);
        break;
      case kOptContinue:
        if (g_Options.continues == 0) {
          Osd_PutString("NO CREDIT", cell(row, 25), pal);
        } else if (g_Options.continues < 0) {
          Osd_PutString("FREE PLAY", cell(row, 25), pal);
        } else {
          // Nine blanks remove NO CREDIT or FREE PLAY before the single digit is drawn.
          Osd_PutString("         ", cell(row, 25), pal);
          Osd_PutNumber(g_Options.continues, cell(row, 29), pal);
        }
        break;
      case kOptSight: Osd_PutString(g_Options.sight == 0 ? " ON" : "OFF", cell(row, 28), pal); break;
      case kOptPlus: Osd_PutString(">>>", cell(24, 37), pal); break;
      default: break;
    }
  }
}

// --- SOUND TEST (patrolnv) -----------------------------------------------------------------------------------

void Opm_SoundTestSetup() {
  Dd_Blank();
  Bgp_LoadPaletteBank(9, 1);
  Vreg_SetColorOffsetEnable(2);
  Vreg_SetColorOffset(0, 0, 0);
  Tcell_ClearMap();
  P3d_SetFieldOfView(kSoundTestFieldOfView);
  SoundTestState& s = g_SoundTest;
  s = SoundTestState{};
  // slots[item] is the item's place on the ring, with 0 in front, so the page opens with item 0
  // selected.
  for (int i = 0; i < kSoundTestItems; ++i) s.slots[i] = static_cast<uint8_t>(i);
  // The page's sprites come with the option screen's data.
  OptionState& o = g_OptionState;
  // The textures are whatever follows the first 1344 bytes. They are read from g_OptionFile, so
  // the buffer must still hold the file that Opm_Setup loaded.
  if (o.optionFileBytes > kOptionCellTableBytes + kOptionColourTableBytes) {
    Ldr_ApplyTextureBlock(g_OptionFile + kOptionCellTableBytes + kOptionColourTableBytes,
                          o.optionFileBytes - kOptionCellTableBytes - kOptionColourTableBytes);
  }
  o.handlers[0] = Opm_SoundTestPadInput;
  o.handlers[1] = Opm_SoundTestMouseInput;
  o.handlers[2] = Opm_SoundTestGunInput;
  o.mouseSum = 0;
  g_GameMode = kOpmSoundTest;
  Dd_DisplayOn();
}

void Opm_SoundTestPadInput(GunContext* g, OptionInput* in) {
  const uint16_t word = repeatWord(g);
  if (g->pressed & kDown) {
    in->line = 1;
  } else if (g->pressed & kUp) {
    in->line = -1;
  }
  // Only left and right turn the ring here. A and C just confirm, and B stops the music where the
  // main page's Start would cancel.
  if (word & kRight) {
    in->value = 1;
  } else if (word & kLeft) {
    in->value = -1;
  }
  if (g->pressed & (kA | kC)) {
    in->decide = 1;
  } else if (g->pressed & kB) {
    in->decide = -1;
  }
}

void Opm_SoundTestMouseInput(GunContext* g, OptionInput* in) {
  SoundTestState& s = g_SoundTest;
  s.mouseX = static_cast<int16_t>(s.mouseX + g->deltaX);
  s.mouseY = static_cast<int16_t>(s.mouseY + g->deltaY);
  // Only the axis that moved more this frame adds up (the horizontal one wins a tie).
  const int dx = g->deltaX < 0 ? -g->deltaX : g->deltaX, dy = g->deltaY < 0 ? -g->deltaY : g->deltaY;
  // A frame without movement is a tie as well, so it clears the vertical sum.
  if (dx >= dy) {
    s.mouseY = 0;
  } else {
    s.mouseX = 0;
  }
  // However far the mouse went, the ring turns by one item: a sum of 50 gives 1 and the rest is
  // dropped.
  if (const int turn = s.mouseX / kMouseTurn) {
    in->value = static_cast<int8_t>(turn > 0 ? 1 : -1);
    s.mouseX = 0;
    g->deltaX = 0;
    Dev_CenterCursor(1);
  }
  if (const int step = s.mouseY / kMouseLine) {
    in->line = static_cast<int8_t>(step > 0 ? 1 : -1);
    s.mouseY = 0;
    g->deltaY = 0;
    Dev_CenterCursor(0);
  }
  if (g->pressed & (kA | kC)) {
    in->decide = 1;
  } else if (g->pressed & kB) {
    in->decide = -1;
  }
}

void Opm_SoundTestGunInput(GunContext* g, OptionInput* in) {
  if (g->pressed & kA) {
    g->shot = 1;
    // Marks that something happened; Opm_SoundTestStep looks at the aim to decide whether the shot
    // ran a button or turns the ring.
    in->value = 1;
  }
  if ((g->pressed & g->reloadMask & ~kA) || g->reloadRequest) {
    in->value = -1;
    g_SoundTest.reloaded[g->player == 2 ? 1 : 0] = 1;
  }
}

void Opm_SoundTestStep() {
  SoundTestState& s = g_SoundTest;
  const OptionInput& in = g_OptionState.combined;
  if (in.decide == 1) {
    if (s.cursor == 0) {
      Opm_SoundTestPlay();
    } else {
      Opm_SoundTestExit();
      // Leaves before the drawing below, because the exit has blanked the display and given the
      // handlers back to the main page.
      return;
    }
  } else if (in.decide == -1) {
    stopSoundTestMusic();
  }
  if (in.line > 0) s.cursor = 1;
  if (in.line < 0) s.cursor = 0;
  // New turns and shots on the buttons are ignored until the running turn ends. A confirm from pad
  // or mouse still works, and uses the item that was in front before the turn.
  if (s.turn != 0) {
    s.ringAngle = static_cast<int16_t>(s.ringAngle + s.turn * kRingTurnStep);
    // Multiplying by the direction makes one test serve both ways, as the angle runs negative when
    // turn is -1.
    if (s.turn * s.ringAngle > kRingTurnEnd) {
      s.ringAngle = 0;
      // The item count is added first to keep the remainder from going negative: with 15 items,
      // slot 0 turned by -1 gives 14. Angle and slots change in the same frame, so the ring does
      // not jump.
      for (uint8_t& slot : s.slots) slot = static_cast<uint8_t>((slot + s.turn + kSoundTestItems) % kSoundTestItems);
      s.turn = 0;
    }
  } else if (in.value != 0) {
    // A shot on a button runs it; any other turns the ring.
    bool button = false;
    for (const GunContext& g : g_GunContexts) {
      if (!g.shot) continue;
      if (inside(kPlayBox, g.aimX, g.aimY)) {
        s.cursor = 0;
        Opm_SoundTestPlay();
        button = true;
        break;
      }
      if (inside(kExitBox, g.aimX, g.aimY)) {
        s.cursor = 1;
        Opm_SoundTestExit();
        return;
      }
    }
    if (!button) s.turn = static_cast<int8_t>(in.value > 0 ? 1 : -1);
  }
  Opm_DrawSoundTest();
  Gun_DrawSights();
  // The sounds are requested here for both guns, so a shot is heard even when the turning ring
  // ignored it.
  for (int p = 0; p < 2; ++p) {
    if (g_GunContexts[p].shot) Wave_Request(kSoundShot);
    if (s.reloaded[p]) Wave_Request(kSoundReloadClick);
    s.reloaded[p] = 0;
  }
}

void Opm_SoundTestPlay() {
  SoundTestState& s = g_SoundTest;
  // Looks for the item in slot 0; if no earlier one matches, the last is taken. The index is also
  // the track order: item 0 is track 2.
  int item = 0;
  while (item < kSoundTestItems - 1 && s.slots[item] != 0) ++item;
  const uint8_t track = static_cast<uint8_t>(item + kFirstTrack);
  // Confirming on the track that already plays stops it; any other track replaces it.
  if (s.playing == track) {
    stopSoundTestMusic();
    return;
  }
  s.playing = track;
  Music_PlayTrack(track, 15);
}

void Opm_SoundTestExit() {
  Dd_Blank();
  Bgp_LoadPaletteBank(2, 1);
  Vreg_SetColorOffsetEnable(2);
  Vreg_SetColorOffset(-80, -80, -80);
  if (g_SoundTest.playing) stopSoundTestMusic();
  OptionState& o = g_OptionState;
  o.handlers[0] = Opm_PadInput;
  o.handlers[1] = Opm_MouseInput;
  o.handlers[2] = Opm_GunInput;
  // The display stays blank until Opm_MainSetup turns it on again on the next step.
  g_GameMode = kOpmMainSetup;
}

void Opm_DrawSoundTest() {
  const SoundTestState& s = g_SoundTest;
  namespace cl = content::lorvantis;
  // The ring's own view: the base view's axes at a scale of 160, its centre the near
  // distance and 1,368 units ahead.
  Mst_Push();
  const AffineMatrix ringView = {{-160, 0, 0, 0, -160, 0, 0, 0, 160, 0, 0, 0}};
  Mst_Load(&ringView);
  // The factor 0.00625 is 1/160 and cancels the view's scale, so the distance comes out in plain
  // units. The ring's radius of 4 is not divided and becomes 640 units.
  Mst_Translate(0, 0, (g_Projection.nearDistance + 1368.0f) * 0.00625f);
  for (int i = 0; i < kSoundTestItems; ++i) {
    const ModelHeader* model = Ldr_Model(cl::kSoundTestItemModel + static_cast<uint32_t>(i));
    // The line below writes to the first attribute, so a model without polygons has to be passed
    // over.
    if (!model || model->polygonCount == 0) continue;
    // The disc in front is lit.
    const_cast<PolygonAttribute*>(model->attributes)[0].colour = s.slots[i] == 0 ? kItemInFront : kItemBehind;
    float x, z;
    ringPlace(s.slots[i], s.ringAngle, &x, &z);
    Mst_Push();
    Mst_Translate(x, 0, z);
    Mst_Scale(5.5625f, 5.5625f, 1.0f);
    P3d_DrawModel(model);
    Mst_Pop();
  }
  // The marker stays with the disc of the playing track, also while the ring turns. The range test
  // keeps the index inside slots.
  if (s.playing >= kFirstTrack && s.playing < kFirstTrack + kSoundTestItems) {
    if (const ModelHeader* marker = Ldr_Model(cl::kSoundTestMarkerModel)) {
      float x, z;
      ringPlace(s.slots[s.playing - kFirstTrack], s.ringAngle, &x, &z);
      Mst_Push();
      Mst_Translate(x, 0, z);
      Mst_Scale(5.0f, 5.0f, 8.0f);
      P3d_DrawModel(marker);
      Mst_Pop();
    }
  }
  Mst_Pop();
  drawScreenSprite(kTitleSprite, 0, kTitleY);
  drawScreenSprite(s.playing ? kStopSprite : kPlaySprite, kPlayX, kSoundButtonY);
  drawScreenSprite(kExitSprite, kExitX, kSoundButtonY);
  drawScreenSprite(kFrameSprite, s.cursor == 0 ? kPlayX : kExitX, kSoundButtonY);
}

// --- OPTION PLUS ---------------------------------------------------------------------------------------------

void Opm_PlusSetup() {
  Tcell_ClearMap();
  g_GameMode = kOpmPlus;
  g_OptionState.lastLine = kPlusExit;
  // The cursor and last line are shared with the main page, so both are set anew for this one.
  g_OptionState.cursor = kPlusExit;
  g_OptionState.bookkeepingShown = 0;
}

void Opm_PlusStep() {
  OptionState& o = g_OptionState;
  const OptionInput& in = o.combined;
  // While the figures are up the page is neither stepped nor drawn, as its text would overwrite
  // them. Confirm and cancel both close them, and the page returns on the next step.
  if (o.bookkeepingShown) {
    if (in.decide != 0) {
      Tcell_ClearMap();
      o.bookkeepingShown = 0;
    }
    return;
  }
  o.lastLine = kPlusExit;
  stepCursor(kPlusExit, kPlusExit, false);
  // Below ranking level 2 the GUN SELECT line is not drawn, so the cursor goes one further in the
  // direction it was moving.
  if (g_SaveFlags.rankingLevel < 2 && o.cursor == kPlusGunSelect && in.line != 0) {
    int c = o.cursor + (in.line > 0 ? 1 : -1);
    if (c > kPlusExit) c = 0;
    if (c < 0) c = kPlusExit;
    o.cursor = static_cast<int8_t>(c);
  }
  Opm_DrawPlus();
  switch (o.cursor) {
    case kPlusLanguage:
      stepFlag(g_SaveFlags.language);
      // Updated at once, so a new language applies without leaving the page.
      o.spriteLanguage = g_SaveFlags.language == 1 ? 1 : 0;
      break;
    case kPlusMirror: stepFlag(g_SaveFlags.mirror); break;
    case kPlusGunSelect: stepFlag(g_SaveFlags.gunSelect); break;
    case kPlusBookKeep:
      blinkArrows(16, 16, 27, "<<", ">>");
      if (in.decide != 0) {
        Tcell_ClearMap();
        Opm_DrawBookkeeping();
        o.bookkeepingShown = 1;
      }
      break;
    case kPlusExit:
      if (in.decide == 1) g_GameMode = kOpmMainSetup;
      break;
    default: break;
  }
}

void Opm_DrawPlus() {
  Osd_PutString("OPTION PLUS", cell(5, 16), 14);
  auto pal = [](int line) { return linePalette(line); };
  Osd_PutString("     LANGUAGE", cell(8, 5), pal(kPlusLanguage));
  Osd_PutString(g_SaveFlags.language == 1 ? "ENGLISH " : "JAPANESE", cell(8, 23), pal(kPlusLanguage));
  Osd_PutString("       MIRROR", cell(10, 5), pal(kPlusMirror));
  Osd_PutString(g_SaveFlags.mirror ? "ON " : "OFF", cell(10, 26), pal(kPlusMirror));
  // GUN SELECT is offered from ranking-mode level 2 on.
  if (g_SaveFlags.rankingLevel >= 2) {
    Osd_PutString("   GUN SELECT", cell(12, 5), pal(kPlusGunSelect));
    Osd_PutString(g_SaveFlags.gunSelect ? "ON " : "OFF", cell(12, 26), pal(kPlusGunSelect));
  }
  Osd_PutString("  BOOK KEEP  ", cell(16, 16), pal(kPlusBookKeep));
  Osd_PutString("    EXIT", cell(21, 16), pal(kPlusExit));
}

// Called once when the figures open; they stay in the text map until Opm_PlusStep clears it.
void Opm_DrawBookkeeping() {
  const Bookkeeping& b = g_Bookkeeping;
  Osd_PutString("BOOKKEEPING", cell(4, 17), 14);
  Osd_PutString("NUMBER OF GAMES >>", cell(7, 6), 14);
  Osd_PutNumberRight(static_cast<int32_t>(b.games), cell(7, 37), 14);
  Osd_PutString("PLAYER 1 GAMES >>", cell(9, 7), 14);
  Osd_PutNumberRight(b.player1Games, cell(9, 37), 14);
  Osd_PutString("PLAYER 2 GAMES >>", cell(11, 7), 14);
  Osd_PutNumberRight(b.player2Games, cell(11, 37), 14);
  Osd_PutString("TOTAL GAME TIME >>", cell(13, 6), 14);
  Osd_PutPlayTime(static_cast<int32_t>(b.totalFrames), cell(13, 29));
  Osd_PutString("AVERAGE GAME TIME >>", cell(15, 4), 14);
  // Before the first game the average is shown as 0, which avoids a division by zero.
  Osd_PutPlayTime(b.games ? static_cast<int32_t>(b.totalFrames / b.games) : 0, cell(15, 29));
  Osd_PutString("LONGEST GAME TIME >>", cell(17, 4), 14);
  Osd_PutPlayTime(static_cast<int32_t>(b.longestFrames), cell(17, 29));
  Osd_PutString("SHORTEST GAME TIME >>", cell(19, 3), 14);
  Osd_PutPlayTime(static_cast<int32_t>(b.shortestFrames), cell(19, 29));
  Osd_PutString("HIGHEST POINT >>", cell(21, 8), 14);
  Osd_PutNumberRight(b.highestPoint, cell(21, 37), 14);
  Osd_PutString("LOWEST POINT >>", cell(23, 9), 14);
  Osd_PutNumberRight(b.lowestPoint, cell(23, 37), 14);
  Osd_PutString("EXIT", cell(26, 20), 0);
}

// --- Leaving ---------------------------------------------------------------------------------------------------

void Opm_Leave() {
  Dd_Blank();
  Tcell_ClearMap();
  Vreg_SetColorOffsetEnable(0x57);
  g_ScreenFilter = 0;
  Vreg_SetColorOffset(0, 0, 0);
  g_GameRecord.gameScreenFlag = 0;
  g_SystemMode = kSysStartSetup;
  // The pages change the options in memory only; they are written once, here, on the way out.
  Sav_Write();
  Wave_Request(g_Options.audio == 0 ? kSoundOutputStereo : kSoundOutputMono);
  Dd_DisplayOn();
}

// --- Into a game -------------------------------------------------------------------------------------------------

void Opm_CopyOptions() {
  GameRecord& g = g_GameRecord;
  g.difficulty = g_Options.difficulty;
  // A continues setting of -1, FREE PLAY, is passed on unchanged, so the reader of credits has to
  // expect a negative number.
  g.credits = g_Options.continues;
  g.sightOption = g_Options.sight;
  g.audioOption = g_Options.audio;
}

void Opm_ApplyPlayerOptions(PlayerRecord* p) {
  const GunBlock& block = g_GunBlocks[p->number == 2 ? 1 : 0];
  p->life = block.life;
  // A player may have no gun context; the life is set all the same.
  if (p->gun) Opm_ApplyGunSettings(p->gun);
}

void Opm_ApplyGunSettings(GunContext* g) {
  const GunBlock& live = g_GunBlocks[g->player == 2 ? 1 : 0];
  // Settings made for another device: the sight offsets stay, the rest is the default.
  const GunBlock& rest = live.deviceKind == g->deviceKind ? live : kDefaultGunBlock;
  g->calibrationX = live.adjustX;
  g->calibrationY = live.adjustY;
  g->shotTolerance = static_cast<float>(rest.looseness);
  g->triggerMask = rest.shootMask;
  g->reloadMask = rest.reloadMask;
  g->speedUpMask = rest.speedUpMask;
  // Comes last, once all the fields of the context are set.
  Dev_ApplySettings();
}

}  // namespace lorv
