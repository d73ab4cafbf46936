// How many samples a shot's window holds, and whether a recorder file's values allow one.
// The planner, the SEG-Y output and the preflight all take the trace length from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/result.h"

namespace obscut {

// The most samples one window, and so one trace, may hold.
inline constexpr std::size_t kMaxWindowSamples = 60000;

// The samples of a window from `minTime` to `maxTime` seconds at `sampleRate`:
// (maxTime - minTime) * sampleRate + 0.5 in double precision, truncated toward zero. Not yet
// reduced to 16 bits, so a window that does not fit a trace can be recognised.
std::int64_t WindowSampleCount(float minTime, float maxTime, float sampleRate);

// The trace length of a run whose window is taken at `sampleRate`: WindowSampleCount, or the
// message that stops the run when that is below 0 or above kMaxWindowSamples.
Result<std::uint16_t> TraceLength(float minTime, float maxTime, float sampleRate);

// A sample rate that positions can be computed from: finite and above zero.
bool UsableSampleRate(float sampleRate);

}  // namespace obscut
