// Which shot layouts fix a station's position, judged from hand-made layouts, and the small
// linear solve under the relocation's fit.
#include "geometry/shot_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/dense_solve.h"

namespace obscut {
namespace {

// Spreads shots evenly from `from` to `to`, both ends included. It needs a count of at least 2,
// since the step divides by count - 1; 50 shots over 16 km lie 16/49, about 0.33 km, apart.
std::vector<MapPoint> Line(MapPoint from, MapPoint to, int count) {
  std::vector<MapPoint> shots;
  for (int i = 0; i < count; ++i) {
    const double f = static_cast<double>(i) / (count - 1);
    shots.push_back({from.yKm + f * (to.yKm - from.yKm), from.xKm + f * (to.xKm - from.xKm)});
  }
  return shots;
}

// Takes the first list by value and appends the second to that copy.
std::vector<MapPoint> Joined(std::vector<MapPoint> a, const std::vector<MapPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ShotCoverage, TellsLayoutsThatFixAStationFromThoseThatDoNot) {
  // Every station 3 km deep, at (0.3, 0.4) km.
  const MapPoint station{0.3, 0.4};
  std::vector<MapPoint> ring;
  for (int i = 0; i < 36; ++i) {
    // Steps of pi/18, or 10 degrees, place 36 shots on a 5 km circle round the origin, and the
    // station at (0.3, 0.4) lies inside it.
    const double a = i * std::numbers::pi / 18.0;
    ring.push_back({5.0 * std::cos(a), 5.0 * std::sin(a)});
  }
  // Indices 1 to 17 are the angles 10 to 170 degrees; 0 and 180 degrees, where x is 0, are left
  // out.
  std::vector<MapPoint> halfRing(ring.begin() + 1, ring.begin() + 18);  // x > 0 only
  struct Case {
    const char* name;
    std::vector<MapPoint> shots;
    GeometryAmbiguity expected;
  };
  const Case cases[] = {
      {"a ring around it", ring, GeometryAmbiguity::kNone},
      {"two crossing lines", Joined(Line({-8, 0}, {8, 0}, 50), Line({0, -8}, {0, 8}, 50)),
       GeometryAmbiguity::kNone},
      {"lines either side", Joined(Line({-8, -2}, {8, -2}, 50), Line({-8, 2}, {8, 2}, 50)),
       GeometryAmbiguity::kNone},
      {"one line over it", Line({-8, 0.4}, {8, 0.4}, 50), GeometryAmbiguity::kOneLine},
      {"one line beside it", Line({-8, 3}, {8, 3}, 50), GeometryAmbiguity::kOneLine},
      {"one line on one side of it", Line({1, 0.4}, {8, 0.4}, 50), GeometryAmbiguity::kOneLine},
      // 250 m apart: less than a tenth of the depth across them.
      {"two close lines", Joined(Line({-8, 0}, {8, 0}, 50), Line({-8, 0.25}, {8, 0.25}, 50)),
       GeometryAmbiguity::kOneLine},
      {"two lines on one side", Joined(Line({-8, 2}, {8, 2}, 50), Line({-8, 4}, {8, 4}, 50)),
       GeometryAmbiguity::kOneSide},
      {"half a ring", halfRing, GeometryAmbiguity::kOneSide},
  };
  for (const Case& c : cases) {
    // The depth passed is 3.0, which the expected message reports as 3000 m of water.
    const ShotCoverage coverage = JudgeShotCoverage(c.shots, station, 3.0);
    EXPECT_EQ(coverage.ambiguity, c.expected) << c.name << ": " << coverage.message;
    // A message is expected exactly when the layout is judged ambiguous.
    EXPECT_EQ(coverage.message.empty(), c.expected == GeometryAmbiguity::kNone) << c.name;
  }
  // All these shots sit at x 3 km on one straight line, so their spread across it is 0 m.
  const ShotCoverage line = JudgeShotCoverage(Line({-8, 3}, {8, 3}, 50), station, 3.0);
  EXPECT_EQ(line.message,
            "The shots lie along one straight line (0 m across it, against 3000 m of water), so "
            "the station's distance across the line trades off against its depth and it may lie "
            "on either side: the along-line/cross-line ambiguity. Picks from a cross line or "
            "from a line on the station's other side resolve it.");
  // The gap is the half plane facing away from both lines plus the angles past the nearer line's
  // ends: about 180 + 11.74 + 10.91 = 202.65 degrees.
  const ShotCoverage side =
      JudgeShotCoverage(Joined(Line({-8, 2}, {8, 2}, 50), Line({-8, 4}, {8, 4}, 50)), station, 3.0);
  // Seen from the station, the nearer line's ends lie 1.6 km across and 7.7 and 8.3 km along.
  EXPECT_NEAR(side.largestGapDeg,
              180.0 + (std::atan(1.6 / 7.7) + std::atan(1.6 / 8.3)) * 180.0 / std::numbers::pi,
              1e-9);
}

// The matrix is passed flattened row by row. Check: 4*0 + 2*1 = 2, 2*0 + 5*1 + 1*2 = 7, and 1*1 +
// 3*2 = 7.
TEST(DenseSolve, SolvesASymmetricSystemAndRefusesASingularOne) {
  // [4 2 0; 2 5 1; 0 1 3] x = [2 7 7] has x = (0, 1, 2).
  const auto x = SolveSymmetricPositive({4, 2, 0, 2, 5, 1, 0, 1, 3}, {2, 7, 7});
  ASSERT_TRUE(x.ok()) << x.message();
  ASSERT_EQ(x.value().size(), 3u);
  EXPECT_NEAR(x.value()[0], 0.0, 1e-12);
  EXPECT_NEAR(x.value()[1], 1.0, 1e-12);
  EXPECT_NEAR(x.value()[2], 2.0, 1e-12);
  // Its determinant is 1*4 - 2*2 = 0.
  EXPECT_FALSE(SolveSymmetricPositive({1, 2, 2, 4}, {1, 2}).ok());   // rank 1
  EXPECT_FALSE(SolveSymmetricPositive({1, 0, 0, -1}, {1, 1}).ok());  // not positive
  EXPECT_FALSE(SolveSymmetricPositive({1, 0, 0}, {1, 1}).ok());      // sizes disagree
}

}  // namespace
}  // namespace obscut
