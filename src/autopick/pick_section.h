// What the automatic picker works on: a record section's traces as plain values, each with
// its offset and the time of its first sample, and the window in which an arrival is sought.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace obscut {

struct PickTrace {
  double offsetKm = 0.0;         // signed distance shot - station; windows use its size
  double firstSampleTime = 0.0;  // seconds after the shot of values[0]
  // The trace as the user sees it before gain and clip (debiased and band-passed). The
  // caller may hand over only the part of the trace that the window and its margins need.
  std::vector<float> values;
};

struct PickSection {
  double sampleInterval = 0.0;    // seconds, the same for every trace
  std::vector<PickTrace> traces;  // in the order they stand in the section
};

// Where an arrival is sought on a trace at offset x: between two lines of the time-offset
// plane, earliest = earliestIntercept + |x| * earliestSlowness and latest likewise. Both
// ways a user names such a window are lines of that kind.
struct SearchWindow {
  double earliestIntercept = 0.0;  // seconds
  double earliestSlowness = 0.0;   // seconds per km
  double latestIntercept = 0.0;
  double latestSlowness = 0.0;
  // Traces farther from the station than this get no pick (for the water wave, which is
  // the first arrival only near the station). None: no limit.
  std::optional<double> maxOffsetKm;

  // Reduced time: earliest <= t - |x| / reductionVelocity <= latest.
  static SearchWindow ReducedTime(double reductionVelocity, double earliest, double latest);
  // Apparent velocities, fast to slow, after a delay (for example the water column's
  // travel time): |x| / fastVelocity + delay <= t <= |x| / slowVelocity + delay + slack.
  static SearchWindow Velocities(double fastVelocity, double slowVelocity, double delay,
                                 double slack = 0.0);

  double Earliest(double offsetKm) const;
  double Latest(double offsetKm) const;
};

}  // namespace obscut
