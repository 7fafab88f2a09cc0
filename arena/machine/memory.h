// The console's work memory as two 1 MB byte images, and the typed accessors
// through which all game code reaches the items in them.
//
// Byte order: console data stays big-endian inside little-endian 32-bit words.
//   - A 32-bit item at image offset a is an ordinary little-endian word at a.
//   - A 16-bit item of console offset a lies at image offset a XOR 2.
//   - A byte of console offset a lies at image offset a XOR 3.
// Data files loaded with the 32-bit word swap arrive in this layout.
//
// Two kinds of offsets therefore exist:
//   - Image offsets: every offset that a record table of this program gives
//     (task records, fighter records, game words, "the byte at 0x9D910") is
//     already mapped. Use Rd8/Rd16/Rd32 (native addresses) or Ram8/Ram16/Ram32
//     (WorkRam offsets) for them: no XOR.
//   - Console offsets: code that walks bytes or 16-bit items with computed
//     addresses (decoders, copies of console data) applies the mapping at each
//     access: ConRd16/ConWr16/ConRd8/ConWr8 (native addresses) or Map16/Map8.
//
// Translated code holds native pointers into the images in its 32-bit registers
// and adds offsets to them; Ptr() and Addr() convert between the two (the build
// is 32-bit, so a native address fits a register). A console address is never
// used at run time.
#pragma once

#include <cstdint>
#include <cstring>

namespace arena {

static_assert(sizeof(void*) == 4, "native addresses live in 32-bit words of the memory images");

constexpr uint32_t kImageSize = 0x100000;

// The console's main work memory: game variables, task records, draw lists,
// the emulated stacks and loaded data.
alignas(16) extern uint8_t WorkRam[kImageSize];
// The console's second work memory (motions, fighter data, the save record).
alignas(16) extern uint8_t WorkRamLow[kImageSize];

// --- Registers and native addresses -----------------------------------------------
inline uint8_t* Ptr(uint32_t address) { return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)); }
inline uint32_t Addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// --- Items at a native address (image offsets, no mapping) ------------------------
inline uint32_t Rd32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline int32_t RdS32(const void* p) { return static_cast<int32_t>(Rd32(p)); }
inline uint16_t Rd16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline int16_t RdS16(const void* p) { return static_cast<int16_t>(Rd16(p)); }
inline uint8_t Rd8(const void* p) { return *static_cast<const uint8_t*>(p); }
inline int8_t RdS8(const void* p) { return static_cast<int8_t>(Rd8(p)); }
inline void Wr32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void Wr16(void* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void Wr8(void* p, uint8_t v) { *static_cast<uint8_t*>(p) = v; }

// --- The byte-order mapping -----------------------------------------------------------
// Image offset of the 16-bit item / byte at a console offset.
constexpr uint32_t Map16(uint32_t consoleOffset) { return consoleOffset ^ 2; }
constexpr uint32_t Map8(uint32_t consoleOffset) { return consoleOffset ^ 3; }
// The same on native addresses inside an image (the images are 4-byte aligned,
// so the XOR acts on the offset only).
inline uint8_t* MapAddr16(const void* p) { return Ptr(Addr(p) ^ 2); }
inline uint8_t* MapAddr8(const void* p) { return Ptr(Addr(p) ^ 3); }
// Console-order items at a native console-order address.
inline uint16_t ConRd16(const void* p) { return Rd16(MapAddr16(p)); }
inline int16_t ConRdS16(const void* p) { return static_cast<int16_t>(ConRd16(p)); }
inline uint8_t ConRd8(const void* p) { return Rd8(MapAddr8(p)); }
inline void ConWr16(void* p, uint16_t v) { Wr16(MapAddr16(p), v); }
inline void ConWr8(void* p, uint8_t v) { Wr8(MapAddr8(p), v); }

// --- WorkRam by image offset ---------------------------------------------------------
inline uint8_t* RamPtr(uint32_t offset) { return WorkRam + offset; }
inline uint32_t Ram32(uint32_t offset) { return Rd32(WorkRam + offset); }
inline int32_t RamS32(uint32_t offset) { return RdS32(WorkRam + offset); }
inline uint16_t Ram16(uint32_t offset) { return Rd16(WorkRam + offset); }
inline int16_t RamS16(uint32_t offset) { return RdS16(WorkRam + offset); }
inline uint8_t Ram8(uint32_t offset) { return WorkRam[offset]; }
inline int8_t RamS8(uint32_t offset) { return static_cast<int8_t>(WorkRam[offset]); }
inline void SetRam32(uint32_t offset, uint32_t v) { Wr32(WorkRam + offset, v); }
inline void SetRam16(uint32_t offset, uint16_t v) { Wr16(WorkRam + offset, v); }
inline void SetRam8(uint32_t offset, uint8_t v) { WorkRam[offset] = v; }

// --- WorkRamLow by image offset -------------------------------------------------------
inline uint8_t* LowPtr(uint32_t offset) { return WorkRamLow + offset; }
inline uint32_t Low32(uint32_t offset) { return Rd32(WorkRamLow + offset); }
inline void SetLow32(uint32_t offset, uint32_t v) { Wr32(WorkRamLow + offset, v); }

}  // namespace arena
