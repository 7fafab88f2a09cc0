// Little-endian items in byte buffers: the byte order of the Windows file formats
// (BMP, RIFF WAVE, the profile-free binary files) and of the netplay packets. Used
// by the platform's readers and by the content writers of the same formats.
#pragma once

#include <cstdint>

namespace plat::bytes {

inline uint32_t get16le(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8; }
inline uint32_t get32le(const uint8_t* p) { return get16le(p) | get16le(p + 2) << 16; }

inline void put16le(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32le(uint8_t* p, uint32_t v) {
  put16le(p, v);
  put16le(p + 2, v >> 16);
}

// Appends to a byte container (std::string or std::vector<uint8_t>).
template <class Bytes>
void append16le(Bytes& out, uint32_t v) {
  using Item = typename Bytes::value_type;
  out.push_back(static_cast<Item>(v & 0xFF));
  out.push_back(static_cast<Item>((v >> 8) & 0xFF));
}
template <class Bytes>
void append32le(Bytes& out, uint32_t v) {
  append16le(out, v & 0xFFFF);
  append16le(out, v >> 16);
}

}  // namespace plat::bytes
