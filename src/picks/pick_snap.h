// Moving a pick onto the feature of the trace the user means: the nearest peak, trough or
// zero crossing within a chosen time of the click.
#pragma once

#include <optional>
#include <span>

namespace obscut {

enum class SnapTo { kNothing, kPeak, kTrough, kZeroCrossing };

// The time of the nearest feature of `values` (sample k at firstSampleTime + k * interval)
// within `window` seconds of `time`; a zero crossing is placed between its two samples.
// Nothing when there is none there.
std::optional<double> SnapTime(std::span<const double> values, double firstSampleTime,
                               double interval, double time, double window, SnapTo what);

}  // namespace obscut
