// The two decoders of the compressed screen data, called by translated code
// through the emulated registers. Both read their stream in the byte order of
// the memory images (the byte of console address a at a XOR 3) and keep every
// register.
//
// Neither is told the size of its output: each stops at the end of the memory
// image or store that holds its output (and at the end of the one that holds its
// stream) instead of running past it. An output outside the five stores
// (Mem_RoomAt) has no room: nothing is written there, and the platform log says
// so (a stream outside them is read up to its end marker).
#pragma once

#include <cstdint>

namespace arena {

// The sliding window of Dec_Lzss: kept for the whole run (zero at start), so
// ring positions a stream has not written yet hold the previous decode's bytes.
constexpr uint32_t kLzssRingSize = 4096;
extern uint8_t LzssRing[kLzssRingSize];

// r4 = stream, r5 = output: literals and ring references up to the end marker
// (0, 0); the output is written as plain bytes at ascending addresses.
void Dec_Lzss();
// r4 = stream, r5 = output base, r6 = stride: plane 0 at offsets 0, s, 2s, ...,
// then plane 1 at 1, 1 + s, ..., written in image byte order.
void Dec_RunLength();

// Test support: the ring back to zero.
void Dec_ResetForTests();

}  // namespace arena
