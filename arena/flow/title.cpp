// Main modes 1-5 and 36-41: title, game start, mode select and the credit pages.
#include "arena/flow/title.h"

#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/palette.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/options.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/startup.h"
#include "arena/flow/team_battle.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"

namespace arena {

// Sequence A: Up Up Down Down C; B: Left Right Left Right; C: X Y Z X (pad 2).
const uint16_t TitleSequenceA[5 + 4] = {0xEFFF, 0xEFFF, 0xDFFF, 0xDFFF, 0xFDFF, 0, 0, 0, 0};
// The whole word has to match, so a second button newly pressed in the same frame breaks the
// sequence; 0xBFFF has every bit set except 0x4000, Left.
const uint16_t TitleSequenceB[4 + 4] = {0xBFFF, 0x7FFF, 0xBFFF, 0x7FFF, 0, 0, 0, 0};
const uint16_t TitleSequenceC[4 + 4] = {0xFFBF, 0xFFDF, 0xFFEF, 0xFFBF, 0, 0, 0, 0};

uint32_t g_MenuPadPc = 0;
uint32_t g_TitleSeqPosB = 0, g_TitleSeqPosC = 0;
uint8_t g_TitleSeqCountB = 0, g_TitleSeqCountC = 0;

// Fifteen rows and the end row fill the array, so a further row needs a larger size here and in
// the header; without the end row printCredits would run past the array.
const CreditEntry CreditPage36[16] = {
    {2, 3, 4, "<<"},           {36, 3, 4, ">>"},          {8, 3, 3, "KORVANE PRAVO"},
    {24, 3, 5, "STAFF"},       {4, 6, 6, "GAME DESIGN"},  {8, 8, 3, "THE ARENA TEAM"},
    {4, 11, 6, "PROGRAM"},     {8, 13, 3, "FLOW AND SCREENS"}, {8, 14, 3, "FIGHTERS AND JUDGE"},
    {4, 17, 6, "GRAPHICS"},    {8, 19, 3, "RING AND STAGES"},  {8, 20, 3, "FIGHTER MODELS"},
    {4, 23, 6, "SOUND"},       {8, 25, 3, "EFFECTS AND VOICES"}, {8, 26, 3, "MUSIC"},
    {-1, 0, 0, nullptr}};
const CreditEntry CreditPage38[16] = {
    {2, 1, 4, "<<"},             {36, 1, 4, ">>"},             {8, 1, 3, "PC EDITION"},
    {22, 1, 5, "STAFF"},         {4, 4, 6, "CONVERSION"},      {8, 6, 3, "SHELL AND DISPLAY"},
    {8, 7, 3, "SOUND AND INPUT"}, {4, 10, 6, "PC MODES"},      {8, 12, 3, "TEAM BATTLE"},
    {8, 13, 3, "WATCH MODE"},    {4, 16, 6, "TESTING"},        {8, 18, 3, "EVERY ROUND"},
    {8, 19, 3, "EVERY SCREEN"},  {4, 23, 6, "THANKS"},         {8, 26, 3, "ALL WHO PLAYED"},
    {-1, 0, 0, nullptr}};
const CreditEntry CreditPage40[16] = {
    {2, 1, 6, "<<"},            {36, 1, 6, ">>"},            {8, 1, 3, "SPECIAL"},
    {20, 1, 5, "THANKS"},       {4, 4, 6, "PRODUCER"},       {8, 6, 3, "THE LEAD"},
    {4, 9, 6, "DIRECTOR"},      {8, 11, 3, "THE LEAD AGAIN"}, {4, 14, 6, "SUPPORT"},
    {8, 16, 3, "EIGHT ENGINEERS"}, {8, 17, 3, "ONE MACHINE"},  {4, 20, 6, "PRESENTED BY"},
    {8, 22, 3, "THE ARENA TEAM"}, {8, 24, 3, "1996"},          {8, 26, 3, "PRESS B"},
    {-1, 0, 0, nullptr}};

namespace {

constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kStart = 0x0800, kButtonA = 0x0400, kButtonB = 0x0100,
                   kButtonC = 0x0200, kButtonX = 0x0040, kButtonY = 0x0020, kButtonZ = 0x0010;

uint16_t pressedWord(int player) { return static_cast<uint16_t>(PadState[player].pressed); }
// Turned to active high with the low three bits dropped, so those bits cannot spoil the exact
// comparison with pad 1's chord.
uint16_t heldActiveHigh(int player) { return static_cast<uint16_t>(~PadState[player].current & 0xFFF8); }

// The PRESS START caption's console cell block, by the title variant.
uint32_t captionCell() { return TextCell(18, 9); }
// The same pair of rows as the transfer in Mode_TitleSetup, so the erased block follows the title
// variant.
int captionRow() { return PickByAltFlag(10, 11); }

void blinkCaption(bool shown) {
  if (shown) {
    g_ModeCaptionIndex = 0;
    ModeCaption(kModeCaptionOn) = 1;
  } else {
    Screen_EraseBlockAt(captionCell(), captionRow());
  }
}

// Sequence step: position is an index into the table (past its entries = dead
// until the set-up arms it again; the zero words there never match a press).
bool stepSequence(const uint16_t* table, int length, uint32_t& position, int32_t& count, uint16_t word) {
  // The three sequences begin with different words, so the first press on pad 2 leaves at most one
  // of them alive: Left moves B to position 1 and sends A and C to position 8.
  const uint16_t expected = position < static_cast<uint32_t>(length) ? table[position] : 0;
  if (word == expected) {
    count += 1;
    position += 1;
    return count >= length;
  }
  // A word that breaks the sequence moves it 16 bytes (8 words) past its first
  // entry, where only zero words lie: it cannot complete before the next set-up.
  count = 0;
  position = 8;
  return false;
}

void leaveToCredits(int effect, uint32_t mode) {
  Screens_PlayEffect(effect);
  // The set loaded by Mode_TitleSetup is closed on leaving, because the way back from the credits
  // runs through Mode_TitleEnter and loads it again.
  Ld_CloseSet();
  g_ReloadRequest = 0;
  MAIN_MODE = mode;
  g_DisplayRequest.bits |= 1;
}

bool rankingFlag() { return SaveRankingModeFlag() == 1; }

void drawMenuState() {
  for (int i = 0; i < 4; ++i) g_EntryColours[static_cast<uint32_t>(i)] = 3;
  // Cursor 2 gives the colours 3, 3, 4, 3 and sets g_ModeHighlight[3], since the highlights count
  // from 1. Cursors 4 and 5 have no colour set here, only a highlight.
  if (g_ModeCursor < 4) g_EntryColours[g_ModeCursor] = 4;
  ModeCaption(kModeMenuOn) = 1;
  for (int k = 0; k < 5; ++k) g_ModeHighlight[k + 1] = g_ModeCursor == k ? 1 : 0;
  if (rankingFlag()) {
    ModeCaption(kModeSixthEntryOn) = 1;
    g_ModeHighlight[6] = g_ModeCursor == 5 ? 1 : 0;
  } else {
    g_ModeHighlight[6] = 0;
  }
}

void printCredits(const CreditEntry* list) {
  // The column is tested before the text is read, so the end row's null pointer is not printed.
  // Column 8, row 3 becomes byte (192 + 8) * 4 = 800.
  for (const CreditEntry* e = list; e->column >= 0; ++e) {
    Cpu.r[4] = Addr(e->text);
    Cpu.r[5] = static_cast<uint32_t>((e->row * 64 + e->column) * 4);
    Cpu.r[6] = static_cast<uint32_t>(e->colour) << 20;
    Cell_PrintString();
  }
}

void creditTextSetup() {
  Opt_LoadTextColoursFrom(OptScreenTextColours);
  for (int i = 0; i < 256; ++i) SetColourEntry(512 + i, OptMenuPalette[i]);
}

void creditWait() {
  // B on either pad leaves the page, although the sequences that open it are read from pad 2
  // alone.
  if (!Screens_Pressed(0, kButtonB) && !Screens_Pressed(1, kButtonB)) return;
  PaletteMode = kPaletteNormal;
  Ld_CloseSet();
  g_ReloadRequest = 0;
  Screens_PlayEffect(14);
  MAIN_MODE = mainmode::kTitleEnter;
  g_DisplayRequest.bits |= 1;
}

}  // namespace

// The request takes its arguments in registers and only r6 varies. r4 to r7 are overwritten, so a
// caller must set up its own register arguments after this call.
void Screens_PlayEffect(int32_t n) {
  Cpu.r[4] = 1;
  Cpu.r[5] = 0;
  Cpu.r[6] = static_cast<uint32_t>(n);
  Cpu.r[7] = 1;
  Sreq_Request();
}

// One button of the mask is enough; a test for several buttons together needs a call for each, as
// with X, Y and Z in Mode_Title.
bool Screens_Pressed(int player, uint16_t mask) { return (~PadState[player].pressed & mask) != 0; }
bool Screens_Held(int player, uint16_t mask) { return (~PadState[player].current & mask) != 0; }

void Mode_TitleEnter() {
  Sreq_SetSoundState2();
  Cpu.r[4] = Addr(PlaneMemory + 0x10000);
  Cpu.r[5] = 0;
  Cell_SetMap();
  g_DisplayRequest.bits |= 0x80000033;
  MAIN_MODE = mainmode::kTitleSetup;
}

// Follows Mode_TitleEnter on each arrival at the title: it clears what the last game or menu left,
// arms the three sequences and loads the screen before Mode_Title takes over.
void Mode_TitleSetup() {
  // PC side: the watch mode and the team battle end here, and with them the
  // automatic camera they may have switched on (its row is shown only in them).
  g_CameraAuto = 0;
  g_TeamState = 0;
  g_PcSubMode = 0;
  g_MenuPadPc = 0;
  g_TitleSeqPosB = 0;
  g_TitleSeqPosC = 0;
  g_TitleSeqCountB = 0;
  g_TitleSeqCountC = 0;
  g_GameKind = 0;
  Game_ClearSceneTables();
  Sel_ClearEntry();
  Opt_LoadTextColoursFrom(OptScreenTextColours);
  Screen_LoadTitleScreen();
  for (uint32_t i = 0; i < 28; ++i) Wr32(PlaneMemory + 0x5A000 + 4 * i, 0);
  g_DisplayRequest.bits |= 0x800000;
  g_TitleSeqPos = 0;
  g_TitleSeqCount = 0;
  MAIN_MODE = mainmode::kTitle;
  // Mode_Title reads this count twice: bit 3 blinks the caption, and zero ends the wait. 150 has
  // bit 3 clear, so the caption starts hidden and first shows at 143.
  g_ModeTimer = 150;
  Screen_RunTransfer(PickByAltFlag(10, 11));
  if (g_TitleAlternate > 0) Screen_TransferAndDrawAt(TextCell(24, 15), 9, 0);
  ModeCaption(kModeLegalLineOn) = 1;
  Screen_LoadLogoPalettes();
  // The count starts again on each arrival, so the presses that unlock options have to be made
  // during one stay at the title.
  g_TitlePressCount = 0;
  g_DisplayRequest.bits |= 0x40000000;
  g_RotationOn = 1;
  Ld_LoadTitleSet();
  g_ReloadRequest = 2;
}

void Mode_Title() {
  // 1. The counted button of pad 1.
  if (Screens_Pressed(0, kTitleCountedButton)) g_TitlePressCount = static_cast<uint8_t>(g_TitlePressCount + 1);
  // 2. The hidden sequences on pad 2.
  const uint16_t word = pressedWord(1);
  // 0xFFFF means nothing was newly pressed; skipping it lets the player pause between presses
  // without breaking a sequence.
  if (word != 0xFFFF) {
    uint32_t pos = g_TitleSeqPos;
    int32_t count = g_TitleSeqCount;
    const bool done = stepSequence(TitleSequenceA, 5, pos, count, word);
    g_TitleSeqPos = pos;
    g_TitleSeqCount = static_cast<int16_t>(count);
    // Returning at once keeps the Start test and the time limit further down from replacing the
    // credit mode.
    if (done) return leaveToCredits(51, 36);
  }
  if (word != 0xFFFF) {
    int32_t count = g_TitleSeqCountB;
    const bool done = stepSequence(TitleSequenceB, 4, g_TitleSeqPosB, count, word);
    g_TitleSeqCountB = static_cast<uint8_t>(count);
    if (done) return leaveToCredits(53, 38);
  }
  if (word != 0xFFFF) {
    int32_t count = g_TitleSeqCountC;
    const bool done = stepSequence(TitleSequenceC, 4, g_TitleSeqPosC, count, word);
    g_TitleSeqCountC = static_cast<uint8_t>(count);
    if (done) return leaveToCredits(44, 40);
  }
  // 3. Start: pad 1 first; the hidden chords unlock the ranking mode.
  int driver = -1;
  if (Screens_Pressed(0, kStart)) {
    // The chord is read only in the frame Start goes down, so its other buttons must already be
    // held. The flag is set before Mode_GameStart calls Bup_Save, and it gives the mode select its
    // sixth entry.
    if (heldActiveHigh(0) == kTitleChordPad1) SaveRankingModeFlag() = 1;
    driver = 0;
  } else if (Screens_Pressed(1, kStart)) {
    if ((heldActiveHigh(1) & kTitleChordPad2) == kTitleChordPad2) SaveRankingModeFlag() = 1;
    driver = 1;
  }
  if (driver >= 0) {
    // The pad that pressed Start is remembered: it alone drives the mode select, and it is the one
    // Mode_JoinMenuPlayer brings into the game.
    g_OptionsDriverFlag = static_cast<uint8_t>(driver);
    g_MenuPadPc = static_cast<uint32_t>(driver);
    Screens_PlayEffect(11);
    MAIN_MODE = mainmode::kGameStart;
    g_DisplayRequest.bits |= 1;
    return;
  }
  // 4. The caption blinks, 8 frames shown and 8 hidden.
  blinkCaption((g_ModeTimer & 8) != 0);
  // 5. X, Y and Z together switch the title variant.
  if (Screens_Pressed(0, kButtonX) && Screens_Pressed(0, kButtonY) && Screens_Pressed(0, kButtonZ)) {
    g_TitleAlternate = g_TitleAlternate > 0 ? 0 : 1;
    MAIN_MODE = mainmode::kTitleEnter;
    Ld_CloseSet();
    return;
  }
  // 6. The background read; at the end of the time the ending plays as attract.
  g_ReloadRequest = 2;
  if (g_ModeTimer > 0) return;
  // The background read gets up to 1000 polls to finish before the set is closed; the limit keeps
  // a read that does not end from holding the title here.
  for (int i = 0; i < 1000 && Ld_PollRead() != 0; ++i) {
  }
  g_DisplayRequest.bits |= 0x80000030;
  Ld_CloseSet();
  MAIN_MODE = mainmode::kEndingEnter;
}

// A single step between the title and the mode select. It draws the whole menu once, since
// Mode_ModeSelect redraws only when the cursor moves.
void Mode_GameStart() {
  Bup_Save();
  Opt_ApplyTables();
  Opt_CheckStandard();
  g_RotationOn = 1;
  drawMenuState();
  for (int row = 30; row <= 33; ++row) Screen_RunTransfer(row);
  g_DisplayRequest.bits |= 0x40000000;
  g_RotationOn = 1;
  MAIN_MODE = mainmode::kModeSelect;
}

void Mode_ModeSelect() {
  g_OptionsDriverFlag = static_cast<uint8_t>(g_MenuPadPc);
  const int pad = g_MenuPadPc == 0 ? 0 : 1;
  if (Screens_Pressed(pad, kButtonB)) {
    Screens_PlayEffect(15);
    MAIN_MODE = mainmode::kTitleEnter;
    Ld_CloseSet();
    g_ReloadRequest = 0;
    g_DisplayRequest.bits |= 1;
  }
  // The cursor stops at both ends instead of wrapping: with five entries, Down at 4 fails 4 + 1 <
  // 5, and neither a redraw nor a sound follows.
  const int limit = 5 + (rankingFlag() ? 1 : 0);
  bool moved = false;
  if (Screens_Pressed(pad, kUp)) {
    if (g_ModeCursor > 0) {
      g_ModeCursor = static_cast<uint8_t>(g_ModeCursor - 1);
      moved = true;
    }
  } else if (Screens_Pressed(pad, kDown)) {
    if (g_ModeCursor + 1 < limit) {
      g_ModeCursor = static_cast<uint8_t>(g_ModeCursor + 1);
      moved = true;
    }
  }
  if (moved) {
    drawMenuState();
    Screens_PlayEffect(76);
  }
  if (!Screens_Pressed(pad, kButtonA | kButtonC | kStart)) return;
  g_DisplayRequest.bits |= 0x101;
  switch (g_ModeCursor) {
    case 0: Mode_PickArcade(); break;
    case 1: Mode_PickVersus(); break;
    case 2: Mode_PickOption(); break;
    case 3: Mode_PickTeamBattle(); break;
    case 4: Mode_PickWatch(); break;
    case 5:
      // The flag is tested again, so a cursor standing at 5 does nothing while the ranking mode is
      // locked.
      if (rankingFlag()) Mode_PickRanking();
      break;
    default: break;
  }
}

void Mode_PickArcade() {
  g_GameKind = 1;
  Mode_JoinMenuPlayer();
}

// Control goes to the menu's pad alone, while its joined bit is added to those already set. The
// game kind must be set before the call, because it ends by starting the match flow.
void Mode_JoinMenuPlayer() {
  if (g_MenuPadPc == 0) {
    g_ControlPlayers = 1;
    g_JoinedPlayers = g_JoinedPlayers | 1;
    g_SelectCursorStart[0] = 0;
  } else {
    g_ControlPlayers = 2;
    g_JoinedPlayers = g_JoinedPlayers | 2;
    g_SelectCursorStart[1] = 7;
  }
  Mode_StartMatchFlow();
}

// Writes MAIN_MODE itself, so a caller that wants another mode has to set it after this call, as
// Mode_PickTeamBattle does.
void Mode_StartMatchFlow() {
  Glue_CdPlay(6, 6, 15);
  Screens_PlayEffect(11);
  Screens_PlayEffect(13);
  MAIN_MODE = mainmode::kMatchSetup;
  g_DisplayRequest.bits |= 0x80000003;
}

void Mode_PickVersus() {
  g_GameKind = 3;
  g_ControlPlayers = 3;
  g_JoinedPlayers = 3;
  Mode_StartMatchFlow();
}

// The same settings as Mode_PickVersus, without the sounds, the CD call and the display request.
void Mode_StartVersus() {
  g_GameKind = 3;
  g_ControlPlayers = 3;
  g_JoinedPlayers = 3;
  MAIN_MODE = mainmode::kMatchSetup;
}

void Mode_PickOption() { MAIN_MODE = mainmode::kOptionsEnter; }

// Borrows the match flow for its sounds and display request, then puts the main mode back to the
// mode select, where sub-mode 2 runs the team menus. The clear request holds Team_FrameBackdrop
// back until it has been served.
void Mode_PickTeamBattle() {
  Mode_StartMatchFlow();
  g_PcSubMode = 2;
  MAIN_MODE = mainmode::kModeSelect;
  Team_RequestScreenClear();
}

// A plain versus start with the sub-mode set on top; Mode_TitleSetup puts the sub-mode back to 0.
void Mode_PickWatch() {
  Mode_PickVersus();
  g_PcSubMode = 1;
}

// The rules are fixed numbers written before the match flow starts, so each ranking game begins
// with the same ones.
void Mode_PickRanking() {
  g_GameKind = 2;
  g_RuleRoundsToWin = 2;
  g_RuleContinue = 0;
  g_RuleCpuLevel = 1;
  g_RuleLife[0] = 200;
  g_RuleLife[1] = 200;
  g_RuleTime = 900;
  g_RuleAutoContinue = 0;
  g_RuleStartStage = 1;
  g_RuleRingHalfSize = 0x70000;
  Mode_JoinMenuPlayer();
}

// Draws the page once and hands over to a wait mode; the dimmed palette mode stays until
// creditWait restores the normal one.
void Mode_CreditScreen36() {
  PaletteMode = kPaletteDimmed;
  creditTextSetup();
  printCredits(CreditPage36);
  MAIN_MODE = mainmode::kCreditWait37;
}

void Mode_CreditScreen38() {
  PaletteMode = kPaletteDimmed;
  creditTextSetup();
  printCredits(CreditPage38);
  MAIN_MODE = mainmode::kCreditWait37;
}

void Mode_CreditScreen40() {
  PaletteMode = kPaletteDimmed;
  printCredits(CreditPage40);
  MAIN_MODE = mainmode::kCreditWait41;
}

// The three wait modes share one body, so a page behaves the same whichever of them it ends in.
void Mode_CreditWait37() { creditWait(); }
void Mode_CreditWait39() { creditWait(); }
void Mode_CreditWait41() { creditWait(); }

// Sequence A's position and count are not touched here; Mode_TitleSetup clears them.
void Title_ResetForTests() {
  g_MenuPadPc = 0;
  g_TitleSeqPosB = g_TitleSeqPosC = 0;
  g_TitleSeqCountB = g_TitleSeqCountC = 0;
}

}  // namespace arena
