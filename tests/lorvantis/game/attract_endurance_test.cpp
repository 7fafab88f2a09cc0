// The real `patrol` left alone in its attract for 100,000 game steps (about 55 minutes
// of play time), headless, on the generated data set with a short opening movie: the
// maker logo, the attract demo, the opening cut-scene, the start screen's time-out and
// the movie's turn follow each other all along, and the process's memory stays flat.
//
// The run takes about two and a half minutes (much longer in the sanitizer build): it
// carries the label patrol.endurance and a time-out of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/mm/media_files.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

constexpr int kFrames = 100000;

// The resident memory of a running process in kB (0 once it is gone).
long residentKb(int pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}

TEST(AttractEndurance, HundredThousandStepsOfAttractRunOnWithFlatMemory) {
  TempDir game{"attract"}, registry{"reg"}, logs{"log"};
  RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game.path()}, RunOptions{});
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  mediatest::AviDesc movie;
  movie.frames = 20;  // two seconds
  ASSERT_TRUE(mediatest::writeAvi(game.file("open320.avi"), movie));
  RunOptions o;
  o.cwd = game.path();
  o.env = {{"PLAT_BACKEND", "headless"},
           {"PLAT_REGISTRY", registry.path()},
           {"PLAT_LOG", logs.file("log")},
           {"PLAT_FRAMES", std::to_string(kFrames)}};
  // A sanitizer build keeps freed blocks aside for a while, and keeps the free pages of
  // its size classes resident, both of which would read as growth: no quarantine, and
  // free pages go back to the system at once.
  const char* asan = std::getenv("ASAN_OPTIONS");
  o.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") +
                          ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0:allocator_release_to_os_interval_ms=0";
  o.unsetEnv = {"PLAT_INPUT", "PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NET_HOST", "PLAT_NET_JOIN"};
  constexpr double kLimit = 1500;
  Child patrol(binPath("patrol"), {binPath("patrol")}, o);

  // The memory, sampled while it runs.
  std::vector<long> samples;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<long>(kLimit));
  while (patrol.running() && std::chrono::steady_clock::now() < deadline) {
    const long kb = residentKb(patrol.pid());
    if (kb > 0) samples.push_back(kb);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_EQ(patrol.wait(1), 0) << "it ends by itself after its steps, within " << kLimit << " s\n" << patrol.err();

  const std::vector<std::string> lines = logLines(logs.file("log"));
  auto times = [&](const std::string& text) {
    std::vector<long> out;
    for (const std::string& l : lines) {
      if (l.find(text) != std::string::npos) out.push_back(std::atol(l.c_str()));
    }
    return out;
  };
  // It ran all its steps: the last picture shown comes at the end of the virtual clock.
  const std::vector<long> flips = times(" flip n=");
  ASSERT_GE(flips.size(), size_t(kFrames) * 99 / 100);
  // The round never stops: the logo, the demo's city, the start screen's title and the
  // movie come again and again, and no stretch between two logos is much longer than
  // the usual one (a screen that never ends would be).
  const std::vector<long> logos = times("ZELK.BMP\" mode=r ok=1");
  ASSERT_GE(logos.size(), 10u) << "the attract goes round";
  EXPECT_GE(times("ADV2PD.BIN\" mode=r ok=1").size(), logos.size() / 2) << "the demo";
  EXPECT_GE(times("TITLE.BMP\" mode=r ok=1").size(), logos.size() / 2) << "the start screen";
  EXPECT_GE(times("play device").size(), logos.size() / 4) << "the opening movie in its turn";
  std::vector<long> gaps;
  for (size_t i = 1; i < logos.size(); ++i) gaps.push_back(logos[i] - logos[i - 1]);
  std::vector<long> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  const long median = sorted[sorted.size() / 2];
  for (size_t i = 0; i < gaps.size(); ++i) EXPECT_LE(gaps[i], 3 * median) << "between logos " << i << " and " << i + 1;
  EXPECT_LE(flips.back() - logos.back(), 3 * median) << "the last stretch";
  EXPECT_TRUE(logLines(logs.file("log"), "msgbox").empty());

  // Flat memory: once the first rounds have loaded everything, the largest size of the
  // last quarter of the run is within 2 MB of the largest of its second quarter. In the
  // sanitizer build the resident size also counts the sanitizer's own shadow pages and
  // its store of allocation stacks, which grow while the program's memory stays flat
  // (lost blocks are the leak checker's to find there): the bound is wider, so only a
  // store that keeps growing all along fails it.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kGrowthKb = 32768;
#else
  constexpr long kGrowthKb = 2048;
#endif
  ASSERT_GE(samples.size(), 8u);
  const size_t q = samples.size() / 4;
  const long second = *std::max_element(samples.begin() + static_cast<long>(q), samples.begin() + static_cast<long>(2 * q));
  const long last = *std::max_element(samples.begin() + static_cast<long>(3 * q), samples.end());
  EXPECT_LE(last - second, kGrowthKb) << "kB: second quarter " << second << ", last quarter " << last;
  RecordProperty("resident_kb_second_quarter", std::to_string(second));
  RecordProperty("resident_kb_last_quarter", std::to_string(last));
}

}  // namespace
