// The real stage frames both builds' benchmarks time: the program itself (its WinMain,
// linked into the benchmark) run headless in this process on the generated data set,
// with no input, through its attract. The attract's demo of the third stage runs from
// step 250 to step 1668, the same steps in both builds; frames 300 to 899 are 600
// frames of it, each a game step (the people, the camera, the HUD and the text layer)
// and the frame composed and shown, as the program's own message loop runs them.
//
// A game cannot be stepped back, so the frames are played once per process, and each
// benchmark iteration is one of them in turn: the time from the frame before it was
// shown to its own showing (manual time). The time is the processor time of the
// thread that runs the program (the program runs on that one thread), so that other
// work on a shared machine does not count.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/types.h"

extern char** environ;

namespace realframe {

constexpr int kFirstFrame = 300;
constexpr int kFrames = 600;

using WinMainFn = int (*)(plat::win::HINSTANCE, plat::win::HINSTANCE, char*, int);

// The processor time of the calling thread, in seconds.
inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The headless backend that notes when each frame is shown.
class TimedHeadless final : public plat::backend::Headless {
 public:
  void present(plat::win::HWND, const plat::backend::Picture&) override { shown.push_back(threadSeconds()); }
  std::vector<double> shown;
};

// A folder of its own with the generated data set (datagen_lorvantis beside this
// program writes it); removed when the process ends.
inline std::filesystem::path dataSet(std::string* error) {
  namespace fs = std::filesystem;
  const fs::path generator = fs::read_symlink("/proc/self/exe").parent_path() / "datagen_lorvantis";
  std::string folder = (fs::temp_directory_path() / "bench-lorv-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    *error = "cannot make a folder for the data set";
    return {};
  }
  static const fs::path made = folder;
  std::atexit([] { std::error_code ignored; fs::remove_all(made, ignored); });
  const std::string program = generator.string();
  char* argv[] = {const_cast<char*>(program.c_str()), folder.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 1;
  const bool ran = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  if (!ran) {
    *error = "the data set was not written (" + program + ")";
    return {};
  }
  return folder;
}

// Plays the attract of the build whose WinMain this is, up to the end of the timed
// frames; the seconds each timed frame took, or empty with `error` said.
inline std::vector<double> playAttract(WinMainFn winMain, std::string* error) {
  const std::filesystem::path folder = dataSet(error);
  if (folder.empty()) return {};
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // the programs read their files from here
  plat::testing::resetPlatform();
  plat::settings().registryFolder = (folder / "registry").string();
  // The frame limit (idle turns, a few of which show no frame) closes the window
  // through the program's own close path, well inside the demo.
  plat::settings().frames = kFirstFrame + kFrames + 100;
  auto* backend = new TimedHeadless;
  plat::backend::install(backend);
  char commandLine[] = "";
  winMain(nullptr, nullptr, commandLine, 1);
  std::filesystem::current_path(before);
  std::vector<double> seconds;
  if (backend->shown.size() < size_t(kFirstFrame + kFrames)) {
    *error = "the attract ended after " + std::to_string(backend->shown.size()) + " frames";
    return {};
  }
  for (int i = kFirstFrame; i < kFirstFrame + kFrames; ++i) {
    seconds.push_back(backend->shown[i] - backend->shown[i - 1]);
  }
  return seconds;
}

// The body of a real-frame benchmark: `frames` from playAttract, one an iteration.
inline void replay(benchmark::State& state, const std::vector<double>& frames, const std::string& error) {
  if (frames.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(frames[i++ % frames.size()]);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace realframe
