// The data-set generators' command line: an option is never taken for the folder
// to write into.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

using namespace testsupport;

TEST(DataGenerators, AnOptionIsNeverTakenForTheFolder) {
  // Help that was asked for exits with 0 and prints the usage on standard output; a refused
  // command line exits with 2 and prints it on standard error. {} passes no argument at all, {""}
  // a single empty one.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool usageOnStdout;
  } cases[] = {
      {{"--help"}, 0, true}, {{"-h"}, 0, true},          {{"-o"}, 2, false}, {{"--out=set"}, 2, false},
      {{}, 2, false},        {{"one", "two"}, 2, false}, {{""}, 2, false},
  };
  for (const std::string tool : {"datagen_arena", "datagen_lorvantis"}) {
    for (const Case& c : cases) {
      // Each case gets a new folder, so what one case writes cannot fail the emptiness check of
      // the next.
      TempDir cwd("datagenargs");
      std::vector<std::string> argv = {binPath(tool)};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      // args[0] must not be read when there are no arguments, hence "(none)".
      SCOPED_TRACE(tool + " " + (c.args.empty() ? std::string("(none)") : c.args[0]));
      RunOptions o;
      o.cwd = cwd.path();
      RunResult r = run(binPath(tool), argv, o);
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      const std::string& usage = c.usageOnStdout ? r.out : r.err;
      EXPECT_NE(usage.find("usage: " + tool + " <folder>"), std::string::npos) << r.out << r.err;
      EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << "nothing is written";
    }
  }
}

}  // namespace
