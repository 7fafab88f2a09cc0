// Test support of the game tests: the build's services (lorvantis/front/services.h)
// and the PC device routines of the front end replaced by doubles that record each
// call, with the answers a test sets; and a fixture that puts every game record back to
// its program-start state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/lorvantis/support/call_recorder.h"

namespace gametest {

struct Services {
  std::vector<std::string> calls;  // "Wave_Play 18", "Music_PlayTrack 2 1", ...
  bool startPressed[2] = {false, false};  // Dev_StartPressed answers (taken once)
  uint32_t pollKind[2] = {227, 52};       // Dev_KindAndMasks answers
  int32_t movieEndsAs = 16;               // g_DisplayState after Avi_StartOpening
  bool cdPath = true;                     // the build's makeCdPath finds the CD

  int count(const std::string& call) const;
  // The calls that start with `prefix`, in order.
  std::vector<std::string> starting(const std::string& prefix) const;
};
extern Services g_services;

// Every game record at its start-up value, the services emptied.
void resetGame();

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { resetGame(); }
  lorvtest::CallRecorder recorder_;
};

}  // namespace gametest
