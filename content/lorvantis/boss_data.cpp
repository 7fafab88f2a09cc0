#include "content/lorvantis/boss_data.h"

#include <array>
#include <cmath>
#include <cstring>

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

// The escorts VARK calls: gunmen who stand in front of the camera of VARK's scene.
constexpr int kEscortsPerWave = 3;
BossSpawnEntry escort(uint8_t wave, uint8_t delay, float x, float z, uint8_t body) {
  BossSpawnEntry e{};
  e.kind = 0x01;
  e.wave = wave;
  e.delay = delay;
  e.aim = 60;
  e.body = body;
  e.stageObject = 255;
  e.minPlayers = 1;
  e.position[0] = x;
  e.position[1] = 0;
  e.position[2] = z;
  e.heading = static_cast<int16_t>(0x8000);
  e.script = nullptr;
  return e;
}

struct Waves {
  BossSpawnEntry lists[6][kEscortsPerWave + 1];
  BossSpawnEntry scenes[3][3];
};

const Waves& waves() {
  static const Waves w = [] {
    Waves v{};
    for (int n = 0; n < 6; ++n) {
      for (int i = 0; i < kEscortsPerWave; ++i) {
        v.lists[n][i] = escort(1, static_cast<uint8_t>(10 + 20 * i), -22.0f + 1.6f * static_cast<float>(i),
                               94.0f + 0.8f * static_cast<float>(n % 3), static_cast<uint8_t>(1 + ((n + i) % 9)));
      }
      v.lists[n][kEscortsPerWave] = BossSpawnEntry{};
      v.lists[n][kEscortsPerWave].kind = 0xFF;
    }
    // GORM rides the lowering platform of the first stage's last set (slot 2).
    BossSpawnEntry gorm{};
    gorm.kind = 0x04;
    gorm.body = kBodyGorm;
    gorm.stageObject = 2;
    gorm.minPlayers = 1;
    gorm.heading = static_cast<int16_t>(0x8000);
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
    vark.position[0] = -24.61f;
    vark.position[1] = 2.4f;
    vark.position[2] = 91.416f;
    vark.heading = -7882;
    vark.script = kVarkIntro.bytes;
    vark.floorY = 2.4f;
    v.scenes[1][0] = vark;
    v.scenes[1][1].kind = 0xFF;
    BossSpawnEntry boss{};
    boss.kind = 0x20;
    boss.body = kBodyFinalBoss;
    boss.stageObject = 255;
    boss.minPlayers = 1;
    boss.script = kFinalBoss.bytes;
    BossSpawnEntry skar = boss;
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
  const float points[4][3] = {{-24.61f, 2.4f, 91.416f}, {-25.491f, 2.35f, 90.008f}, {-22.446f, 2.4f, 93.725f},
                              {-23.753f, 2.4f, 91.938f}};
  std::memcpy(t.varkPoints, points, sizeof points);
  const int16_t headings[4] = {-7882, -8647, -5916, -6844};
  std::memcpy(t.varkHeadings, headings, sizeof headings);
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
  using shapes::rgb;
  // The bodies' parts: a torso, a head and limbs in the boss's colours.
  const uint16_t colours[4][2] = {
      {rgb(20, 6, 4), rgb(24, 20, 16)}, {rgb(4, 6, 20), rgb(22, 18, 14)}, {rgb(4, 4, 4), rgb(24, 20, 16)},
      {rgb(18, 18, 4), rgb(20, 16, 12)}};
  auto look = [&](int boss) {
    const uint16_t first = kBossLookFirst[boss];
    if (set.size() < static_cast<size_t>(first - 375 + kBossLookModels)) set.resize(first - 375 + kBossLookModels);
    for (int p = 0; p < kBossLookModels; ++p) {
      const float r = p == 1 ? 0.14f : (p == 2 ? 0.1f : 0.07f);
      const float h = p == 1 ? 0.45f : (p == 2 ? 0.2f : 0.3f);
      set[static_cast<size_t>(first - 375 + p)] =
          shapes::boxModel({-r, -h, -r}, {r, 0.0f, r}, p == 2 ? colours[boss][1] : colours[boss][0]);
    }
  };
  if (stage == 0) look(0);
  if (stage == 1) look(1);
  if (stage == 2) {
    look(2);
    look(3);
  }
}

void addBossGaugeBlocks(std::vector<FixTextBlock>& blocks) {
  // Left end, full, one to seven eighths (bars that grow), empty, right end.
  blocks.push_back({kBossGaugeAreaCell, 1, 2, "", 13, 7});
  blocks.push_back({kBossGaugeAreaCell + 2, 1, 2, "", 9, 9});
  for (int i = 1; i <= 7; ++i) {
    blocks.push_back({kBossGaugeAreaCell + 2 + 2 * static_cast<uint32_t>(i), 1, 2, i < 4 ? "." : ":", 9, 1});
  }
  blocks.push_back({kBossGaugeAreaCell + 18, 1, 2, " ", 1, 1});
  blocks.push_back({kBossGaugeAreaCell + 20, 1, 2, "", 13, 7});
}

}  // namespace content::lorvantis
