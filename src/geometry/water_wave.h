// The direct wave through the water: from a shot at the sea surface straight down and across
// to a station on the sea floor, at one mean water velocity. The line users lay over a record
// section to find the first arrival near the station, and the first guess of a relocation.
#pragma once

namespace obscut {

// Seconds after the shot for a station `depthKm` below the sea surface and a shot `rangeKm`
// away horizontally (either sign). Meant for a velocity above 0.
double DirectWaterWaveSeconds(double rangeKm, double depthKm, double velocityKmS);

}  // namespace obscut
