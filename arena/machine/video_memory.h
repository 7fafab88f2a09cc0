// The console's background-plane hardware as memory images: colour memory,
// plane memory, the register file, and the display library's shadow copies of
// the registers with their commit state. The display library (register setters,
// open/close, the per-frame flush) works on these records; the vertical-blank
// work and the frame step read and write them directly.
//
// Register values in SclRegisterImage and in SclShadow are little-endian 16-bit
// words at their register offsets; a 32-bit register is one little-endian 32-bit
// word at the lower of its two offsets (the 16.16 scroll and zoom values). This
// differs from WorkRam, whose console data stays big-endian inside 32-bit words.
//
// SclShadow mirrors the register file offset for offset: the shadow of the
// register at image offset a is at SclShadow + a. Its eleven groups (C1-C5,
// committed together while SclCommitState is 1; D0-D5, each with its bit in
// SclDirtyBits) are copied into the image by the flush.
#pragma once

#include <cstdint>

namespace arena {

constexpr uint32_t kColorRamSize = 0x1000;
constexpr uint32_t kPlaneMemorySize = 0x80000;
constexpr uint32_t kSclRegisterBytes = 0x120;

// 2048 16-bit colours (modes 0 and 1) or 1024 32-bit colours (mode 2).
alignas(16) extern uint8_t ColorRam[kColorRamSize];
// Pattern-name maps, character patterns, coefficient, line-scroll and
// back-colour tables. The plane-4 map at +0x10000 (64 columns of 32-bit
// entries) is where the text layers write.
alignas(16) extern uint8_t PlaneMemory[kPlaneMemorySize];
// The register file (144 registers of 16 bits).
alignas(16) extern uint8_t SclRegisterImage[kSclRegisterBytes];
// The display library's shadows of the registers (same offsets as the image).
alignas(16) extern uint8_t SclShadow[kSclRegisterBytes];

// 0 = no commit pending, 1 = commit groups C1-C5 at the next flush.
extern uint16_t SclCommitState;
// One bit per dirty group D0-D5 (bits 0-5).
extern uint32_t SclDirtyBits;
// The rotating-background flag: while 1 the rotation plane's per-line
// parameters are computed every pass and uploaded every drawn frame. Switched by
// the display requests of the vertical-blank work.
extern uint16_t g_RotationOn;

// Register offsets used outside the display library.
constexpr uint32_t kSclDisplayMode = 0x00;        // bit 15 display on
constexpr uint32_t kSclPlane8ScrollX = 0x80;      // 16.16, 32-bit
constexpr uint32_t kSclPlane8ScrollY = 0x84;      // 16.16, 32-bit
constexpr uint32_t kSclLineScrollControl = 0x9A;  // 16-bit
constexpr uint32_t kSclLineScrollPlane4 = 0xA0;   // 32-bit table address
constexpr uint32_t kSclLineScrollPlane8 = 0xA4;   // 32-bit table address

}  // namespace arena
