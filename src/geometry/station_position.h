// Where a station lies, and what says so. Three sources, the best first: a relocation from
// the direct water wave (positions.csv), the drop position the survey file gives, and the
// shot table's own station position (its header's second line) with the table's water depth
// at the shot nearest to it. Everything that places a station (the survey's exports and
// relocation, the standard files' receiver, the viewer's tx.in) asks here, so they agree.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "geometry/profile.h"

namespace obscut {

enum class PositionSource { kShotTable, kDrop, kRelocated };

// "shot table", "drop", "relocated": for messages and the job's record.
const char* PositionSourceName(PositionSource source);

struct StationPosition {
  MapPoint place;       // km, the shot table's coordinates
  double depthM = 0.0;  // below the sea surface
  PositionSource source = PositionSource::kShotTable;
};

// A shot as the shot table gives it, for the depth at the station.
struct TableShot {
  MapPoint place;
  double waterDepthM = 0.0;
};

// The water depth of the shot nearest to `place` (the first of equals); nothing without shots.
std::optional<double> WaterDepthAtNearestShot(MapPoint place, std::span<const TableShot> shots);

// The station's position from the best source there is: `relocated`, else `drop`, else the
// shot table's station place at the water depth of its nearest shot (0 without shots).
StationPosition ChooseStationPosition(const std::optional<StationPosition>& relocated,
                                      const std::optional<StationPosition>& drop,
                                      MapPoint tableStation, std::span<const TableShot> shots);

// The station's model x: along `profile` where the line has one. Without one, a line's model
// x is the signed range from the station the shot table gives, so the station stands at 0.
double StationModelXKm(const std::optional<Profile>& profile, const StationPosition& station);

// A shot's model x on a line: along `profile` where the line has one, else the station's
// model x (0) plus the signed offset.
double ShotModelXKm(const std::optional<Profile>& profile, const StationPosition& station,
                    MapPoint shot, double signedOffsetKm);

}  // namespace obscut
