#include "content/lorvantis/boss_data.h"

#include <array>
#include <cmath>
#include <cstring>

#include "content/lorvantis/actor_data.h"
#include "content/lorvantis/actor_models.h"
#include "content/lorvantis/shapes.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

namespace {

constexpr uint8_t kEnd = 0xFF;

// Scripts are written as bytes: an optional 4-byte header, then 8-byte steps.
struct Script {
  uint8_t bytes[8 * 24];
  int size = 0;
  constexpr void header(uint8_t reactions, uint8_t hands) {
    bytes[size++] = reactions;
    bytes[size++] = 0;
    bytes[size++] = hands;
    bytes[size++] = 0;
  }
  constexpr void step(uint8_t phase, int16_t motion, int16_t heading = 0, uint8_t mirrored = 0) {
    const uint16_t m = static_cast<uint16_t>(motion), h = static_cast<uint16_t>(heading);
    const uint8_t b[8] = {phase, 0, static_cast<uint8_t>(m & 0xFF), static_cast<uint8_t>(m >> 8),
                          mirrored, 0, static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8)};
    for (uint8_t v : b) bytes[size++] = v;
  }
  constexpr void end() {
    const uint8_t b[8] = {kEnd, kEnd, 0, 0, 0, 0, 0, 0};
    for (uint8_t v : b) bytes[size++] = v;
  }
};

constexpr Script gormIntro() {
  Script s{};
  s.header(0, 1);
  for (int i = 0; i < 3; ++i) s.step(26, 25);
  s.step(26, 24);
  s.step(26, 82);
  s.end();
  return s;
}
constexpr Script gormAttack(int n) {
  Script s{};
  switch (n) {
    case 0: s.step(103, 71); s.step(103, 71); break;
    case 1: s.step(108, 68); break;
    case 2:
      s.step(107, 26);
      s.step(107, 84);
      for (int i = 0; i < 3; ++i) s.step(107, 86);
      s.step(108, 85);
      break;
    case 3: s.step(101, 109); break;
    case 4: s.step(102, 107); break;
    case 5: s.step(101, 110); break;
    default: s.step(102, 108); break;
  }
  s.end();
  return s;
}
constexpr Script varkIntro() {
  Script s{};
  s.header(0, 1);
  s.step(27, 81);
  s.step(27, 22);
  s.step(27, 23);
  s.step(27, 23);
  s.end();
  return s;
}
constexpr Script varkAttack(int n) {
  constexpr int16_t kMotions[4] = {63, 59, 64, 60};
  Script s{};
  s.step(41, kMotions[n]);
  s.step(41, 23);
  s.end();
  return s;
}
constexpr Script varkShootout() {
  Script s{};
  s.step(108, 61);
  s.end();
  return s;
}
constexpr Script emptyScript() {
  Script s{};
  s.end();
  return s;
}
constexpr Script finalBossScript() {
  Script s{};
  s.header(0, 1);
  s.step(28, 28, static_cast<int16_t>(0x8000));
  s.step(28, 29);
  s.step(28, 30);
  s.end();
  return s;
}
constexpr Script skarScript() {
  Script s{};
  s.header(0, 0);
  s.step(29, 91);
  s.end();
  return s;
}

constexpr Script kGormIntro = gormIntro();

// 12 units past the end of the first stage's path, along its last heading.
constexpr float kGormAhead = 12.0f;
constexpr Script kGormAttacks[7] = {gormAttack(0), gormAttack(1), gormAttack(2), gormAttack(3),
                                    gormAttack(4), gormAttack(5), gormAttack(6)};
constexpr Script kVarkIntro = varkIntro();
constexpr Script kVarkAttacks[4] = {varkAttack(0), varkAttack(1), varkAttack(2), varkAttack(3)};
constexpr Script kVarkShootout = varkShootout();
constexpr Script kEmpty = emptyScript();
constexpr Script kFinalBoss = finalBossScript();
constexpr Script kSkar = skarScript();

// Where the camera stands at the end of a stage's path, and points in front of it:
// `depth` ahead along its heading and `side` to the right of the screen.
struct EndView {
  float x, z, fx, fz;
  explicit EndView(int stage) {
    const std::vector<CameraKey> path = stagePath(stage);
    const CameraKey& k = path.back();
    const double a = k.yaw * 6.283185307179586 / 65536.0;
    x = k.x;
    z = k.z;
    fx = static_cast<float>(std::sin(a));
    fz = static_cast<float>(std::cos(a));
  }
  std::array<float, 2> at(float depth, float side) const {
    return {x + fx * depth - fz * side, z + fz * depth + fx * side};
  }
  // The heading of a body at (px, pz) that faces the camera: a body's front is its -z,
  // so its heading is the direction from the camera to it.
  int16_t facing(float px, float pz) const {
    const double a = std::atan2(static_cast<double>(px - x), static_cast<double>(pz - z));
    return static_cast<int16_t>(static_cast<int32_t>(std::lround(a / 6.283185307179586 * 65536.0)) & 0xFFFF);
  }
};

// VARK's four reappearance points in front of the camera at the end of the second
// stage (depth, side): he stands on the street (floor 0), comes back at another place
// after each escort wave, and faces the camera.
constexpr float kVarkPlaces[4][2] = {{12.0f, -1.2f}, {13.0f, 1.8f}, {11.0f, 0.4f}, {12.5f, -1.9f}};
// VARK's first step out (motion 81) lifts his hips 2.0 over his base, so that he stands
// on the floor from a base 2.0 below it; he enters at his first point.
constexpr float kVarkRise = 2.0f;

// Where BOSS waits before he mounts his car: ahead of the camera at the third stage's
// last stop, beside the car's place (14 ahead).
constexpr float kBossAhead = 13.0f, kBossSide = 2.6f;

// The escorts VARK calls: gunmen who step in front of the camera of VARK's scene, each
// wave at its own places between the camera and VARK.
constexpr int kEscortsPerWave = 3;
BossSpawnEntry escort(const EndView& v, int wave, int i) {
  static const std::vector<int> gunmen = [] {
    std::vector<int> out;
    for (int n = 0; n < kBehaviourScripts; ++n) {
      if (behaviourScriptInfo(n).role == kRoleGunman && behaviourScriptInfo(n).needsAim) out.push_back(n);
    }
    return out;
  }();
  static constexpr uint8_t kHandguns[3] = {0, 8, 10};
  BossSpawnEntry e{};
  e.kind = 0x01;
  e.wave = 1;
  e.delay = static_cast<uint8_t>(i == 0 ? 20 : 12);
  e.aim = 70;
  e.body = kHandguns[(wave + i) % 3];
  e.stageObject = 255;
  e.lookMode = 1;
  e.minPlayers = 1;
  const float depth = 8.0f + 0.7f * static_cast<float>((wave + i) % 3);
  const float side = (static_cast<float>(i) - 1.0f) * 2.2f + (wave % 2 ? 0.6f : -0.6f);
  const auto p = v.at(depth, side);
  e.position[0] = p[0];
  e.position[1] = 0;
  e.position[2] = p[1];
  e.heading = v.facing(p[0], p[1]);
  e.fallHeading = e.heading;
  e.script = gunmen.empty() ? nullptr : behaviourScript(gunmen[static_cast<size_t>(wave + i) % gunmen.size()]);
  return e;
}

struct VarkPoints {
  float at[4][3];
  int16_t heading[4];
};
VarkPoints varkPoints() {
  const EndView v(1);
  VarkPoints out{};
  for (int i = 0; i < 4; ++i) {
    const auto p = v.at(kVarkPlaces[i][0], kVarkPlaces[i][1]);
    out.at[i][0] = p[0];
    out.at[i][1] = 0.0f;
    out.at[i][2] = p[1];
    out.heading[i] = v.facing(p[0], p[1]);
  }
  return out;
}

struct Waves {
  BossSpawnEntry lists[6][kEscortsPerWave + 1];
  BossSpawnEntry scenes[3][3];
};

const Waves& waves() {
  static const Waves w = [] {
    Waves v{};
    const EndView varkView(1);
    for (int n = 0; n < 6; ++n) {
      for (int i = 0; i < kEscortsPerWave; ++i) v.lists[n][i] = escort(varkView, n, i);
      v.lists[n][kEscortsPerWave] = BossSpawnEntry{};
      v.lists[n][kEscortsPerWave].kind = 0xFF;
    }
    // GORM rides the lowering platform of the first stage's last set (slot 2).
    BossSpawnEntry gorm{};
    gorm.kind = 0x04;
    gorm.body = kBodyGorm;
    gorm.stageObject = 2;
    gorm.minPlayers = 1;
    // Facing the camera where it stops at the end of the stage's path.
    gorm.heading = EndView(0).facing(gormPlatformPoint()[0], gormPlatformPoint()[2]);
    gorm.script = kGormIntro.bytes;
    gorm.deathStyle = 1;
    gorm.floorY = kGormFloorY;
    v.scenes[0][0] = gorm;
    v.scenes[0][1].kind = 0xFF;
    BossSpawnEntry vark{};
    vark.kind = 0x08;
    vark.body = kBodyVark;
    vark.stageObject = 255;
    vark.minPlayers = 1;
    const VarkPoints points = varkPoints();
    vark.position[0] = points.at[0][0];
    vark.position[1] = points.at[0][1] - kVarkRise;
    vark.position[2] = points.at[0][2];
    vark.heading = points.heading[0];
    vark.lookMode = 1;
    vark.script = kVarkIntro.bytes;
    vark.floorY = points.at[0][1];
    v.scenes[1][0] = vark;
    v.scenes[1][1].kind = 0xFF;
    // BOSS waits on the street beside the place where his car comes up, in front of
    // the camera at the third stage's last stop, and mounts it at his frame 351. His
    // aim time keeps his wave open while he is unhurt, so that SKAR, the next wave,
    // comes only once BOSS has fallen.
    const EndView bossView(2);
    const auto bossAt = bossView.at(kBossAhead, kBossSide);
    BossSpawnEntry boss{};
    boss.kind = 0x20;
    boss.body = kBodyFinalBoss;
    boss.stageObject = 255;
    boss.minPlayers = 1;
    boss.aim = 60;
    boss.position[0] = bossAt[0];
    boss.position[2] = bossAt[1];
    boss.heading = bossView.facing(bossAt[0], bossAt[1]);
    boss.fallHeading = boss.heading;
    boss.script = kFinalBoss.bytes;
    // SKAR stands for his flying body, slot 1 of the climax set.
    BossSpawnEntry skar = boss;
    skar.aim = 0;
    skar.kind = 0x10;
    skar.wave = 1;
    skar.body = kBodySkar;
    skar.stageObject = 1;
    skar.script = kSkar.bytes;
    v.scenes[2][0] = boss;
    v.scenes[2][1] = skar;
    v.scenes[2][2].kind = 0xFF;
    return v;
  }();
  return w;
}

BossTables makeTables() {
  BossTables t{};
  for (int i = 0; i < 7; ++i) t.gormAttacks[i] = kGormAttacks[i].bytes;
  for (int i = 0; i < 4; ++i) t.varkAttacks[i] = kVarkAttacks[i].bytes;
  t.varkShootout = kVarkShootout.bytes;
  t.emptyScript = kEmpty.bytes;
  const int16_t lines[10][4] = {{0, 0, 0, 0},       {0, 240, 352, 240}, {352, 240, 0, 240}, {0, 0, 176, 240},
                                {352, 0, 176, 240}, {0, 0, 352, 240},   {352, 0, 0, 240},   {0, 120, 352, 240},
                                {352, 120, 0, 240}, {0, 60, 352, 240}};
  std::memcpy(t.missileLines, lines, sizeof lines);
  const int8_t fire[3][7] = {{19, 20, 21, -1, -1, -1, -1}, {19, 20, 21, 22, -1, -1, -1}, {19, 20, 21, 22, 23, 24, -1}};
  std::memcpy(t.varkFireFrames, fire, sizeof fire);
  const VarkPoints points = varkPoints();
  std::memcpy(t.varkPoints, points.at, sizeof points.at);
  std::memcpy(t.varkHeadings, points.heading, sizeof points.heading);
  for (int i = 0; i < 6; ++i) t.escortWaves[i] = waves().lists[i];
  t.gormFloorY = kGormFloorY;
  t.gormLineZ = gormPlatformPoint()[2];
  return t;
}

}  // namespace

const float* gormPlatformPoint() {
  static const std::array<float, 3> p = [] {
    const std::vector<CameraKey> path = stagePath(0);
    const CameraKey& k = path.back();
    const double a = k.yaw * 6.283185307179586 / 65536.0;
    return std::array<float, 3>{k.x + kGormAhead * static_cast<float>(std::sin(a)), kGormFloorY + 1.0f,
                                k.z + kGormAhead * static_cast<float>(std::cos(a))};
  }();
  return p.data();
}

const uint8_t* const kGormScript = kGormIntro.bytes;
const uint8_t* const kVarkScript = kVarkIntro.bytes;
const uint8_t* const kFinalBossScript = kFinalBoss.bytes;
const uint8_t* const kSkarScript = kSkar.bytes;

const BossTables kBossTables = makeTables();
const BossTables* g_BossTables = &kBossTables;

const BossSpawnEntry* bossSceneEntries(int stage) {
  if (stage < 0 || stage > 2) return nullptr;
  return waves().scenes[stage];
}

void addBossModels(int stage, std::vector<Model>& set) {
  // The bosses' looks: the people's jointed bodies, broad, in each boss's colours.
  auto look = [&](int boss) {
    const uint16_t first = kBossLookFirst[boss];
    if (set.size() < static_cast<size_t>(first - 375 + kBossLookModels)) set.resize(first - 375 + kBossLookModels);
    std::vector<Model> parts = bossLookModels(boss);
    for (size_t p = 0; p < parts.size() && p < kBossLookModels; ++p) set[first - 375 + p] = std::move(parts[p]);
  };
  if (stage == 0) look(0);
  if (stage == 1) look(1);
  if (stage == 2) {
    look(2);
    look(3);
  }
}

std::vector<FixArtBlock> bossGaugeArt() {
  // Values of text palette 13: 1-3 yellows from light to dark, 4 dark olive, 14 the
  // frame's near-black; 0 shows what lies under the gauge.
  constexpr int kW = 16, kH = 32, kTop = 10, kBottom = 21;
  auto block = [](int filled, bool leftEnd, bool rightEnd) {
    std::vector<uint8_t> px(static_cast<size_t>(kW * kH), 0);
    for (int y = kTop; y <= kBottom; ++y) {
      for (int x = 0; x < kW; ++x) {
        uint8_t v;
        if (leftEnd) {
          v = x >= 12 ? 14 : 0;
        } else if (rightEnd) {
          v = x < 4 ? 14 : 0;
        } else if (y == kTop || y == kBottom) {
          v = 14;
        } else if (x >= filled) {
          v = 4;
        } else {
          v = y < kTop + 4 ? 1 : (y < kBottom - 3 ? 2 : 3);
        }
        px[static_cast<size_t>(y * kW + x)] = v;
      }
    }
    return px;
  };
  std::vector<FixArtBlock> out;
  out.push_back({kBossGaugeAreaCell, 1, 2, block(0, true, false)});
  out.push_back({kBossGaugeAreaCell + 2, 1, 2, block(kW, false, false)});
  for (int i = 1; i <= 7; ++i) {
    out.push_back({kBossGaugeAreaCell + 2 + 2 * static_cast<uint32_t>(i), 1, 2, block(2 * i, false, false)});
  }
  out.push_back({kBossGaugeAreaCell + 18, 1, 2, block(0, false, false)});
  out.push_back({kBossGaugeAreaCell + 20, 1, 2, block(0, false, true)});
  return out;
}

void addBossGaugeBlocks(std::vector<FixTextBlock>& blocks) {
  // Left end, full, one to seven eighths, empty, right end: their cells, which
  // bossGaugeArt draws.
  for (uint32_t i = 0; i < kBossGaugeBlocks; ++i) blocks.push_back({kBossGaugeAreaCell + 2 * i, 1, 2, " ", 1, 1});
}

}  // namespace content::lorvantis
