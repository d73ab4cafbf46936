// Where the instrument really lies when it drifted while it sank: away from its drop point
// (the station position the shot table gives, on the ship's line) by an offset towards an
// azimuth, on the sea floor there. The shot table keeps the drop point and its ranges, as a
// real one would; the arrivals the recorder gets travel from each shot to the true place, so
// a relocation from the water wave can be checked against a known answer.
#pragma once

#include <array>

#include "survey_files/shot_table_writer.h"
#include "synth/ship_track.h"
#include "synth/shot_arrivals.h"

namespace obscut {

struct InstrumentPlace {
  double y = 0.0;  // km, the shot table's coordinates
  double x = 0.0;
  double depthM = 0.0;  // the sea floor there
  double alongKm =
      0.0;  // its projection on the ship's line, from the point over the track's origin
  double offsetM = 0.0;     // from the drop point
  double azimuthDeg = 0.0;  // clockwise from the Y axis
};

// `offsetM` from the drop point `dropAlongKm` along `track`, towards `azimuthDeg` (clockwise
// from the Y axis, as the track's heading).
InstrumentPlace PlaceInstrument(const ShipTrack& track, double dropAlongKm, double offsetM,
                                double azimuthDeg);

// The arrivals of `shot`, on the ship's line `line`, at `place`: the direct water wave over the
// straight slant distance from the shot (at the sea surface) to the instrument, the
// refraction and the water multiple over the horizontal distance, signed by the side of the
// instrument the shot is on along its line, and the instrument's water depth.
std::array<Arrival, 3> ArrivalsAt(const InstrumentPlace& place, const ShipTrack& line,
                                  const ShotLine& shot);

}  // namespace obscut
