// Helpers of the process tests that run a Lorvantis program headless on the generated
// data set and edit its saved game between runs.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/process.h"

namespace lorvtest {

// Lorv.dat keeps in its first four bytes (low byte first) the sum of all the bytes after
// them; the game takes a file whose sum does not match for a damaged one. A test that
// edits a field sets the sum again before writing the file back.
inline void setSaveSum(std::string& save) {
  uint32_t sum = 0;
  for (size_t i = 4; i < save.size(); ++i) sum += static_cast<uint8_t>(save[i]);
  for (size_t i = 0; i < 4 && i < save.size(); ++i) save[i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
}

// A headless run in `gameDir` with a registry of its own, for five frames (the short
// first run that writes Lorv.dat): none of the test environment's own platform settings
// reach the program.
inline testsupport::RunOptions headlessRun(const std::string& gameDir, const std::string& registryDir) {
  testsupport::RunOptions options;
  options.cwd = gameDir;
  options.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registryDir}, {"PLAT_FRAMES", "5"}};
  options.unsetEnv = {"PLAT_FAIL", "PLAT_CD",        "PLAT_CAPTURE", "PLAT_INPUT",
                      "PLAT_LOG",  "PLAT_NV1_PORTS", "PLAT_DESKTOP", "PLAT_SYSDIR"};
  options.timeoutSeconds = 300;  // a hang guard: a loaded machine runs the chip model slowly
  return options;
}

}  // namespace lorvtest
