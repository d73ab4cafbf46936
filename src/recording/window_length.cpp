/*
 * Turns a window's time span and sample rate into a sample count, checks that count against the
 * trace limit, and tests whether a sample rate is usable.
 */
#include "recording/window_length.h"

#include <cmath>

#include "base/float_conversion.h"
#include "recording/window_messages.h"

namespace obscut {

std::int64_t WindowSampleCount(float minTime, float maxTime, float sampleRate) {
  const double span = static_cast<double>(maxTime) - static_cast<double>(minTime);
  // The 0.5 rounds to the nearest sample: a window from -1 to 59 s at 100 samples/s gives 6000.5,
  // which truncates to 6000.
  return TruncateToInt64(span * static_cast<double>(sampleRate) + 0.5);
}

Result<std::uint16_t> TraceLength(float minTime, float maxTime, float sampleRate) {
  const std::int64_t samples = WindowSampleCount(minTime, maxTime, sampleRate);
  if (samples < 0 || samples > static_cast<std::int64_t>(kMaxWindowSamples)) {
    return Status::Failed(window_message::WindowDoesNotFit(samples));
  }
  return static_cast<std::uint16_t>(samples);
}

bool UsableSampleRate(float sampleRate) {
  return std::isfinite(sampleRate) && sampleRate > 0.0f;
}

}  // namespace obscut
