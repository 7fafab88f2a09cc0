// The front end between the opening and the character select: the title (main
// modes 1-3) with its hidden sequences and chords, the game start (4), the mode
// select (5) with its six entries, and the hidden credit pages (36-41).
#pragma once

#include <cstdint>

namespace arena {

void Mode_TitleEnter();   // 1
void Mode_TitleSetup();   // 2
void Mode_Title();        // 3
void Mode_GameStart();    // 4
void Mode_ModeSelect();   // 5
void Mode_CreditScreen36();
void Mode_CreditWait37();
void Mode_CreditScreen38();
void Mode_CreditWait39();
void Mode_CreditScreen40();
void Mode_CreditWait41();

// The mode-select entries.
void Mode_PickArcade();
void Mode_PickVersus();
void Mode_PickOption();
void Mode_PickTeamBattle();
void Mode_PickWatch();
void Mode_PickRanking();
void Mode_JoinMenuPlayer();
void Mode_StartMatchFlow();
// The versus start of the watch mode and the team battle (game kind 3, both
// players, main mode 10).
void Mode_StartVersus();

// The hidden inputs of the title: three sequences of pad 2's newly pressed
// words (active low, whole words, then zero words), the two Start chords
// (active high; pad 1's must be held exactly, pad 2's at least) and the button
// whose presses on pad 1 the title counts.
extern const uint16_t TitleSequenceA[5 + 4];
extern const uint16_t TitleSequenceB[4 + 4];
extern const uint16_t TitleSequenceC[4 + 4];
constexpr uint16_t kTitleChordPad1 = 0x0800 | 0x1000 | 0x0400 | 0x0100 | 0x0200 | 0x0080 | 0x0008;  // Start Up A B C R L
constexpr uint16_t kTitleChordPad2 = 0x0800 | 0x2000 | 0x0400 | 0x0200 | 0x0040 | 0x0010;           // Start Down A C X Z
constexpr uint16_t kTitleCountedButton = 0x0020;                                                    // Y
// The counts of that button that unlock SPECIAL CONFIG and the boss (read by
// the options screen).
constexpr uint8_t kUnlockSpecialCount = 5;
constexpr uint8_t kUnlockBossCount = 9;

// One row of a credit page: column, row, colour, text; a negative column ends
// the list.
struct CreditEntry {
  int8_t column;
  int8_t row;
  uint16_t colour;
  const char* text;
};
extern const CreditEntry CreditPage36[16];
extern const CreditEntry CreditPage38[16];
extern const CreditEntry CreditPage40[16];

// The PC side of the title: the menu pad (0 or 1) and the positions and counts
// of sequences B and C.
extern uint32_t g_MenuPadPc;
extern uint32_t g_TitleSeqPosB, g_TitleSeqPosC;
extern uint8_t g_TitleSeqCountB, g_TitleSeqCountC;

// Test support: the PC side as at program start.
void Title_ResetForTests();

}  // namespace arena
