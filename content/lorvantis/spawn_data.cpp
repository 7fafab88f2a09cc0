#include "content/lorvantis/spawn_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "content/lorvantis/actor_data.h"
#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint8_t kNoObject = 255;

// A small deterministic generator, so that the tables are the same on every machine.
struct Random {
  uint32_t state;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFF;
  }
  int pick(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 10000) / 10000.0f; }
  bool chance(int percent) { return pick(100) < percent; }
};

int16_t angleOf(double radians) {
  const double turns = radians / (2 * kPi);
  return static_cast<int16_t>(static_cast<int32_t>(std::lround(turns * 65536.0)) & 0xFFFF);
}

// The 16-bit direction (65536 a turn, 0 along +z, 0x4000 along +x) of a vector.
int16_t directionOf(float dx, float dz) { return angleOf(std::atan2(static_cast<double>(dx), static_cast<double>(dz))); }

// --- Bodies and scripts by role -------------------------------------------------------------------

std::vector<uint8_t> bodiesOfClass(int cls) {
  std::vector<uint8_t> out;
  for (int b = 0; b < kBodies; ++b) {
    if (kBodyTables.bodies[b].weaponClass == cls) out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

std::vector<int> scriptsOf(ScriptRole role) {
  std::vector<int> out;
  for (int n = 0; n < kBehaviourScripts; ++n) {
    if (behaviourScriptInfo(n).role == role) out.push_back(n);
  }
  return out;
}

struct Cast {
  std::vector<uint8_t> handguns = bodiesOfClass(1), longGuns = bodiesOfClass(2), bombs = bodiesOfClass(3),
                       blades = bodiesOfClass(4);
  std::vector<uint8_t> bystanders;
  std::vector<int> gunmen = scriptsOf(kRoleGunman), riflemen = scriptsOf(kRoleRifleman),
                   throwers = scriptsOf(kRoleThrower), walkers = scriptsOf(kRoleWalker),
                   innocents = scriptsOf(kRoleInnocent), riders = scriptsOf(kRoleRider);
  Cast() {
    // Bodies 80 and 81 are BOSS's and SKAR's.
    for (int b : {53, 54, 55, 56, 58, 59, 60, 61, 62, 63, 64, 65, 66}) bystanders.push_back(static_cast<uint8_t>(b));
  }
};

// --- The people of one scene ---------------------------------------------------------------------------------

struct Camera {
  float x, y, z;
  float fx, fz;  // forward
  float rx, rz;  // to the right of the screen
  float ground;  // the height of the street (or roof) under it
};

Camera cameraAt(const std::vector<CameraKey>& path, int keyframe) {
  const CameraKey& k = path[static_cast<size_t>(std::clamp(keyframe, 0, static_cast<int>(path.size()) - 1))];
  const double a = k.yaw * 2 * kPi / 65536.0;
  const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
  return Camera{k.x, k.y, k.z, s, c, -c, s, groundUnder(k)};
}

enum Role { kGun, kRifle, kThrow, kWalk, kInnocent };

struct SceneBuilder {
  Random& r;
  const Cast& cast;
  int stage;
  std::vector<SpawnEntry> out;
  uint8_t wave = 1;
  int inWave = 0;
  int waveSize = 1;

  // A place in front of the camera, `depth` ahead and `side` (a share of what the
  // screen shows at that depth) to the right.
  void place(SpawnEntry& e, const Camera& c, float depth, float side) {
    const float lateral = side * 0.24f * depth;
    e.position[0] = c.x + c.fx * depth + c.rx * lateral;
    e.position[1] = c.ground;
    e.position[2] = c.z + c.fz * depth + c.rz * lateral;
    e.floorY = e.position[1];
    // Facing the camera: a body's front is its -z, so its heading is the direction
    // from the camera to it.
    e.heading = directionOf(e.position[0] - c.x, e.position[2] - c.z);
    e.fallHeading = e.heading;
  }

  uint8_t aimTime() {
    static constexpr int kLow[3] = {80, 70, 60}, kHigh[3] = {100, 90, 80};
    const int s = std::clamp(stage, 0, 2);
    return static_cast<uint8_t>(kLow[s] + r.pick(kHigh[s] - kLow[s] + 1));
  }

  void add(Role role, const Camera& c) {
    SpawnEntry e{};
    e.kind = role == kInnocent ? 0 : 0x01;
    e.stageObject = kNoObject;
    e.minPlayers = r.chance(8) && role != kInnocent ? 2 : 1;
    e.lookMode = role == kWalk ? 0 : 1;
    int script = 0;
    uint8_t body = 0;
    auto pickBody = [&](const std::vector<uint8_t>& list) { return list[static_cast<size_t>(r.pick(static_cast<int>(list.size())))]; };
    auto pickScript = [&](const std::vector<int>& list) { return list[static_cast<size_t>(r.pick(static_cast<int>(list.size())))]; };
    switch (role) {
      case kGun: script = pickScript(cast.gunmen); body = pickBody(cast.handguns); break;
      case kRifle: script = pickScript(cast.riflemen); body = pickBody(cast.longGuns); break;
      case kThrow: script = pickScript(cast.throwers); body = pickBody(r.chance(50) ? cast.bombs : cast.blades); break;
      case kWalk: script = pickScript(cast.walkers); body = pickBody(cast.handguns); break;
      case kInnocent: script = pickScript(cast.innocents); body = pickBody(cast.bystanders); break;
    }
    e.script = behaviourScript(script);
    e.body = body;
    const ScriptInfo info = behaviourScriptInfo(script);
    if (info.needsAim && role != kInnocent) e.aim = aimTime();
    if (role == kInnocent && r.chance(30)) e.aim = 40;
    if (role == kInnocent) e.flags = 0x40;
    const float depth = r.uniform(8.0f, 15.0f);
    float side = r.uniform(-0.8f, 0.8f);
    if (role == kWalk) side = info.weaponHands == 2 ? 0.8f : -0.8f;
    place(e, c, depth, side);
    if (role == kWalk) {
      // Across the road: facing the screen's right from its left side, or the other way.
      const int16_t across = directionOf(c.rx, c.rz);
      e.heading = static_cast<int16_t>(side < 0 ? across : across + 0x8000);
    }
    if (role != kInnocent) {
      const int d = r.pick(100);
      if (d < 8) {
        e.deathStyle = 1;
      } else if (d < 12) {
        e.deathStyle = 2;
      } else if (d < 17) {
        e.deathStyle = 3;
      } else if (d < 21) {
        e.fixedDeath = static_cast<uint8_t>(1 + r.pick(6));
      }
      if (r.chance(6)) e.item = static_cast<uint8_t>(1 + r.pick(6));
    }
    // Waves of one to three people; a short gap inside a wave, a longer one after it.
    e.wave = wave;
    if (++inWave >= waveSize) {
      e.delay = static_cast<uint8_t>(20 + r.pick(26));
      ++wave;
      inWave = 0;
      waveSize = 1 + r.pick(3);
    } else {
      e.delay = static_cast<uint8_t>(r.chance(40) ? 0 : 8 + r.pick(13));
    }
    out.push_back(e);
  }

  Role pickRole(int stageIndex) {
    const int d = r.pick(100);
    if (d < 52) return kGun;
    if (d < 62 + 2 * stageIndex) return kRifle;
    if (d < 72 + 2 * stageIndex) return kThrow;
    if (d < 84) return kWalk;
    return kInnocent;
  }
};

struct StageStore {
  std::vector<std::vector<SpawnEntry>> scenes;  // every scene's entries, end entry included
  std::vector<std::vector<SpawnScene>> areas;   // every area's scene list, end record included
  std::vector<const SpawnScene*> areaList[4];
  SpawnTables tables{};
};

std::vector<int> sceneCounts(int stage, Random& r) {
  int scenes = 0;
  for (int a = 0; a < kSpawnAreas[stage]; ++a) scenes += kSpawnScenes[stage][a];
  std::vector<int> counts(static_cast<size_t>(scenes), kSpawnPeople[stage] / scenes);
  for (int i = 0; i < kSpawnPeople[stage] % scenes; ++i) ++counts[static_cast<size_t>(i)];
  for (size_t i = 0; i + 1 < counts.size(); i += 2) {
    const int d = r.pick(5) - 2;
    if (counts[i] + d >= 2 && counts[i + 1] - d >= 2 && counts[i] + d <= kMostPeopleInAScene &&
        counts[i + 1] - d <= kMostPeopleInAScene) {
      counts[i] += d;
      counts[i + 1] -= d;
    }
  }
  if (stage == 3 && counts.size() == 2) {
    // The attract demo rides its first stretch at once and meets everybody at its end.
    counts[1] += counts[0];
    counts[0] = 0;
  }
  if (stage == 0 && counts.size() >= 3) {
    // The first two scenes as the game's own lists begin: six gunmen in five waves,
    // then nine people in eight waves with a bystander in the sixth.
    counts[2] += counts[0] - 6 + counts[1] - 9;
    counts[0] = 6;
    counts[1] = 9;
  }
  return counts;
}

// The opening scene: six gunmen of bodies 0, 8, 10 and 12 in waves 1 to 5, all aiming
// 80 frames; the second of wave 5 only with two players.
void openingScene(SceneBuilder& b, const Camera& c, const Cast& cast) {
  static constexpr uint8_t kBodies[6] = {0, 8, 10, 12, 0, 8};
  static constexpr uint8_t kWaves[6] = {1, 2, 3, 4, 5, 5};
  static constexpr float kPlaces[6][2] = {{10, -0.3f}, {12, 0.4f}, {9, 0.1f}, {13, -0.6f}, {11, 0.6f}, {12, -0.1f}};
  for (int i = 0; i < 6; ++i) {
    SpawnEntry e{};
    e.kind = 0x01;
    e.wave = kWaves[i];
    e.delay = static_cast<uint8_t>(i == 4 ? 0 : 30);
    e.aim = 80;
    e.body = kBodies[i];
    e.stageObject = kNoObject;
    e.lookMode = 1;
    e.minPlayers = i == 5 ? 2 : 1;
    const int script = cast.gunmen[static_cast<size_t>(i % 2 == 0 ? 0 : 16 % cast.gunmen.size())];
    e.script = behaviourScript(script);
    b.place(e, c, kPlaces[i][0], kPlaces[i][1]);
    b.out.push_back(e);
  }
}

// The second scene: nine people in waves 1 to 8, a bystander of body 65 (aim 40, no
// shadow) in wave 6.
void secondScene(SceneBuilder& b, const Camera& c, const Cast& cast) {
  b.wave = 1;
  b.inWave = 0;
  b.waveSize = 1;
  for (int i = 0; i < 9; ++i) {
    if (i == 6) {
      SpawnEntry e{};
      e.kind = 0;
      e.wave = 6;
      e.delay = 20;
      e.aim = 40;
      e.body = 65;
      e.stageObject = kNoObject;
      e.lookMode = 1;
      e.minPlayers = 1;
      e.flags = 0x40;
      e.script = behaviourScript(cast.innocents[0]);
      b.place(e, c, 9.5f, 0.3f);
      b.out.push_back(e);
      continue;
    }
    b.waveSize = i == 4 ? 2 : 1;
    b.inWave = 0;
    b.wave = static_cast<uint8_t>(i < 6 ? (i < 5 ? i + 1 : 5) : i);
    b.add(i % 3 == 2 ? kRifle : kGun, c);
  }
}

// The second stage's riders: a gunman on the lift that lowers him (he waits, then aims
// and fires on the way down), a gunner on the boat and one on the jeep (they stand on the vehicle,
// which fires for them). Each comes first in the scene of the stop his vehicle waits
// ahead of, in its first wave, linked to his vehicle's slot; his position is his seat
// on it.
void addRider(SceneBuilder& b, const Cast& cast, const RiderSeat& seat) {
  SpawnEntry e{};
  e.kind = 0x01;
  e.wave = 1;
  e.delay = 10;
  e.minPlayers = 1;
  e.stageObject = seat.slot;
  e.floorY = 0;
  std::memcpy(e.position, seat.seat, sizeof e.position);
  e.heading = seat.heading;
  e.fallHeading = seat.heading;
  if (&seat == &kLiftSeat) {
    // He waits his aim time on the way down, then aims and fires.
    e.body = cast.handguns[0];
    e.script = behaviourScript(cast.gunmen[5]);
    e.aim = b.aimTime();
    e.lookMode = 1;
  } else {
    const bool longGun = &seat == &kJeepSeat;
    e.body = longGun ? cast.longGuns[0] : cast.handguns[1 % cast.handguns.size()];
    e.script = behaviourScript(cast.riders[longGun ? 1 : 0]);
  }
  b.out.insert(b.out.begin(), e);
}

StageStore buildStage(int stage, const std::vector<CameraKey>& path, const int16_t* stops, const Cast& cast) {
  StageStore s;
  Random r{0x5EED0000u + static_cast<uint32_t>(stage) * 7919u};
  const std::vector<int> counts = sceneCounts(stage, r);
  int scene = 0;
  s.scenes.reserve(counts.size());
  for (int area = 0; area < kSpawnAreas[stage]; ++area) {
    for (int k = 0; k < kSpawnScenes[stage][area]; ++k, ++scene) {
      int keyframe = 0;
      for (int i = 0; i <= scene && stops; ++i) {
        if (stops[i] < 0) break;
        keyframe = stops[i];
      }
      const Camera c = cameraAt(path, keyframe);
      SceneBuilder b{r, cast, stage, {}};
      if (stage == 0 && scene == 0) {
        openingScene(b, c, cast);
      } else if (stage == 0 && scene == 1) {
        secondScene(b, c, cast);
      } else if (stage == 3) {
        // The attract demo: gunmen at the end of its stretch.
        for (int i = 0; i < counts[static_cast<size_t>(scene)]; ++i) b.add(kGun, c);
      } else {
        for (int i = 0; i < counts[static_cast<size_t>(scene)]; ++i) b.add(b.pickRole(stage), c);
      }
      if (stage == 1) {
        for (const RiderSeat* seat : {&kLiftSeat, &kGunnerBoatSeat, &kJeepSeat}) {
          if (seat->stop == keyframe) addRider(b, cast, *seat);
        }
      }
      if (stage <= 2 && scene + 1 == static_cast<int>(counts.size())) {
        // The boss of the stage comes last, in a wave of his own behind the others, but
        // his entry heads the list: the boss finds himself (and BOSS finds SKAR) at the
        // head of the pending list, and the escorts he calls take the entries after his,
        // whose people are gone by then.
        uint8_t lastWave = 0;
        for (const SpawnEntry& e : b.out) lastWave = std::max(lastWave, e.wave);
        std::vector<SpawnEntry> bosses;
        for (const BossSpawnEntry* e = bossSceneEntries(stage); e && e->kind != 0xFF; ++e) {
          SpawnEntry boss;
          static_assert(sizeof boss == sizeof *e);
          std::memcpy(&boss, e, sizeof boss);
          boss.wave = static_cast<uint8_t>(b.out.empty() ? e->wave : lastWave + 1 + e->wave);
          bosses.push_back(boss);
        }
        b.out.insert(b.out.begin(), bosses.begin(), bosses.end());
      }
      SpawnEntry end{};
      end.kind = 0xFF;
      end.stageObject = kNoObject;
      b.out.push_back(end);
      s.scenes.push_back(std::move(b.out));
    }
  }
  scene = 0;
  s.areas.resize(static_cast<size_t>(kSpawnAreas[stage]));
  for (int area = 0; area < kSpawnAreas[stage]; ++area) {
    for (int k = 0; k < kSpawnScenes[stage][area]; ++k, ++scene) {
      int keyframe = 0;
      for (int i = 0; i <= scene && stops; ++i) {
        if (stops[i] < 0) break;
        keyframe = stops[i];
      }
      s.areas[static_cast<size_t>(area)].push_back(SpawnScene{s.scenes[static_cast<size_t>(scene)].data(), keyframe});
    }
    s.areas[static_cast<size_t>(area)].push_back(SpawnScene{nullptr, 0});
  }
  return s;
}

// --- Scenery hit targets ---------------------------------------------------------------------------------------

struct Candidate {
  HitTargetDef def;
  float rank;
};

void wallTargets(const Model& m, float px, float pz, uint8_t surface, std::vector<Candidate>& out, float ahead) {
  for (const Polygon& p : m.polygons) {
    if (p.normal[1] != 0.0f || (p.control & 0x0C00) == 0x0C00) continue;  // floors, roofs and details
    float lo = 1e9f, hi = -1e9f;
    for (uint16_t c : p.corners) {
      lo = std::min(lo, m.vertices[c].y);
      hi = std::max(hi, m.vertices[c].y);
    }
    const Vertex* bottom[2] = {nullptr, nullptr};
    for (uint16_t c : p.corners) {
      if (m.vertices[c].y != lo) continue;
      if (!bottom[0]) {
        bottom[0] = &m.vertices[c];
      } else if (!bottom[1]) {
        bottom[1] = &m.vertices[c];
      }
    }
    if (!bottom[0] || !bottom[1] || hi - lo < 0.5f) continue;
    const float ax = bottom[0]->x, az = bottom[0]->z, bx = bottom[1]->x, bz = bottom[1]->z;
    const float mx = (ax + bx) / 2 - px, mz = (az + bz) / 2 - pz;
    // Only faces that look toward the street.
    if (p.normal[0] * -mx + p.normal[2] * -mz <= 0) continue;
    const float len = std::hypot(bx - ax, bz - az);
    if (len < 0.5f) continue;
    const int pieces = std::max(1, static_cast<int>(std::ceil(len / 5.0f)));
    for (int k = 0; k < pieces; ++k) {
      const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(pieces);
      HitTargetDef d{};
      d.kind = surface == 3 ? 3 : 4;
      d.surface = surface;
      d.centre[0] = ax + (bx - ax) * t;
      d.centre[1] = lo;
      d.centre[2] = az + (bz - az) * t;
      d.width = len / static_cast<float>(pieces);
      d.height = hi - lo;
      // The rectangle's x axis along the wall: (cos turn, -sin turn) = the wall's direction.
      d.turn = angleOf(std::atan2(-static_cast<double>(bz - az), static_cast<double>(bx - ax)));
      out.push_back({d, std::hypot(d.centre[0] - px, d.centre[2] - pz) - ahead});
    }
  }
}

std::vector<std::vector<HitTargetDef>> stageTargets(int stage) {
  const std::vector<CameraKey> path = stagePath(stage);
  // The city's own pieces: the props' pieces in the lists (the second stage's) are not
  // walls a shot stops at.
  City city = buildCity(path, kCitySeeds[stage], stageListStarts(stage));
  // Nothing of the city stands in the second stage's hall, or is struck through its
  // walls.
  if (stage == 1) encloseSecondStageHall(city, false);
  std::vector<std::vector<HitTargetDef>> lists;
  for (size_t i = 0; i < city.scenery.size(); ++i) {
    const SceneryList& list = city.scenery[i];
    const size_t start = std::min(static_cast<size_t>(list.start), path.size() - 1);
    const size_t last = std::min(static_cast<size_t>(list.keyframe > list.start ? list.keyframe : list.start), path.size() - 1);
    std::vector<Candidate> candidates;
    for (const SceneryModel& sm : list.models) {
      if (sm.flags & 0x01 || sm.number < kCityModelBase) continue;  // the street itself
      const Model& m = city.models[sm.number - kCityModelBase];
      // Each piece is taken as seen from the key of the list's stretch nearest to it, so
      // that a long list keeps the targets of its whole stretch.
      size_t nearest = start;
      float best = 1e30f;
      for (size_t j = start; j <= last; j += 5) {
        const float d = std::hypot(sm.x - path[j].x, sm.z - path[j].z);
        if (d < best) best = d, nearest = j;
      }
      const CameraKey& k = path[nearest];
      const double a = k.yaw * 2 * kPi / 65536.0;
      const float fx = static_cast<float>(std::sin(a)), fz = static_cast<float>(std::cos(a));
      const float dx = sm.x - k.x, dz = sm.z - k.z;
      const float ahead = dx * fx + dz * fz;
      if (ahead < -5.0f) continue;  // behind the stretch
      float top = 0;
      for (const Vertex& v : m.vertices) top = std::max(top, v.y);
      if (m.polygons.size() == 3 && top > 5.0f) {
        // A street lamp: its pole as a sphere.
        float x = 0, z = 0;
        for (const Vertex& v : m.vertices) x += v.x, z += v.z;
        x /= static_cast<float>(m.vertices.size());
        z /= static_cast<float>(m.vertices.size());
        HitTargetDef d{};
        d.kind = 1;
        d.surface = 2;
        d.centre[0] = x;
        d.centre[1] = 1.6f;
        d.centre[2] = z;
        d.radius = 40.0f;
        candidates.push_back({d, std::hypot(x - k.x, z - k.z)});
      } else {
        wallTargets(m, k.x, k.z, top < 2.0f ? 3 : 4, candidates, 0.0f);
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) { return x.rank < y.rank; });
    std::vector<HitTargetDef> defs;
    for (const Candidate& c : candidates) {
      if (defs.size() >= static_cast<size_t>(kMostTargetsInAList)) break;
      defs.push_back(c.def);
    }
    HitTargetDef end{};
    end.kind = 0xFF;
    defs.push_back(end);
    lists.push_back(std::move(defs));
  }
  return lists;
}

struct TargetStore {
  std::vector<std::vector<HitTargetDef>> defs[3];
  std::vector<const HitTargetDef*> lists[3];
  TargetTables tables{};
};

}  // namespace

const SpawnTables* stageSpawnTables(const int16_t* const stopTables[4]) {
  static StageStore stores[4];
  static SpawnTables tables{};
  static bool built = false;
  if (built) return &tables;
  built = true;
  const Cast cast;
  for (int stage = 0; stage < 4; ++stage) {
    const std::vector<CameraKey> path = stagePath(stage < 3 ? stage : 0);
    stores[stage] = buildStage(stage, path, stopTables ? stopTables[stage] : nullptr, cast);
    for (const std::vector<SpawnScene>& area : stores[stage].areas) stores[stage].areaList[0].push_back(area.data());
    stores[stage].areaList[0].push_back(nullptr);
    tables.stages[stage] = stores[stage].areaList[0].data();
  }
  return &tables;
}

const TargetTables* stageTargetTables() {
  static TargetStore store;
  static bool built = false;
  if (built) return &store.tables;
  built = true;
  for (int s = 0; s < 3; ++s) {
    store.defs[s] = stageTargets(s);
    for (const std::vector<HitTargetDef>& d : store.defs[s]) store.lists[s].push_back(d.data());
    store.tables.lists[s] = store.lists[s].data();
    store.tables.counts[s] = static_cast<uint16_t>(store.lists[s].size());
  }
  // The attract demo rides the first stage's street among its scenery.
  store.tables.lists[3] = store.lists[0].data();
  store.tables.counts[3] = store.tables.counts[0];
  return &store.tables;
}

}  // namespace content::lorvantis
