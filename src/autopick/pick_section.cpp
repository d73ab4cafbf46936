/*
 * Search windows are two lines in the plane of time against offset size; both constructors leave
 * maxOffsetKm unset.
 */
#include "autopick/pick_section.h"

#include <cmath>

namespace obscut {

// Example: reductionVelocity 8 km/s gives slowness 0.125 s/km, so at offset -16 km both bounds lie
// 2 s later.
SearchWindow SearchWindow::ReducedTime(double reductionVelocity, double earliest, double latest) {
  const double slowness = 1.0 / reductionVelocity;
  return {earliest, slowness, latest, slowness, std::nullopt};
}

SearchWindow SearchWindow::Velocities(double fastVelocity, double slowVelocity, double delay,
                                      double slack) {
  return {delay, 1.0 / fastVelocity, delay + slack, 1.0 / slowVelocity, std::nullopt};
}

double SearchWindow::Earliest(double offsetKm) const {
  return earliestIntercept + std::fabs(offsetKm) * earliestSlowness;
}

double SearchWindow::Latest(double offsetKm) const {
  return latestIntercept + std::fabs(offsetKm) * latestSlowness;
}

}  // namespace obscut
