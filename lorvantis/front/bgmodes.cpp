// The background mode lists of the stages, one row per scenery list. Rows not named
// cover positions 0 to 16384 with mode 0 inside and outside.
#include "lorvantis/front/bgmodes.h"

namespace lorv {

namespace {

// Also the `last` of each span that runs to the end of the course; it fits int16_t, whose limit is
// 32767.
constexpr int16_t kAll = 16384;

// Rows `from` to `to` of a list take one row value.
struct Run {
  // Both ends belong to the run, so a single row is written {4, 4}; with `to` below `from` the run
  // names no row.
  int from, to;
  BackgroundModeRow row;
};

// A list of N rows built by the compiler from its runs. Because the objects are constexpr, a run
// that reached row N or beyond would stop the build instead of writing outside `rows`.
template <int N>
struct ModeList {
  BackgroundModeRow rows[N];
  template <int R>
  constexpr ModeList(const Run (&runs)[R]) : rows{} {
    // Every row gets the default first, so a run table has to name just the rows that differ.
    // Stage 0 names nothing for row 13, for example, and keeps mode 0 there.
    for (int i = 0; i < N; ++i) rows[i] = BackgroundModeRow{0, kAll, 0, 0};
    // Runs are applied in table order; if two named the same row, the later one would win.
    for (const Run& r : runs) {
      for (int i = r.from; i <= r.to; ++i) rows[i] = r.row;
    }
  }
};

// A row over every position.
constexpr BackgroundModeRow all(uint16_t inside, uint16_t outside) { return {0, kAll, inside, outside}; }
// Both limits count as inside. Row 14 of stage 0, span(714, 726, 0x497B, 0x0000), gives 0x497B
// from 714 through 726 and 0 at 713 and 727.
constexpr BackgroundModeRow span(int16_t first, int16_t last, uint16_t inside, uint16_t outside) {
  return {first, last, inside, outside};
}

// Rows 0-3, 5-8, 10, 11, 13, 16, 17, 28 and 30 are left to the default.
constexpr Run kStage0Runs[] = {
    {4, 4, span(282, kAll, 0x007F, 0x0000)},  {9, 9, span(439, kAll, 0x007E, 0x0000)},
    {12, 12, span(522, kAll, 0x4B78, 0x0000)}, {14, 14, span(714, 726, 0x497B, 0x0000)},
    {15, 15, all(0x007E, 0x0000)},            {18, 19, all(0x4C80, 0x0080)},
    {20, 21, all(0x4B80, 0x0080)},            {22, 23, all(0x4A80, 0x0080)},
    {24, 24, all(0x4980, 0x0080)},            {25, 26, all(0x4880, 0x0080)},
    {27, 27, all(0x0080, 0x0080)},            {29, 29, span(1354, kAll, 0x8077, 0x0000)},
};

// Neighbouring rows often hand a mode on: row 6 has 0x807A everywhere, row 7 keeps it outside and
// takes 0x8080 from 356, and row 8 keeps 0x8080 until 460. Changing one row's mode can therefore
// open a visible step against the next.
constexpr Run kStage1Runs[] = {
    {3, 3, span(218, kAll, 0x007C, 0x0000)},   {4, 4, all(0x007C, 0x0000)},
    {5, 5, span(286, kAll, 0x807A, 0x807C)},   {6, 6, all(0x807A, 0x8000)},
    {7, 7, span(356, kAll, 0x8080, 0x807A)},   {8, 8, span(460, kAll, 0x8078, 0x8080)},
    {9, 10, all(0x8078, 0x8000)},              {11, 11, span(0, 631, 0x807E, 0x0078)},
    {12, 12, span(0, 700, 0x0078, 0x0000)},    {15, 15, span(0, 930, 0x0078, 0x0076)},
    {16, 16, span(973, kAll, 0x8077, 0x0076)}, {17, 17, span(0, 1028, 0x807C, 0x007C)},
    {18, 18, span(0, 1069, 0x007C, 0x007D)},   {19, 23, all(0x007B, 0x0000)},
    {24, 24, all(0x007A, 0x0000)},             {25, 25, span(0, 1325, 0x007A, 0x0080)},
    {26, 29, all(0x0080, 0x0080)},             {30, 30, all(0x0076, 0x0000)},
    {31, 32, all(0x0075, 0x0000)},             {33, 35, all(0x0080, 0x0080)},
    {36, 36, all(0x006F, 0x0000)},             {37, 37, all(0x0080, 0x0000)},
    {38, 38, span(1900, 1956, 0x4C46, 0x4946)}, {39, 39, all(0x4946, 0x0000)},
    {40, 40, span(0, 2024, 0x4946, 0x4945)},   {41, 41, all(0x4946, 0x8080)},
    {42, 42, all(0x4945, 0x0000)},             {43, 43, span(2178, kAll, 0x4A46, 0x4C48)},
};

// Rows 0, 28, 29 and 74-80 are left to the default.
constexpr Run kStage2Runs[] = {
    {1, 1, span(200, kAll, 0x0000, 0x5380)},   {2, 2, all(0x5000, 0x0080)},
    {3, 3, all(0x5200, 0x0080)},               {4, 4, all(0x5480, 0x0080)},
    {5, 5, all(0x5180, 0x0080)},               {6, 6, all(0x5080, 0x0080)},
    {7, 8, all(0x4D80, 0x0080)},               {9, 13, all(0x4B80, 0x0080)},
    {14, 18, all(0x8080, 0x8080)},             {19, 19, span(1100, kAll, 0x8043, 0x8080)},
    {20, 20, span(1145, kAll, 0x8044, 0x8043)}, {21, 21, all(0x8044, 0x0000)},
    {22, 22, all(0x4A44, 0x0000)},             {23, 23, span(0, 1260, 0x4A48, 0x4A00)},
    {24, 24, span(1300, kAll, 0x4A80, 0x0000)}, {25, 26, all(0x4C80, 0x0080)},
    {27, 27, span(0, 1415, 0x4C80, 0x0000)},   {30, 30, span(1515, kAll, 0x4580, 0x0000)},
    {31, 31, all(0x4580, 0x0080)},             {32, 32, span(0, 1575, 0x4580, 0x4A80)},
    {33, 33, all(0x4A80, 0x0080)},             {34, 35, all(0x4A4E, 0x0000)},
    {36, 36, span(0, 1800, 0x4A4F, 0x4B00)},   {37, 37, span(1835, kAll, 0x804E, 0x4B4F)},
    {38, 41, all(0x804F, 0x0000)},             {42, 42, span(1915, kAll, 0x8080, 0x804F)},
    {43, 43, all(0x4680, 0x4680)},             {44, 44, span(0, 1945, 0x4680, 0x4C46)},
    {45, 45, span(2023, kAll, 0x4B48, 0x4B46)}, {46, 46, span(0, 2033, 0x5248, 0x5245)},
    {47, 47, span(0, 2036, 0x4C45, 0x4A00)},   {48, 48, all(0x4A45, 0x4A00)},
    {49, 49, span(0, 2080, 0x4C46, 0x4C47)},   {50, 50, all(0x4D47, 0x4C00)},
    {51, 51, all(0x5047, 0x4D00)},             {52, 52, all(0x5048, 0x4C00)},
    {53, 54, all(0x4D48, 0x4C00)},             {55, 55, all(0x4C46, 0x4C00)},
    {56, 56, all(0x4C46, 0x4800)},             {57, 57, all(0x4C46, 0x4C00)},
    {58, 58, span(2327, kAll, 0x4C80, 0x4C46)}, {59, 59, all(0x4780, 0x4780)},
    {60, 60, all(0x4680, 0x4680)},             {61, 71, all(0x8080, 0x8080)},
    {72, 73, all(0x0080, 0x0000)},
};

// An array cannot have zero elements, so the empty list is one run from 0 to -1, whose loop body
// is not entered.
constexpr Run kNoRuns[] = {{0, -1, all(0, 0)}};

constexpr ModeList<31> kStage0(kStage0Runs);
constexpr ModeList<44> kStage1(kStage1Runs);
constexpr ModeList<81> kStage2(kStage2Runs);
constexpr ModeList<18> kShared(kNoRuns);

}  // namespace

// Each count repeats the template argument of its list and must change with it, since nothing
// checks the two against each other.
const BackgroundModeList kBackgroundModeTable[kBackgroundModeLists] = {
    {kStage0.rows, 31}, {kStage1.rows, 44}, {kStage2.rows, 81}, {kShared.rows, 18},
    {kShared.rows, 18}, {kShared.rows, 18}, {kShared.rows, 18}, {kShared.rows, 18},
    {kShared.rows, 18}, {kShared.rows, 18}, {kShared.rows, 18},
};

}  // namespace lorv
