// The scripted sequences: the engine's scene switch, camera keys, the people of each
// scene and their motion lists; the attract opening's scenes, sounds, ranking board and
// its end back to the attract; the ending's staff pages, closing picture and its timer
// into name entry; the cars and beacons out of view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/lorvantis/actor_models.h"
#include "content/lorvantis/motions.h"
#include "content/lorvantis/sequence_data.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/cutscene.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/sequence.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/title.h"
#include "tests/lorvantis/game/actor_fixture.h"
#include "tests/support/process.h"

using namespace lorv;
using gametest::g_services;
namespace cl = content::lorvantis;

namespace {

// The data files of the sequences, written once: the common set and motions, the
// attract's motion file, the opening's and the ending's model sets and streets.
const testsupport::TempDir& dataFolder() {
  static testsupport::TempDir dir{"sequences"};
  static bool written = false;
  if (written) return dir;
  written = true;
  auto set = [&](const std::string& prefix, const std::vector<cl::Model>& models) {
    const cl::ModelSetFiles f = cl::writeModelSet(models);
    testsupport::writeFile(dir.file(prefix + "PD.BIN"), f.pd);
    testsupport::writeFile(dir.file(prefix + "ATTR.BIN"), f.attr);
    testsupport::writeFile(dir.file(prefix + "POIN.BIN"), f.poin);
    testsupport::writeFile(dir.file(prefix + "POLY.BIN"), f.poly);
  };
  std::vector<cl::Model> common = cl::commonModels();
  cl::addActorModels(common);
  set("CMN_", common);
  set("ADV1", cl::openingModels());
  set("ENDC", cl::endingCommonModels());
  for (int s = 0; s < cl::kEndingStages; ++s) {
    set("END" + std::to_string(s + 1), cl::endingStageModels(s));
    testsupport::writeFile(dir.file("SCNEND" + std::to_string(s + 1) + ".BIN"), cl::writeSceneryFile(cl::endingScenery(s)));
  }
  testsupport::writeFile(dir.file("SCNADV1.BIN"), cl::writeSceneryFile(cl::openingScenery()));
  const cl::TextureSetFiles board = cl::writeTextureSet(cl::openingTextures());
  testsupport::writeFile(dir.file("TEXADV1.BIN"), board.index);
  testsupport::writeFile(dir.file("ADV1.TEX"), board.texels8);
  testsupport::writeFile(dir.file("MOTCMN.BIN"), cl::writeMotionFile(0));
  testsupport::writeFile(dir.file("MOTADV.BIN"), cl::writeMotionFile(4));
  return dir;
}

// The game runs in the data folder for the whole test.
class Sequences : public gametest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    back_ = getcwd(cwd_, sizeof cwd_) == cwd_;
    ASSERT_EQ(chdir(dataFolder().path().c_str()), 0);
    // The motion set that the attract's data set leaves loaded.
    g_DataSet = 4;
    Ldr_MotionSet();
  }
  void TearDown() override {
    if (back_) {
      ASSERT_EQ(chdir(cwd_), 0);
    }
    cl::g_SequenceData = &cl::defaultSequenceData();
  }
  int activeActors() const {
    int n = 0;
    for (const ActorRecord& a : g_Actors) n += a.active;
    return n;
  }
  // The effect slots played by the calls recorded since the last clear.
  std::vector<int> played() const {
    std::vector<int> out;
    for (const std::string& c : g_services.starting("Wave_Play ")) out.push_back(std::stoi(c.substr(10)));
    return out;
  }
  // The sprite commands of the frame that use a texture.
  int withTexture(uint16_t texture) const {
    int n = 0;
    for (int i = 2; i < g_CommandList.writeSlot; ++i) n += g_CommandList.command[i].texture == texture;
    return n;
  }
  char cwd_[4096];
  bool back_ = false;
};

// --- The engine with a table of its own --------------------------------------------------------------

std::vector<std::pair<int, int>> g_propCalls;  // (scene, sequence frame) of each prop handler call
std::vector<int> g_endCalls;
void recordProp(int32_t scene) { g_propCalls.emplace_back(scene, g_Sequence.frame); }
void recordEnd(int32_t scene) { g_endCalls.push_back(scene); }

TEST_F(Sequences, TheEngineSwitchesScenesAfterTheirLastFramesAndSpawnsEachScenesPeople) {
  // Two scenes ending at 120 and 255; two people in scene 0 (one with a motion list, one
  // whose list is empty from the start), nobody in scene 1.
  static const int16_t walker[] = {0, 0, 7, 8, -1};
  static const int16_t still[] = {0, 0, -1};
  auto person = [](const int16_t* list, float x) {
    EnemySpawnEntry e{};
    e.kind = 0;
    e.body = 53;
    e.stageObject = 255;
    e.position[0] = x;
    e.position[2] = 12;
    e.script = reinterpret_cast<const uint8_t*>(list);
    return e;
  };
  EnemySpawnEntry end{};
  end.kind = kSpawnListEnd;
  const EnemySpawnEntry scene0[] = {person(walker, -1), person(still, 1), end};
  const EnemySpawnEntry scene1[] = {end};
  const EnemySpawnEntry* lists[] = {scene0, scene1};
  static const float positions[2][3] = {{1, 2, 3}, {-4, 5, -6}};
  static const int16_t angles[2][2] = {{100, 200}, {-300, -400}};
  static const int16_t ends[2] = {120, 255};
  static const SeqHandler props[2] = {recordProp, recordProp};
  SequenceColumn& c = g_SequenceTable[0];
  c = SequenceColumn{};
  c.cameraPositions = positions;
  c.cameraAngles = angles;
  c.propHandlers = props;
  c.actors[0] = lists;
  c.endFrames = ends;
  c.lastScene = 1;
  g_SeqOpeningEnd = recordEnd;
  g_propCalls.clear();
  g_endCalls.clear();
  g_Sequence = SequenceState{};
  g_RailCamera.coursePosition = 0;
  Seq_CameraToKey();
  Seq_SpawnSceneActors();
  EXPECT_EQ(g_RailCamera.x, 1);
  EXPECT_EQ(g_RailCamera.yaw, 200);
  EXPECT_EQ(g_RailCamera.fov, 5461);
  ASSERT_EQ(activeActors(), 2);
  EXPECT_EQ(g_Actors[0].motionRequest, 7) << "the first motion of the list is asked for at once";
  EXPECT_EQ(g_Actors[1].motionRequest, 0) << "a list of -1 asks for nothing: the spawn pose stays";

  std::set<int16_t> requested;
  for (int f = 0; f <= 121; ++f) {
    Seq_Frame();
    if (g_Actors[0].active && g_Actors[0].motionRequest) requested.insert(g_Actors[0].motionRequest);
    if (f <= 120) {
      ASSERT_EQ(g_Sequence.scene, 0) << f;
      EXPECT_EQ(g_Actors[1].motionInfo, nullptr) << f;
    }
  }
  EXPECT_EQ(requested, (std::set<int16_t>{8})) << "the next motion follows when the first has ended";
  // The switch came in the step of frame 121, after scene 0's handler ran in it.
  ASSERT_EQ(g_propCalls.size(), 122u);
  EXPECT_EQ(g_propCalls.back(), std::make_pair(0, 121));
  EXPECT_EQ(g_Sequence.scene, 1);
  EXPECT_EQ(g_Sequence.sceneSetUp, 0);
  EXPECT_EQ(g_RailCamera.coursePosition, 1);
  EXPECT_EQ(g_RailCamera.x, -4);
  EXPECT_EQ(g_RailCamera.pitch, -300);
  EXPECT_EQ(activeActors(), 0) << "an empty list only releases the scene before's people";
  // Scene 1 plays frames 122-255; the step of frame 256 passes the last scene.
  for (int f = 122; f <= 255; ++f) Seq_Frame();
  EXPECT_TRUE(g_endCalls.empty());
  Seq_Frame();
  EXPECT_EQ(g_endCalls, (std::vector<int>{2}));
  EXPECT_EQ(g_propCalls.back(), std::make_pair(1, 256));
}

// --- The opening --------------------------------------------------------------------------------------

class Opening : public Sequences {
 protected:
  // From the attract's time-out: the set-up, then its load list.
  void start() {
    g_SystemMode = kSysAttract;
    g_GameMode = kAttOpeningSetup;
    Sys_Dispatch();
    ASSERT_EQ(g_GameMode, kAttWaitLoadList);
    int steps = 0;
    while (g_GameMode == kAttWaitLoadList && steps < 20) {
      Sys_Dispatch();
      ++steps;
    }
    ASSERT_EQ(g_GameMode, kAttOpening);
    EXPECT_EQ(steps, 7) << "the opening's list has seven entries";
  }
};

TEST_F(Opening, ItsScenesBeginAtTheirFramesOnTheirKeysWithTheirPeopleAndSounds) {
  start();
  EXPECT_EQ(g_DataSet, 5);
  EXPECT_EQ(g_GameRecord.stage, 4);
  EXPECT_EQ(g_services.count("Music_PlayTrack 4 1"), 1);
  ASSERT_NE(Ldr_Model(380), nullptr) << "the opening's set was read";
  // The board's sprites have their textures: the headings, digits and letters.
  for (uint16_t texture : {1064, 1067, 1068, 1077, 1078, 1103, 1104}) {
    EXPECT_GT(g_TextureTable[texture].width, 0) << texture;
    EXPECT_NE(g_TextureTable[texture].pixels, nullptr) << texture;
  }
  struct Scene {
    int scene, first;
    float x, y, z;
    int16_t pitch, yaw;
  };
  const Scene scenes[] = {{0, 0, 3.973f, 1.4f, -31.792f, 0, 0},          {1, 121, -3.943f, 1.4f, -32.108f, -1040, 8554},
                          {2, 256, 38.263f, 3.199f, -16.23f, 3030, 20024}, {3, 391, 7.6f, 1.7f, -30.869f, 1040, -32768},
                          {4, 456, -15.186f, 1.5f, -100.725f, 342, -3567}, {5, 496, 7.041f, 1.5f, -92.65f, 1039, -14560},
                          {6, 571, 0.678f, 0.3f, -88.79f, 0, -32768},      {7, 951, -3.491f, 0.8f, -46.523f, -1040, 32225},
                          {8, 1251, 4.939f, 1.7f, -35.472f, 1039, 177},    {9, 1306, 2.37f, 1.1f, -88.296f, -1039, -27489}};
  std::map<int, int> firstFrames;
  std::vector<std::pair<int, int>> sounds;  // (frame, slot)
  int boardRank6 = -1, boardRank1 = -1;
  for (int step = 0; step < 1396; ++step) {
    const int f = g_Sequence.frame;
    ASSERT_EQ(f, step);
    // A scene's first frame still plays the scene before; the switch at its end puts the
    // camera on the key, which the next step starts from.
    for (const Scene& s : scenes) {
      if (s.first + (s.scene ? 1 : 0) != f) continue;
      SCOPED_TRACE(s.scene);
      EXPECT_EQ(g_Sequence.scene, s.scene);
      EXPECT_EQ(g_RailCamera.coursePosition, s.scene) << "the key counter counts the scenes";
      EXPECT_FLOAT_EQ(g_RailCamera.x, s.x);
      EXPECT_FLOAT_EQ(g_RailCamera.y, s.y);
      EXPECT_FLOAT_EQ(g_RailCamera.z, s.z);
      EXPECT_EQ(g_RailCamera.pitch, s.pitch);
      EXPECT_EQ(g_RailCamera.yaw, s.yaw);
      int people = 0;
      for (const EnemySpawnEntry* e = cl::g_SequenceData->openingActors[s.scene]; e->kind != kSpawnListEnd; ++e) ++people;
      EXPECT_EQ(activeActors(), people);
    }
    firstFrames.emplace(g_Sequence.scene, f);
    g_services.calls.clear();
    P3d_ResetList();
    Sys_Dispatch();
    ASSERT_EQ(g_GameMode, kAttOpening) << f;
    for (int slot : played()) sounds.emplace_back(f, slot);
    if (withTexture(1068 + 6) && boardRank6 < 0) boardRank6 = f;
    if (g_RankingBoard.first == 0 && boardRank1 < 0) boardRank1 = f;
    if (f == 252) {
      EXPECT_EQ(g_services.count("Wave_Stop 49"), 1) << "slot 49 stops as 51 plays";
    }
  }
  for (const Scene& s : scenes) EXPECT_EQ(firstFrames[s.scene], s.first + (s.scene ? 1 : 0)) << s.scene;
  const std::vector<std::pair<int, int>> timed = {{10, 48},  {70, 48},  {122, 49},  {122, 54}, {252, 51},
                                                  {417, 55}, {497, 55}, {690, 4},   {985, 35}, {1020, 34}};
  for (const auto& t : timed) {
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), t), sounds.end()) << "slot " << t.second << " at " << t.first;
  }
  auto once = [&](int slot, int from, int to) {
    int n = 0;
    for (const auto& s : sounds) n += s.second == slot && s.first >= from && s.first <= to;
    return n;
  };
  EXPECT_EQ(once(59, 456, 495), 1) << "the patrol car brakes once";
  EXPECT_EQ(once(53, 496, 570), 1) << "its door opens once";
  // The board shows ranks 6-10 once the camera has risen, ranks 1-5 from frame 820.
  EXPECT_GT(boardRank6, 650);
  EXPECT_LT(boardRank6, 820);
  EXPECT_EQ(boardRank1, 820);
  // The step after the last frame ends the opening: back to the attract's leave step,
  // then the start screen.
  g_services.calls.clear();
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttLeave);
  EXPECT_EQ(played(), (std::vector<int>{52}));
  Sys_Dispatch();
  EXPECT_EQ(g_SystemMode, kSysStartSetup);
}

TEST_F(Opening, StartLeavesItButNotWhileItLoads) {
  g_SystemMode = kSysAttract;
  g_GameMode = kAttOpeningSetup;
  Sys_Dispatch();
  g_services.startPressed[0] = true;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttWaitLoadList) << "the load list is not aborted";
  while (g_GameMode == kAttWaitLoadList) Sys_Dispatch();
  for (int i = 0; i < 30; ++i) Sys_Dispatch();
  g_services.startPressed[1] = true;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttLeave);
}

TEST_F(Opening, TheBoardsRowsFallInBottomFirstAndStopOnTheirLines) {
  Cut_BoardSetup(5);
  g_Ranking[5] = RankingEntry{70000, {1, 2, 3}, 0};
  for (int i = 6; i < 10; ++i) g_Ranking[i] = RankingEntry{static_cast<uint32_t>((10 - i) * 10000), {0, 0, 0}, 0};
  std::vector<float> rankY[5];
  for (int frame = 0; frame < 80; ++frame) {
    P3d_ResetList();
    Cut_DrawBoard();
    for (int r = 0; r < 5; ++r) rankY[r].push_back(g_RankingBoard.items[r][0].y);
  }
  const float rows[5] = {-36, -12, 12, 36, 60};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(rankY[r].back(), rows[r]) << r;
    // Row r's rank begins to fall once the counter reaches 8 x (4 - r).
    const int starts = 8 * (4 - r);
    EXPECT_EQ(rankY[r][starts], rankY[r][0]) << r;
    EXPECT_GT(rankY[r][starts + 1], rankY[r][0]) << r;
  }
  // The names and scores follow 8 and 16 frames behind.
  Cut_BoardSetup(5);
  for (int frame = 0; frame < 10; ++frame) Cut_DrawBoard();
  EXPECT_GT(g_RankingBoard.items[4][1].y, g_RankingBoard.items[3][1].y);
  EXPECT_EQ(g_RankingBoard.items[4][2].y, g_RankingBoard.items[3][2].y);
  // Rank 6's row: digit 6, letters B C D, the score's five digits with no leading zeros.
  P3d_ResetList();
  Cut_DrawBoard();
  EXPECT_EQ(withTexture(1068 + 6), 1);
  EXPECT_EQ(withTexture(1078 + 1) + withTexture(1078 + 2) + withTexture(1078 + 3), 3);
  g_Ranking[5].score = 7;
  P3d_ResetList();
  Cut_DrawBoard();
  EXPECT_EQ(withTexture(1068 + 7), 2) << "rank 7 and the score's one digit";
}

// --- The ending ---------------------------------------------------------------------------------------

class Ending : public Sequences {
 protected:
  void start(int16_t stage) {
    g_SystemMode = kSysGame;
    g_GameRecord.stage = stage;
    g_GameMode = kGmEndingInit;
    Sys_GameStep();
    ASSERT_EQ(g_GameMode, kGmWaitLoadList);
    EXPECT_EQ(g_ModeTimer, 1750);
    while (g_GameMode == kGmWaitLoadList) Sys_GameStep();
    ASSERT_EQ(g_GameMode, kGmEnding);
  }
  bool cellsAt(uint16_t cell) const { return g_CellMap[cell] != 0; }
};

TEST_F(Ending, ItsTimerMovesOnToNameEntryAfterFrame1749WithTheStaffPagesOnTheWay) {
  start(2);
  EXPECT_EQ(g_DataSet, 10);
  EXPECT_EQ(g_services.count("Music_PlayTrack 13 1"), 1);
  ASSERT_NE(Ldr_Model(1558), nullptr) << "the third stage's ending set holds the gate arm";
  EXPECT_EQ(activeActors(), 8) << "scene 0's people, spawned by the load list's last routine";
  const std::vector<std::pair<int, uint16_t>> pages = {{250, 20 * 64 + 4}, {340, 18 * 64 + 4}, {540, 20 * 64 + 4},
                                                      {710, 20 * 64 + 4}, {890, 19 * 64 + 4}, {1130, 18 * 64 + 4},
                                                      {1310, 20 * 64 + 4}, {1510, 19 * 64 + 4}, {1670, 16 * 64 + 16}};
  std::map<int, int> sceneFirst;
  int gateOpened = -1;
  for (int step = 0; step < 1750; ++step) {
    const int f = g_Sequence.frame;
    ASSERT_EQ(f, step);
    ASSERT_EQ(g_GameMode, kGmEnding) << f;
    sceneFirst.emplace(g_Sequence.scene, f);
    P3d_ResetList();
    Sys_GameStep();
    for (const auto& p : pages) {
      if (p.first == f) {
        EXPECT_TRUE(cellsAt(p.second)) << "page at " << f;
      }
    }
    if (f == 249) {
      EXPECT_FALSE(cellsAt(20 * 64 + 4));
    }
    // Page 0's second line (rows 22-23) is cleared as page 1 (rows 18-21) shows.
    if (f == 339) {
      EXPECT_TRUE(cellsAt(22 * 64 + 4 + 15));
    }
    if (f == 340) {
      EXPECT_FALSE(cellsAt(22 * 64 + 4 + 15));
    }
    EXPECT_EQ(withTexture(861), f >= 1670 ? 1 : 0) << f;
    if (f >= 1670) {
      EXPECT_TRUE(cellsAt(16 * 64 + 16)) << "the last page stays " << f;
    }
    if (gateOpened < 0 && g_Cutscene.gateAngle == -0x3000) gateOpened = f;
  }
  EXPECT_EQ(g_GameMode, kGmNameEntryInit);
  EXPECT_EQ(g_Sequence.frame, 1750);
  EXPECT_EQ(g_Sequence.scene, 6) << "the last scene is cut short by the timer";
  // Each scene's handlers first run in the step after its first frame (the switch comes
  // at the end of that step).
  const std::map<int, int> expected = {{0, 0}, {1, 532}, {2, 872}, {3, 1002}, {4, 1122}, {5, 1502}, {6, 1652}};
  EXPECT_EQ(sceneFirst, expected);
  EXPECT_GT(gateOpened, 1121) << "the gate of the third stage opens for the patrol car";
  EXPECT_LT(gateOpened, 1501);
}

TEST_F(Ending, TheCameraCutsOfItsSecondAndThirdScenesAndNoGateOutsideTheThirdStage) {
  start(0);
  EXPECT_EQ(g_DataSet, 8);
  int cutAt = -1, keyAt4 = -1;
  while (g_Sequence.frame < 1121) {
    Sys_GameStep();
    if (cutAt < 0 && g_Cutscene.cut) cutAt = g_Sequence.frame - 1;
    if (keyAt4 < 0 && g_RailCamera.coursePosition == 4) keyAt4 = g_Sequence.frame - 1;
  }
  EXPECT_GT(cutAt, 531) << "scene 1 cuts when its fourth person's list reaches motion 116";
  EXPECT_LT(cutAt, 871);
  EXPECT_GT(keyAt4, 871) << "scene 2 counts a key at its first person's 80th frame";
  EXPECT_LT(keyAt4, 1001);
  while (g_Sequence.frame < 1500) Sys_GameStep();
  EXPECT_EQ(g_Cutscene.gateAngle, 0);
}

TEST_F(Ending, CarsAndBeaconsOutOfViewAreNotDrawn) {
  start(0);
  RailCamera& c = g_RailCamera;
  c.x = c.y = c.z = 0;
  c.yaw = c.pitch = 0;
  struct Case {
    float z;
    bool drawn;
  } cases[] = {{20, true}, {-20, false}};
  for (const Case& k : cases) {
    P3d_ResetList();
    applyView();
    Cut_DrawCar(0, 0, 0, k.z, 0, 0);
    EXPECT_EQ(g_CommandList.writeSlot > 2, k.drawn) << k.z;
    P3d_ResetList();
    applyView();
    Cut_DrawBeacon(0, 0, 0, k.z, 0);
    EXPECT_EQ(g_CommandList.writeSlot > 2, k.drawn) << k.z;
  }
}

// --- The people's motions ----------------------------------------------------------------------

// One motion as the game reads it from the motion files: its root offsets and its 40
// joint angles per frame.
struct ReadMotion {
  std::vector<std::array<float, 3>> root;
  std::vector<std::array<int16_t, cl::kPoseAngles>> pose;
};
ReadMotion readMotion(const std::string& file, const cl::MotionTrack& track, int frames) {
  ReadMotion m;
  for (int f = 0; f < frames; ++f) {
    std::array<float, 3> r{};
    std::memcpy(r.data(), file.data() + track.rootOffset + f * cl::kRootFrameBytes, 12);
    m.root.push_back(r);
    std::array<int16_t, cl::kPoseAngles> a{};
    std::memcpy(a.data(), file.data() + track.poseOffset + f * cl::kPoseFrameBytes, cl::kPoseFrameBytes);
    m.pose.push_back(a);
  }
  return m;
}

// The motion numbers of a scene list's people, in the order they play.
std::vector<std::vector<int16_t>> motionLists(const cl::SpawnEntry* list) {
  std::vector<std::vector<int16_t>> out;
  for (const cl::SpawnEntry* e = list; e->kind != 0xFF; ++e) {
    const auto* words = reinterpret_cast<const int16_t*>(e->script);
    std::vector<int16_t> l;
    for (int i = 2; words[i] != -1; ++i) l.push_back(words[i]);
    out.push_back(l);
  }
  return out;
}

// The cut-scenes' people move like people: every motion they play lies in the file the
// game has loaded then (the common one or the attract's), each joint stays within what
// a body bends to (knees and elbows one way, the head and the trunk upright, the hips
// at standing height), a motion moves from frame to frame without a jump, and each
// sequence has its people walk across the ground, turn and gesture.
TEST(CutScenePeople, TheirMotionsStayWithinTheJointsRangesMoveSmoothlyAndWalkTurnAndGesture) {
  const std::string files[2] = {cl::writeMotionFile(0), cl::writeMotionFile(4)};
  const cl::MotionTables* tables = cl::motionTables();
  // Joint ranges (pose index, centre, how far either way, or a one-sided range).
  struct Range {
    int index;
    int32_t low, high;  // signed offsets from the rest value below
    int32_t rest;
    const char* what;
  };
  const Range ranges[] = {
      {0, -0x0800, 0x0800, 0x4000, "hips upright"},     {1, -0x0800, 0x0800, 0, "hips not tipped"},
      {3, -0x2800, 0x2800, 0, "trunk bend"},            {4, -0x1000, 0x1000, 0, "trunk to the side"},
      {5, -0x2400, 0x2400, 0, "trunk twist"},           {6, -0x1800, 0x1800, 0, "nod"},
      {7, -0x1800, 0x1800, 0, "head tilt"},             {8, -0x3000, 0x3000, 0x4000, "head turn"},
      {12, -0x0400, 0x7800, 0, "elbow A"},              {19, -0x0400, 0x7800, 0, "elbow B"},
      {29, -0x7800, 0x0400, 0, "knee A"},               {36, -0x7800, 0x0400, 0, "knee B"},
  };
  struct Sequence {
    std::string name;
    const cl::SpawnEntry* const* scenes;
    int count;
  };
  std::vector<Sequence> sequences = {{"opening", cl::g_SequenceData->openingActors, cl::kOpeningScenes}};
  for (int s = 0; s < cl::kEndingStages; ++s) {
    sequences.push_back({"ending " + std::to_string(s + 1), cl::g_SequenceData->endingActors[s], cl::kEndingScenes});
  }
  for (const Sequence& q : sequences) {
    SCOPED_TRACE(q.name);
    float longestWalk = 0;
    int32_t widestTurn = 0, widestGesture = 0;
    for (int scene = 0; scene < q.count; ++scene) {
      for (const std::vector<int16_t>& list : motionLists(q.scenes[scene])) {
        for (int16_t n : list) {
          SCOPED_TRACE(testing::Message() << "scene " << scene << " motion " << n);
          ASSERT_GT(n, 0);
          ASSERT_LT(n, cl::kMotionNumbers);
          const int file = cl::motionFileOf(n);
          ASSERT_TRUE(file == 0 || file == 4) << "a stage's motion, not loaded while the sequences play";
          const cl::MotionTrack& track = tables->track[n];
          const int frames = tables->info[n].frameCount;
          ASSERT_GT(frames, 1);
          const std::string& data = files[file == 0 ? 0 : 1];
          ASSERT_LE(track.poseOffset + static_cast<size_t>(frames) * cl::kPoseFrameBytes, data.size());
          const ReadMotion m = readMotion(data, track, frames);
          bool moves = false;
          int32_t hipsLow = 0, hipsHigh = 0, armLow = 0, armHigh = 0;
          for (int f = 0; f < frames; ++f) {
            const auto& a = m.pose[static_cast<size_t>(f)];
            for (const Range& r : ranges) {
              const int32_t d = static_cast<int16_t>(a[static_cast<size_t>(r.index)] - r.rest);
              EXPECT_GE(d, r.low) << r.what << " at frame " << f + 1;
              EXPECT_LE(d, r.high) << r.what << " at frame " << f + 1;
            }
            EXPECT_GE(m.root[static_cast<size_t>(f)][1], 0.5f) << "the hips at standing or crouching height";
            EXPECT_LE(m.root[static_cast<size_t>(f)][1], 1.3f);
            const int32_t turn = static_cast<int16_t>(a[2] - 0x4000);
            hipsLow = std::min(hipsLow, turn), hipsHigh = std::max(hipsHigh, turn);
            for (int arm : {9, 16}) {
              const int32_t raise = static_cast<int16_t>(a[static_cast<size_t>(arm)] - 0x8000);
              armLow = std::min(armLow, raise), armHigh = std::max(armHigh, raise);
            }
            if (f == 0) continue;
            const auto& b = m.pose[static_cast<size_t>(f - 1)];
            for (int i = 0; i < cl::kPoseAngles; ++i) {
              const int32_t step = static_cast<int16_t>(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]);
              moves = moves || step != 0;
              EXPECT_LE(std::abs(step), 0x1800) << "angle " << i << " jumps at frame " << f + 1;
            }
            for (int k = 0; k < 3; ++k) {
              const float step = m.root[static_cast<size_t>(f)][k] - m.root[static_cast<size_t>(f - 1)][k];
              moves = moves || step != 0;
              EXPECT_LE(std::fabs(step), 0.15f) << "the root jumps at frame " << f + 1;
            }
          }
          EXPECT_TRUE(moves) << "a motion that never changes";
          const auto& last = m.root.back();
          longestWalk = std::max(longestWalk, std::hypot(last[0] - m.root.front()[0], last[2] - m.root.front()[2]));
          widestTurn = std::max(widestTurn, hipsHigh - hipsLow);
          widestGesture = std::max(widestGesture, armHigh - armLow);
        }
      }
    }
    EXPECT_GE(longestWalk, 2.0f) << "someone walks a good way";
    EXPECT_GE(widestTurn, 0x3000) << "someone turns round";
    EXPECT_GE(widestGesture, 0x4000) << "someone raises an arm";
  }
}

}  // namespace
