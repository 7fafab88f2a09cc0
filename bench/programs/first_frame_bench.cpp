// The games' start-up as a process: from the exec of `arena`, `patrol` and `patrolnv`
// (headless, in a folder with the generated data set, as tools/play.sh lays it out)
// to the first frame each shows, told by the `flip` line of its event log read as it
// is written; beside the run of an empty program linked with the same libraries (the
// platform's start-up and the libraries' loading, then the exit). Wall time: the
// loading of libraries and files is part of a start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/baseline.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path& binFolder() {
  static const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  return bin;
}

// A folder of its own, removed when the process ends.
fs::path tempFolder(const char* stem) {
  std::string folder = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!mkdtemp(folder.data())) return {};
  static std::vector<fs::path> made;
  if (made.empty()) {
    std::atexit([] {
      std::error_code ignored;
      for (const fs::path& f : made) fs::remove_all(f, ignored);
    });
  }
  made.push_back(folder);
  return folder;
}

pid_t spawn(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("PLAT_", 0) != 0) envp.push_back(*e);
  }
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child starts in the game folder (posix_spawn has no chdir before glibc 2.29's
  // addchdir_np, which Debian's has).
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool runToEnd(const std::vector<std::string>& argv, const fs::path& folder) {
  const pid_t pid = spawn(argv, folder, {});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Game {
  const char* program;    // in the build's bin folder
  const char* generator;  // the data set's
  const char* empty;      // the empty program linked as it is
  bool nvDriver;          // imports the NV1 driver's libraries from the system folder
};
const Game kGames[] = {
    {"arena", "datagen_arena", "empty_arena", false},
    {"patrol", "datagen_lorvantis", "empty_patrol", false},
    {"patrolnv", "datagen_lorvantis", "empty_patrolnv", true},
};

// The NV1 driver's stand-ins, built beside the programs, installed in the game
// folder's system folder as tools/play.sh does for patrolnv.
bool installDriver(const fs::path& folder) {
  std::error_code ec;
  fs::create_directory(folder / "system", ec);
  for (const char* library : {"nvapi.so", "nvvidmod.so"}) {
    if (ec) return false;
    fs::copy_file(binFolder() / ".." / "lib" / library, folder / "system" / library, ec);
  }
  return !ec;
}

// The game's folder: its data set, and the program linked into it.
const fs::path& gameFolder(const Game& g, std::string* error) {
  static fs::path folders[3];
  fs::path& folder = folders[&g - kGames];
  if (!folder.empty()) return folder;
  fs::path made = tempFolder("bench-start");
  if (made.empty() || !runToEnd({(binFolder() / g.generator).string(), made.string()}, made)) {
    *error = std::string("the data set of ") + g.program + " was not written";
    return folder;
  }
  if (g.nvDriver && !installDriver(made)) {
    *error = "the NV1 driver's libraries were not installed";
    return folder;
  }
  std::error_code ec;
  fs::create_symlink(binFolder() / g.program, made / g.program, ec);
  if (ec) {
    *error = "cannot link the program into its folder";
    return folder;
  }
  folder = made;
  return folder;
}

// From the exec to the first `flip` line of the log (then the program is killed), in
// seconds; negative when it ended or failed first.
double toFirstFrame(const Game& g, const fs::path& folder) {
  const fs::path registry = tempFolder("bench-start-reg");
  const fs::path log = registry / "log";
  if (registry.empty() || mkfifo(log.c_str(), 0600) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = spawn({"./" + std::string(g.program)}, folder,
                          {"PLAT_BACKEND=headless", "PLAT_REGISTRY=" + registry.string(), "PLAT_LOG=" + log.string(),
                           "PLAT_SYSDIR=" + (folder / "system").string()});
  if (pid <= 0) return -1;
  double seconds = -1;
  if (FILE* f = std::fopen(log.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      if (std::string(line).find(" flip ") != std::string::npos) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    kill(pid, SIGKILL);
    std::fclose(f);
  } else {
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ignored;
  fs::remove_all(registry, ignored);
  return seconds;
}

double emptyRun(const Game& g, const fs::path& folder) {
  const auto start = std::chrono::steady_clock::now();
  if (!runToEnd({(binFolder() / g.empty).string()}, folder)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kRuns = 12;
const std::string kSuffix = "/iterations:" + std::to_string(kRuns) + "/manual_time";

template <bool kEmpty>
void run(benchmark::State& state) {
  const Game& g = kGames[state.range(0)];
  if (kEmpty) {
    benchsupport::isBaseline(state);
  } else {
    benchsupport::measuredAgainst(state, benchsupport::named("BM_EmptyProgram", {state.range(0)}) + kSuffix,
                                  "an empty program's exec to its exit");
  }
  std::string error;
  const fs::path& folder = gameFolder(g, &error);
  if (folder.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    const double s = kEmpty ? emptyRun(g, folder) : toFirstFrame(g, folder);
    if (s < 0) {
      state.SkipWithError(kEmpty ? "the empty program failed" : "the program showed no frame");
      return;
    }
    state.SetIterationTime(s);
  }
}

void BM_FirstFrame(benchmark::State& state) { run<false>(state); }
void BM_EmptyProgram(benchmark::State& state) { run<true>(state); }

// Argument: 0 arena, 1 patrol, 2 patrolnv.
BENCHMARK(BM_FirstFrame)->DenseRange(0, 2)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyProgram)->DenseRange(0, 2)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
