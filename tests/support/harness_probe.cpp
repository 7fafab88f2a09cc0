// A test executable the harness test runs (not a test of its own): its suites start
// children in SetUpTestSuite, in a test and in the background, and some of its tests
// fail on purpose, so that the harness test can see which children's output the test
// main prints with a failure.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/process.h"

using namespace testsupport;

namespace {

void say(const char* text) { run("/bin/sh", {"/bin/sh", "-c", std::string("echo ") + text}, RunOptions{}); }

class FailingSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    say("output-of-the-suite-set-up");
    server_ = new Child("/bin/sh", {"/bin/sh", "-c", "echo output-of-a-running-server; exec sleep 60"}, RunOptions{});
    waitFor(10, [] { return server_->out().find("server") != std::string::npos; });
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static Child* server_;
};
Child* FailingSuite::server_ = nullptr;

TEST_F(FailingSuite, Passes) { say("output-of-a-passing-test"); }

TEST_F(FailingSuite, FailsFirst) {
  say("output-of-the-first-failing-test");
  ADD_FAILURE() << "failing on purpose";
}

TEST_F(FailingSuite, FailsAgain) { ADD_FAILURE() << "failing on purpose"; }

class PassingSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { say("output-of-a-passing-suite-set-up"); }
};

TEST_F(PassingSuite, Passes) { SUCCEED(); }

}  // namespace
