// The wave lists of the sound effects (both builds load the same lists): which WAVE file goes into which of the
// 80 effect slots, the common list first and then the list of the stage set. A later
// list overwrites the slots it names. Each list ends with an entry whose slot is 80 or
// more.
#pragma once

#include <cstdint>

namespace lorv {

// Bits 0-7 of the word: the slot; bit 8: the slot loops.
struct WaveListEntry {
  uint32_t word;
  const char* fileName;
};
static_assert(sizeof(WaveListEntry) == 8, "the list entries are 8-byte records");

constexpr uint32_t kWaveLoop = 0x100;
constexpr uint32_t kWaveListEnd = 0xFF;

inline constexpr WaveListEntry kWaveListCommon[] = {
    {0, "U-GUN01.wav"},   {1, "u-shoot.wav"},   {2, "u-rifl1.wav"},   {3, "U-AUTO.wav"},
    {4, "U-reload.wav"},  {5, "U-MAGNUM.wav"},  {6, "HIT-OB02.wav"},  {7, "HIT-OB03.wav"},
    {8, "HIT-OB04.wav"},  {9, "HIT-OB05.wav"},  {10, "HIT-OB06.wav"}, {11, "HIT-OB07.wav"},
    {12, "WOOD-01.wav"},  {13, "WOOD-02.wav"},  {14, "GCR-01.wav"},   {15, "GCR-02.wav"},
    {16, "DOUN-01.wav"},  {17, "DROPGUN.wav"},  {18, "E-GUN01.wav"},  {19, "E-GUN02.wav"},
    {20, "E-GUN03.wav"},  {21, "knighf1.wav"},  {22, "ono-01.wav"},   {23, "Bom-01.wav"},
    {24, "BOM-02.wav"},   {25, "BOM-03.wav"},   {26, "MISAIL.wav"},   {27, "MISAIL2.wav"},
    {28, "TYPE-01.wav"},  {29, "E-VO01.wav"},   {30, "E-VO04.wav"},   {31, "E-VO05.wav"},
    {32, "hit_s3.wav"},   {33, "SHUJIN01.wav"}, {34, "vodonts1.wav"}, {35, "vohelp01.wav"},
    {36, "VO-MAG.wav"},   {37, "VO-AUTO.wav"},  {38, "VO-SHOOT.wav"}, {39, "VO-LIFL.wav"},
    {40, "VO-MAS.wav"},   {41, "VO-LIFE.wav"},  {42, "vo-relo.wav"},  {43, "VO-S-OUT.wav"},
    {44, "GATE-02.wav"},  {45, "DOR-OP01.wav"}, {46 | kWaveLoop, "HELI-1.wav"},
    {62, "HIT_S1.wav"},   {63, "HIT_S2.wav"},   {72, "vodonts2.wav"}, {73, "vodonts2.wav"},
    {74, "vohelp02.wav"}, {75, "vohelp02.wav"}, {kWaveListEnd, nullptr},
};

inline constexpr WaveListEntry kWaveListStage1[] = {
    {48, "CAR-TR02.wav"}, {49, "CRN-0A1.wav"},  {51, "CRN-0B.wav"},   {52, "GATE-01.wav"},
    {53, "k-death1.wav"}, {54, "KO-HIT01.wav"}, {55, "KO-HIT02.wav"}, {56, "KO-S01.wav"},
    {57, "KO-S02.wav"},   {58, "KO-S03.wav"},   {59, "KO-S04.wav"},   {60, "KO-S05.wav"},
    {61, "KO-S06.wav"},   {62, "HIT_S1.wav"},   {63, "HIT_S2.wav"},   {kWaveListEnd, nullptr},
};

inline constexpr WaveListEntry kWaveListStage2[] = {
    {48 | kWaveLoop, "C-BUL.wav"}, {50 | kWaveLoop, "C-CRN.wav"}, {52, "TOU-01.wav"},
    {53, "A-K101-B.wav"},          {54, "A-KI01-A.wav"},          {55, "WOO01.wav"},
    {56, "WOO02.wav"},             {57, "HIT_S1.wav"},            {58, "HIT_S2.wav"},
    {kWaveListEnd, nullptr},
};

inline constexpr WaveListEntry kWaveListStage3[] = {
    {48, "GCR-03.wav"},   {49, "ROBO-GUN.wav"}, {50, "ROBO02.wav"},   {51, "ROBO03.wav"},
    {52, "ROBO04.wav"},   {53, "ROBO06.wav"},   {54, "ROBO07.wav"},   {55, "ROBO_CRS.wav"},
    {56 | kWaveLoop, "FUNSUI01.wav"},           {58, "A-BH01.wav"},   {59, "A-B01-5.wav"},
    {60, "A-BH05.wav"},   {61, "vohelp03.wav"}, {62, "vodonts3.wav"}, {63, "VO-HIMEI.wav"},
    {64, "HIT_S1.wav"},   {65, "HIT_S2.wav"},   {kWaveListEnd, nullptr},
};

inline constexpr WaveListEntry kWaveListStage4[] = {
    {36, "A-F01.wav"},    {37, "A-F02.wav"},    {38, "A-F03.wav"},    {39, "FIRE-01.wav"},
    {44, "GCR-03.wav"},   {45, "ROBO-GUN.wav"}, {48, "CAR-TR02.wav"}, {49 | kWaveLoop, "CRN-0A.wav"},
    {51, "CRN-0B.wav"},   {52, "OPENING.wav"},  {53, "car-dor.wav"},  {54, "CAR-F02.wav"},
    {55, "sairen01.wav"}, {56, "ROBO_CRS.wav"}, {57, "HIT_S1.wav"},   {58, "HIT_S2.wav"},
    {59, "CAR-BR01.wav"}, {kWaveListEnd, nullptr},
};

// The stage sets 1-4, in order.
inline constexpr const WaveListEntry* kWaveListStages[4] = {kWaveListStage1, kWaveListStage2, kWaveListStage3,
                                                            kWaveListStage4};

}  // namespace lorv
