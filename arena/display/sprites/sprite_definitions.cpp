// The select screen's sprite definitions (two tables of image sizes in the
// order of SELECT.BIN) and the portrait frames by selector.
#include <array>
#include <cstddef>

#include "arena/display/sprites/sprites.h"

namespace arena {

namespace {

// A number of consecutive table rows with the same values. The byte size is stored apart from
// width and height because a row may hold more than one image: 64 x 48 is 3072 bytes, but a row
// with two of them has 6144.
struct Run {
  int count;
  uint16_t width;
  uint16_t height;
  uint32_t bytes;
};

// Row numbers follow from the running sum of the counts, so changing one count shifts every row
// after it.
constexpr Run kTable1[] = {
    {1, 64, 48, 3072},    {1, 1, 1, 1},         {1, 128, 224, 28672}, {8, 208, 192, 39936},
    {13, 208, 222, 46176}, {6, 1, 1, 1},        {1, 212, 225, 47700}, {1, 64, 48, 6144},  // row 31: two images
    {5, 72, 104, 7488},   {8, 128, 32, 4096},   {10, 16, 32, 512},    {23, 1, 1, 1},
};
constexpr Run kTable2[] = {
    {8, 112, 112, 12544}, {4, 120, 120, 14400}, {5, 136, 136, 18496}, {6, 120, 120, 14400},
    {4, 104, 48, 4992},   {7, 112, 112, 12544}, {5, 128, 128, 16384}, {4, 112, 112, 12544},
    {4, 120, 120, 14400}, {4, 104, 48, 4992},
};

template <size_t N>
constexpr int Rows(const Run (&runs)[N]) {
  int n = 0;
  for (const Run& r : runs) n += r.count;
  return n;
}
// Expand fills exactly as many rows as the counts add up to; a smaller sum would leave zeroed rows
// at the end without any other sign.
static_assert(Rows(kTable1) == kDefinitions1);
static_assert(Rows(kTable2) == kDefinitions2);

// Writes the runs out one after another. In table 2 the first run fills rows 0-7 and the second
// rows 8-11. The last field, the offset, starts at 0.
template <size_t N, size_t M>
constexpr void Expand(std::array<SpriteDefinition, M>& out, const Run (&runs)[N]) {
  int i = 0;
  for (const Run& r : runs) {
    for (int k = 0; k < r.count; ++k) out[i++] = SpriteDefinition{r.width, r.height, r.bytes, 0};
  }
}

struct Tables {
  std::array<SpriteDefinition, kDefinitions1> one;
  std::array<SpriteDefinition, kDefinitions2> two;
};
constexpr Tables MakeTables() {
  Tables t{};
  Expand(t.one, kTable1);
  Expand(t.two, kTable2);
  return t;
}
// The constant master copy, built at compile time, from which the writable tables below are
// initialised and later restored.
constexpr Tables kDefinitions = MakeTables();

// Rows of table 2 as (row, count) runs.
constexpr uint8_t kPortraitRuns[][2] = {
    {0, 4},  {1, 4},  {2, 4},  {3, 4},  {4, 4},  {5, 4},  {6, 4},  {7, 4},  {8, 4},  {9, 4},  {10, 4}, {11, 4},
    {12, 3}, {13, 3}, {14, 3}, {15, 3}, {16, 4}, {17, 2}, {18, 2}, {19, 2}, {18, 2}, {17, 2}, {20, 2}, {21, 2},
    {22, 2}, {23, 4}, {24, 4}, {25, 4}, {26, 4}, {27, 1}, {28, 1}, {29, 1}, {30, 1}, {31, 7}, {32, 1}, {33, 2},
    {32, 1}, {31, 1}, {34, 3}, {35, 3}, {36, 3}, {37, 3}, {38, 4}, {0, 4},  {1, 4},  {2, 4},  {3, 4},  {39, 4},
    {40, 4}, {41, 4}, {42, 4}, {43, 4}, {44, 4}, {45, 4}, {46, 4}, {12, 3}, {13, 3}, {14, 3}, {15, 3}, {16, 4},
    {17, 2}, {18, 2}, {19, 2}, {18, 2}, {17, 2}, {20, 2}, {21, 2}, {22, 2}, {47, 4}, {48, 4}, {49, 4}, {50, 4},
    {27, 1}, {28, 1}, {29, 1}, {30, 1}, {31, 7}, {32, 1}, {33, 2}, {32, 1}, {31, 1}, {34, 3}, {35, 3}, {36, 3},
    {37, 3}, {38, 4},
};

struct Frames {
  uint8_t v[kPortraitFrames];
};
// The position in the result is the selector. Run {0, 4} gives selectors 0-3 row 0, and the first
// {12, 3} covers selectors 48-50, after twelve runs of four.
constexpr Frames MakeFrames() {
  Frames f{};
  int i = 0;
  for (const auto& r : kPortraitRuns) {
    for (int k = 0; k < r[1]; ++k) f.v[i++] = r[0];
  }
  return f;
}
constexpr int PortraitCount() {
  int n = 0;
  for (const auto& r : kPortraitRuns) n += r[1];
  return n;
}
// Ties the run lengths to the table size, so an edited run that adds or drops a selector stops the
// build.
static_assert(PortraitCount() == kPortraitFrames);
constexpr Frames kFrames = MakeFrames();

template <size_t N>
constexpr std::array<uint8_t, N> ToArray(const uint8_t (&v)[N]) {
  std::array<uint8_t, N> a{};
  for (size_t i = 0; i < N; ++i) a[i] = v[i];
  return a;
}

}  // namespace

// Writable, unlike the portrait table, because the offsets are filled in at run time.
std::array<SpriteDefinition, kDefinitions1> SpriteDefinitions1 = kDefinitions.one;
std::array<SpriteDefinition, kDefinitions2> SpriteDefinitions2 = kDefinitions.two;
constexpr std::array<uint8_t, kPortraitFrames> PortraitFrameTable = ToArray(kFrames.v);

// The definitions with their offsets not yet filled.
void Spr_ResetDefinitions() {
  // Copies whole rows, so changes to sizes are undone along with the offsets.
  SpriteDefinitions1 = kDefinitions.one;
  SpriteDefinitions2 = kDefinitions.two;
}

}  // namespace arena
