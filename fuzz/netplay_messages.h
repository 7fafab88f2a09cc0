// The netplay messages the fuzz targets of both sides send (platform/dpctrl/dpctrl.h
// has the wire format): the 4-byte header, little-endian words, a hello and a step.
#pragma once

#include <cstdint>
#include <string>

namespace fuzznet {

constexpr int kRecordBytes = 24;  // the peripheral record `patrol` exchanges

inline std::string header(uint8_t type, uint16_t bytes) {
  return std::string{static_cast<char>(type), 0, static_cast<char>(bytes & 0xFF), static_cast<char>(bytes >> 8)};
}
inline std::string u32(uint32_t v) {
  std::string s(4, 0);
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}
// The hello of a side: `role` 1 the host, 2 the guest.
inline std::string hello(int role) {
  return header(1, 8) + "LVNP" + std::string{1, static_cast<char>(role), static_cast<char>(kRecordBytes), 0};
}
inline std::string step(uint32_t n, char fill) {
  return header(3, 4 + kRecordBytes) + u32(n) + std::string(kRecordBytes, fill);
}

}  // namespace fuzznet
