// The main of every test executable (proj_test links it in place of GoogleTest's).
//
// - A skipped test is never silent: each skip is printed as it happens and
//   listed at the end. In CI (the variable CI set, and not to "false" or "0") a
//   skip is a failure; elsewhere the executable ends with kSkipExitCode, which
//   CTest shows as "Skipped" (the other tests of the executable passed).
// - The tests use a registry of live windows of their own: a fresh folder for
//   this process (PLAT_REGISTRY, which the children it starts inherit), so a
//   program the user runs meanwhile never sees the test windows.
// - When a test fails, the output of the children it started is printed, and of
//   those its suite started in SetUpTestSuite.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/support/process.h"

namespace {

// Every test that ran passed and at least one was skipped: the SKIP_RETURN_CODE
// that proj_test (cmake/Project.cmake) gives CTest.
constexpr int kSkipExitCode = 77;

bool inCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// The last `limit` bytes of a text, marked when cut.
std::string tail(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  return "[... " + std::to_string(text.size() - limit) + " bytes before this ...]\n" + text.substr(text.size() - limit);
}

void printChildren(const std::string& heading, const std::vector<testsupport::ChildOutput>& children) {
  for (const testsupport::ChildOutput& c : children) {
    std::printf("--- child %s: %s (exit %d)\n", heading.c_str(), c.command.c_str(), c.exitCode);
    if (!c.out.empty()) std::printf("--- its standard output:\n%s\n", tail(c.out, 16384).c_str());
    if (!c.err.empty()) std::printf("--- its standard error:\n%s\n", tail(c.err, 16384).c_str());
  }
}

// The children a suite's SetUpTestSuite starts run before its first test starts,
// and those of its TearDownTestSuite after its last test ends: they are kept for
// the suite, and printed with its first failing test (or at its end, when the
// suite's own set-up or tear-down failed). Children still running when a test
// fails are printed with what they wrote so far.
class Harness : public ::testing::EmptyTestEventListener {
 public:
  explicit Harness(std::string registry) : registry_(std::move(registry)) {}

  void OnTestSuiteStart(const ::testing::TestSuite&) override {
    suiteChildren_ = testsupport::takeChildOutputs();  // a global environment's, if any
    suitePrinted_ = false;
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    for (testsupport::ChildOutput& c : testsupport::takeChildOutputs()) suiteChildren_.push_back(std::move(c));
    plat::settings().registryFolder = registry_;
    skipMessage_.clear();
  }

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.skipped()) skipMessage_ = result.message();
  }

  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::string name = std::string(info.test_suite_name()) + "." + info.name();
    if (info.result()->Skipped()) {
      std::string line = name + (skipMessage_.empty() ? "" : ": " + skipMessage_);
      skipped_.push_back(line);
      std::printf("test skipped: %s\n", line.c_str());
    }
    std::vector<testsupport::ChildOutput> children = testsupport::takeChildOutputs();
    if (info.result()->Failed()) {
      printSuiteChildren(info.test_suite_name());
      printChildren("of " + name, children);
      printChildren("running during " + name, testsupport::liveChildOutputs());
    }
    std::fflush(stdout);
  }

  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
    std::vector<testsupport::ChildOutput> children = testsupport::takeChildOutputs();
    if (suite.ad_hoc_test_result().Failed()) {
      printSuiteChildren(suite.name());
      printChildren(std::string("of the tear-down of ") + suite.name(), children);
    }
    suiteChildren_.clear();
    std::fflush(stdout);
  }

  const std::vector<std::string>& skipped() const { return skipped_; }

 private:
  void printSuiteChildren(const std::string& suite) {
    if (suitePrinted_) return;
    suitePrinted_ = true;
    printChildren("of the set-up of " + suite, suiteChildren_);
  }

  std::string registry_;
  std::string skipMessage_;
  std::vector<std::string> skipped_;
  std::vector<testsupport::ChildOutput> suiteChildren_;
  bool suitePrinted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A death test of the thread-safe style runs again in a new process of this
  // executable, which ends without unwinding: it shares its parent's registry
  // (inherited through PLAT_REGISTRY) instead of leaving a folder of its own.
  const char* inherited = std::getenv("PLAT_REGISTRY");
  const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty() && inherited && *inherited;
  std::unique_ptr<testsupport::TempDir> ownRegistry;
  if (!deathTestChild) ownRegistry = std::make_unique<testsupport::TempDir>("registry");
  const std::string registry = ownRegistry ? ownRegistry->path() : std::string(inherited);
  setenv("PLAT_REGISTRY", registry.c_str(), 1);
  plat::settings().registryFolder = registry;
  auto* harness = new Harness(registry);
  ::testing::UnitTest::GetInstance()->listeners().Append(harness);  // owned by GoogleTest
  int result = RUN_ALL_TESTS();
  // What the last test left in the platform's tables (windows, handles) is freed
  // before the leak check at exit, which runs after the tables themselves are gone.
  plat::testing::resetPlatform();
  const std::vector<std::string>& skipped = harness->skipped();
  if (skipped.empty()) return result;
  std::printf("%zu test(s) skipped:\n", skipped.size());
  for (const std::string& s : skipped) std::printf("  %s\n", s.c_str());
  if (inCi()) {
    std::printf("a skipped test is a failure in CI (CI=%s)\n", std::getenv("CI"));
    return 1;
  }
  return result != 0 ? result : kSkipExitCode;
}
