// Test support of the `patrol` shell tests: a clean platform with a private window
// registry and a temporary current folder, the shell's globals back at their start
// values, and the game's stand-ins recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/lorvantis/shell_files.h"
#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/ddraw/tcell.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "platform/ddraw/testing.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/lorvantis/support/call_recorder.h"
#include "tests/support/process.h"

namespace lorvtest {

// The shell's, screen layer's and frame driver's globals at their program-start values.
void resetShell();

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string file(const std::string& name) const { return dir_.file(name); }
  void write(const std::string& name, const std::string& bytes) const { testsupport::writeFile(dir_.file(name), bytes); }
  // LORV.INI, MENUS.TXT and the two sights of the data set.
  void writeDataSet() const;
  // The game window, registered and created as WinMain does.
  void makeWindow();
  // The message boxes shown so far, as "caption|text".
  std::vector<std::string> boxes() const;

  testsupport::TempDir dir_{"lorv"};
  testsupport::TempDir registry_{"reg"};
  CallRecorder recorder_;
  plat::testing::LogCapture log_;
};

}  // namespace lorvtest
