/*
 * Stores the pad scripts as one run of 16-bit words and turns script numbers into places in that
 * run. The data carries no offsets, so a single walk over the end words finds where each script
 * starts, and the lookup functions share that index. The selection tables hold script numbers,
 * which AiScriptOf turns into pointers. Numbers follow the data order, so a script inserted in the
 * middle renumbers all later ones and changes what the tables select.
 */
#include "arena/judge/ai_scripts.h"

#include <array>

namespace arena {

// Position alone decides a script's number; the number in front of a row is only a label. Script 4
// has hold count 3, so 0x2000 and then 0x0208 last four frames each. A pad word equal to 0xFFFF
// would cut its script short and shift the numbers of those after it.
const uint16_t AiScriptData[] = {
    /*  1 */ 26, 0x0209, 0xFFFF,
    /*  2 */ 0, 0x0600, 0xFFFF,
    /*  3 */ 0, 0x2200, 0xFFFF,
    /*  4 */ 3, 0x2000, 0x0208, 0xFFFF,
    /*  5 */ 0, 0x1210, 0xFFFF,
    /*  6 */ 0, 0x0100, 0xFFFF,
    /*  7 */ 0, 0x0200, 0xFFFF,
    /*  8 */ 0, 0x0108, 0xFFFF,
    /*  9 */ 0, 0x0101, 0x0000, 0x0101, 0xFFFF,
    /* 10 */ 0, 0x0101, 0x0000, 0x0101, 0x0000, 0x0101, 0xFFFF,
    /* 11 */ 0, 0x0208, 0xFFFF,
    /* 12 */ 0, 0x0009, 0x0000, 0x0009, 0x0108, 0xFFFF,
    /* 13 */ 0, 0x0009, 0x0000, 0x0009, 0x0201, 0x0000, 0x0201, 0xFFFF,
    /* 14 */ 0, 0x2000, 0x0108, 0xFFFF,
    /* 15 */ 0, 0x0011, 0x0009, 0x0000, 0x0009, 0x0308, 0xFFFF,
    /* 16 */ 0, 0x2010, 0x0008, 0x0100, 0xFFFF,
    /* 17 */ 0, 0x0110, 0xFFFF,
    /* 18 */ 0, 0x0010, 0x2008, 0x0300, 0xFFFF,
    /* 19 */ 0, 0x0500, 0xFFFF,
    /* 20 */ 0, 0x0110, 0xFFFF,
    /* 21 */ 0, 0x0010, 0x0008, 0x0108, 0xFFFF,
    /* 22 */ 0, 0x0009, 0x0000, 0x0009, 0x0208, 0xFFFF,
    /* 23 */ 0, 0x0500, 0xFFFF,
    /* 24 */ 0, 0x0700, 0xFFFF,
    /* 25 */ 0, 0x0009, 0x0000, 0x0009, 0x0708, 0xFFFF,
    /* 26 */ 0, 0x0010, 0x2010, 0x2000, 0x2008, 0x0008, 0x0208, 0xFFFF,
    /* 27 */ 0, 0x2200, 0x0100, 0xFFFF,
    /* 28 */ 0, 0x0010, 0x0108, 0xFFFF,
    /* 29 */ 0, 0x0009, 0x0000, 0x0009, 0x0108, 0xFFFF,
    /* 30 */ 0, 0x2108, 0x2008, 0x2108, 0xFFFF,
    /* 31 */ 0, 0x0009, 0x0000, 0x0009, 0x0101, 0x0101, 0xFFFF,
    /* 32 */ 0, 0x0500, 0xFFFF,
    /* 33 */ 0, 0x0110, 0xFFFF,
    /* 34 */ 0, 0x2708, 0xFFFF,
    /* 35 */ 0, 0x0108, 0xFFFF,
    /* 36 */ 0, 0x0500, 0xFFFF,
    /* 37 */ 0, 0x1108, 0xFFFF,
    /* 38 */ 0, 0x2108, 0xFFFF,
    /* 39 */ 2, 0x2008, 0x2108, 0xFFFF,
    /* 40 */ 0, 0x2100, 0xFFFF,
    /* 41 */ 0, 0x2201, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x2001, 0x0009, 0x0700, 0xFFFF,
    /* 42 */ 0, 0x0010, 0x0008, 0x0108, 0xFFFF,
    /* 43 */ 0, 0x0108, 0xFFFF,
    /* 44 */ 0, 0x2710, 0xFFFF,
    /* 45 */ 0, 0x0500, 0xFFFF,
    /* 46 */ 0, 0x0009, 0x0000, 0x0009, 0x0108, 0xFFFF,
    /* 47 */ 0, 0x0010, 0x2010, 0x2000, 0x2008, 0x0008, 0x0108, 0xFFFF,
    /* 48 */ 0, 0x0500, 0xFFFF,
    /* 49 */ 0, 0x2200, 0x0100, 0xFFFF,
    /* 50 */ 0, 0x0500, 0xFFFF,
    /* 51 */ 0, 0x0009, 0x0000, 0x0009, 0x0108, 0xFFFF,
    /* 52 */ 0, 0x0500, 0xFFFF,
    /* 53 */ 0, 0x0009, 0x0000, 0x0009, 0x0208, 0xFFFF,
    /* 54 */ 0, 0x0110, 0xFFFF,
    /* 55 */ 0, 0x0111, 0x0101, 0xFFFF,
    /* 56 */ 0, 0x2110, 0xFFFF,
    /* 57 */ 0, 0x0201, 0x0201, 0xFFFF,
    /* 58 */ 0, 0x0108, 0x0200, 0xFFFF,
    /* 59 */ 0, 0x0101, 0x0101, 0x0109, 0x0200, 0xFFFF,
    /* 60 */ 0, 0x0101, 0x0101, 0x0200, 0xFFFF,
    /* 61 */ 0, 0x2100, 0x2200, 0xFFFF,
    /* 62 */ 0, 0x0110, 0x0200, 0xFFFF,
    /* 63 */ 0, 0x0110, 0x2200, 0xFFFF,
    /* 64 */ 0, 0x2110, 0x0200, 0xFFFF,
    /* 65 */ 0, 0x0500, 0xFFFF,
    /* 66 */ 0, 0x0500, 0xFFFF,
    /* 67 */ 2, 0x2000, 0x0108, 0xFFFF,
    /* 68 */ 0, 0x0101, 0x0101, 0x0101, 0x0200, 0xFFFF,
    /* 69 */ 0, 0x0209, 0x2209, 0xFFFF,
    /* 70 */ 0, 0x0108, 0x0200, 0xFFFF,
    /* 71 */ 0, 0x2208, 0xFFFF,
    /* 72 */ 0, 0x2008, 0x2008, 0x2008, 0x2008, 0x2008, 0x2208, 0x2008, 0x2208, 0xFFFF,
    /* 73 */ 0, 0x2008, 0x2008, 0x2008, 0x2008, 0x2008, 0x2208, 0x2008, 0x2208, 0x2008, 0x2208, 0xFFFF,
    /* 74 */ 0, 0x0300, 0xFFFF,
    /* 75 */ 0, 0x2100, 0x0200, 0xFFFF,
    /* 76 */ 0, 0x0101, 0x0101, 0x1208, 0xFFFF,
    /* 77 */ 0, 0x0101, 0x0101, 0x1210, 0xFFFF,
    /* 78 */ 0, 0x0500, 0xFFFF,
    /* 79 */ 0, 0x0010, 0x0008, 0x0108, 0xFFFF,
    /* 80 */ 0, 0x0101, 0x0101, 0x0101, 0x0200, 0xFFFF,
    /* 81 */ 0, 0x0110, 0xFFFF,
    /* 82 */ 0, 0x0101, 0x0101, 0x0200, 0xFFFF,
    /* 83 */ 3, 0x2000, 0x2600, 0xFFFF,
    /* 84 */ 0, 0x0500, 0xFFFF,
    /* 85 */ 0, 0x0008, 0x2100, 0xFFFF,
    /* 86 */ 0, 0x0010, 0x0108, 0xFFFF,
    /* 87 */ 0, 0x0110, 0xFFFF,
};
const uint32_t kAiScriptDataWords = sizeof AiScriptData / sizeof AiScriptData[0];

namespace {

// Start offset of each script, found once from the end words.
struct ScriptIndex {
  // One entry more than there are scripts: the last is the offset just past script 87, so its
  // length can be taken as a difference too.
  std::array<uint32_t, kAiScriptCount + 1> start{};
  // Scripts 1 to 3 take three words each and script 4 takes four, so the walk gives starts 0, 3, 6
  // and 9, and script 5 starts at 13.
  ScriptIndex() {
    uint32_t at = 0;
    for (int n = 1; n <= kAiScriptCount; ++n) {
      start[n - 1] = at;
      // Stepped over before the search, so a hold count is never compared with the end word.
      ++at;  // the hold count
      while (at < kAiScriptDataWords && AiScriptData[at] != kAiScriptEnd) ++at;
      ++at;  // the end word
    }
    start[kAiScriptCount] = at;
  }
};
const ScriptIndex& scriptIndex() {
  // Built on the first call and then kept, so later lookups only read it.
  static const ScriptIndex index;
  return index;
}

}  // namespace

const uint16_t* AiScriptOf(int n) {
  // 0 is the tables' mark for no script, so it must not be used as an index: n - 1 would fall
  // before the first entry.
  if (n < 1 || n > kAiScriptCount) return nullptr;
  return AiScriptData + scriptIndex().start[n - 1];
}

int AiScriptNumberAt(const uint16_t* script) {
  if (script < AiScriptData || script >= AiScriptData + kAiScriptDataWords) return 0;
  const uint32_t at = static_cast<uint32_t>(script - AiScriptData);
  // Only an exact start matches. Offset 9 gives script 4, while offset 10 lies inside that script
  // and gives 0.
  for (int n = 1; n <= kAiScriptCount; ++n)
    if (scriptIndex().start[n - 1] == at) return n;
  return 0;
}

int AiScriptLength(int n) {
  if (n < 1 || n > kAiScriptCount) return 0;
  // The difference includes the hold count and the end word, hence the 2. Script 4 spans 13 - 9 =
  // 4 words, so its length is 2.
  return static_cast<int>(scriptIndex().start[n] - scriptIndex().start[n - 1]) - 2;
}

// Rows count from 0 by character id, entries count from 1. A number repeated in a row fills
// several slots, so an even pick over the slots would favour it.
const uint8_t AiComboScripts[kAiCharacterCount][9] = {
    {13, 16, 16, 16, 17, 13, 15, 18, 16},
    {19, 19, 19, 21, 20, 20, 24, 19, 19},
    {32, 32, 32, 34, 40, 33, 35, 33, 33},
    {43, 44, 43, 45, 45, 44, 47, 47, 47},
    {50, 50, 50, 50, 50, 50, 50, 50, 50},
    {65, 65, 65, 65, 65, 65, 65, 65, 65},
    {81, 78, 78, 79, 79, 81, 81, 79, 79},
    {84, 84, 84, 85, 85, 86, 86, 85, 85},
    {86, 45, 45, 86, 81, 81, 16, 45, 16},
};

// Row 2 ends in three empty slots, so even a valid index can yield no script.
const uint8_t AiCloseScripts[kAiCharacterCount][6] = {
    {8, 8, 8, 18, 18, 18},
    {22, 22, 25, 25, 26, 26},
    {31, 30, 29, 0, 0, 0},
    {46, 46, 46, 46, 42, 42},
    {51, 51, 51, 51, 53, 53},
    {51, 51, 51, 51, 53, 53},
    {80, 80, 80, 80, 82, 82},
    {80, 80, 80, 80, 82, 82},
    {26, 46, 46, 25, 25, 53},
};

const uint8_t AiRushScripts[kAiCharacterCount][7] = {
    {14, 14, 14, 14, 12, 12, 12},
    {83, 83, 5, 5, 8, 8, 4},
    {41, 38, 39, 11, 28, 37, 27},
    {38, 38, 39, 39, 49, 11, 37},
    {2, 54, 56, 83, 5, 8, 11},
    {83, 83, 67, 5, 70, 8, 11},
    {2, 83, 83, 8, 5, 38, 39},
    {2, 2, 83, 83, 83, 8, 5},
    {83, 5, 11, 37, 41, 41, 14},
};

// Rows 0, 6 and 7 are entirely empty: those characters have no script here.
const uint8_t AiBackScripts[kAiCharacterCount][2] = {
    {0, 0}, {23, 23}, {36, 36}, {48, 48}, {52, 52}, {66, 66}, {0, 0}, {0, 0}, {48, 52},
};

const uint8_t AiTurnScripts[kAiCharacterCount][2] = {
    {6, 7}, {6, 7}, {6, 7}, {6, 7}, {6, 7}, {6, 7}, {6, 7}, {6, 7}, {6, 7},
};

const uint8_t AiScripts4[10] = {60, 57, 59, 74, 61, 55, 62, 63, 64, 58};
// Scripts 71, 72 and 73 fill two slots each, six of the thirteen.
const uint8_t AiScripts5[13] = {71, 71, 72, 72, 73, 73, 60, 76, 77, 68, 69, 74, 75};

}  // namespace arena
