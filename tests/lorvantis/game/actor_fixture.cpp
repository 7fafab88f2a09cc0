/*
 * Prepares a small game world for tests of the actors and drives it frame by frame. The model and
 * motion files are generated once per process, and SetUp loads them through the game's own
 * loaders, then sets the camera, player 1 and both guns to known values. A test builds a script
 * and a spawn entry, spawns the actor, aims a gun if needed and calls frame(), which renews the
 * view before the enemies are updated. The camera, guns and actors are globals shared with the
 * game code.
 */
#include "tests/lorvantis/game/actor_fixture.h"

#include <unistd.h>

#include <cstring>

#include "content/lorvantis/actor_models.h"
#include "content/lorvantis/models.h"
#include "content/lorvantis/motions.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "tests/support/process.h"

namespace gametest {

namespace cl = content::lorvantis;
using namespace lorv;

namespace {

// The data files the fixture reads, written once into a folder of the test process.
const testsupport::TempDir& dataFolder() {
  // Both statics last for the whole process, so later tests reuse the folder and skip the writing.
  static testsupport::TempDir dir{"actors"};
  static bool written = false;
  if (!written) {
    written = true;
    std::vector<cl::Model> common = cl::commonModels();
    // The actor models join the list before it is written, because the four model files come from
    // one and the same set.
    cl::addActorModels(common);
    const cl::ModelSetFiles f = cl::writeModelSet(common);
    testsupport::writeFile(dir.file("CMN_PD.BIN"), f.pd);
    testsupport::writeFile(dir.file("CMN_ATTR.BIN"), f.attr);
    testsupport::writeFile(dir.file("CMN_POIN.BIN"), f.poin);
    testsupport::writeFile(dir.file("CMN_POLY.BIN"), f.poly);
    testsupport::writeFile(dir.file("MOTCMN.BIN"), cl::writeMotionFile(0));
  }
  return dir;
}

}  // namespace

// Layout: a header of 4 bytes, 8 bytes per step, then 8 closing bytes that begin with 0xFF 0xFF.
// One step therefore gives 20 bytes. Motion and heading are copied in the machine's own byte order
// to offsets 2 and 6.
std::vector<uint8_t> script(uint8_t reactionTable, uint8_t weaponHands, const std::vector<Step>& steps) {
  std::vector<uint8_t> out = {reactionTable, 0, weaponHands, 0};
  for (const Step& s : steps) {
    uint8_t b[8] = {s.state, 0, 0, 0, s.mirrored, 0, 0, 0};
    std::memcpy(b + 2, &s.motion, 2);
    std::memcpy(b + 6, &s.heading, 2);
    out.insert(out.end(), b, b + 8);
  }
  out.insert(out.end(), {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
  return out;
}

void ActorTest::SetUp() {
  GameTest::SetUp();
  // The loaders read from the current folder (another test may have left the process
  // in a folder that is gone; then there is nothing to go back to).
  char cwd[4096];
  // On success getcwd returns the buffer itself, on failure null.
  const bool back = getcwd(cwd, sizeof cwd) == cwd;
  ASSERT_EQ(chdir(dataFolder().path().c_str()), 0);
  Ldr_ModelSetCommon();
  Ldr_MotionCommon();
  if (back) {
    ASSERT_EQ(chdir(cwd), 0);
  }
  ASSERT_NE(Ldr_Model(cl::kLookFirstModel[0]), nullptr) << "the people's models were read";
  g_RailCamera.x = g_RailCamera.z = 0;
  g_RailCamera.y = 1.9f;
  g_RailCamera.yaw = g_RailCamera.pitch = 0;
  g_RailCamera.fov = kPathFov;
  g_GameRecord.playersInGame = 1;
  g_GameRecord.difficulty = 4;
  g_GameRecord.stage = 0;
  g_Player1.state = kPlayerPlaying;
  g_Player1.life = 5;
  g_Player1.multiplier = 1;
  g_Player1.gun = &g_GunContexts[0];
  g_Player2.gun = &g_GunContexts[1];
  g_GunContexts[0].player = 1;
  g_GunContexts[1].player = 2;
  g_GunContexts[0].shotTolerance = g_GunContexts[1].shotTolerance = 9.0f;
  g_GunContexts[0].bullets = g_GunContexts[1].bullets = 6;
  applyView();
}

void ActorTest::applyView() {
  // frame() comes through here every time, so the matrix stack is restarted and the base view
  // loaded before the rail camera is applied; the views of successive frames do not pile up.
  Mst_Reset();
  Mst_Load(&kBaseView);
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  Rail_ApplyView();
}

// The entry holds only the pointer to the script, so the vector made by script() has to outlive
// its use. A side of 2 becomes x = -2.
EnemySpawnEntry ActorTest::entry(uint8_t body, const uint8_t* s, float depth, float side) const {
  EnemySpawnEntry e{};
  e.kind = 0x01;
  e.wave = 0;
  e.body = body;
  e.stageObject = 255;
  e.minPlayers = 1;
  e.position[0] = -side;  // the screen's right is -x while the camera looks along +z
  e.position[2] = depth;
  e.heading = 0;  // the body's front (its -z) toward the camera
  e.fallHeading = 0;
  e.script = s;
  return e;
}

// A negative slot means that nothing was spawned, and the caller gets null.
ActorRecord* ActorTest::spawn(const EnemySpawnEntry& e) {
  const int32_t slot = Enm_Spawn(&e);
  return slot < 0 ? nullptr : &g_Actors[slot];
}

void ActorTest::frame() {
  applyView();
  Enm_WaveStep();
  Enm_UpdateAll();
}

void ActorTest::aim(int p, int x, int y) {
  GunContext& g = g_GunContexts[p];
  g.aimX = static_cast<int16_t>(x);
  g.aimY = static_cast<int16_t>(y);
  // The shot flag stays set across frames as far as the fixture is concerned; call releaseGuns()
  // to end it.
  g.shot = 1;
}

void ActorTest::releaseGuns() { g_GunContexts[0].shot = g_GunContexts[1].shot = 0; }

std::vector<int> ActorTest::effectSlots() const {
  std::vector<int> out;
  // The prefix with its space is 10 characters long, and stoi stops after the first number, so
  // further arguments are ignored.
  for (const std::string& c : g_services.starting("Wave_Play ")) out.push_back(std::stoi(c.substr(10)));
  return out;
}

}  // namespace gametest
