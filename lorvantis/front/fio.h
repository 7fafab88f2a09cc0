// Whole-file reads and writes, used by every loader and by the save file. Names are
// the programs' Windows names (".\LORV.INI", "Z:\cd\native\lorv\STG1.TEX").
#pragma once

#include <cstdint>

namespace lorv {

// Opens an existing file for reading (no sharing); fails when it cannot be opened or
// is larger than `limit` (nothing is read then), tells the netplay peer to wait,
// reads the whole file and stores the byte count in `count` when given. 0 ok, 1
// failed; the file is closed on every path on which it was opened.
int32_t Fio_ReadWhole(const char* fileName, void* buffer, uint32_t limit, uint32_t* count);
// Creates or truncates the file (no sharing) and writes the buffer. 0 ok, 1 failed.
int32_t Fio_WriteWhole(const char* fileName, const void* buffer, uint32_t count);
// The same without the byte count (the save file).
int32_t Fio_ReadBuffer(const char* fileName, void* buffer, uint32_t size);
int32_t Fio_WriteBuffer(const char* fileName, const void* buffer, uint32_t size);

// The texel, scroll-set and sky-set files of a data set for a colour depth (8 or 16),
// "" when the set has none; the game's loaders and the depth change's reloads read them.
const char* Fio_TexelFileName(int32_t set, int32_t depth);
const char* Fio_ScrollFileName(int32_t set, int32_t depth);
const char* Fio_SkyFileName(int32_t set, int32_t depth);

}  // namespace lorv
