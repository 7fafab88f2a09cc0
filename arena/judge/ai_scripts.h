// The computer opponent's pad scripts and the tables from which its attack picks
// choose them.
//
// A script is a 16-bit hold count h, then pad words, then the end word 0xFFFF.
// Each word is played for h + 1 frames; a word with bit 0 set is a press word
// (bit 0 cleared), any other a hold word. The words use the computer pad-word
// layout (high byte pad bits, low byte the logical directions 0x08 forward, 0x10
// back, 0x20 towards, 0x40 away). Scripts are numbered 1-87 in the order of the
// data; 0 in a table means none.
#pragma once

#include <cstdint>

namespace arena {

constexpr int kAiScriptCount = 87;
constexpr uint16_t kAiScriptEnd = 0xFFFF;

// All scripts back to back.
extern const uint16_t AiScriptData[];
extern const uint32_t kAiScriptDataWords;
// Script n (1-87): its hold count, words and end word; nullptr for any other n.
const uint16_t* AiScriptOf(int n);
// The number (1-87) of the script that starts at `script`, or 0 when no script
// starts there.
int AiScriptNumberAt(const uint16_t* script);
// Number of words of script n between its hold count and its end word.
int AiScriptLength(int n);

// Tables by the driven fighter's character id 0-8 (script numbers, 0 none).
constexpr int kAiCharacterCount = 9;
extern const uint8_t AiComboScripts[kAiCharacterCount][9];
extern const uint8_t AiCloseScripts[kAiCharacterCount][6];
extern const uint8_t AiRushScripts[kAiCharacterCount][7];
extern const uint8_t AiBackScripts[kAiCharacterCount][2];
extern const uint8_t AiTurnScripts[kAiCharacterCount][2];
extern const uint8_t AiScripts4[10];
extern const uint8_t AiScripts5[13];

}  // namespace arena
