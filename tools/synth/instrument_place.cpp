#include "synth/instrument_place.h"

#include <cmath>
#include <numbers>

namespace obscut {
namespace {

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

}  // namespace

InstrumentPlace PlaceInstrument(const ShipTrack& track, double dropAlongKm, double offsetM,
                                double azimuthDeg) {
  const ShotPosition drop = PositionAlong(track, dropAlongKm);
  const double offsetKm = offsetM / 1000.0;
  const double azimuth = Radians(azimuthDeg);
  InstrumentPlace place;
  place.y = drop.y + offsetKm * std::cos(azimuth);
  place.x = drop.x + offsetKm * std::sin(azimuth);
  place.alongKm = dropAlongKm + offsetKm * std::cos(azimuth - Radians(track.headingDegrees));
  // The sea floor varies along the line only, so the depth is that at the projection.
  place.depthM = WaterDepthAlong(place.alongKm);
  place.offsetM = offsetM;
  place.azimuthDeg = azimuthDeg;
  return place;
}

std::array<Arrival, 3> ArrivalsAt(const InstrumentPlace& place, const ShipTrack& line,
                                  const ShotLine& shot) {
  const double horizontalKm = std::hypot(shot.shotY - place.y, shot.shotX - place.x);
  // The shot's and the instrument's places along the shot's line tell the side.
  const double heading = Radians(line.headingDegrees);
  const auto along = [&](double y, double x) {
    return (y - line.stationY) * std::cos(heading) + (x - line.stationX) * std::sin(heading);
  };
  const double signedRange =
      along(shot.shotY, shot.shotX) < along(place.y, place.x) ? -horizontalKm : horizontalKm;
  return ShotArrivals(signedRange, place.depthM);
}

}  // namespace obscut
