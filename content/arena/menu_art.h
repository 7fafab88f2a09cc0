// This build's own menu pictures: the menu graphics file VS_CG.BIN (the option,
// SPECIAL CONFIG, versus records and save-error screens as LZSS-packed
// characters and cell blocks at their fixed offsets), the team battle's picture
// atlas teamdata.bin, the certification result's danidata.bin and the name
// entry's letter ring RING.BIN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::arena {

using Bytes = std::vector<uint8_t>;

// VS_CG.BIN as it is loaded (without a byte swap): every block at its fixed
// offset; `error` names a block that does not fit before the next one.
Bytes makeVsCgFile(std::string* error = nullptr);
// The console-order contents (a block at console offset a is at a here).
Bytes makeVsCgImage(std::string* error = nullptr);

// teamdata.bin: every picture at its offset, a frame and its caption in the team
// palette's colours; 1,036,176 bytes.
Bytes makeTeamDataFile();
constexpr uint32_t kTeamDataFileBytes = 1036176;
// danidata.bin: the certification pictures; 0x75600 bytes.
Bytes makeDaniDataFile();
constexpr uint32_t kDaniDataFileBytes = 0x75600;

// RING.BIN (before its load swap): 32 model offsets, then 32 flat letter
// models, model k at ring angle k x 0x800.
Bytes makeRingImage();

}  // namespace content::arena
