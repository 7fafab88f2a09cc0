// The real arena with CD music from a CD folder whose one track is shorter than a
// second: without the track's last second (as the table of contents keeps it) the
// play is empty, and the game must not replay it for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "tests/platform/mm/media_files.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

TEST(CdRun, ACdTrackShorterThanASecondDoesNotHoldTheGame) {
  TempDir game("arenacdrun"), registry("arenacdreg"), cd("arenacd");
  std::string error;
  ASSERT_TRUE(content::arena::writeDataSet(game.path(), &error)) << error;
  const std::string program = game.file("arena");
  writeFile(program, readFile(binPath("arena")));
  chmod(program.c_str(), 0755);
  ASSERT_TRUE(mediatest::writeTrack(cd.file("track01.wav"), 0.5));
  // Every music is that track.
  std::string ini = "[Sound]\r\nCDAudio=On\r\n[CD Audio]\r\n";
  for (const char* key : {"LOGO", "WIN", "LOSE", "CONTINUE", "SELECTOR", "DORIN", "HOLGAR", "LINNE", "SIRO", "VUN",
                          "TAVO", "OSK", "RENKO", "ZEKRA", "NAME", "???", "????", "?????", "ADVERTISE", "ENDING"}) {
    ini += std::string(key) + "=1\r\n";
  }
  writeFile(game.file("kvpc.ini"), ini);
  // Title: Start; mode select: A (ARCADE); select: A; then the fight to the limit.
  writeFile(game.file("input"), "f60 key Z\nf70 key V\nf120 key V\n");
  RunOptions o;
  o.cwd = game.path();
  o.timeoutSeconds = 120;
  o.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry.path()}, {"PLAT_FRAMES", "1500"},
           {"PLAT_INPUT", game.file("input")}, {"PLAT_LOG", game.file("log")},  {"PLAT_CD", cd.path()}};
  o.unsetEnv = {"PLAT_FAIL", "PLAT_CAPTURE"};
  RunResult r = run(program, {program}, o);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(logLines(game.file("log"), "frames").size(), 1u) << "the frame limit ended the run";
  // The fight's motions were loaded and the fight ran on: most frames came after.
  long fightAt = -1;
  for (const std::string& l : logLines(game.file("log"), "fileopen")) {
    if (fightAt < 0 && l.find("\"MOT_") != std::string::npos) fightAt = std::stol(l);
  }
  ASSERT_GE(fightAt, 0) << "no fight began";
  size_t fightFlips = 0;
  for (const std::string& l : logLines(game.file("log"), "flip")) fightFlips += std::stol(l) > fightAt ? 1 : 0;
  EXPECT_GT(fightFlips, 1000u);
  size_t plays = 0;
  for (const std::string& l : logLines(game.file("log"), "mci")) plays += l.find(" play ") != std::string::npos ? 1 : 0;
  EXPECT_GE(plays, 1u) << "the music was asked for";
  EXPECT_LT(plays, 20u) << "the empty play is not repeated";
}

}  // namespace
