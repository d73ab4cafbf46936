/*
 * Scans only the samples whose times fall within the window around the click, and keeps the
 * candidate feature nearest to the click time.
 */
#include "picks/pick_snap.h"

#include <cmath>

namespace obscut {

std::optional<double> SnapTime(std::span<const double> values, double firstSampleTime,
                               double interval, double time, double window, SnapTo what) {
  // Fewer than three samples, or an interval that is zero, negative or NaN, gives nothing.
  if (what == SnapTo::kNothing || values.size() < 3 || !(interval > 0.0)) {
    return std::nullopt;
  }
  const double from = std::ceil((time - window - firstSampleTime) / interval);
  const double to = std::floor((time + window - firstSampleTime) / interval);
  const double last = static_cast<double>(values.size()) - 1.0;
  std::optional<double> best;
  for (double k = std::max(from, 0.0); k <= std::min(to, last); k += 1.0) {
    const auto i = static_cast<std::size_t>(k);
    std::optional<double> at;
    if (what == SnapTo::kZeroCrossing) {
      // Zero counts as negative. For values 2 then -1, linear interpolation places the crossing
      // two thirds of an interval after sample k.
      if (i + 1 < values.size() && ((values[i] <= 0.0) != (values[i + 1] <= 0.0))) {
        const double fraction = values[i] / (values[i] - values[i + 1]);
        at = firstSampleTime + (k + fraction) * interval;
      }
    } else if (i > 0 && i + 1 < values.size()) {
      const double sign = what == SnapTo::kPeak ? 1.0 : -1.0;
      const double v = sign * values[i];
      // The sample must be strictly above the earlier neighbour and at least the later one, so a
      // flat top snaps to its first sample; a trough uses the same test on negated values.
      if (v > sign * values[i - 1] && v >= sign * values[i + 1]) {
        at = firstSampleTime + k * interval;
      }
    }
    // An interpolated crossing can fall past the window's edge, so the window is checked again; on
    // equal distances the earlier feature stays.
    if (at && std::fabs(*at - time) <= window &&
        (!best || std::fabs(*at - time) < std::fabs(*best - time))) {
      best = at;
    }
  }
  return best;
}

}  // namespace obscut
