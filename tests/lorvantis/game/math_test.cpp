// The game's maths tables, the arctangent's octants, the packed decimal, the random
// generator and the decoding of sound requests.
#include <gtest/gtest.h>

#include <cmath>

#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/sound.h"
#include "tests/lorvantis/game/services_double.h"

using namespace lorv;
using gametest::g_services;

namespace {

// Checks numeric helpers and the sound request decoder against values worked out by hand or by the
// standard maths library. Tables of inputs and expected results are walked by a loop, with the
// input streamed into the failure message. The trigonometric and decimal checks compare returned
// values directly. The random, matrix and sound tests depend on global state, so they set the
// seed, load the matrix or choose the build before the call that reads it.
class GameMath : public gametest::GameTest {};

TEST_F(GameMath, SineCosineAndTangentByTable) {
  struct Case {
    uint16_t angle;
    float sin, cos;
  } cases[] = {{0, 0.0f, 1.0f}, {0x4000, 1.0f, 0.0f}, {0x8000, 0.0f, -1.0f}, {0xC000, -1.0f, 0.0f}, {0x2000, 0.70710678f, 0.70710678f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Mth_Sin(c.angle), c.sin, 1e-6) << c.angle;
    EXPECT_NEAR(Mth_Cos(c.angle), c.cos, 1e-6) << c.angle;
  }
  // At the peaks the result must be exactly 1, which the tolerance in the loop would not prove.
  EXPECT_EQ(Mth_Sin(0x4000), 1.0f);
  EXPECT_EQ(Mth_Cos(0), 1.0f);
  // A quarter of the way from entry 0 to entry 1.
  const float* t = Mst_SineTable();
  EXPECT_FLOAT_EQ(Mth_Sin(1), t[0] + (t[1] - t[0]) * 0.25f);
  // Sine entries lie four angle units apart, so angle 3 is weighted 0.75 towards entry 1.
  EXPECT_FLOAT_EQ(Mth_Sin(3), t[0] + (t[1] - t[0]) * 0.75f);
  struct TanCase {
    int16_t angle;
    float value;
  } tans[] = {{0, 0.0f}, {-8, 0.0f}, {-16, -std::tan(float(2 * M_PI / 4096))}, {0x2000, 1.0f}, {0x4000, 3185560.75f},
              {-0x4000, 1061853.625f}, {16 * 100, std::tan(float(2 * M_PI * 100 / 4096))}};
  // The tangent steps by 16 units without blending: -8 gives 0, so the index is cut towards zero.
  // The tolerance scales with the value, and the added 1e-6 covers an expected 0.
  for (const TanCase& c : tans) EXPECT_NEAR(Mth_Tan(c.angle), c.value, std::fabs(c.value) * 1e-5 + 1e-6) << c.angle;
  EXPECT_FLOAT_EQ(Mth_MulF(3, 4), 12);
  EXPECT_FLOAT_EQ(Mth_DivF(4, 2), 0.5f) << "the second divided by the first";
}

TEST_F(GameMath, ArctangentOctants) {
  struct Case {
    float a, b;
    int32_t expected;
    int32_t slack;
  } cases[] = {
      {1, 0, 0, 0},          {0, 1, 0x4000, 0},     {-1, 0, 0x8000, 0},    {0, -1, 0xC000, 0},
      {1, 1, 0x2000, 1},     {-1, 1, 0x6000, 1},    {-1, -1, 0xA000, 2},   {1, -1, 0xE000, 1},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The cosine side comes first, the reverse of std::atan2: (0, 1) gives a quarter turn, 0x4000.
    const int32_t got = Mth_Atan2(c.a, c.b);
    EXPECT_LE(std::abs(got - c.expected), c.slack) << c.a << "," << c.b << " gave " << got;
  }
  // Every octant within two units of the exact angle.
  for (int deg = 0; deg < 360; deg += 7) {
    const double r = deg * M_PI / 180;
    const float a = static_cast<float>(std::cos(r)) * 5, b = static_cast<float>(std::sin(r)) * 5;
    const int32_t exact = static_cast<int32_t>(std::lround(r * 32768 / M_PI)) & 0xFFFF;
    int32_t diff = (Mth_Atan2(a, b) - exact) & 0xFFFF;
    // Folds the difference into a signed range, so 0xFFFF against an exact 0 counts as -1 and not
    // 65535.
    if (diff > 0x8000) diff -= 0x10000;
    EXPECT_LE(std::abs(diff), 2) << deg;
  }
  const uint16_t* t = Mth_AtanTable();
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[8192], 8191) << "never above 8191";
  // The index is the ratio times 8192, so entry 4096 holds the arctangent of one half.
  EXPECT_EQ(t[4096], std::lround(std::atan(0.5) * 32768 / M_PI));
}

TEST_F(GameMath, PackedDecimalOfScores) {
  struct Case {
    uint32_t v, bcd;
  } cases[] = {{0, 0}, {7, 7}, {1234, 0x1234}, {12345678, 0x12345678}, {99999999, 0x99999999}, {100000000, 0x99999999},
               {4000000000u, 0x99999999}};
  // Each decimal digit takes four bits, and eight digits fill the word, so larger values stay at
  // 99999999.
  for (const Case& c : cases) EXPECT_EQ(Mth_ToBcd(c.v), c.bcd) << c.v;
}

TEST_F(GameMath, RandomWordsFromSeedZero) {
  g_RandomSeed = 0;
  EXPECT_EQ(Rnd_Word(), 12345u);
  EXPECT_EQ(g_RandomSeed, 12345u);
  const uint32_t next = 12345u * 1103515245u + 12345u;
  EXPECT_EQ(Rnd_Next(), next);
  // Rnd_Word returns the low 16 bits of the new seed, while Rnd_Next returns all 32.
  EXPECT_EQ(Rnd_Word(), (next * 1103515245u + 12345u) & 0xFFFF);
  // The partner's seed starts the same sequence on both sides.
  g_RandomSeed = 0xDEADBEEF;
  const uint32_t a = Rnd_Next();
  g_RandomSeed = 0xDEADBEEF;
  EXPECT_EQ(Rnd_Next(), a);
}

TEST_F(GameMath, TransformPointByTheCurrentMatrix) {
  const AffineMatrix m = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  Mst_Load(&m);
  float out[3];
  Mth_TransformPoint(1, 10, 100, out);
  // The point is a row vector and the last three numbers are the translation: 1 + 40 + 700 + 10 =
  // 751.
  EXPECT_FLOAT_EQ(out[0], 1 * 1 + 10 * 4 + 100 * 7 + 10);
  EXPECT_FLOAT_EQ(out[1], 1 * 2 + 10 * 5 + 100 * 8 + 11);
  EXPECT_FLOAT_EQ(out[2], 1 * 3 + 10 * 6 + 100 * 9 + 12);
}

TEST_F(GameMath, SoundRequestsByWord) {
  struct Case {
    uint32_t word;
    int32_t build;
    const char* call;  // null: nothing
  } cases[] = {
      {0xA01112FF, kBuildPatrol, "Wave_Play 18"},   {0xA01131FF, kBuildPatrol, "Wave_Play 49"},
      {0xA01132FE, kBuildPatrol, "Wave_Stop 49"},   {0xA01100FF, kBuildPatrol, "Wave_Play 0"},
      {0xA0113FFE, kBuildPatrol, "Wave_Stop 62"},   {0xA00001FF, kBuildPatrol, "Wave_StopAll"},
      {0xA00230FF, kBuildPatrol, "Wave_StopAll"},   {0xA00007FF, kBuildPatrol, "Wave_StopAll"},
      {0xA01131FF, kBuildPatrolNv, "Wave_Play 49"}, {0xA00001FF, kBuildPatrolNv, "Wave_StopAll"},
      {0xA00230FF, kBuildPatrolNv, nullptr},        {0xA00006FF, kBuildPatrolNv, nullptr},
  };
  for (const Case& c : cases) {
    g_services.calls.clear();
    g_GameBuild = c.build;
    // For words beginning 0xA011 the third byte is the sound and the last byte the action. FF
    // plays that number, but FE stops the number one below: 0x32 stops 49, which 0x31 plays.
    Wave_Request(c.word);
    EXPECT_EQ(g_services.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
        << std::hex << c.word << " build " << c.build;
  }
  EXPECT_EQ(SoundPlay(0x12), 0xA01112FFu);
}

}  // namespace
