// What the fuzz targets of `arena`'s game side share: the data set's files by name
// (written once into the scratch folder by the first call of writeDataSet), and
// the game side run from its start-up for some passes with a back buffer of its
// own, the main modes of the target in place of the game's.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "content/arena/dataset.h"

namespace fuzzarena {

const std::map<std::string, content::arena::Bytes>& dataSet();
// The data set in the scratch folder (once); false when it could not be written.
bool writeDataSet();
// Puts the data set's own file back in the scratch folder (or removes the name when
// the data set has none).
void restoreFile(const std::string& name);

// The sound driver started over a window of its own (once); false when it cannot be.
bool startSound();

// A pad word (active low) from a byte: right, left, down, up, A, B, C, X.
uint16_t padWord(uint8_t byte);

// Every global of the game side as at program start, the built-in tables, and a back
// buffer of 640 x 480 to draw into; `modes` (42 routines) replaces the main-mode table.
void resetGameSide(void (*const* modes)());
// Runs up to `passes` passes of the game side, `pads` giving both players' pad words
// (active low) before each; stops when the game side gives up (a file error, the
// stack check).
void runPasses(int passes, const std::function<void(int pass, uint16_t* pad1, uint16_t* pad2)>& pads);

}  // namespace fuzzarena
