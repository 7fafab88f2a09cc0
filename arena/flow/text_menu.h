// The text select menu (main modes 27 and 28): two players choose their fighters
// and a stage on a plain text screen, then a match starts (main mode 11,
// SUB_MODE 0). Text goes through Cell_PrintString into the current cell map.
#pragma once

#include <cstdint>

namespace arena {

extern const char MenuNameList[9][7];    // in cursor order, each a 6-character name
extern const char MenuStageList[8][13];  // in stage-cursor order, 12 characters each
extern const int16_t MenuSelectTable[2][9];  // select results by variant, then cursor
extern const uint16_t TextPaletteTable[3][9];

void Menu_Enter();  // main mode 27
void Menu_Run();    // main mode 28
void Menu_P1Character();
void Menu_P2Character();
void Menu_P1Stage();
void Menu_P2Stage();
void Menu_RunP2Handler();
void Menu_Finish();
void Menu_LoadTextPalettes();  // r4 = the address of TextPaletteTable

}  // namespace arena
