// Whether the shots around a station fix its position in every direction. Water-wave times
// fix a station's slant distance to each shot; shots along one straight line leave its
// distance across the line traded against its depth (and on which side it lies), and shots
// all on one side of it leave the same trade-off towards them.
#pragma once

#include <string>
#include <vector>

#include "geometry/profile.h"

namespace obscut {

enum class GeometryAmbiguity {
  kNone,
  kOneLine,  // every shot lies on one straight line
  kOneSide,  // every shot lies on one side of the station
};

struct ShotCoverage {
  GeometryAmbiguity ambiguity = GeometryAmbiguity::kNone;
  std::string message;         // empty when there is no ambiguity
  double acrossSpreadM = 0.0;  // standard deviation of the shots across their main direction
  double largestGapDeg = 0.0;  // the widest sector around the station without a shot
};

// Shots count as one line when their spread across their main direction is below a tenth of
// the station's depth below them (a ship's wander about a line, tens of metres, does not
// resolve the trade-off), and as one side when a sector of more than 180 degrees around the
// station holds none (shots within 10 m of the station horizontally have no direction).
ShotCoverage JudgeShotCoverage(const std::vector<MapPoint>& shots, MapPoint station,
                               double depthBelowShotsKm);

}  // namespace obscut
