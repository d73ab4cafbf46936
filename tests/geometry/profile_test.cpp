// Model coordinates along a profile, the distance off it, offsets signed by side, and the
// azimuth convention, against values worked out by hand.
#include "geometry/profile.h"

#include <gtest/gtest.h>

namespace obscut {
namespace {

// A 3-4-5 profile: from (y 1, x 2) towards (y 4, x 6), unit direction (0.6, 0.8); its right
// (seen along it) is (-0.8, 0.6).
TEST(Profile, PlacesPointsAlongAndAcrossIt) {
  const auto profile = Profile::FromPoints({1.0, 2.0}, {4.0, 6.0});
  ASSERT_TRUE(profile.ok()) << profile.message();
  struct Case {
    MapPoint point;
    double modelX;
    double across;
  };
  const Case cases[] = {
      {{1.0, 2.0}, 0.0, 0.0},     // the first point
      {{4.0, 6.0}, 5.0, 0.0},     // the second
      {{7.0, 10.0}, 10.0, 0.0},   // beyond the second, on the line
      {{1.2, 5.6}, 3.0, 2.0},     // 3 along, 2 to the right
      {{0.6, -0.2}, -2.0, -1.0},  // before the first point, to the left
  };
  for (const Case& c : cases) {
    const ProfilePlace place = profile.value().Place(c.point);
    EXPECT_NEAR(place.modelXKm, c.modelX, 1e-12) << c.point.yKm << ", " << c.point.xKm;
    EXPECT_NEAR(place.acrossKm, c.across, 1e-12) << c.point.yKm << ", " << c.point.xKm;
  }
  // An east-going profile has the south on its right.
  const auto east = Profile::FromPoints({0.0, 0.0}, {0.0, 10.0});
  ASSERT_TRUE(east.ok());
  EXPECT_DOUBLE_EQ(east.value().Place({-1.0, 5.0}).acrossKm, 1.0);
}

TEST(Profile, RefusesTwoPointsLessThanAMetreApart) {
  const auto same = Profile::FromPoints({3.0, 4.0}, {3.0, 4.0});
  ASSERT_FALSE(same.ok());
  EXPECT_EQ(same.message(),
            "The profile's two points (3.000, 4.000) and (3.000, 4.000) km are less than a "
            "metre apart, so they give no direction.");
  EXPECT_FALSE(Profile::FromPoints({3.0, 4.0}, {3.0005, 4.0}).ok());
  EXPECT_TRUE(Profile::FromPoints({3.0, 4.0}, {3.0011, 4.0}).ok());
}

// The offset is the true horizontal distance, not the difference of model x, signed by the
// side along the profile; without a profile the shot table's range gives the side.
TEST(Profile, SignsOffsetsBySide) {
  const auto profile = Profile::FromPoints({1.0, 2.0}, {4.0, 6.0});
  ASSERT_TRUE(profile.ok());
  const MapPoint station{1.2, 5.6};  // model x 3, 2 km off the profile
  struct Case {
    MapPoint shot;
    double offset;
  };
  const Case cases[] = {
      {{0.6, -0.2}, -5.830951894845301},  // model x -2: before the station
      {{5.2, 7.6}, 4.47213595499958},     // model x 7: after it
      {{1.0, 2.0}, -3.605551275463989},   // the profile's first point
      {{1.2, 5.6}, 0.0},                  // the station's own place counts as after it
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SignedOffsetKm(profile.value(), station, c.shot), c.offset, 1e-12);
  }
  EXPECT_DOUBLE_EQ(SignedOffsetKm({0.0, 0.0}, {3.0, 4.0}, -4.9), -5.0);
  EXPECT_DOUBLE_EQ(SignedOffsetKm({0.0, 0.0}, {3.0, 4.0}, 4.9), 5.0);
  EXPECT_DOUBLE_EQ(SignedOffsetKm({0.0, 0.0}, {3.0, 4.0}, 0.0), 5.0);
}

TEST(Profile, MeasuresAzimuthsFromTheYAxisTowardsX) {
  struct Case {
    MapPoint to;
    double degrees;
  };
  const Case cases[] = {{{1.0, 0.0}, 0.0},    {{1.0, 1.0}, 45.0},    {{0.0, 1.0}, 90.0},
                        {{-1.0, 0.0}, 180.0}, {{-1.0, -1.0}, 225.0}, {{0.0, -1.0}, 270.0},
                        {{1.0, -1.0}, 315.0}, {{0.0, 0.0}, 0.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(AzimuthDegrees({0.0, 0.0}, c.to), c.degrees, 1e-12) << c.to.yKm << ", " << c.to.xKm;
    EXPECT_NEAR(AzimuthDegrees({5.0, -3.0}, {5.0 + c.to.yKm, -3.0 + c.to.xKm}), c.degrees, 1e-9);
  }
}

}  // namespace
}  // namespace obscut
