// The free data set of arena: every data file its loaders read, made from this
// build's own content (the fighters' models and image packs drawn from their
// looks, fighter_art.h; the stages' rings, ring_art.h, and panoramas,
// panorama_art.h; motions of the move set laid out by the built-in layout
// lists, tones for the sound banks, the screens' pictures), consistent with the
// built-in tables of tables.h.
#pragma once

#include <string>
#include <vector>

#include "content/arena/writers.h"

namespace content::arena {

struct DataFile {
  std::string name;  // the data-file table's name
  Bytes bytes;
};

// The files of the data set, in a fixed order.
std::vector<DataFile> makeDataSet();
// Writes them into `folder` (which must exist); false with a message in `error`
// when a file cannot be written.
bool writeDataSet(const std::string& folder, std::string* error = nullptr);

// Pieces of the set, for tests and benchmarks.
Bytes makeMotionFile(int character);  // 0-8, or -1 for MOT__COM.BIN
Bytes makeModelFile(int modelSet, int slot);
Bytes makeTexturePack(int modelSet, int slot);
Bytes makeStageTexture(int stage);    // 1-8
Bytes makeFData(int modelSet, int slot);
// A SELECT.BIN of banded images in the right sizes (the data set itself has
// makeSelectSprites()); the display's tests read it byte for byte.
Bytes makeSelectData();
// The sizes of the select screen's images in SELECT.BIN, in file order.
std::vector<uint32_t> selectImageSizes();

}  // namespace content::arena
