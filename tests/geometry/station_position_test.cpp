// Which position a station takes (relocated, drop, shot table), the depth at its nearest shot,
// model x with and without a profile, and the direct water wave's time.
#include "geometry/station_position.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/water_wave.h"

namespace obscut {
namespace {

TEST(StationPosition, TakesTheBestSourceThereIs) {
  const std::vector<TableShot> shots = {
      {{0.0, 5.0}, 3100.0}, {{0.0, 1.0}, 2900.0}, {{0.0, 9.0}, 3300.0}};
  const StationPosition relocated{{0.2, 1.1}, 3012.0, PositionSource::kRelocated};
  const StationPosition drop{{0.0, 1.5}, 2950.0, PositionSource::kDrop};
  const MapPoint table{0.0, 2.0};

  const StationPosition fromRelocation = ChooseStationPosition(relocated, drop, table, shots);
  EXPECT_EQ(fromRelocation.source, PositionSource::kRelocated);
  EXPECT_DOUBLE_EQ(fromRelocation.depthM, 3012.0);

  const StationPosition fromDrop = ChooseStationPosition(std::nullopt, drop, table, shots);
  EXPECT_EQ(fromDrop.source, PositionSource::kDrop);
  EXPECT_DOUBLE_EQ(fromDrop.place.xKm, 1.5);

  // The table's station at x 2 km: the nearest shot is the one at x 1 km.
  const StationPosition fromTable = ChooseStationPosition(std::nullopt, std::nullopt, table, shots);
  EXPECT_EQ(fromTable.source, PositionSource::kShotTable);
  EXPECT_DOUBLE_EQ(fromTable.place.xKm, 2.0);
  EXPECT_DOUBLE_EQ(fromTable.depthM, 2900.0);
  EXPECT_STREQ(PositionSourceName(fromTable.source), "shot table");

  EXPECT_FALSE(WaterDepthAtNearestShot(table, {}).has_value());
  EXPECT_DOUBLE_EQ(ChooseStationPosition(std::nullopt, std::nullopt, table, {}).depthM, 0.0);
}

TEST(StationPosition, ModelXAlongTheProfileOrFromTheSignedOffset) {
  const auto profile = Profile::FromPoints({0.0, 0.0}, {0.0, 100.0});
  ASSERT_TRUE(profile.ok());
  const StationPosition station{{0.3, 40.0}, 3000.0, PositionSource::kDrop};
  EXPECT_DOUBLE_EQ(StationModelXKm(profile.value(), station), 40.0);
  EXPECT_DOUBLE_EQ(ShotModelXKm(profile.value(), station, {0.0, 35.5}, -4.51), 35.5);
  // Without a profile the station stands at 0 and a shot at its signed offset.
  EXPECT_DOUBLE_EQ(StationModelXKm(std::nullopt, station), 0.0);
  EXPECT_DOUBLE_EQ(ShotModelXKm(std::nullopt, station, {0.0, 35.5}, -4.51), -4.51);
}

TEST(WaterWave, IsTheStraightSlantThroughTheWater) {
  EXPECT_DOUBLE_EQ(DirectWaterWaveSeconds(0.0, 3.0, 1.5), 2.0);
  EXPECT_DOUBLE_EQ(DirectWaterWaveSeconds(-4.0, 3.0, 1.25), 4.0);  // 3-4-5, either side
  EXPECT_DOUBLE_EQ(DirectWaterWaveSeconds(4.0, 3.0, 1.25), 4.0);
}

}  // namespace
}  // namespace obscut
