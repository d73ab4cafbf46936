#include "geometry/profile.h"

#include <cmath>
#include <numbers>

#include "base/string_printf.h"

namespace obscut {

Result<Profile> Profile::FromPoints(MapPoint first, MapPoint second) {
  const double length = DistanceKm(first, second);
  // A metre: shot tables give positions to the metre, so closer points give no direction.
  if (!(length >= 0.001)) {
    return Result<Profile>::Failed(StringPrintf(
        "The profile's two points (%.3f, %.3f) and (%.3f, %.3f) km are less than a metre "
        "apart, so they give no direction.",
        first.yKm, first.xKm, second.yKm, second.xKm));
  }
  return Profile(first, second, (second.yKm - first.yKm) / length,
                 (second.xKm - first.xKm) / length);
}

ProfilePlace Profile::Place(MapPoint point) const {
  const double dy = point.yKm - first_.yKm;
  const double dx = point.xKm - first_.xKm;
  // Right of the direction (uy, ux) is (-ux, uy) in (y, x): north-going profile, east is right.
  return {dy * unitY_ + dx * unitX_, -dy * unitX_ + dx * unitY_};
}

double SignedOffsetKm(const Profile& profile, MapPoint station, MapPoint shot) {
  const double distance = DistanceKm(station, shot);
  return profile.Place(shot).modelXKm < profile.Place(station).modelXKm ? -distance : distance;
}

double SignedOffsetKm(MapPoint station, MapPoint shot, double tableRangeKm) {
  const double distance = DistanceKm(station, shot);
  return tableRangeKm < 0.0 ? -distance : distance;
}

double DistanceKm(MapPoint a, MapPoint b) {
  return std::hypot(b.yKm - a.yKm, b.xKm - a.xKm);
}

double AzimuthDegrees(MapPoint from, MapPoint to) {
  const double dy = to.yKm - from.yKm;
  const double dx = to.xKm - from.xKm;
  if (dy == 0.0 && dx == 0.0) {
    return 0.0;
  }
  const double degrees = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
  return degrees < 0.0 ? degrees + 360.0 : degrees;
}

}  // namespace obscut
