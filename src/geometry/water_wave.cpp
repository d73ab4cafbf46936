/*
 * Straight-ray travel time: slant distance divided by velocity, with no delay added.
 */
#include "geometry/water_wave.h"

#include <cmath>

namespace obscut {

double DirectWaterWaveSeconds(double rangeKm, double depthKm, double velocityKmS) {
  return std::hypot(rangeKm, depthKm) / velocityKmS;
}

}  // namespace obscut
