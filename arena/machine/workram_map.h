// Named WorkRam image offsets of the words the machine layer owns or reads.
// Offsets are image offsets (already mapped, see memory.h). Other layers name
// their own words next to their code.
#pragma once

#include <cstdint>

namespace arena::wram {

// Emulated stacks (cpu.h) and the two vertical-blank handler words.
constexpr uint32_t kBlankInVector = 0x100;   // routine pointer
constexpr uint32_t kBlankOutVector = 0x104;  // routine pointer

// Main loop and task list.
constexpr uint32_t kTaskRecords = 0x90000;     // first task record
constexpr uint32_t kTaskTerminator = 0x9686C;  // record after row 24 (active 0, link 0)
constexpr uint32_t kSoftResetLockout = 0x9D910;  // signed byte
constexpr uint32_t kPauseFlags = 0x9EA1C;        // bit 0 paused; bits 0, 1 cleared by a soft reset
constexpr uint32_t kSavedStackTop = 0x9EAB8;     // r15 at the first entry
constexpr uint32_t kTaskHandles = 0x9EE00;       // 0x9EE00-0x9EE74, one word per row
constexpr uint32_t kMainMode = 0x9EE80;          // MAIN_MODE, 0-41
constexpr uint32_t kSubStateTimer = 0x9EE98;     // lowered once per pass while not paused
constexpr uint32_t kSubMode = 0x9EE9C;           // SUB_MODE
constexpr uint32_t kSelectScreenWord = 0x9F540;  // cleared by the full soft reset
constexpr uint32_t kScreen2D = 0x9F583;          // 2D-screen byte, cleared by the full soft reset

// Handle words of the rows the machine layer itself reaches.
constexpr uint32_t kHandleRow12 = 0x9EE34;
constexpr uint32_t kHandleRow13 = 0x9EE38;
constexpr uint32_t kHandleRow14 = 0x9EE18;
constexpr uint32_t kHandleRow15 = 0x9EE4C;
constexpr uint32_t kHandleRow16 = 0x9EE1C;
constexpr uint32_t kHandleRow17 = 0x9EE20;
constexpr uint32_t kHandleRow18 = 0x9EE00;  // g_FighterP1
constexpr uint32_t kHandleRow19 = 0x9EE04;  // g_FighterP2
constexpr uint32_t kHandleRow20 = 0x9EE50;
constexpr uint32_t kHandleRow21 = 0x9EE54;

// Words of the game flow that the machine and shell layers read.
constexpr uint32_t kStageIndex = 0x9E0AC;     // 32-bit stage word
constexpr uint32_t kLogoPicture = 0x9EEB2;    // byte: 2 selects the studio logo
constexpr uint32_t kPadMode1 = 0x9F98C;       // byte 0-3
constexpr uint32_t kPadMode2 = 0x9F98D;       // byte 0-3

// Fixed-point maths: 1 while the arctangent interpolates.
constexpr uint32_t kAtanMode = 0x9EF84;

// Vertical blank: a non-zero byte here blocks the rotation-table upload.
constexpr uint32_t kRotationUploadBlock = 0x9C80D;

}  // namespace arena::wram
