// Shared fixture of the game-flow tests: a clean game side with this build's
// common screen file and RAW_J.BIN in memory as the start-up mode loads them
// (byte-swapped), and a recorder of the test's stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/flow/blocks.h"
#include "arena/flow/flow_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "content/arena/screens.h"
#include "content/arena/writers.h"
#include "tests/arena/support/arena_testing.h"

namespace arenaflow {

using Names = std::vector<std::string>;
using content::arena::Bytes;

// The common screen file and RAW_J.BIN into plane memory 0x68000 and WorkRam
// 0xD1000, swapped as the loaders swap them.
inline void loadScreenFiles() {
  std::string error;
  const Bytes common = content::arena::swapWords(content::arena::makeCommonScreenFile(&error));
  ASSERT_TRUE(error.empty()) << error;
  std::copy(common.begin(), common.end(), arena::PlaneMemory + 0x68000);
  const Bytes raw = content::arena::swapWords(content::arena::makeRawTableFile());
  std::copy(raw.begin(), raw.end(), arena::WorkRam + 0xD1000);
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena::testing::resetArena();
    arena::Blocks_ResetForTests();
    content::arena::restoreBuiltinGlyphBlocks();
    loadScreenFiles();
  }
  arena::testing::CallRecorder recorder_;
};

}  // namespace arenaflow
