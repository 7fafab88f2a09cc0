// The first stage played as a process: `patrol` on the generated data set, headless,
// entered from the start screen with the mouse (player 1's default gun). The program
// is patrol_play (the real patrol with a scripted gunner, the stage select's taking
// stage 1), which writes what it
// sees during play into the platform log: people appearing and their screen positions,
// muzzle flashes, the aim, the player's life and score, hits and area changes.
//
// The aimed shot is an input script alone: a run that holds its fire finds the
// gunman's projected screen position on a frame; the same script then moves the mouse
// onto that position for that frame and clicks. Clearing the first area takes many
// shots: there the program's own gunner moves the platform's mouse onto the nearest
// enemy and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/lorvantis/plane_colours.h"
#include "platform/ddraw/testing.h"
#include "tests/lorvantis/game/play_log.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// The mouse clicks that take the attract to the start screen, its menu to ARCADE, and
// the game into the first stage (idle turns of the message loop, as the road test's).
const char* const kStartClicks =
    "f320 mousedown left\nf322 mouseup left\n"
    "f350 mousedown left\nf352 mouseup left\n"
    "f380 mousedown left\nf382 mouseup left\n";

class Patrol : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    options_.cwd = game_.path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_}};
    options_.unsetEnv = {"PLAT_FRAMES",  "PLAT_INPUT",     "PLAT_FAIL",         "PLAT_CD",
                         "PLAT_CAPTURE", "PATROL_GUNNER",  "PATROL_UNTIL_AREA", "PATROL_TRACK",
                         "PATROL_STAGE", "PATROL_OBJECTS", "PATROL_KEEP_LIFE",  "PATROL_SKIP_SCENES"};
    options_.timeoutSeconds = 240;
  }

  RunResult play(const std::string& script, int frames, const std::map<std::string, std::string>& env = {}) {
    std::remove(log_.c_str());
    writeFile(logs_.file("input"), script);
    RunOptions o = options_;
    o.env["PLAT_INPUT"] = logs_.file("input");
    o.env["PLAT_FRAMES"] = std::to_string(frames);
    for (const auto& [k, v] : env) o.env[k] = v;
    return run(binPath("patrol_play"), {binPath("patrol_play")}, o);
  }

  std::vector<Line> lines() const {
    std::vector<Line> out;
    for (const std::string& l : logLines(log_, "play")) {
      Line line;
      line.ms = std::atol(l.c_str());
      line.text = l;
      out.push_back(line);
    }
    return out;
  }
  // The first line holding `text` at or after `from` ms (ms -1 when there is none).
  Line first(const std::string& text, long from = 0) const {
    for (const Line& l : lines()) {
      if (l.ms >= from && l.has(text)) return l;
    }
    return Line{};
  }

  TempDir game_{"play"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

// The points of a first hit: 100 to 1000 by reaction speed, 500 off a camera turn, 5000
// for a justice shot.
bool firstHitPoints(int p) { return (p >= 100 && p <= 1000 && p % 100 == 0) || p == 5000; }

// The captured flip `flip` of a run (PLAT_CAPTURE into `captures`): its 640 x 480
// pixels as 0xRRGGBB.
void readFlip(const TempDir& captures, int flip, std::vector<uint32_t>* rgb) {
  char name[32];
  std::snprintf(name, sizeof name, "flip-%06d.png", flip);
  int width = 0, height = 0;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures.file(name), &width, &height, rgb)) << name;
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
}

TEST_F(Patrol, AGunmanFiresAtAPlayerWhoHoldsAndFallsToAnAimedShot) {
  // Holding fire: the first stage begins, a gunman comes into view and aims; each of
  // his muzzle flashes costs the player a life.
  RunResult held = play(kStartClicks, 1000, {{"PATROL_TRACK", "1"}});
  ASSERT_EQ(held.exitCode, 0) << held.err;
  const Line start = first("play stage=0");
  ASSERT_GE(start.ms, 0) << "the start screen's ARCADE led into the first stage";
  EXPECT_TRUE(first("scene stage=0 area=0 scene=0").ms >= 0);
  EXPECT_GE(first("life from=-1 to=5").ms, 0);
  const Line spawn = first("spawn slot=", start.ms);
  ASSERT_GE(spawn.ms, 0) << "a person appears";
  EXPECT_EQ(spawn.field("kind"), 1) << "a gunman";
  EXPECT_GT(spawn.field("aim"), 0) << "with an aim time";
  const Line flash = first("flash slot=", spawn.ms);
  ASSERT_GE(flash.ms, 0) << "he fires";
  const Line lost = first("life from=5 to=4");
  ASSERT_GE(lost.ms, 0) << "the unanswered shot costs a life";
  EXPECT_GT(lost.ms, flash.ms) << "after his muzzle flash";
  EXPECT_LE(lost.ms - flash.ms, 100) << "in the steps right after it";
  EXPECT_LT(first("life from=5 to=4").ms, first("flash slot=", lost.ms).ms) << "one life a flash";

  // His screen position ten steps after he came into view, and the aim at that time.
  const int slot = spawn.field("slot");
  std::vector<Line> track;
  for (const Line& l : lines()) {
    if (l.has("at slot=" + std::to_string(slot) + " ")) track.push_back(l);
  }
  ASSERT_GE(track.size(), 12u);
  const Line target = track[10];
  Line aim;
  for (const Line& l : lines()) {
    if (l.has("aim x=") && l.ms < target.ms - 400) aim = l;
  }
  ASSERT_GE(aim.ms, 0);
  ASSERT_EQ(start.field("hires"), 1) << "the default display renders 640 x 480: two mouse units an aim pixel";
  const int cx = std::atoi(start.text.c_str() + start.text.find("centre=") + 7);
  const int cy = std::atoi(start.text.c_str() + start.text.find(',', start.text.find("centre=")) + 1);

  // The same start, then the mouse onto that position in the steps before that frame,
  // and a click on it. The host re-centres the cursor after each move, so every move is
  // an offset from the window's centre; moves within one step would merge into the
  // last, so there is one a step (a step is 33 ms on the virtual clock).
  std::string script = kStartClicks;
  int dx = 2 * (target.field("x") - aim.field("x")), dy = 2 * (target.field("y") - aim.field("y"));
  std::vector<std::pair<int, int>> moves;
  while (dx != 0 || dy != 0) {
    const int sx = dx > 150 ? 150 : (dx < -150 ? -150 : dx), sy = dy > 150 ? 150 : (dy < -150 ? -150 : dy);
    moves.emplace_back(sx, sy);
    dx -= sx;
    dy -= sy;
  }
  long at = target.ms - 33 * static_cast<long>(moves.size() + 1);
  for (const auto& [sx, sy] : moves) {
    script += std::to_string(at) + "ms mousemove " + std::to_string(cx + sx) + " " + std::to_string(cy + sy) + "\n";
    at += 33;
  }
  script += std::to_string(target.ms) + "ms mousedown left\n" + std::to_string(target.ms + 40) + "ms mouseup left\n";
  RunResult aimed = play(script, 1000);
  ASSERT_EQ(aimed.exitCode, 0) << aimed.err;
  Line onTarget;
  for (const Line& l : lines()) {
    if (l.has("aim x=") && l.ms <= target.ms) onTarget = l;
  }
  ASSERT_GE(onTarget.ms, 0);
  EXPECT_LE(std::abs(onTarget.field("x") - target.field("x")), 2) << onTarget.text << " for " << target.text;
  EXPECT_LE(std::abs(onTarget.field("y") - target.field("y")), 2) << onTarget.text << " for " << target.text;
  const Line hit = first("hit slot=" + std::to_string(slot) + " hits=1", target.ms);
  ASSERT_GE(hit.ms, 0) << "the shot on his projected position hits him";
  EXPECT_LE(hit.ms - target.ms, 200);
  const Line score = first("score=", target.ms);
  ASSERT_GE(score.ms, 0);
  EXPECT_TRUE(firstHitPoints(score.field("points"))) << score.text;
  EXPECT_EQ(score.field("score"), score.field("points") * score.field("multiplier"));
  // Struck before he could fire again: no life lost where the held run lost one.
  const Line lostAimed = first("life from=5 to=4");
  EXPECT_TRUE(lostAimed.ms < 0 || lostAimed.ms > lost.ms) << lostAimed.text;
}

TEST_F(Patrol, TheGunnerClearsTheFirstAreaOfTheFirstStage) {
  RunResult r = play(kStartClicks, 12000, {{"PATROL_GUNNER", "shoot"}, {"PATROL_UNTIL_AREA", "1"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);
  const Line area = first("area stage=0 area=1");
  ASSERT_GE(area.ms, 0) << "the first area was cleared";
  // Waves came and went: several gunmen appeared, were hit three times or fell, and
  // their slots were taken again.
  std::set<int> slots;
  int spawns = 0, kills = 0;
  long lastScore = 0;
  for (const Line& l : lines()) {
    if (l.ms > area.ms) break;
    if (l.has("spawn slot=")) {
      ++spawns;
      slots.insert(l.field("slot"));
    }
    if (l.has("hit slot=") && l.field("state") == 5) ++kills;
    if (l.has("score=")) {
      EXPECT_GT(l.field("score"), lastScore) << l.text;
      lastScore = l.field("score");
    }
  }
  EXPECT_GE(spawns, 10);
  EXPECT_GE(kills, 10);
  EXPECT_GT(lastScore, 10000);
  EXPECT_GE(first("scene stage=0 area=0 scene=1").ms, 0) << "the area's scenes followed one another";
}

// The second and third stages, chosen on the stage select, place their own objects and
// the gunner's shots take them: on the second stage a parked car's piece breaks off in
// two hits and the gas tank it shoots fells the pylon beside it; on the third the cans
// and bottles worth points score as they hop.
TEST_F(Patrol, TheLaterStagesPlaceTheirOwnObjectsAndTheGunnerShootsThem) {
  struct Shot {
    int kind;
    int points;  // of the score line that follows the hit, 0 when it scores nothing
  };
  struct Case {
    const char* stage;
    std::vector<int> placed;  // kinds of the first set that only this stage has
    std::vector<Shot> shot;
    std::vector<int> gone;  // kinds removed by the shots' consequences
  } cases[] = {
      {"1", {4, 61, 63, 62, 65, 67, 69}, {{4, 0}, {65, 0}}, {65, 4, 61}},
      {"2", {13, 40, 41}, {{40, 1000}, {41, 5000}}, {}},
  };
  for (const Case& c : cases) {
    RunResult r = play(
        kStartClicks, 2000,
        {{"PATROL_STAGE", c.stage}, {"PATROL_GUNNER", "shoot"}, {"PATROL_OBJECTS", "1"}, {"PATROL_KEEP_LIFE", "1"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.timedOut);
    const Line start = first(std::string("play stage=") + c.stage);
    ASSERT_GE(start.ms, 0) << "stage " << c.stage << " was played";
    // The stage's first set of its own (the one after the select's) is placed.
    const Line set = first("objects set=1", start.ms);
    ASSERT_GE(set.ms, 0);
    std::set<int> placed;
    for (const Line& l : lines()) {
      if (l.ms == set.ms && l.has("object slot=")) placed.insert(l.field("kind"));
    }
    for (int k : c.placed) EXPECT_TRUE(placed.count(k)) << "stage " << c.stage << " kind " << k;
    for (const Shot& shot : c.shot) {
      const Line hit = first("object shot slot=", set.ms);
      long at = -1;
      for (const Line& l : lines()) {
        if (l.ms >= set.ms && l.has("object shot slot=") && l.field("kind") == shot.kind) {
          at = l.ms;
          break;
        }
      }
      ASSERT_GE(at, 0) << "stage " << c.stage << ": no shot took kind " << shot.kind << " (first " << hit.text << ")";
      if (shot.points) {
        const Line score = first("score=", at);
        EXPECT_EQ(score.field("points"), shot.points) << score.text;
      }
    }
    for (int k : c.gone) {
      bool seen = false;
      for (const Line& l : lines())
        seen = seen || (l.ms > set.ms && l.has("object gone slot=") && l.field("kind") == k);
      EXPECT_TRUE(seen) << "stage " << c.stage << " kind " << k << " went";
    }
  }
}

// The three points of a "ride" line: the rider's position and his vehicle's.
struct Ride {
  long ms = -1;
  int state = 0, visible = 0;
  float at[3] = {}, object[3] = {};
  float distance() const {
    const float dx = at[0] - object[0], dy = at[1] - object[1], dz = at[2] - object[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  bool movedFrom(const Ride& r) const {
    return std::fabs(object[0] - r.object[0]) + std::fabs(object[1] - r.object[1]) +
               std::fabs(object[2] - r.object[2]) >
           0.05f;
  }
};
Ride rideOf(const Line& l) {
  Ride r;
  r.ms = l.ms;
  r.state = l.field("state");
  r.visible = l.field("visible");
  std::sscanf(l.text.c_str() + l.text.find(" at=") + 4, "%f,%f,%f", &r.at[0], &r.at[1], &r.at[2]);
  std::sscanf(l.text.c_str() + l.text.find("object at=") + 10, "%f,%f,%f", &r.object[0], &r.object[1], &r.object[2]);
  return r;
}

// The second stage's vehicles that carry people: in the scene of the stop each waits
// at, a rider appears on it out of sight, the vehicle carries him (he keeps his place
// on it while it moves) into view, and the gunner's shots take him there. The lift
// lowers a gunman, the boat sails a gunner away from beside the camera, the jeep drives
// one round a cross street.
TEST_F(Patrol, TheSecondStagesRidersComeIntoViewOnTheirVehiclesAndAreShot) {
  RunResult r = play(kStartClicks, 4700,
                     {{"PATROL_STAGE", "1"},
                      {"PATROL_GUNNER", "shoot"},
                      {"PATROL_TRACK", "1"},
                      {"PATROL_KEEP_LIFE", "1"},
                      {"PATROL_SKIP_SCENES", "1"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);
  struct Case {
    const char* name;
    int stop;  // the course position of the scene
    int kind;  // the vehicle's kind
  } cases[] = {{"lift", 470, 94}, {"gunner's boat", 1270, 74}, {"jeep", 1540, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Line scene = first("scene stage=1 area=");
    Line start;
    for (const Line& l : lines()) {
      if (l.has("scene stage=1 ") && l.field("position") == c.stop) {
        start = l;
        break;
      }
    }
    ASSERT_GE(start.ms, 0) << "the camera reached the stop at " << c.stop << " (first scene " << scene.text << ")";
    // His ride until the first hit on him.
    int slot = -1;
    std::vector<Ride> ride;
    Line hit;
    for (const Line& l : lines()) {
      if (l.ms < start.ms) continue;
      if (slot < 0 && l.has("ride slot=") && l.field("kind") == c.kind) slot = l.field("slot");
      if (slot < 0) continue;
      if (l.has("hit slot=" + std::to_string(slot) + " ")) {
        hit = l;
        break;
      }
      if (l.has("ride slot=" + std::to_string(slot) + " ") && l.field("kind") == c.kind) ride.push_back(rideOf(l));
    }
    ASSERT_FALSE(ride.empty()) << "a rider on the vehicle";
    ASSERT_GE(hit.ms, 0) << "the rider was hit";
    EXPECT_EQ(ride.front().visible, 0) << "he appears out of sight";
    EXPECT_EQ(ride.back().visible, 1) << "and is in view when he is hit";
    EXPECT_TRUE(ride.back().movedFrom(ride.front())) << "the vehicle moved with him";
    for (const Ride& p : ride) {
      // He follows the vehicle's place of the frame before: within a frame's travel.
      EXPECT_NEAR(p.distance(), ride.front().distance(), 0.3f) << "he keeps his place on it at " << p.ms;
      EXPECT_NE(p.state, 5) << "unhurt";
    }
    EXPECT_LE(hit.ms - ride.back().ms, 400) << "hit soon after he came into view";
  }
}

}  // namespace

namespace {

// The ending in the real program: the first stage begins, the game is sent to its ending
// as the NV1 build's "Ending Start" command sends it; the ending loads its data set,
// plays its seven scenes and after 1750 frames moves on to name entry.
TEST_F(Patrol, TheEndingPlaysItsScenesIntoNameEntry) {
  RunResult r = play(kStartClicks, 2700, {{"PATROL_ENDING", "1"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Line play = first("play stage=0");
  ASSERT_GE(play.ms, 0);
  const Line setUp = first("mode=15", play.ms);
  ASSERT_GE(setUp.ms, 0) << "the game went to its ending, which loads";
  const Line ending = first("mode=14", setUp.ms);
  ASSERT_GE(ending.ms, 0) << "the ending's load list ran";
  // The scenes, in order, each at its frame (the switch shows in the step after).
  const int firsts[7] = {0, 532, 872, 1002, 1122, 1502, 1652};
  long at = ending.ms;
  for (int s = 0; s < 7; ++s) {
    const Line scene = first("ending scene=" + std::to_string(s) + " ", at);
    ASSERT_GE(scene.ms, 0) << s;
    EXPECT_EQ(scene.field("frame"), firsts[s]) << scene.text;
    at = scene.ms;
  }
  const Line nameEntry = first("mode=20", ending.ms);
  ASSERT_GE(nameEntry.ms, 0) << "the ending's timer moved on to name entry";
  // 1750 frames of 33 ms on the virtual clock.
  EXPECT_NEAR(static_cast<double>(nameEntry.ms - ending.ms), 1750 * 33.0, 100.0);
  // A score of 0 enters no ranking: name entry ends the game at once.
  EXPECT_GE(std::max(first("mode=21", nameEntry.ms).ms, first("mode=12", nameEntry.ms).ms), 0);
  const std::vector<std::string> files = logLines(log_, "fileopen");
  for (const char* name : {"SCNEND1.BIN", "ENDCPD.BIN", "END1PD.BIN", "MOTADV.BIN"}) {
    bool read = false;
    for (const std::string& l : files)
      read = read || (l.find(name) != std::string::npos && l.find("ok=1") != std::string::npos);
    EXPECT_TRUE(read) << name;
  }
}

// The third stage's conveyor: while the camera rides from course 1670 to 1779 the game
// rolls the belt's texture in place every frame and stops after; the conveyor is in
// view for much of that ride, and the screen shows its belt there (its yellow edge
// dashes below the street's lit windows), its pixels changing from frame to frame.
TEST_F(Patrol, TheThirdStagesConveyorRollsItsBeltInViewOnTheRide) {
  const std::map<std::string, std::string> env = {{"PATROL_STAGE", "2"},
                                                  {"PATROL_GUNNER", "shoot"},
                                                  {"PATROL_KEEP_LIFE", "1"},
                                                  {"PATROL_SKIP_SCENES", "1"},
                                                  {"PATROL_TRACK", "1"}};
  RunResult r = play(kStartClicks, 4100, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<Line> belt;
  for (const Line& l : lines()) {
    if (l.has("play belt course=")) belt.push_back(l);
  }
  ASSERT_FALSE(belt.empty()) << "the ride past the conveyor was not reached";
  auto hashOf = [](const Line& l) { return l.after("texture=").substr(0, 8); };
  int rolled = 0, shownRolling = 0;
  long shownAt = -1;
  std::string stopped;
  for (size_t i = 1; i < belt.size(); ++i) {
    const long course = belt[i].field("course"), before = belt[i - 1].field("course");
    if (course == before) continue;  // the camera stood: no step of the course
    SCOPED_TRACE(belt[i].text);
    if (course > 1670 && course <= 1779) {
      EXPECT_NE(hashOf(belt[i]), hashOf(belt[i - 1])) << "the belt rolls each frame of the ride";
      ++rolled;
      if (belt[i].field("shown") == 1) {
        ++shownRolling;
        if (shownAt < 0 && course >= 1710) shownAt = belt[i].ms;
      }
    } else if (course > 1781) {
      if (stopped.empty()) stopped = hashOf(belt[i - 1]);
      EXPECT_EQ(hashOf(belt[i]), stopped) << "the belt stands after course 1779";
    }
  }
  EXPECT_GE(rolled, 100);
  EXPECT_GE(shownRolling, 40) << "frames of the roll with the conveyor in view";
  ASSERT_GE(shownAt, 0);

  // The flips of two steps of the ride with the conveyor in view, four frames apart
  // (the belt rolls 8 rows between them, half its cleats' spacing), captured in a second,
  // identical run.
  int flip = -1;
  for (const std::string& l : logLines(log_, "flip")) {
    if (std::atol(l.c_str()) >= shownAt) {
      flip = static_cast<int>(std::atol(l.c_str() + l.find(" n=") + 3));
      break;
    }
  }
  ASSERT_GT(flip, 0);
  TempDir captures{"belt"};
  std::map<std::string, std::string> captured = env;
  captured["PLAT_CAPTURE"] = captures.path() + ":" + std::to_string(flip) + "," + std::to_string(flip + 4);
  r = play(kStartClicks, 4100, captured);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct Picture {
    std::vector<uint32_t> rgb;
  } shots[2];
  for (int k = 0; k < 2; ++k) ASSERT_NO_FATAL_FAILURE(readFlip(captures, flip + 4 * k, &shots[k].rgb));
  // The conveyor stands right of the path, below the horizon and above the HUD's lines.
  int dashes[2] = {0, 0}, changed = 0;
  for (int y = 280; y < 420; ++y) {
    for (int x = 400; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y * 640 + x);
      for (int k = 0; k < 2; ++k) {
        const uint32_t c = shots[k].rgb[i];
        const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        dashes[k] += red > 150 && green > 120 && blue < 90;
      }
      changed += shots[0].rgb[i] != shots[1].rgb[i];
    }
  }
  EXPECT_GT(dashes[0], 20) << "the belt's yellow edge dashes are on the screen";
  EXPECT_GT(dashes[1], 20);
  EXPECT_GT(changed, 200) << "the belt's pixels change between the two frames";
}

// The distance of a pixel (0xRRGGBB) to the nearest colour of a plane texture's
// colour row: how far it is from what that texture can show.
int distanceToRow(uint32_t c, const lorv::TextureColourRow& row) {
  int nearest = 768;
  for (uint32_t b : row.colour) {
    const int d = std::abs(static_cast<int>((c >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF)) +
                  std::abs(static_cast<int>((c >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
                  std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(b & 0xFF));
    nearest = std::min(nearest, d);
  }
  return nearest;
}

// The third stage's street runs under a grating and beside a wall, each a plane
// texture of the stage's scroll set drawn small: the grating (16 x 16 texels) a few
// pixels a tile overhead, the wall (the rooftop texture) squeezed along the street,
// and further on under a ceiling of bricks. Their shades keep close, so the ceiling
// reads as grey and the wall as a grey face; in bars of black, white and three greys,
// and in white rings and dark joints, they showed as a field of static and as
// flickering white streaks. Measured as the mean step of green between neighbouring
// pixels across each: about 7, 19 and 7 now, 44 and 32 in the static (9 for a grating
// whose broad bars of the lighter grey covered half its texels, which patrolnv's
// screen showed as a wavy moire, and 11 for bricks with joints of the row's darkest
// shade, which patrolnv showed as dark specks).
TEST_F(Patrol, TheThirdStagesCeilingAndWallShowCalm) {
  struct Case {
    const char* what;
    int flip;
    int x0, y0, x1, y1;  // the region the plane fills on that flip
    int texture;         // the plane texture there
    int meanStep;        // at most
  };
  const Case cases[] = {
      {"the grating overhead", 7400, 150, 10, 630, 220, 8, 8},
      {"the wall along the street", 8600, 100, 245, 630, 330, 10, 26},
      {"the bricks overhead", 8600, 160, 5, 630, 80, 11, 9},
  };
  TempDir captures{"planes"};
  RunResult r = play(kStartClicks, 8800,
                     {{"PATROL_STAGE", "2"},
                      {"PATROL_GUNNER", "shoot"},
                      {"PATROL_KEEP_LIFE", "1"},
                      {"PLAT_CAPTURE", captures.path() + ":7400,8600"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> rgb;
    ASSERT_NO_FATAL_FAILURE(readFlip(captures, c.flip, &rgb));
    long steps = 0, pairs = 0, own = 0;
    for (int y = c.y0; y < c.y1; ++y) {
      for (int x = c.x0; x < c.x1; ++x) {
        const uint32_t a = rgb[static_cast<size_t>(y * 640 + x)], b = rgb[static_cast<size_t>(y * 640 + x + 1)];
        steps += std::abs(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF));
        ++pairs;
        own += distanceToRow(a, lorv::kTextureColourRows[c.texture]) <= 24;
      }
    }
    EXPECT_GT(own, pairs * 8 / 10) << "the plane fills the region on this frame";
    EXPECT_LE(steps, pairs * c.meanStep) << "it flickers (mean step " << steps / pairs << ")";
  }
}

// The third stage's backdrop (plane 1, the night gradient of texture 7) puts its colour
// row into background-palette entries 0-7 when the stage's scroll is set up; the stage's
// colour tables, loaded after it, copy their first 24 background colours over those
// entries. In 8 bits the backdrop then showed the data set's haze, a slate grey-blue,
// where the 16-bit screens show its own dark blues. On a frame with the sky of the
// second area's street open above the road, every pixel of that sky is one of the
// backdrop's colours (about 10 pixels of 54000 before).
TEST_F(Patrol, TheThirdStagesBackdropShowsItsOwnColoursIn8Bits) {
  constexpr int kFlip = 2700, kX0 = 0, kY0 = 40, kX1 = 300, kY1 = 220;
  TempDir captures{"backdrop"};
  RunResult r = play(kStartClicks, kFlip + 100,
                     {{"PATROL_STAGE", "2"},
                      {"PATROL_GUNNER", "shoot"},
                      {"PATROL_KEEP_LIFE", "1"},
                      {"PATROL_SKIP_SCENES", "1"},
                      {"PLAT_CAPTURE", captures.path() + ":" + std::to_string(kFlip)}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_GE(first("play play stage=2").ms, 0) << "the third stage is played";
  std::vector<uint32_t> rgb;
  ASSERT_NO_FATAL_FAILURE(readFlip(captures, kFlip, &rgb));
  long own = 0, pixels = 0;
  for (int y = kY0; y < kY1; ++y) {
    for (int x = kX0; x < kX1; ++x) {
      own += distanceToRow(rgb[static_cast<size_t>(y * 640 + x)], lorv::kTextureColourRows[7]) <= 24;
      ++pixels;
    }
  }
  EXPECT_GE(own, pixels * 98 / 100) << own << " of " << pixels << " pixels in the backdrop's colours";
}

}  // namespace
