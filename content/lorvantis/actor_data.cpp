/*
 * Holds the fixed data for how actors are built and what they do. Small constexpr functions map a
 * body number to its joint set, weapon class and look; the lists made from them are gathered with
 * the weapon and effect models in kBodyTables, which g_BodyTables points to. Behaviour scripts go
 * another way: buildScripts packs them as bytes into one store on first use, and two lookup
 * functions find them by number. A script's number is its place in the order of the add calls, so
 * that order is part of the data.
 */
#include "content/lorvantis/actor_data.h"

#include <cstring>
#include <initializer_list>

#include "content/lorvantis/actor_models.h"

namespace content::lorvantis {

// --- Joints and spheres ---------------------------------------------------------------------------

const float kJointOffsets[kJointSets][kBodyParts][3] = {
    // The common set.
    {{0, 0, 0}, {0, 0, 0}, {0.4f, 0, 0}, {0.29f, 0, 0.24f}, {0.263f, 0, 0}, {0.212f, 0, 0}, {0.29f, 0, -0.24f},
     {0.263f, 0, 0}, {0.212f, 0, 0}, {0, 0, 0}, {0.18f, 0, 0.09f}, {0.391f, 0, 0}, {0.441f, 0, 0},
     {0.18f, 0, -0.09f}, {0.391f, 0, 0}, {0.441f, 0, 0}},
    // The broad set: wider shoulders, the thighs and shins a little apart.
    {{0, 0, 0}, {0, 0, 0}, {0.4f, 0, 0}, {0.29f, 0, 0.29f}, {0.263f, 0, 0}, {0.212f, 0, 0}, {0.29f, 0, -0.29f},
     {0.263f, 0, 0}, {0.212f, 0, 0}, {0, 0, 0}, {0.18f, 0.001f, 0.09f}, {0.391f, 0, -0.01f}, {0.441f, 0, 0},
     {0.18f, 0.001f, -0.09f}, {0.391f, 0, 0.01f}, {0.441f, 0, 0}},
    // The small set: narrow shoulders and short forearms.
    {{0, 0, 0}, {0, 0, 0}, {0.4f, 0, 0}, {0.23f, 0, 0.18f}, {0.203f, 0, 0}, {0.212f, 0, 0}, {0.23f, 0, -0.18f},
     {0.203f, 0, 0}, {0.212f, 0, 0}, {0, 0, 0}, {0.18f, 0, 0.09f}, {0.391f, 0, 0}, {0.441f, 0, 0},
     {0.18f, 0, -0.09f}, {0.391f, 0, 0}, {0.441f, 0, 0}},
};

// The entries that start with 3, 4, 10 and 11 come again with the same values under 6, 7, 13 and
// 14, the parts whose joints mirror them in kJointOffsets, so a change to one side belongs on the
// other too. No kSphereListEnd closes this list, unlike the weapon lists below; its length is
// kBodySphereCount.
const HitSphereDef kBodySpheres[kBodySphereCount] = {
    {9, {}, 0.1f, 0, 0, 31.2f},      {1, {}, 0.19f, 0, 0, 36.0f},     {2, {}, 0.01f, 0, 0.09f, 23.2f},
    {3, {}, 0.15f, 0, 0, 16.0f},     {3, {}, 0.02f, 0, 0, 16.8f},     {4, {}, 0.02f, 0, 0, 16.8f},
    {4, {}, 0.18f, 0, 0, 17.6f},     {6, {}, 0.15f, 0, 0, 16.0f},     {6, {}, 0.02f, 0, 0, 16.8f},
    {7, {}, 0.02f, 0, 0, 16.8f},     {7, {}, 0.18f, 0, 0, 17.6f},     {10, {}, 0.1f, 0, 0, 22.4f},
    {10, {}, 0.29f, 0, 0, 21.6f},    {11, {}, 0.06f, -0.01f, 0, 19.2f}, {11, {}, 0.23f, -0.02f, 0, 20.8f},
    {11, {}, 0.4f, -0.02f, 0, 20.8f}, {13, {}, 0.1f, 0, 0, 22.4f},    {13, {}, 0.29f, 0, 0, 21.6f},
    {14, {}, 0.06f, -0.01f, 0, 19.2f}, {14, {}, 0.23f, -0.02f, 0, 20.8f}, {14, {}, 0.4f, -0.02f, 0, 20.8f},
};

namespace {

// --- Bodies ------------------------------------------------------------------------------------------

constexpr uint8_t weaponClassOf(int body) {
  // The result is the row of kWeapons: 0 nothing, 1 handgun, 2 long gun, 3 bomb, 4 blade. No body
  // is in two lists, so the order of the loops does not matter. A body in none of them, such as 2
  // or 82, gets the handgun.
  for (int b : {51, 52, 53, 54, 55, 56, 58, 59, 60, 61, 62, 63, 64, 65, 66, 80, 81}) {
    if (b == body) return 0;
  }
  for (int b : {1, 3, 6, 9, 11, 13, 15, 17, 28, 32, 36, 38, 42, 46, 68, 70, 72}) {
    if (b == body) return 2;
  }
  for (int b : {4, 19, 22, 25, 29, 33, 40, 44, 48}) {
    if (b == body) return 3;
  }
  for (int b : {7, 20, 23, 26, 30, 34, 39, 43, 47}) {
    if (b == body) return 4;
  }
  return 1;
}

// The result is the first index of kJointOffsets: 0 common, 1 broad, 2 small.
constexpr uint8_t jointSetOf(int body) {
  if ((body >= 18 && body <= 26) || (body >= 49 && body <= 52)) return 1;
  if (body == 58 || body == 59) return 2;
  return 0;
}

constexpr uint8_t lookOf(int body) {
  // The bosses' bodies (boss_data.h) wear the bosses' looks.
  if (body == 80) return kLookFinalBoss;
  // The order of these tests matters. Body 81 has weapon class 0 and would become a bystander if
  // the bosses were not tested first. Likewise 51 and 52 are unarmed but heavy, and 58 and 59
  // unarmed but small, because the joint set is asked before the weapon class.
  if (body == 81) return kLookSkar;
  if (body == 82) return kLookGorm;
  if (body == 83) return kLookVark;
  if (jointSetOf(body) == 1) return kLookHeavy;
  if (jointSetOf(body) == 2) return kLookSmall;
  if (weaponClassOf(body) == 0) return kLookBystander;
  // Spreads the remaining bodies over looks 0 to 2 by number: body 10 gets look 1, body 12 look 0.
  // Those three looks therefore have to keep the first places.
  return static_cast<uint8_t>(body % 3);  // thug, gang, suit
}

// The constructor lets the compiler fill the array, so the table is ready before any code runs and
// cannot get out of step with the three functions above.
struct BodyList {
  BodyDef def[kBodies];
  constexpr BodyList() : def{} {
    for (int b = 0; b < kBodies; ++b) def[b] = BodyDef{jointSetOf(b), weaponClassOf(b), lookOf(b)};
  }
};
constexpr BodyList kBodyList;

// A thrown handgun or long gun is one sphere along its barrel; a bomb one round one;
// a blade one along the blade.
const HitSphereDef kGunSpheres[] = {{0, {}, 0.1f, 0.05f, 0, 30.0f}, {kSphereListEnd, {}, 0, 0, 0, 0}};
// Two spheres here, at 0.2 and 0.5, so a reader has to go on until kSphereListEnd and not assume
// one entry.
const HitSphereDef kRifleSpheres[] = {{0, {}, 0.2f, 0.05f, 0, 36.0f}, {0, {}, 0.5f, 0.08f, 0, 30.0f},
                                      {kSphereListEnd, {}, 0, 0, 0, 0}};
const HitSphereDef kBombSpheres[] = {{0, {}, 0.05f, 0, 0, 34.0f}, {kSphereListEnd, {}, 0, 0, 0, 0}};
const HitSphereDef kBladeSpheres[] = {{0, {}, 0.2f, 0, 0, 32.0f}, {kSphereListEnd, {}, 0, 0, 0, 0}};

// Rows are in the order of the numbers weaponClassOf returns; moving a row arms every body of that
// class differently. Row 0 has null sphere lists, so the class or the pointer has to be checked
// before a list is walked.
const WeaponSet kWeapons[kWeaponClasses] = {
    {{kNoModel, kNoModel}, {kNoModel, kNoModel}, {nullptr, nullptr}},
    {{kModelHandgun, kModelHandgun}, {kModelHandgun, kModelHandgun}, {kGunSpheres, kGunSpheres}},
    {{kModelLongGun, kModelLongGun}, {kModelLongGun, kModelLongGun}, {kRifleSpheres, kRifleSpheres}},
    {{kModelBomb, kModelBomb}, {kModelBomb, kModelBomb}, {kBombSpheres, kBombSpheres}},
    {{kModelBlade, kModelBlade}, {kModelBlade, kModelBlade}, {kBladeSpheres, kBladeSpheres}},
};

// Derives the model numbers of a look from its first one, so the models of a look must be numbered
// without gaps. With a first model of 100, part 1 is 100, part 15 is 114, the far body starts at
// 115 and the limbs at 125.
struct LookList {
  LookModels look[kLooks];
  constexpr LookList() : look{} {
    for (int l = 0; l < kLooks; ++l) {
      const uint16_t base = kLookFirstModel[l];
      // Models of a look in this order: parts 1-15, the far body, the limbs.
      look[l].normal[0] = kNoModel;
      for (int p = 1; p < kBodyParts; ++p) look[l].normal[p] = static_cast<uint16_t>(base + p - 1);
      // The far body has the ten numbers from 15 to 24; a larger kLowDetailParts would run into
      // the limbs.
      for (int k = 0; k < kLowDetailParts; ++k) look[l].lowDetail[k] = static_cast<uint16_t>(base + 15 + k);
      for (int k = 0; k < kLimbModels; ++k) look[l].limbs[k] = static_cast<uint16_t>(base + 25 + k);
    }
  }
};
constexpr LookList kLookList;

}  // namespace

const BodyTables kBodyTables = {
    kBodyList.def,
    kLookList.look,
    kLooks,
    kWeapons,
    {kModelShadowFirst, kModelShadowFirst + 1, kModelShadowFirst + 2, kModelShadowFirst + 3, kModelShadowFirst + 4,
     kModelShadowFirst + 5, kModelShadowFirst + 6, kModelShadowFirst + 7, kModelShadowFirst + 8, kModelShadowFirst + 9},
    {kModelFlashFirst, kModelFlashFirst + 1, kModelFlashFirst + 2, kModelFlashFirst + 3},
    {kModelBulletMark1, kModelBulletMark2},
    {kModelImpactFirst, kModelImpactFirst + 1, kModelImpactFirst + 2, kModelImpactFirst + 3, kModelImpactFirst + 4,
     kModelImpactFirst + 5, kModelImpactFirst + 6, kModelImpactFirst + 7},
    {kModelSlashFirst, kModelSlashFirst + 1, kModelSlashFirst + 2, kModelSlashFirst + 3},
};
// Only the tables are const; the pointer itself can be set to other tables.
const BodyTables* g_BodyTables = &kBodyTables;

// --- Behaviour scripts ------------------------------------------------------------------------------

namespace {

// Motions of the common motion file (see motions.h for what each one shows).
enum : int16_t {
  // The values are numbers in the motion file, so changing one here makes the scripts play another
  // motion.
  kMStand = 7, kMCrouch = 8, kMStepOut = 9, kMStandUp = 12, kMDuck = 13, kMPopThrow = 14, kMThrow = 15, kMRun = 16,
  kMAim = 17, kMLeanIn = 18, kMSideStep = 19, kMPace = 20, kMJump = 21, kMPanic = 27, kMWalk = 74, kMStroll = 78,
  kMAimLow = 87, kMFireLow = 65, kMFireLong = 66, kMFire = 67, kMAimLong = 69, kMAimLowUp = 70, kMPatrol = 89,
  kMWave = 90, kMKneel = 93, kMDuckDown = 95, kMDuckUp = 96, kMCower = 97, kMFlee = 101,
};

// Headings count 0x10000 to a full turn, so 0x2000 is 45 degrees and 0x6000 is 135.
constexpr int16_t kQuarter = 0x4000;

struct Script {
  ScriptInfo info;
  uint8_t reactionTable;
  std::initializer_list<ScriptStep> steps;
};

// Without the last two arguments a step is not mirrored and has heading 0.
constexpr ScriptStep st(uint8_t state, int16_t motion, uint8_t mirrored = 0, int16_t heading = 0) {
  return ScriptStep{state, 0, motion, mirrored, 0, heading};
}

// The bytes of all scripts, each its header and steps; built once.
constexpr int kScriptBytes = 8192;
// `offset` gives where each script's header starts in `bytes`; 16 bits are enough for
// kScriptBytes. `info` is kept beside it so that a lookup need not parse the bytes.
struct ScriptStore {
  uint8_t bytes[kScriptBytes];
  uint16_t offset[kBehaviourScripts];
  ScriptInfo info[kBehaviourScripts];
};

// Appends the scripts one after another. Inserting one in the middle shifts the number of each
// later script, so new ones belong at the end. All of them together must fit into kScriptBytes.
ScriptStore buildScripts() {
  ScriptStore s{};
  int n = 0;
  size_t at = 0;
  auto add = [&](const ScriptInfo& info, uint8_t reaction, std::initializer_list<ScriptStep> steps) {
    // Scripts beyond kBehaviourScripts are dropped without a message, so that constant has to grow
    // with the list.
    if (n >= kBehaviourScripts) return;
    s.offset[n] = static_cast<uint16_t>(at);
    s.info[n] = info;
    const ScriptHeader h{reaction, 0, info.weaponHands, 0};
    // Copied with memcpy because a script may start at any byte offset, whatever the alignment of
    // the structs.
    std::memcpy(s.bytes + at, &h, sizeof h);
    at += sizeof h;
    for (const ScriptStep& step : steps) {
      std::memcpy(s.bytes + at, &step, sizeof step);
      at += sizeof step;
    }
    // No step count is stored; this mark is how a reader finds the end of the steps.
    std::memcpy(s.bytes + at, &kScriptEnd, sizeof kScriptEnd);
    at += sizeof kScriptEnd;
    ++n;
  };
  // Gunmen with a handgun: hand A, or hand B with every step mirrored; reaction table
  // 0 stands and fires, table 1 aims from a crouch; each with one of eight ways in.
  for (uint8_t hand : {1, 2}) {
    // Hand 2 is hand B, and m mirrors its motions. The two loops give 32 scripts, eight for each
    // hand and table: hand 2 with table 1 starts at 24, so its side step is number 26.
    const uint8_t m = hand == 2 ? 1 : 0;
    for (uint8_t table : {0, 1}) {
      const int16_t aim = table == 0 ? kMAim : kMAimLow, fire = table == 0 ? kMFire : kMFireLow;
      const ScriptInfo info{kRoleGunman, hand, 1};
      add(info, table, {st(1, aim, m), st(2, fire, m)});
      add(info, table, {st(7, kMStepOut, m), st(1, aim, m), st(2, fire, m)});
      add(info, table, {st(7, kMSideStep, m), st(1, aim, m), st(2, fire, m)});
      add(info, table, {st(18, kMWalk, m), st(1, aim, m), st(2, fire, m)});
      add(info, table, {st(7, kMDuckDown, m), st(19, kMDuckUp, m), st(1, aim, m), st(2, fire, m)});
      add(info, table, {st(10, kMStand, m), st(1, aim, m), st(2, fire, m)});
      // The two headings are opposite, an eighth of a turn each, and hand B swaps their signs, so
      // its path is the mirror image of hand A's.
      add(info, table,
          {st(18, kMPatrol, m, static_cast<int16_t>(m ? -0x2000 : 0x2000)), st(7, kMStand, m, static_cast<int16_t>(m ? 0x2000 : -0x2000)),
           st(1, aim, m), st(2, fire, m)});
      add(ScriptInfo{kRoleGunman, hand, 1}, table, {st(18, kMLeanIn, m), st(1, aim, m), st(2, fire, m)});
    }
  }
  // Gunmen that aim while the camera turns to them and fire once it tracks them.
  for (uint8_t hand : {1, 2}) {
    const uint8_t m = hand == 2 ? 1 : 0;
    // These two differ only in the first state, 11 or 12, which takes the place of state 1 in the
    // scripts above.
    add(ScriptInfo{kRoleGunman, hand, 1}, 0, {st(11, kMAim, m), st(2, kMFire, m)});
    add(ScriptInfo{kRoleGunman, hand, 1}, 0, {st(12, kMAim, m), st(2, kMFire, m)});
  }
  // Long guns.
  for (uint8_t hand : {1, 2}) {
    const uint8_t m = hand == 2 ? 1 : 0;
    const ScriptInfo info{kRoleRifleman, hand, 1};
    add(info, 0, {st(1, kMAimLong, m), st(2, kMFireLong, m)});
    add(info, 0, {st(7, kMStepOut, m), st(1, kMAimLong, m), st(2, kMFireLong, m)});
    add(info, 1, {st(18, kMWalk, m), st(1, kMAimLong, m), st(2, kMFireLong, m)});
    // The crouched way in has its own aiming motion but fires with the same motion as the others.
    add(info, 1, {st(7, kMDuckDown, m), st(19, kMDuckUp, m), st(1, kMAimLowUp, m), st(2, kMFireLong, m)});
  }
  // Throwers: pop up, throw, duck away and come back; or a swing at the players.
  for (uint8_t hand : {1, 2}) {
    const uint8_t m = hand == 2 ? 1 : 0;
    const ScriptInfo info{kRoleThrower, hand, 0};
    add(info, 0, {st(13, kMPopThrow, m)});
    add(info, 1, {st(7, kMStepOut, m), st(13, kMPopThrow, m)});
    // The last two throwers finish with state 20 and motion 0, the closing step that the walkers
    // and bystanders below share; the first two end on the throw itself.
    add(info, 0, {st(19, kMRun, m), st(14, kMThrow, m), st(20, 0, m)});
    add(info, 1, {st(14, kMThrow, m), st(20, 0, m)});
  }
  // Enemies that walk or run by without aiming and leave unless they are shot.
  for (uint8_t hand : {1, 2}) {
    const uint8_t m = hand == 2 ? 1 : 0;
    const ScriptInfo info{kRoleWalker, hand, 0};
    add(info, 0,
        {st(18, kMPatrol, m), st(18, kMPatrol, m), st(18, kMPatrol, m), st(18, kMPatrol, m), st(18, kMPatrol, m),
         st(18, kMPatrol, m), st(18, kMPatrol, m), st(20, 0, m)});
    // The same step is listed several times to make the way longer: seven patrols above, five
    // walks here, three runs below.
    add(info, 0, {st(18, kMWalk, m), st(18, kMWalk, m), st(18, kMWalk, m), st(18, kMWalk, m), st(18, kMWalk, m), st(20, 0, m)});
    add(info, 1, {st(19, kMRun, m), st(19, kMRun, m), st(19, kMRun, m), st(20, 0, m)});
    // Here the quarter turns keep their signs for both hands; only the motions are mirrored.
    add(info, 1,
        {st(18, kMPatrol, m, kQuarter), st(18, kMPatrol, m), st(18, kMPatrol, m), st(18, kMPatrol, m, -kQuarter),
         st(18, kMPatrol, m), st(20, 0, m)});
  }
  // Bystanders and hostages: they look about, walk or flee, and leave.
  const ScriptInfo walker{kRoleInnocent, 0, 1};
  // Most bystander scripts come in pairs, one mirrored and one not, with opposite headings. Keep
  // both halves alike when changing one.
  add(walker, 0, {st(12, kMPanic, 1), st(18, kMStroll, 1), st(18, kMWalk, 1, kQuarter), st(18, kMWalk, 1), st(20, 0, 1)});
  add(walker, 0, {st(12, kMPanic, 0), st(18, kMStroll, 0), st(18, kMWalk, 0, -kQuarter), st(18, kMWalk, 0), st(20, 0, 0)});
  add(walker, 0, {st(12, kMWave, 0), st(19, kMFlee, 0, kQuarter), st(19, kMFlee, 0), st(19, kMFlee, 0), st(20, 0, 0)});
  add(walker, 0, {st(12, kMWave, 1), st(19, kMFlee, 1, -kQuarter), st(19, kMFlee, 1), st(19, kMFlee, 1), st(20, 0, 1)});
  add(walker, 0, {st(12, kMCower, 0), st(18, kMStandUp, 0), st(19, kMFlee, 0, 0x6000), st(19, kMFlee, 0), st(20, 0, 0)});
  add(walker, 0, {st(12, kMKneel, 0), st(18, kMKneel, 0), st(18, kMStandUp, 0), st(19, kMFlee, 0, -0x6000), st(19, kMFlee, 0),
                  st(20, 0, 0)});
  add(walker, 0, {st(12, kMKneel, 1), st(18, kMKneel, 1), st(18, kMStandUp, 1), st(19, kMFlee, 1, 0x6000), st(19, kMFlee, 1),
                  st(20, 0, 1)});
  add(walker, 0, {st(12, kMPanic, 0), st(19, kMFlee, 0, kQuarter), st(19, kMFlee, 0), st(20, 0, 0)});
  add(walker, 0, {st(12, kMPanic, 1), st(19, kMFlee, 1, -kQuarter), st(19, kMFlee, 1), st(20, 0, 1)});
  // 0x8000 does not fit a positive int16_t and becomes -0x8000, which is the same half turn.
  add(walker, 0, {st(12, kMCower, 1), st(18, kMStroll, 1, 0x8000), st(18, kMStroll, 1), st(20, 0, 1)});
  // Riders of the vehicles that carry people: they stand on the vehicle (state 6), which
  // carries them and fires for them, holding a handgun or a long gun raised.
  add(ScriptInfo{kRoleRider, 1, 0}, 0, {st(6, kMAim, 0)});
  add(ScriptInfo{kRoleRider, 1, 0}, 1, {st(6, kMAimLong, 0)});
  return s;
}

// Built at the first call and kept until the program ends, so pointers into the bytes stay valid.
// The language makes sure that two threads calling at once still build it only once.
const ScriptStore& scripts() {
  static const ScriptStore store = buildScripts();
  return store;
}

}  // namespace

// The pointer leads to a ScriptHeader, followed by the steps up to kScriptEnd. A number out of
// range gives null, which the caller has to check.
const uint8_t* behaviourScript(int number) {
  if (number < 0 || number >= kBehaviourScripts) return nullptr;
  return scripts().bytes + scripts().offset[number];
}

ScriptInfo behaviourScriptInfo(int number) {
  // Out of range still gives a usable value: a gunman with hand 0, which no gunman script above
  // has, so the hand tells it from a real one.
  if (number < 0 || number >= kBehaviourScripts) return ScriptInfo{kRoleGunman, 0, 0};
  return scripts().info[number];
}

}  // namespace content::lorvantis
