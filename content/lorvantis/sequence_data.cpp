#include "content/lorvantis/sequence_data.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/shapes.h"
#include "content/lorvantis/stage_textures.h"

namespace content::lorvantis {

namespace {

using shapes::rgb;
using shapes::V;

constexpr double kPi = 3.14159265358979323846;

// --- Scene tables -----------------------------------------------------------------------------------

constexpr SequenceKey kOpeningKeys[kOpeningScenes] = {
    {3.973f, 1.4f, -31.792f, 0, 0},          {-3.943f, 1.4f, -32.108f, -1040, 8554},
    {38.263f, 3.199f, -16.23f, 3030, 20024}, {7.6f, 1.7f, -30.869f, 1040, -32768},
    {-15.186f, 1.5f, -100.725f, 342, -3567}, {7.041f, 1.5f, -92.65f, 1039, -14560},
    {0.678f, 0.3f, -88.79f, 0, -32768},      {-3.491f, 0.8f, -46.523f, -1040, 32225},
    {4.939f, 1.7f, -35.472f, 1039, 177},     {2.37f, 1.1f, -88.296f, -1039, -27489},
};
constexpr int16_t kOpeningEnds[kOpeningScenes] = {120, 255, 390, 455, 495, 570, 950, 1250, 1305, 1395};

constexpr SequenceKey kEndingKeys[kEndingScenes] = {
    {-19.728f, 1.8f, -17.576f, 1039, 950},  {-22.29f, 1.42f, 19.251f, 1040, 25670},
    {-18.281f, 1.7f, 13.529f, 1040, 28039}, {-18.012f, 1.6f, 12.614f, 1039, 28398},
    {-16.849f, 1.6f, 4.426f, 1039, 720},    {-43.028f, 3.8f, -71.89f, 2063, 5056},
    {0.0f, 0.0f, 0.0f, 0, -32768},
};
constexpr int16_t kEndingEnds[kEndingScenes] = {530, 870, 1000, 1120, 1500, 1650, 1749};

// --- People ----------------------------------------------------------------------------------------
// Bodies by look: officers in suits, a gang member, a thug, a heavy, a bystander.
constexpr uint8_t kOfficer = 2, kOfficer2 = 5, kGang = 10, kThug = 12, kHeavy = 18, kBystander = 53;

// Motions of the common file and of the attract's set file (MOTADV.BIN, still loaded
// while the opening plays; loaded again for the ending).
constexpr int16_t kStand = 7, kLookRound = 77, kWalk = 74, kSlowWalk = 75, kStroll = 78, kWave = 90, kRaise = 17,
                  kFireHandgun = 67, kFireTwoHanded = 68, kLookAbout = 20, kPatrol = 89, kLongLook = 115;
constexpr int16_t kCrossRight = 1, kCrossLeft = 2, kTalk = 3, kPoint = 4, kSalute = 5, kShrug = 6, kWatch = 10,
                  kHandsOnHips = 11, kBeckon = 31, kLookBehind = 32, kDraw = 33, kRadio = 34, kWalkUp = 72,
                  kFireTwice = 73, kNod = 94, kTurnRound = 102, kStepBack = 103, kArmsFolded = 104, kWaveBye = 105,
                  kCrouchLook = 106, kAmbleRight = 111, kAmbleLeft = 112, kStretch = 113, kCloseSalute = 116;

// A motion list: the script header (weapon hands in byte 2), then motion numbers
// ended by -1. Stored as 16-bit words, so byte 2 is the low byte of word 1.
struct MotionList {
  std::vector<int16_t> words;
};

int16_t angleOf(double radians) {
  const double turns = radians / (2 * kPi);
  return static_cast<int16_t>(static_cast<int32_t>(std::lround(turns * 65536.0)) & 0xFFFF);
}

// A person at distance `ahead` in front of a scene's camera and `side` to its right,
// facing the camera.
struct Person {
  float ahead, side;
  uint8_t body;
  int hands;
  std::vector<int16_t> motions;
};

struct Built {
  std::vector<std::vector<int16_t>> scripts;      // kept alive for the entries' pointers
  std::vector<std::vector<SpawnEntry>> lists;
  std::vector<const SpawnEntry*> opening;         // kOpeningScenes
  std::vector<const SpawnEntry*> ending[kEndingStages];
  SequenceData data;
};

SpawnEntry personEntry(const SequenceKey& k, const Person& p, const uint8_t* script) {
  const double yaw = static_cast<int16_t>(k.yaw) * 2 * kPi / 65536.0;
  const float fx = static_cast<float>(std::sin(yaw)), fz = static_cast<float>(std::cos(yaw));
  SpawnEntry e{};
  e.kind = 0;
  e.wave = 1;
  e.body = p.body;
  e.stageObject = 255;
  e.position[0] = k.x + fx * p.ahead + fz * p.side;
  e.position[1] = 0.0f;
  e.position[2] = k.z + fz * p.ahead - fx * p.side;
  // The body faces the camera: its heading points from the camera to it.
  e.heading = angleOf(std::atan2(static_cast<double>(e.position[0] - k.x), static_cast<double>(e.position[2] - k.z)));
  e.script = script;
  return e;
}

SpawnEntry endOfList() {
  SpawnEntry e{};
  e.kind = 0xFF;
  return e;
}

std::vector<int16_t> motions(std::initializer_list<int16_t> m) { return std::vector<int16_t>(m); }

// The people of each opening scene. Scene 0: a passer-by crosses; 3: three men cross
// the street; 6: the two officers by the board talk it over; 7: six people in the
// street (the scene freezes all but the passer-by, who crosses, looks behind him and
// goes back); 8: the officer's close-up; 9: the officers draw and fire.
std::vector<std::vector<Person>> openingPeople() {
  std::vector<std::vector<Person>> s(kOpeningScenes);
  s[0] = {{9.0f, -2.5f, kBystander, 0, motions({kCrossRight, kLookRound, -1})}};
  s[3] = {{7.0f, -1.5f, kThug, 1, motions({kCrossRight, kLookAbout, -1})},
          {7.6f, 0.0f, kGang, 1, motions({kAmbleRight, kStand, -1})},
          {8.4f, 1.4f, kHeavy, 1, motions({kWalk, kSlowWalk, kLookRound, -1})}};
  s[6] = {{7.5f, -0.8f, kOfficer, 1, motions({kTalk, kNod, kPoint, kLookBehind, kTalk, kStand, -1})},
          {7.8f, 0.9f, kOfficer2, 1, motions({kHandsOnHips, kNod, kTalk, kShrug, kArmsFolded, -1})}};
  s[7] = {{6.0f, -1.2f, kOfficer, 1, motions({kPatrol, kLookRound, -1})},
          {6.4f, 0.9f, kOfficer2, 1, motions({kPatrol, kStand, -1})},
          {9.0f, -3.0f, kBystander, 0, motions({kCrossRight, kLookBehind, kCrossLeft, kLookAbout, -1})},
          {11.0f, 2.8f, kBystander, 0, motions({-1})},
          {12.0f, -0.5f, kThug, 1, motions({kLookAbout, kStand, -1})},
          {13.0f, 1.8f, kGang, 1, motions({kRaise, kStand, -1})}};
  s[8] = {{2.2f, 0.0f, kOfficer, 1, motions({kNod, kLookAbout, kTalk, -1})}};
  s[9] = {{5.0f, -0.8f, kOfficer, 1, motions({kStand, kRaise, kFireTwice, -1})},
          {5.3f, 0.9f, kOfficer2, 3, motions({kStand, kFireTwoHanded, -1})}};
  return s;
}

// The people of each ending scene (the same in every stage's table but the last
// scene's, where the officers look round before they fire at the sky): the street
// after the case, officers and passers-by talking, waving, walking off; the officer
// who salutes as the camera closes on him; the patrol car leaving.
std::vector<std::vector<Person>> endingPeople(int stage) {
  std::vector<std::vector<Person>> s(kEndingScenes);
  s[0] = {{9.0f, -1.0f, kOfficer, 1, motions({kStand, kWaveBye, kTalk, kNod, kStand, -1})},
          {9.5f, 1.0f, kOfficer2, 1, motions({kHandsOnHips, kBeckon, kArmsFolded, kTalk, -1})},
          {14.0f, -3.0f, kBystander, 0, motions({kAmbleRight, kLookBehind, kAmbleLeft, kStand, -1})},
          {15.0f, 3.0f, kBystander, 0, motions({kWaveBye, kShrug, kWatch, kStand, -1})},
          {18.0f, -1.5f, kGang, 1, motions({kArmsFolded, kLookAbout, kArmsFolded, -1})},
          {20.0f, 2.0f, kThug, 1, motions({kLookAbout, kStretch, kHandsOnHips, -1})},
          {22.0f, -2.5f, kOfficer, 1, motions({kCrossLeft, kRadio, kStand, -1})},
          {23.0f, 1.0f, kOfficer2, 1, motions({kRadio, kNod, kStand, -1})}};
  s[1] = {{5.0f, -0.8f, kOfficer, 1, motions({kTalk, kLookRound, kNod, -1})},
          {5.4f, 0.8f, kOfficer2, 1, motions({kHandsOnHips, kBeckon, kTalk, -1})},
          {8.0f, -2.5f, kBystander, 0, motions({kArmsFolded, kWatch, -1})},
          {8.5f, 2.2f, kBystander, 0, motions({kStand, kLookRound, kCloseSalute, kStand, -1})},
          {9.0f, 0.0f, kHeavy, 0, motions({kStand, kWatch, kStepBack, kShrug, -1})}};
  s[2] = {{4.0f, -0.5f, kOfficer, 1, motions({kLongLook, kNod, -1})},
          {4.4f, 0.7f, kOfficer2, 1, motions({kSalute, kNod, -1})}};
  s[3] = {{3.2f, -0.4f, kOfficer, 1, motions({kTalk, kPoint, kNod, -1})},
          {3.5f, 0.6f, kOfficer2, 1, motions({kNod, kWaveBye, kStand, -1})}};
  s[4] = {{6.0f, -1.0f, kOfficer, 1, motions({kCrossLeft, kWaveBye, kStand, -1})},
          {6.5f, 1.2f, kOfficer2, 1, motions({kStand, kWaveBye, kTurnRound, -1})},
          {9.0f, -2.0f, kBystander, 0, motions({kHandsOnHips, kWaveBye, -1})},
          {9.5f, 2.0f, kBystander, 0, motions({kWave, kCrouchLook, kStand, -1})}};
  s[6] = {{11.0f, -1.0f, kOfficer, 1, motions({kStand, stage == 2 ? kLookRound : kStand, kFireTwoHanded, -1})},
          {11.4f, 1.0f, kOfficer2, 1, motions({kStand, kFireHandgun, -1})}};
  return s;
}

std::vector<int16_t> scriptOf(const Person& p) {
  std::vector<int16_t> w = {0, static_cast<int16_t>(p.hands)};
  w.insert(w.end(), p.motions.begin(), p.motions.end());
  return w;
}

const StaffPage kStaff[kStaffPages] = {
    {250, 340, 20 * 64 + 4, {"LORVANTIS", "A PATROL DIVISION STORY", nullptr, nullptr}},
    {340, 490, 18 * 64 + 4, {"DIRECTED BY", "ORLA VENNING", nullptr, nullptr}},
    {540, 690, 20 * 64 + 4, {"GAME DESIGN", "TEO MARCHBANK", "IDA SOLVEIG", nullptr}},
    {710, 860, 20 * 64 + 4, {"PROGRAMMING", "BRAM OKKELEN", "NIA FERRETTI", nullptr}},
    {890, 1080, 19 * 64 + 4, {"CHARACTERS AND MOTION", "HALLE DRUMMOND", "RUI TASAKA", nullptr}},
    {1130, 1280, 18 * 64 + 4, {"STREETS AND PROPS", "CORIN ABELARD", "MEI LANGSTROM", "PIET VOSKUIL"}},
    {1310, 1460, 20 * 64 + 4, {"SOUND AND MUSIC", "SABLE OYELARAN", nullptr, nullptr}},
    {1510, 1650, 19 * 64 + 4, {"TESTING", "THE NIGHT SHIFT", nullptr, nullptr}},
    {1670, -1, 16 * 64 + 16, {"THE END", nullptr, nullptr, nullptr}},
};

Built build() {
  Built b;
  const auto opening = openingPeople();
  // Reserve everything first so that no pointer into the vectors moves.
  size_t scripts = 0;
  for (const auto& s : opening) scripts += s.size();
  std::vector<std::vector<Person>> ending[kEndingStages];
  for (int st = 0; st < kEndingStages; ++st) {
    ending[st] = endingPeople(st);
    for (const auto& s : ending[st]) scripts += s.size();
  }
  b.scripts.reserve(scripts);
  b.lists.reserve(kOpeningScenes + kEndingStages * kEndingScenes);
  auto addList = [&](const SequenceKey& key, const std::vector<Person>& people) {
    std::vector<SpawnEntry> list;
    for (const Person& p : people) {
      b.scripts.push_back(scriptOf(p));
      list.push_back(personEntry(key, p, reinterpret_cast<const uint8_t*>(b.scripts.back().data())));
    }
    list.push_back(endOfList());
    b.lists.push_back(std::move(list));
    return b.lists.back().data();
  };
  for (int sc = 0; sc < kOpeningScenes; ++sc) b.opening.push_back(addList(kOpeningKeys[sc], opening[sc]));
  for (int st = 0; st < kEndingStages; ++st) {
    for (int sc = 0; sc < kEndingScenes; ++sc) b.ending[st].push_back(addList(kEndingKeys[sc], ending[st][sc]));
  }
  SequenceData& d = b.data;
  d.keys[0] = kOpeningKeys;
  d.keys[1] = kEndingKeys;
  d.endFrames[0] = kOpeningEnds;
  d.endFrames[1] = kEndingEnds;
  d.lastScene[0] = kOpeningScenes - 1;
  d.lastScene[1] = kEndingScenes - 1;
  const uint32_t beacons[2][4] = {{390, 391, 390, 392}, {409, 410, 409, 411}};
  std::memcpy(d.beaconModels, beacons, sizeof beacons);
  d.beaconHeight[0] = 1.39f;
  d.beaconHeight[1] = 1.3f;
  d.openingActors = b.opening.data();
  for (int st = 0; st < kEndingStages; ++st) d.endingActors[st] = b.ending[st].data();
  d.staffPages = kStaff;
  return b;
}

// --- Models ----------------------------------------------------------------------------------------

const uint16_t kTyre = rgb(3, 3, 3), kHub = rgb(18, 18, 19), kChrome = rgb(22, 22, 24);
const uint16_t kGlass = rgb(6, 9, 14), kWhite = rgb(28, 28, 28), kPoliceBlue = rgb(3, 5, 16);
const uint16_t kRedLight = rgb(31, 4, 3), kBlueLight = rgb(4, 8, 31), kDimRed = rgb(12, 3, 3), kDimBlue = rgb(3, 4, 12);
const uint16_t kSkin = rgb(26, 19, 14), kHair = rgb(5, 3, 2), kCap = rgb(3, 4, 12);


// A wheel with its axle along X (the truck's), centred at x.
void wheelX(Model& m, float x, float r) {
  shapes::prismX(m, {0, 0, 0}, r, x - 0.16f, x + 0.16f, 8, kTyre);
  shapes::box(m, {x - 0.17f, -r * 0.4f, -r * 0.4f}, {x + 0.17f, r * 0.4f, r * 0.4f}, kHub, shapes::kOnPrevious);
}
// A pair of truck wheels at x offsets a and b.
Model axle(float a, float b) {
  Model m;
  wheelX(m, a, 0.49f);
  wheelX(m, b, 0.49f);
  return m;
}
// A car wheel with its axle along Z; `side` +1 puts the hub cap outside at +z.
Model carWheel(float side) {
  Model m;
  shapes::prismZ(m, {0, 0, 0}, 0.3f, -0.11f, 0.11f, 8, kTyre);
  const float z = side * 0.12f;
  shapes::box(m, {-0.12f, -0.12f, z - 0.01f}, {0.12f, 0.12f, z + 0.01f}, kHub);
  return m;
}

// The cash truck: cab at the front (+z), the box behind; its base at the ground.
Model truckBody(uint16_t cab, uint16_t boxColour, float dy, float dz) {
  Model m;
  shapes::box(m, {-1.15f, 0.45f + dy, -15.2f + dz}, {1.15f, 1.0f + dy, 2.6f + dz}, rgb(5, 5, 6));  // chassis
  shapes::box(m, {-1.2f, 1.0f + dy, 0.2f + dz}, {1.2f, 3.1f + dy, 2.9f + dz}, cab);
  shapes::box(m, {-1.05f, 2.1f + dy, 2.9f + dz}, {1.05f, 2.9f + dy, 2.95f + dz}, kGlass);  // windscreen
  shapes::box(m, {-1.3f, 1.0f + dy, -15.0f + dz}, {1.3f, 4.1f + dy, -0.1f + dz}, boxColour);
  shapes::box(m, {-1.32f, 2.2f + dy, -12.0f + dz}, {1.32f, 2.6f + dy, -3.0f + dz}, rgb(24, 20, 4));  // stripe
  shapes::box(m, {0.8f, 1.3f + dy, 2.9f + dz}, {1.1f, 1.6f + dy, 2.95f + dz}, rgb(31, 30, 20));     // lamps
  shapes::box(m, {-1.1f, 1.3f + dy, 2.9f + dz}, {-0.8f, 1.6f + dy, 2.95f + dz}, rgb(31, 30, 20));
  return m;
}

// A car whose length runs along X (front at +x), wheels at y 0.3; `body` and `roof`
// colours, the cabin from x0 to x1.
Model carBody(uint16_t body, uint16_t roof, bool stripes) {
  Model m;
  shapes::box(m, {-2.2f, 0.3f, -0.92f}, {2.35f, 0.95f, 0.92f}, body);
  if (stripes) {
    shapes::box(m, {-1.6f, 0.55f, -0.94f}, {1.7f, 0.75f, 0.94f}, kWhite);
  }
  shapes::box(m, {-1.2f, 0.95f, -0.82f}, {0.85f, 1.3f, 0.82f}, roof);
  shapes::box(m, {0.86f, 1.0f, -0.7f}, {0.88f, 1.25f, 0.7f}, kGlass);
  shapes::box(m, {2.35f, 0.6f, -0.8f}, {2.37f, 0.75f, -0.5f}, rgb(31, 30, 22));
  shapes::box(m, {2.35f, 0.6f, 0.5f}, {2.37f, 0.75f, 0.8f}, rgb(31, 30, 22));
  shapes::box(m, {-2.22f, 0.6f, -0.8f}, {-2.2f, 0.75f, -0.5f}, kRedLight);
  shapes::box(m, {-2.22f, 0.6f, 0.5f}, {-2.2f, 0.75f, 0.8f}, kRedLight);
  return m;
}
// The patrol car in two pieces: the lower body and the cabin.
Model patrolLower() {
  Model m;
  shapes::box(m, {-2.2f, 0.3f, -0.92f}, {2.35f, 0.95f, 0.92f}, kPoliceBlue);
  shapes::box(m, {-1.6f, 0.55f, -0.94f}, {1.7f, 0.75f, 0.94f}, kWhite);
  shapes::box(m, {2.35f, 0.6f, -0.8f}, {2.37f, 0.75f, -0.5f}, rgb(31, 30, 22));
  shapes::box(m, {2.35f, 0.6f, 0.5f}, {2.37f, 0.75f, 0.8f}, rgb(31, 30, 22));
  return m;
}
Model patrolCabin() {
  Model m;
  shapes::box(m, {-1.2f, 0.95f, -0.82f}, {0.85f, 1.3f, 0.82f}, kWhite);
  shapes::box(m, {0.86f, 1.0f, -0.7f}, {0.88f, 1.25f, 0.7f}, kGlass);
  return m;
}
// The driver's door, hinged at its front edge (the model's origin), swinging about Y.
Model door() {
  Model m;
  shapes::box(m, {-1.1f, -0.2f, -0.04f}, {0.0f, 0.45f, 0.04f}, kPoliceBlue);
  shapes::box(m, {-1.0f, 0.47f, -0.03f}, {-0.1f, 0.75f, 0.03f}, kGlass);
  return m;
}
// The light bar on a roof: both lights dim (phase 0), the red one lit (1), the blue
// one lit (2).
Model beacon(int phase) {
  Model m;
  shapes::box(m, {-0.25f, 0.0f, -0.1f}, {0.25f, 0.05f, 0.1f}, rgb(8, 8, 9));
  shapes::box(m, {-0.2f, 0.05f, -0.65f}, {0.2f, 0.2f, -0.05f}, phase == 1 ? kRedLight : kDimRed);
  shapes::box(m, {-0.2f, 0.05f, 0.05f}, {0.2f, 0.2f, 0.65f}, phase == 2 ? kBlueLight : kDimBlue);
  return m;
}
// A close-up head in the head part's frame (the neck at the origin, up along +x, the
// face toward +z): with the cap, the cap raised, the cap off.
Model head(int step) {
  Model m;
  shapes::box(m, {0.0f, -0.1f, -0.08f}, {0.26f, 0.1f, 0.12f}, kSkin);
  shapes::box(m, {0.12f, -0.07f, 0.12f}, {0.16f, -0.03f, 0.13f}, rgb(2, 2, 2));  // eyes
  shapes::box(m, {0.12f, 0.03f, 0.12f}, {0.16f, 0.07f, 0.13f}, rgb(2, 2, 2));
  if (step == 2) {
    shapes::box(m, {0.22f, -0.11f, -0.09f}, {0.3f, 0.11f, 0.1f}, kHair);
  } else {
    const float lift = step == 1 ? 0.06f : 0.0f;
    shapes::box(m, {0.22f + lift, -0.12f, -0.1f}, {0.32f + lift, 0.12f, 0.13f}, kCap);
    shapes::box(m, {0.22f + lift, -0.1f, 0.13f}, {0.25f + lift, 0.1f, 0.22f}, kCap);  // peak
  }
  return m;
}
// The sedan of the opening's second shot, its length along Z.
Model sedanAlongZ() {
  Model m;
  shapes::box(m, {-0.9f, 0.3f, -2.2f}, {0.9f, 0.95f, 2.2f}, rgb(14, 3, 3));
  shapes::box(m, {-0.8f, 0.95f, -1.1f}, {0.8f, 1.3f, 0.9f}, rgb(12, 3, 3));
  shapes::box(m, {-0.9f, 0.0f, 1.2f}, {0.9f, 0.3f, 1.6f}, kTyre);
  shapes::box(m, {-0.9f, 0.0f, -1.6f}, {0.9f, 0.3f, -1.2f}, kTyre);
  shapes::box(m, {-0.8f, 0.6f, -2.22f}, {-0.5f, 0.75f, -2.2f}, kRedLight);
  shapes::box(m, {0.5f, 0.6f, -2.22f}, {0.8f, 0.75f, -2.2f}, kRedLight);
  return m;
}
// What an officer holds in hand A in the ending: a folded report.
Model report() {
  Model m;
  shapes::box(m, {0.02f, -0.02f, -0.1f}, {0.2f, 0.02f, 0.1f}, rgb(29, 29, 26));
  return m;
}
// The gate arm, from its pivot along +x, striped red and white.
Model gateArm() {
  Model m;
  for (int i = 0; i < 6; ++i) {
    const float x0 = 0.75f * i;
    shapes::box(m, {x0, -0.07f, -0.07f}, {x0 + 0.75f, 0.07f, 0.07f}, i % 2 ? kWhite : kRedLight);
  }
  return m;
}

// Places model `m` at set number `number` (from `base`), growing the list with empty
// models.
void place(std::vector<Model>& set, uint32_t base, uint32_t number, Model m) {
  const size_t k = number - base;
  if (set.size() <= k) set.resize(k + 1);
  set[k] = std::move(m);
}

// --- Scenery ---------------------------------------------------------------------------------------

const uint16_t kAsphalt = rgb(3, 3, 4), kLane = rgb(26, 26, 20), kRoof = rgb(3, 3, 5);
const uint16_t kWalls[] = {rgb(5, 6, 9), rgb(7, 6, 6), rgb(4, 5, 8), rgb(8, 8, 10), rgb(6, 7, 7), rgb(9, 7, 6)};
const uint16_t kLit[] = {rgb(28, 24, 10), rgb(27, 20, 8), rgb(24, 26, 29), rgb(29, 27, 16)};
constexpr uint16_t kFarFlat = 0x0404 | shapes::kBothSides;

struct Rect {
  float x0, z0, x1, z1;
};

// Ground over a rectangle, in tiles of at most 6 units, one model per row of tiles,
// each tile wearing a road texture whose x runs along z: the tiles of the street the
// vehicles drive (`street`) the first, the others the second; the sequences scroll both.
void ground(std::vector<Model>& out, Rect r, uint16_t colour, const uint16_t (&textures)[2], Rect street) {
  const int nx = static_cast<int>(std::ceil((r.x1 - r.x0) / 6.0f)), nz = static_cast<int>(std::ceil((r.z1 - r.z0) / 6.0f));
  const float sx = (r.x1 - r.x0) / nx, sz = (r.z1 - r.z0) / nz;
  for (int j = 0; j < nz; ++j) {
    Model m;
    for (int i = 0; i < nx; ++i) {
      const float x0 = r.x0 + sx * i, z0 = r.z0 + sz * j;
      shapes::quad(m, {x0, 0, z0}, {x0, 0, z0 + sz}, {x0 + sx, 0, z0 + sz}, {x0 + sx, 0, z0}, {0, 1, 0}, colour, kFarFlat);
      const float cx = x0 + sx / 2, cz = z0 + sz / 2;
      const bool onStreet = cx > street.x0 && cx < street.x1 && cz > street.z0 && cz < street.z1;
      wearTexture(m, m.polygons.size() - 1, 1, textures[onStreet ? 0 : 1]);
    }
    out.push_back(std::move(m));
  }
}

// A block of buildings: boxes side by side with rows of windows on every face.
void buildingBlock(std::vector<Model>& out, Rect r, uint32_t seed) {
  uint32_t s = seed;
  auto next = [&s](int n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
  };
  const float width = r.x1 - r.x0, depth = r.z1 - r.z0;
  const bool alongX = width >= depth;
  const int count = std::max(1, static_cast<int>((alongX ? width : depth) / 9.0f));
  for (int k = 0; k < count; ++k) {
    Rect b = r;
    if (alongX) {
      b.x0 = r.x0 + width * k / count + 0.4f;
      b.x1 = r.x0 + width * (k + 1) / count - 0.4f;
    } else {
      b.z0 = r.z0 + depth * k / count + 0.4f;
      b.z1 = r.z0 + depth * (k + 1) / count - 0.4f;
    }
    const float h = 6.0f + 3.0f * next(5);
    Model m;
    shapes::box(m, {b.x0, 0, b.z0}, {b.x1, h, b.z1}, kWalls[next(6)]);
    // Windows: on each of the four faces, a row every 3 units, some lit.
    const float o = 0.05f;
    for (float y = 1.6f; y + 1.4f < h; y += 3.0f) {
      const float y1 = y + 1.4f;
      for (float x = b.x0 + 0.8f; x + 1.2f < b.x1; x += 2.6f) {
        const float x1 = x + 1.2f;
        if (next(10) < 7) {
          shapes::quad(m, {x, y1, b.z0 - o}, {x1, y1, b.z0 - o}, {x1, y, b.z0 - o}, {x, y, b.z0 - o}, {0, 0, -1}, kLit[next(4)]);
        }
        if (next(10) < 7) {
          shapes::quad(m, {x1, y1, b.z1 + o}, {x, y1, b.z1 + o}, {x, y, b.z1 + o}, {x1, y, b.z1 + o}, {0, 0, 1}, kLit[next(4)]);
        }
      }
      for (float z = b.z0 + 0.8f; z + 1.2f < b.z1; z += 2.6f) {
        const float z1 = z + 1.2f;
        if (next(10) < 7) {
          shapes::quad(m, {b.x1 + o, y1, z}, {b.x1 + o, y1, z1}, {b.x1 + o, y, z1}, {b.x1 + o, y, z}, {1, 0, 0}, kLit[next(4)]);
        }
        if (next(10) < 7) {
          shapes::quad(m, {b.x0 - o, y1, z1}, {b.x0 - o, y1, z}, {b.x0 - o, y, z}, {b.x0 - o, y, z1}, {-1, 0, 0}, kLit[next(4)]);
        }
      }
    }
    shapes::floorPanel(m, b.x0, b.z0, b.x1, b.z1, h + 0.01f, kRoof);
    out.push_back(std::move(m));
  }
}

// Lane marks along a street running along z (at x) or along x (at z).
Model laneMarksAlongZ(float x, float z0, float z1) {
  Model m;
  for (float z = z0; z + 2.0f < z1; z += 5.0f) {
    shapes::quad(m, {x - 0.1f, 0.01f, z}, {x - 0.1f, 0.01f, z + 2.0f}, {x + 0.1f, 0.01f, z + 2.0f}, {x + 0.1f, 0.01f, z},
                 {0, 1, 0}, kLane, kFarFlat);
  }
  return m;
}
Model laneMarksAlongX(float z, float x0, float x1) {
  Model m;
  for (float x = x0; x + 2.0f < x1; x += 5.0f) {
    shapes::quad(m, {x, 0.01f, z - 0.1f}, {x, 0.01f, z + 0.1f}, {x + 2.0f, 0.01f, z + 0.1f}, {x + 2.0f, 0.01f, z - 0.1f},
                 {0, 1, 0}, kLane, kFarFlat);
  }
  return m;
}

// Scenery models from set number `first`, each one always drawn.
std::vector<SceneryList> sceneryOf(uint32_t first, size_t count) {
  SceneryList list{-1, {}};
  for (size_t k = 0; k < count; ++k) list.models.push_back(SceneryModel{first + static_cast<uint32_t>(k), 0, 0, 0, 0x01, 0});
  return {list};
}

// The opening's streets: a main street along z (x -6 to 6) crossed by two streets
// along x (at z 5 and z -91), blocks of buildings between them.
std::vector<Model> openingStreets() {
  std::vector<Model> m;
  ground(m, {-40, -125, 70, 30}, kAsphalt, kOpeningGroundTextures, {-6, -125, 6, 30});
  m.push_back(laneMarksAlongZ(0, -120, 25));
  m.push_back(laneMarksAlongX(5, -40, 70));
  m.push_back(laneMarksAlongX(-91, -40, 70));
  buildingBlock(m, {9, -84, 28, -4}, 3);
  buildingBlock(m, {-30, -84, -9, -4}, 5);
  buildingBlock(m, {9, 12, 28, 28}, 7);
  buildingBlock(m, {-30, 12, -9, 28}, 11);
  buildingBlock(m, {9, -122, 28, -98}, 13);
  buildingBlock(m, {-30, -122, -9, -98}, 17);
  return m;
}

// The ending's streets by the station: a street along z (x -25 to -19) down to a
// street along x (z -56 to -49), the station house beside the lot.
std::vector<Model> endingStreets() {
  std::vector<Model> m;
  ground(m, {-60, -80, 30, 30}, kAsphalt, kEndingGroundTextures, {-25, -80, -19, 30});
  m.push_back(laneMarksAlongZ(-22, -49, 25));
  m.push_back(laneMarksAlongX(-52.5f, -60, 30));
  Model station;
  shapes::box(station, {-36, 0, -6}, {-27, 7, 22}, rgb(9, 9, 11));
  shapes::box(station, {-27.05f, 4.5f, 2}, {-27, 5.5f, 12}, rgb(3, 5, 16));  // the sign board
  for (float z = -4; z < 20; z += 3) shapes::box(station, {-27.05f, 1.6f, z}, {-27, 3.0f, z + 1.6f}, kLit[0]);
  m.push_back(std::move(station));
  buildingBlock(m, {-14, -44, -6, -16}, 29);
  buildingBlock(m, {-16, 4, 2, 26}, 31);
  buildingBlock(m, {-58, -110, -30, -90}, 37);
  buildingBlock(m, {-14, -80, 28, -60}, 41);
  return m;
}

// Where the scenery models lie in the sets.
constexpr uint32_t kOpeningSceneryFirst = 600, kEndingSceneryFirst = 600;
constexpr uint32_t kEndingStageBase = 1527;
constexpr uint32_t kParkedCarFirst = 590;
// The wheels of a car whose length runs along X.
constexpr float kWheelAt[4][3] = {{1.65f, 0.3f, -0.85f}, {1.65f, 0.3f, 0.85f}, {-1.17f, 0.3f, -0.95f}, {-1.17f, 0.3f, 0.95f}};

// A model turned about Y by `yaw` (65536 a turn) and moved to (x, 0, z).
Model placed(Model m, float x, float z, int32_t yaw) {
  const double a = yaw * 2 * kPi / 65536.0;
  const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
  for (Vertex& v : m.vertices) {
    const float vx = v.x, vz = v.z;
    v.x = x + vx * c + vz * sn;
    v.z = z - vx * sn + vz * c;
  }
  for (Polygon& p : m.polygons) {
    const float nx = p.normal[0], nz = p.normal[2];
    p.normal[0] = nx * c + nz * sn;
    p.normal[2] = -nx * sn + nz * c;
  }
  return m;
}

// --- Sprite textures ------------------------------------------------------------------------------
// Base-palette entries: ramp x 16 + shade (ramp 0 grey, 4 yellow, 7 blue; shade 15 the
// brightest); 0 is transparent.
constexpr uint8_t kTexEdge = 1, kTexYellow = 4 * 16 + 15, kTexWhite = 15, kTexBlue = 7 * 16 + 4, kTexBorder = 6 * 16 + 12;

// Text of the dot font (5 x 7 dots, each sx by sy texels, 6 dots a character) with a
// dark edge, on a texture just large enough, or on a panel of the given size.
SpriteTexture textTexture(uint16_t number, const std::string& text, int sx, int sy, uint8_t colour, int w = 0,
                          int h = 0, uint8_t panel = 0) {
  const int tw = (static_cast<int>(text.size()) * 6 - 1) * sx, th = 7 * sy;
  SpriteTexture t{number, w ? w : tw + 4, h ? h : th + 4, {}};
  t.texels.assign(static_cast<size_t>(t.width * t.height), 0);
  auto at = [&](int x, int y) -> uint8_t& { return t.texels[static_cast<size_t>(y * t.width + x)]; };
  if (panel) {
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        at(x, y) = (x < 2 || y < 2 || x >= t.width - 2 || y >= t.height - 2) ? kTexBorder : panel;
      }
    }
  }
  const int x0 = (t.width - tw) / 2, y0 = (t.height - th) / 2;
  const std::vector<uint8_t> mask = fontMask(text, x0, y0, sx, sy, t.width, t.height);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      if (mask[static_cast<size_t>(y * t.width + x)]) {
        at(x, y) = colour;
        continue;
      }
      if (panel) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && nx < t.width && ny >= 0 && ny < t.height && mask[static_cast<size_t>(ny * t.width + nx)]) {
            at(x, y) = kTexEdge;
          }
        }
      }
    }
  }
  return t;
}

}  // namespace

std::vector<SpriteTexture> openingTextures() {
  std::vector<SpriteTexture> t;
  t.push_back(textTexture(1064, "RANKING", 3, 3, kTexYellow));
  t.push_back(textTexture(1065, "NAME", 2, 2, kTexWhite));
  t.push_back(textTexture(1066, "RANK", 2, 2, kTexWhite));
  t.push_back(textTexture(1067, "SCORE", 2, 2, kTexWhite));
  for (int d = 0; d < 10; ++d) t.push_back(textTexture(static_cast<uint16_t>(1068 + d), std::string(1, char('0' + d)), 2, 2, kTexYellow));
  for (int l = 0; l < 26; ++l) t.push_back(textTexture(static_cast<uint16_t>(1078 + l), std::string(1, char('A' + l)), 2, 2, kTexWhite));
  t.push_back(textTexture(1104, ".", 2, 2, kTexWhite));
  for (SpriteTexture& g : groundTextures(kOpeningGroundTextures)) t.push_back(std::move(g));
  for (SpriteTexture& s : t) s = padToWidthStep(std::move(s));
  return t;
}

std::vector<SpriteTexture> endingTextures() {
  std::vector<SpriteTexture> t = {textTexture(861, "LORVANTIS CITY PATROL", 1, 2, kTexYellow, 150, 26, kTexBlue)};
  for (SpriteTexture& g : groundTextures(kEndingGroundTextures)) t.push_back(std::move(g));
  for (SpriteTexture& s : t) s = padToWidthStep(std::move(s));
  return t;
}

const SequenceData& defaultSequenceData() {
  static const Built b = build();
  return b.data;
}

const SequenceData* g_SequenceData = &defaultSequenceData();

std::vector<Model> openingModels() {
  std::vector<Model> set;
  const uint32_t base = kSetModelBase;
  place(set, base, 376, axle(-1.1f, 1.1f));
  place(set, base, 377, axle(-2.025f, 0.175f));
  place(set, base, 378, axle(-1.1f, 1.1f));
  Model tank;
  shapes::box(tank, {-0.9f, -0.25f, -0.4f}, {0.9f, 0.1f, 0.4f}, kChrome);
  place(set, base, 379, std::move(tank));
  place(set, base, 380, truckBody(rgb(20, 20, 21), rgb(16, 17, 18), 0.0f, 0.0f));
  place(set, base, 385, patrolLower());
  place(set, base, 386, door());
  place(set, base, 387, patrolCabin());
  place(set, base, 388, carWheel(-1));
  place(set, base, 389, carWheel(1));
  place(set, base, 390, beacon(0));
  place(set, base, 391, beacon(1));
  place(set, base, 392, beacon(2));
  place(set, base, 402, axle(-1.1f, 1.1f));
  // The second truck, drawn at (0, 0.52, -1.88) from its position.
  place(set, base, 403, truckBody(rgb(4, 10, 6), rgb(18, 18, 12), -0.52f, 1.88f));
  place(set, base, 404, sedanAlongZ());
  place(set, base, 489, head(0));
  place(set, base, 490, head(1));
  place(set, base, 491, head(2));
  std::vector<Model> streets = openingStreets();
  for (size_t k = 0; k < streets.size(); ++k) {
    place(set, base, kOpeningSceneryFirst + static_cast<uint32_t>(k), std::move(streets[k]));
  }
  return set;
}

std::vector<Model> endingCommonModels() {
  std::vector<Model> set;
  const uint32_t base = kSetModelBase;
  place(set, base, 376, report());
  place(set, base, 399, carBody(rgb(12, 3, 3), rgb(10, 3, 3), false));
  place(set, base, 402, carWheel(-1));
  place(set, base, 403, carWheel(1));
  Model patrol = patrolLower();
  const Model cabin = patrolCabin();
  for (const Polygon& p : cabin.polygons) {
    Polygon q = p;
    for (auto& c : q.corners) c = static_cast<uint16_t>(c + patrol.vertices.size());
    patrol.polygons.push_back(q);
  }
  patrol.vertices.insert(patrol.vertices.end(), cabin.vertices.begin(), cabin.vertices.end());
  Model parked = patrol;
  for (const float* w : {kWheelAt[0], kWheelAt[1], kWheelAt[2], kWheelAt[3]}) {
    shapes::box(parked, {w[0] - 0.3f, 0.0f, w[2] - 0.11f}, {w[0] + 0.3f, 0.6f, w[2] + 0.11f}, kTyre);
  }
  place(set, base, kParkedCarFirst, placed(parked, -13, 11, 0x8000));
  place(set, base, kParkedCarFirst + 1, placed(parked, -22, -2, 8192));
  place(set, base, kParkedCarFirst + 2, placed(parked, -16, -7, 0x4000));
  place(set, base, 408, std::move(patrol));
  place(set, base, 409, beacon(0));
  place(set, base, 410, beacon(1));
  place(set, base, 411, beacon(2));
  std::vector<Model> streets = endingStreets();
  for (size_t k = 0; k < streets.size(); ++k) {
    place(set, base, kEndingSceneryFirst + static_cast<uint32_t>(k), std::move(streets[k]));
  }
  return set;
}

std::vector<Model> endingStageModels(int stage) {
  std::vector<Model> set;
  // The sign over the station's door, in the colours of the stage just cleared.
  const uint16_t colours[kEndingStages] = {rgb(24, 20, 4), rgb(4, 18, 8), rgb(20, 4, 4)};
  Model sign;
  shapes::box(sign, {-27.1f, 5.6f, 4}, {-27.0f, 6.2f, 10}, colours[stage < 0 || stage > 2 ? 0 : stage]);
  place(set, kEndingStageBase, kEndingStageBase, std::move(sign));
  if (stage == 2) {
    Model gatehouse;
    shapes::box(gatehouse, {-25.2f, 0, -45.3f}, {-23.4f, 2.6f, -43.3f}, rgb(14, 14, 12));
    shapes::box(gatehouse, {-22.45f, 0, -44.5f}, {-22.05f, 1.1f, -44.1f}, rgb(20, 18, 4));
    place(set, kEndingStageBase, 1557, std::move(gatehouse));
    place(set, kEndingStageBase, 1558, gateArm());
  }
  return set;
}

std::vector<SceneryList> openingScenery() { return sceneryOf(kOpeningSceneryFirst, openingStreets().size()); }

std::vector<SceneryList> endingScenery(int stage) {
  // The patrol cars parked by the station: the one that drives off in the fifth scene
  // (the camera's key counter reaches 6 there) stands only in the first list.
  std::vector<SceneryList> lists = sceneryOf(kEndingSceneryFirst, endingStreets().size());
  lists.push_back(lists[0]);
  lists[0].keyframe = 6;
  for (SceneryList& l : lists) {
    l.models.push_back(SceneryModel{kEndingStageBase, 0, 0, 0, 0x01, 0});
    if (stage == 2) l.models.push_back(SceneryModel{1557, 0, 0, 0, 0x01, 0});
    l.models.push_back(SceneryModel{kParkedCarFirst, 0, 0, 0, 0x01, 0});
  }
  lists[0].models.push_back(SceneryModel{kParkedCarFirst + 1, 0, 0, 0, 0x01, 0});
  lists[1].models.push_back(SceneryModel{kParkedCarFirst + 2, 0, 0, 0, 0x01, 0});
  return lists;
}

}  // namespace content::lorvantis
