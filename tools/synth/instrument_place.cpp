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

std::array<Arrival, 3> ArrivalsAt(const InstrumentPlace& place, const ShipTrack& track,
                                  const ShotLine& shot) {
  const double horizontalKm = std::hypot(shot.shotY - place.y, shot.shotX - place.x);
  // The shot's place along the line, from the track's origin, tells the side.
  const double heading = Radians(track.headingDegrees);
  const double shotAlong = (shot.shotY - track.stationY) * std::cos(heading) +
                           (shot.shotX - track.stationX) * std::sin(heading);
  const double signedRange = shotAlong < place.alongKm ? -horizontalKm : horizontalKm;
  return ShotArrivals(signedRange, place.depthM);
}

}  // namespace obscut
