// Test support of the `patrolnv` tests: the NV1 build's records back at their start
// values, the game's two questions of the shell answered as a test says, and stand-ins
// for the neighbours' routines that the shell, the frame driver and the debug text
// call (drawing primitives, renderers, wave sound, movie, CD music, SetDialog), each
// recording its call with its arguments.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win/testing.h"
#include "platform/win/types.h"
#include "tests/support/process.h"

namespace nv1test {

struct Neighbours {
  // "Name" or "Name args", in order, together with the game's stand-ins reached.
  std::vector<std::string> calls;
  int32_t woutOpen = 1;           // what Wout_Open answers
  int32_t spriteCommands = 0;     // what Nvc_RunCommandList answers
  int32_t playerActive = 0;       // Gm_AnyPlayerActive
  int32_t pausable = 0;           // Gm_IsPausableState
  std::function<void()> onSetDialog;
  // Runs when the game's stand-in `name` is reached (after recording it).
  std::map<std::string, std::function<void()>> actions;
  // The calls whose text starts with `prefix`.
  std::vector<std::string> starting(const std::string& prefix) const;
  std::vector<std::string> names() const;  // the calls without their arguments
  // The debug font's glyphs drawn so far, by text row: "row:first column:text", a cell
  // left out between glyphs shown as '_'.
  std::vector<std::string> screenText() const;
};
extern Neighbours g_Neighbours;

// The NV1 build's shell, device, frame driver, input and debug-page records at their
// program-start values; the platform, the NV1 model and the front end clean.
void resetNv1();

class Nv1Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The game window, registered and created as Shell_WinMain does it.
  void makeWindow();
  // Nv_Init on the window, through the model; true when it worked.
  bool initDevice();
  void write(const std::string& name, const std::string& bytes) const { testsupport::writeFile(dir_.file(name), bytes); }
  // The message boxes so far, as "caption|text".
  std::vector<std::string> boxes() const;
  // Everything reached, neighbours and game stand-ins, in order.
  std::vector<std::string> calls() const { return g_Neighbours.calls; }

  testsupport::TempDir dir_{"nv1"};
  testsupport::TempDir registry_{"reg"};
  plat::testing::LogCapture log_;
};

}  // namespace nv1test
