/*
 * Settles a station's position and places stations and shots on a line's model x.
 * ChooseStationPosition takes the first source present, and only its last fallback calls
 * WaterDepthAtNearestShot to give the shot-table place a depth. StationModelXKm and ShotModelXKm
 * use the profile when there is one, and otherwise measure everything from the station at 0.
 */
#include "geometry/station_position.h"

namespace obscut {

const char* PositionSourceName(PositionSource source) {
  switch (source) {
    case PositionSource::kRelocated:
      return "relocated";
    case PositionSource::kDrop:
      return "drop";
    case PositionSource::kShotTable:
      // Breaking out lets the return after the switch serve kShotTable and any value the cases do
      // not name.
      break;
  }
  return "shot table";
}

std::optional<double> WaterDepthAtNearestShot(MapPoint place, std::span<const TableShot> shots) {
  const TableShot* nearest = nullptr;
  for (const TableShot& shot : shots) {
    // The strict comparison keeps the earlier of two equally near shots.
    if (nearest == nullptr || DistanceKm(place, shot.place) < DistanceKm(place, nearest->place)) {
      nearest = &shot;
    }
  }
  if (nearest == nullptr) {
    return std::nullopt;
  }
  return nearest->waterDepthM;
}

StationPosition ChooseStationPosition(const std::optional<StationPosition>& relocated,
                                      const std::optional<StationPosition>& drop,
                                      MapPoint tableStation, std::span<const TableShot> shots) {
  if (relocated) {
    return *relocated;
  }
  if (drop) {
    return *drop;
  }
  // value_or gives a depth of 0 when there are no shots.
  return {tableStation, WaterDepthAtNearestShot(tableStation, shots).value_or(0.0),
          PositionSource::kShotTable};
}

double StationModelXKm(const std::optional<Profile>& profile, const StationPosition& station) {
  return profile ? profile->Place(station.place).modelXKm : 0.0;
}

double ShotModelXKm(const std::optional<Profile>& profile, const StationPosition& station,
                    MapPoint shot, double signedOffsetKm) {
  // Without a profile the station's model x is 0, so the shot's model x is just its signed offset.
  return profile ? profile->Place(shot).modelXKm
                 : StationModelXKm(profile, station) + signedOffsetKm;
}

}  // namespace obscut
