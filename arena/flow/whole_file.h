// Whole-file reads of the PC screens (the overlays' picture files, the team
// battle's and the rank certification's data): a file of the current folder read
// into a movable, zero-filled global memory block of its size.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace arena {

// Opens the named file of the current folder for sequential reading, allocates a
// movable zero-filled block of the file's size, locks it and reads the whole file
// into it: 1 with *memory the block and *pointer its locked bytes (the caller
// unlocks and frees it), 0 when the file cannot be opened, the block cannot be
// allocated or locked, or fewer bytes than its size were read (then nothing is
// kept: *memory and *pointer are null).
int Team_LoadWholeFile(const char* name, plat::win::HGLOBAL* memory, uint8_t** pointer);
// Unlocks and frees a block of Team_LoadWholeFile (null is allowed).
void Team_FreeWholeFile(plat::win::HGLOBAL memory);

}  // namespace arena
