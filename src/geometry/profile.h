// A model profile: the straight line a 2-D model runs along, given by two points in the shot
// table's map coordinates (y, x in km). A point's model x is its distance along the profile
// from the first point, found by projecting it onto the line; its distance off the profile
// is kept beside, signed by the side it lies on.
#pragma once

#include "base/result.h"

namespace obscut {

struct MapPoint {
  double yKm = 0.0;
  double xKm = 0.0;
};

struct ProfilePlace {
  double modelXKm = 0.0;  // along the profile from its first point (negative before it)
  // Off the profile: positive to the right looking from the first point to the second
  // (y towards x, as a compass turns from north to east when y is north and x east).
  double acrossKm = 0.0;
};

class Profile {
 public:
  // Fails when the two points are closer than a metre, which gives no direction.
  static Result<Profile> FromPoints(MapPoint first, MapPoint second);

  ProfilePlace Place(MapPoint point) const;

  MapPoint first() const { return first_; }
  MapPoint second() const { return second_; }

 private:
  Profile(MapPoint first, MapPoint second, double unitY, double unitX)
      : first_(first), second_(second), unitY_(unitY), unitX_(unitX) {}

  MapPoint first_;
  MapPoint second_;
  double unitY_;  // the direction from the first point to the second
  double unitX_;
};

// The horizontal distance from a station to a shot, negative where the shot lies before the
// station along the profile (its model x is below the station's). Without a profile the sign
// is taken from the shot table's signed range, whose sign says the side; a range of 0 counts
// as positive.
double SignedOffsetKm(const Profile& profile, MapPoint station, MapPoint shot);
double SignedOffsetKm(MapPoint station, MapPoint shot, double tableRangeKm);

// Horizontal distance between two map points.
double DistanceKm(MapPoint a, MapPoint b);

// The direction from `from` to `to` in degrees from the y axis towards the x axis, in
// [0, 360): the compass azimuth when y is north and x east. 0 for two equal points.
double AzimuthDegrees(MapPoint from, MapPoint to);

}  // namespace obscut
