// The name entry and the ranking board of `patrolnv`, run headless on the generated data
// set as a player meets them: a game lost without a shot, with a ranking whose scores are
// all 0, so that the game's score of 0 enters it. Both screens stand on the picture of
// the entry and briefing screens; none of its colours of letters may show there, where
// a word of the picture would stand among the letters to shoot and over the board.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/lorvantis/game/saved_game.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// The attract to the start screen, its menu to ARCADE, a shot at the select; then no
// shot: the lives run out, the continue's countdown too, and the name entry follows
// near step 2040 (its entry and its board take some 780 steps).
constexpr const char* kInput = "f320 click left\nf350 click left\nf430 click left\n";
constexpr int kFrames = 3000, kFirstCapture = 1900, kCaptureEvery = 25;

// SCRSEL.BIN: the colours of palette 8 (the entry screen's), of which entry 12 is the
// letter cells' colour and entry 13 their frame's.
constexpr size_t kEntryColours = 21760;

uint32_t u32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// A colour of the chip's 5-bit form (red in the low bits) as the captured 8-bit RGB.
uint32_t rgbOf(const std::string& file, size_t entry) {
  const size_t at = kEntryColours + 2 * entry;
  const uint16_t c = static_cast<uint16_t>(static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8));
  auto expand = [](uint32_t v) { return (v << 3) | (v >> 2); };
  return (expand(c & 31) << 16) | (expand((c >> 5) & 31) << 8) | expand((c >> 10) & 31);
}

void writeZeroRanking(const std::string& path) {
  std::string save = readFile(path);
  // The default ranking: 100000, 90000, ... 10000 in entries of 8 bytes.
  size_t at = std::string::npos;
  for (size_t i = 4; i + 80 <= save.size() && at == std::string::npos; ++i) {
    if (u32At(save, i) == 100000 && u32At(save, i + 72) == 10000) at = i;
  }
  ASSERT_NE(at, std::string::npos) << "the default ranking in " << path;
  for (size_t e = 0; e < 10; ++e) save.replace(at + 8 * e, 4, std::string(4, '\0'));
  lorvtest::setSaveSum(save);
  writeFile(path, save);
}

TEST(RankingRun, TheNameEntryAndTheBoardOfPatrolnvShowNoLettersOfTheirPicture) {
  TempDir game{"ranking"}, registry{"reg"}, logs{"log"}, captures{"cap"};
  RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game.path()}, RunOptions{});
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  RunOptions options = lorvtest::headlessRun(game.path(), registry.path());
  // A first short run writes Lorv.dat, whose ranking is then made all zeros.
  ASSERT_EQ(run(binPath("patrolnv"), {binPath("patrolnv")}, options).exitCode, 0);
  writeZeroRanking(game.file("Lorv.dat"));
  if (HasFatalFailure()) return;

  std::string flips;
  for (int n = kFirstCapture; n <= kFrames; n += kCaptureEvery) flips += (flips.empty() ? "" : ",") + std::to_string(n);
  writeFile(logs.file("input"), kInput);
  options.env["PLAT_INPUT"] = logs.file("input");
  options.env["PLAT_LOG"] = logs.file("log");
  options.env["PLAT_FRAMES"] = std::to_string(kFrames);
  options.env["PLAT_CAPTURE"] = captures.path() + ":" + flips;
  ASSERT_EQ(run(binPath("patrolnv"), {binPath("patrolnv")}, options).exitCode, 0);

  // The flips of the name entry's game mode, less a few at each end (a flip shows the
  // step before it).
  const std::vector<int> entry = flipsOfLines(logs.file("log"), " mode=21 ");
  ASSERT_FALSE(entry.empty()) << "the game reached the name entry";
  const int first = entry.front() + 5, last = entry.back() - 5;

  const std::string screens = readFile(game.file("SCRSEL.BIN"));
  ASSERT_GE(screens.size(), kEntryColours + 512);
  const std::set<uint32_t> letters{rgbOf(screens, 12), rgbOf(screens, 13)};
  const std::set<uint32_t> bands{rgbOf(screens, 2), rgbOf(screens, 4), rgbOf(screens, 6)};
  int looked = 0;
  for (int n = kFirstCapture; n <= kFrames; n += kCaptureEvery) {
    if (n < first || n > last) continue;
    SCOPED_TRACE("flip " + std::to_string(n));
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    const std::string name = std::to_string(n);
    ASSERT_TRUE(plat::ddraw::testing::readPng(
        captures.file("flip-" + std::string(6 - name.size(), '0') + name + ".png"), &width, &height, &rgb));
    int letterPixels = 0, bandPixels = 0;
    for (uint32_t p : rgb) {
      letterPixels += letters.count(p & 0xFFFFFF) ? 1 : 0;
      bandPixels += bands.count(p & 0xFFFFFF) ? 1 : 0;
    }
    EXPECT_GT(bandPixels, 10000) << "the entry screen's bands are on screen";
    EXPECT_EQ(letterPixels, 0) << "pixels of the picture's letters";
    ++looked;
  }
  EXPECT_GE(looked, 20) << "flips of the name entry and the board looked at";
}

}  // namespace
