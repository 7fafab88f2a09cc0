// Flat and dithered triangles and quads: spans with both ends, the sort, the
// three parts of a quad, clipping at every edge, the dither patterns, and a
// property test against an exact reference.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

class FlatTest : public RasterFixture {};

TEST_F(FlatTest, TriangleDrawsBothEndRowsAndColumns) {
  useSurface(8, 6);
  // Whatever the order of the corners, the same five rows, the first 0..4.
  const std::vector<std::vector<std::pair<int, int>>> orders = {
      {{0, 0}, {4, 0}, {0, 4}}, {{4, 0}, {0, 4}, {0, 0}}, {{0, 4}, {0, 0}, {4, 0}}, {{0, 4}, {4, 0}, {0, 0}}};
  for (const auto& o : orders) {
    fill(0);
    auto c = Corners({o[0], o[1], o[2], o[2]});
    Ras_FlatTriangle(7, c.data());
    EXPECT_EQ(grid(), lines({"77777...", "7777....", "777.....", "77......", "7.......", "........"}));
  }
  EXPECT_TRUE(guardsIntact());
}

TEST_F(FlatTest, ColourBitsAboveTheIndexAreIgnored) {
  useSurface(6, 3);
  auto c = Corners({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  Ras_FlatQuad(0x4FF05, c.data());
  EXPECT_EQ(grid(), lines({"555...", "555...", "555..."}));
}

// The quad walk works out its edges' slopes with the table's row count taken
// once; every slope must be the quotient the plain form gives, on both sides of
// where the table gives way to a division (the clip height, the table's end).
TEST_F(FlatTest, SlopesWithTheTableRowsTakenOnceAreThePlainOnes) {
  for (const int h : {61, 2100}) {
    useSurface(4, h);
    for (const int dy : {0, 1, 2, 47, h - 1, h, h + 1, 2047, 2048, 2049, -1, -40}) {
      for (int dx = -300; dx <= 300; ++dx) {
        const float plain = raster::EdgeSlope(5, 7, 5 + dx, 7 + dy);
        const float once = raster::EdgeSlope(5, 7, 5 + dx, 7 + dy, raster::SlopeTableRows());
        ASSERT_EQ(std::bit_cast<uint32_t>(once), std::bit_cast<uint32_t>(plain))
            << "height " << h << ", dx " << dx << ", dy " << dy;
      }
    }
  }
}

TEST_F(FlatTest, SlopedTriangleRoundsEachEdgeToNearestEven) {
  useSurface(10, 5);
  // Long edge (0,0)-(5,4) steps 1.25 a row; short edge (0,0)-(1,4) 0.25: row 2
  // has 2.5 and 0.5, which round to 2 and 0 (ties to even).
  auto c = Corners({{0, 0}, {5, 4}, {1, 4}, {1, 4}});
  Ras_FlatTriangle(1, c.data());
  EXPECT_EQ(grid(), lines({"1.........", "11........", "111.......", ".1111.....", ".11111...."}));
}

TEST_F(FlatTest, QuadPartsAndOppositeCorner) {
  useSurface(12, 8);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> corners;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // Rectangle, clockwise from top-left.
      {"rectangle", {{1, 1}, {4, 1}, {4, 3}, {1, 3}}, lines({"............", ".1111.......", ".1111.......", ".1111.......", "............", "............", "............", "............"})},
      // The same corners anticlockwise and from another start.
      {"rectangle reversed", {{4, 3}, {4, 1}, {1, 1}, {1, 3}}, lines({"............", ".1111.......", ".1111.......", ".1111.......", "............", "............", "............", "............"})},
      // Diamond: top corner, neighbours on one row, bottom corner (c below d).
      {"diamond", {{5, 0}, {8, 3}, {5, 6}, {2, 3}}, lines({".....1......", "....111.....", "...11111....", "..1111111...", "...11111....", "....111.....", ".....1......", "............"})},
      // Neighbour d lower than the opposite corner c (c.y <= d.y, chain B restarts at c).
      {"kite", {{0, 0}, {6, 2}, {5, 5}, {1, 7}}, lines({"1...........", "1111........", "1111111.....", "1111111.....", ".11111......", ".11111......", ".111........", ".1.........."})},
  };
  for (const Case& k : cases) {
    fill(0);
    std::vector<ScreenCorner> c;
    for (const auto& p : k.corners) c.push_back(MakeCorner(p.first, p.second));
    Ras_FlatQuad(1, c.data());
    EXPECT_EQ(grid(), k.expected) << k.name;
  }
  EXPECT_TRUE(guardsIntact());
}

TEST_F(FlatTest, SharedEdgeOfTwoQuadsIsDrawnByBothAndLeavesNoGap) {
  // No fill rule: the shared edge belongs to both quads (both end columns are
  // drawn), so drawing the second over the first leaves no gap, and the pixels
  // the two share are exactly the shared edge's, one per row.
  useSurface(12, 8);
  auto left = Corners({{0, 0}, {6, 0}, {3, 7}, {0, 7}});
  auto right = Corners({{6, 0}, {11, 0}, {11, 7}, {3, 7}});
  Ras_FlatQuad(1, left.data());
  const std::string first = grid();
  fill(0);
  Ras_FlatQuad(2, right.data());
  const std::string second = grid();
  for (int y = 0; y < 8; ++y) {
    int shared = 0;
    for (int x = 0; x < 12; ++x) {
      const char a = first[size_t(y) * 13 + x], b = second[size_t(y) * 13 + x];
      EXPECT_TRUE(a != '.' || b != '.') << "gap at " << x << "," << y;
      shared += a != '.' && b != '.';
    }
    EXPECT_EQ(shared, 1) << "row " << y;
  }
}

TEST_F(FlatTest, ClippingAtEveryEdge) {
  useSurface(8, 6);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> corners;  // a triangle
    std::string expected;
  };
  const std::string none = lines({"........", "........", "........", "........", "........", "........"});
  const std::vector<Case> cases = {
      {"left", {{-2, 0}, {3, 0}, {-2, 5}}, lines({"1111....", "111.....", "11......", "1.......", "........", "........"})},
      {"right", {{5, 0}, {10, 0}, {10, 5}}, lines({".....111", "......11", ".......1", "........", "........", "........"})},
      {"top", {{0, -3}, {4, -3}, {0, 1}}, lines({"11......", "1.......", "........", "........", "........", "........"})},
      {"bottom", {{0, 3}, {4, 3}, {0, 7}}, lines({"........", "........", "........", "11111...", "1111....", "111....."})},
      {"wholly left", {{-9, 0}, {-1, 0}, {-9, 5}}, none},
      {"wholly right", {{8, 0}, {20, 0}, {20, 5}}, none},
      {"wholly above", {{0, -9}, {7, -9}, {0, -1}}, none},
      {"wholly below", {{0, 6}, {7, 6}, {0, 12}}, none},
      {"far outside", {{-30000, -30000}, {30000, -30000}, {0, -20000}}, none},
      {"across all edges", {{-20, -20}, {30, -20}, {-20, 30}}, lines({"11111111", "11111111", "11111111", "11111111", "1111111.", "111111.."})},
  };
  for (const Case& k : cases) {
    fill(0);
    auto c = Corners({k.corners[0], k.corners[1], k.corners[2], k.corners[2]});
    Ras_FlatTriangle(1, c.data());
    EXPECT_EQ(grid(), k.expected) << k.name;
    EXPECT_TRUE(guardsIntact()) << k.name;
    // The same shape as a quad with a doubled corner (the quad routine's clipping).
    fill(0);
    auto q = Corners({k.corners[0], k.corners[1], k.corners[2], k.corners[0]});
    Ras_FlatQuad(1, q.data());
    EXPECT_TRUE(guardsIntact()) << k.name << " (quad)";
  }
}

TEST_F(FlatTest, GateChoosesTheTriangleOnlyWhenTheLastTwoCornersAreEqual) {
  useSurface(8, 3);
  // The triangle of these three corners and the quad (P0, P1, P2, P0) differ on
  // the last row: the quad routine's chain B restarts at the opposite corner.
  const std::string triangle = lines({"..1.....", "..111...", "...11111"});
  const std::string quad = lines({"..1.....", "..111...", ".......1"});
  auto asTriangle = Corners({{7, 2}, {2, 0}, {3, 2}, {3, 2}});
  Ras_DrawFlatPolygon(1, asTriangle.data());
  EXPECT_EQ(grid(), triangle);
  fill(0);
  auto asQuad = Corners({{7, 2}, {2, 0}, {3, 2}, {7, 2}});
  Ras_DrawFlatPolygon(1, asQuad.data());
  EXPECT_EQ(grid(), quad);
  fill(0);
  Ras_DrawDitheredPolygon(1, asTriangle.data());
  EXPECT_EQ(grid(), triangle);
  fill(0);
  Ras_DrawDitheredPolygon(1, asQuad.data());
  EXPECT_EQ(grid(), quad);
}

TEST_F(FlatTest, DitherLevelsOnLongSpans) {
  useSurface(8, 2);
  auto c = Corners({{0, 0}, {7, 0}, {7, 1}, {0, 1}});
  const std::vector<std::string> expected = {
      lines({"44444444", "44444444"}),  // level 0
      lines({"45454545", "44444444"}),  // 1: 1 in 4
      lines({"54545454", "45454545"}),  // 2: 2 in 4
      lines({"54545454", "55555555"}),  // 3: 3 in 4
      lines({"55555555", "55555555"}),  // 4: all
  };
  for (uint32_t level = 0; level < 5; ++level) {
    fill(0);
    Ras_DitheredQuad(4 | level << 8, c.data());
    EXPECT_EQ(grid(), expected[level]) << "level " << level;
    fill(0);
    Ras_DitheredTriangle(4 | level << 8, Corners({{0, 0}, {7, 0}, {7, 1}, {7, 1}}).data());
    EXPECT_EQ(grid(0, 0, 8, 1), expected[level].substr(0, 8)) << "triangle, level " << level;
  }
}

TEST_F(FlatTest, DitherOfShortSpansAndOddStarts) {
  useSurface(12, 2);
  // Three pixels on an even row at level 2: byte 0 (+1) on all three.
  Ras_DitheredQuad(4 | 2 << 8, Corners({{1, 0}, {3, 0}, {3, 0}, {1, 0}}).data());
  EXPECT_EQ(grid(0, 0, 12, 1), ".555........");
  // Five pixels at level 1 (even row 0 1 0 1): byte 0 throughout, where a longer
  // span would alternate.
  fill(0);
  Ras_DitheredQuad(4 | 1 << 8, Corners({{0, 0}, {4, 0}, {4, 0}, {0, 0}}).data());
  EXPECT_EQ(grid(0, 0, 12, 1), "44444.......");
  // Six or more from an odd column at level 1 (even row 0 1 0 1): the first pixel
  // takes byte 0, the rest the byte of their address.
  fill(0);
  Ras_DitheredQuad(4 | 1 << 8, Corners({{1, 0}, {9, 0}, {9, 0}, {1, 0}}).data());
  EXPECT_EQ(grid(0, 0, 12, 1), ".445454545..");
  // Levels above 4 draw as level 4.
  fill(0);
  Ras_DitheredQuad(4 | 9 << 8, Corners({{0, 0}, {7, 0}, {7, 0}, {0, 0}}).data());
  EXPECT_EQ(grid(0, 0, 12, 1), "55555555....");
}

// --- Property: coverage equals an exact reference ------------------------------------------

// x of the edge P-Q on row y as an exact fraction, rounded to nearest with ties
// to even. At an exact half float stepping may land on either side of it, so
// both neighbours are accepted there: [lo, hi] holds the acceptable values.
struct Rounded {
  int64_t lo, hi;
};
Rounded RoundEdge(int px, int py, int qx, int qy, int y) {
  if (qy == py) return {px, px};
  const int64_t den = qy - py;
  const int64_t num = int64_t(px) * den + int64_t(y - py) * (qx - px);
  int64_t q = num / den, r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  if (2 * r < den) return {q, q};
  if (2 * r > den) return {q + 1, q + 1};
  return {q, q + 1};
}

TEST_F(FlatTest, RandomTrianglesCoverExactlyThePixelsOfTheReference) {
  // The reference accepts a pixel (x, y) when y lies within the triangle's rows
  // and x between the triangle's two edges on row y, each rounded to the nearest
  // whole pixel (both ends included), clipped to the screen.
  constexpr int kW = 64, kH = 48;
  useSurface(kW, kH);
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> xs(-24, kW + 24), ys(-24, kH + 24);
  int rowsChecked = 0;
  for (int n = 0; n < 600; ++n) {
    std::array<std::array<int, 2>, 3> p;
    for (auto& c : p) c = {xs(rng), ys(rng)};
    fill(0);
    auto corners = Corners({{p[0][0], p[0][1]}, {p[1][0], p[1][1]}, {p[2][0], p[2][1]}, {p[2][0], p[2][1]}});
    Ras_FlatTriangle(1, corners.data());
    ASSERT_TRUE(guardsIntact());
    std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0]; });
    for (int y = 0; y < kH; ++y) {
      int covered = 0, first = -1, last = -1;
      for (int x = 0; x < kW; ++x) {
        if (at(x, y)) {
          if (first < 0) first = x;
          last = x;
          ++covered;
        }
      }
      if (covered) {
        ASSERT_EQ(covered, last - first + 1) << "span not contiguous, row " << y;
      }
      if (y < p[0][1] || y > p[2][1]) {
        ASSERT_EQ(covered, 0) << "row " << y << " outside the triangle";
        continue;
      }
      // The long edge joins the top and bottom corners; the other side is the
      // upper short edge above the middle corner's row, the lower one from it on.
      const Rounded a = RoundEdge(p[0][0], p[0][1], p[2][0], p[2][1], y);
      const Rounded b = y < p[1][1] ? RoundEdge(p[0][0], p[0][1], p[1][0], p[1][1], y)
                                    : RoundEdge(p[1][0], p[1][1], p[2][0], p[2][1], y);
      bool matched = false;
      for (int64_t ea = a.lo; ea <= a.hi; ++ea) {
        for (int64_t eb = b.lo; eb <= b.hi; ++eb) {
          const int64_t lo = std::max<int64_t>(std::min(ea, eb), 0);
          const int64_t hi = std::min<int64_t>(std::max(ea, eb), kW - 1);
          if (hi < lo ? covered == 0 : (covered && first == lo && last == hi)) matched = true;
        }
      }
      ASSERT_TRUE(matched) << "triangle (" << p[0][0] << "," << p[0][1] << ") (" << p[1][0] << "," << p[1][1]
                           << ") (" << p[2][0] << "," << p[2][1] << "), row " << y << ": drawn " << first << ".."
                           << last;
      ++rowsChecked;
    }
  }
  EXPECT_GT(rowsChecked, 5000);
}

}  // namespace

}  // namespace arena::testing
