// The messages with which cutting shot windows stops a run.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "base/string_printf.h"
#include "recording/window_length.h"

namespace obscut::window_message {

inline constexpr char kNoMemory[] = "Unable to allocate memory";
// "Unhanled" is the message as users have always seen it; kept as it is on purpose.
inline constexpr char kNextFileTooShort[] = "Unhanled points in program!";

inline std::string WindowDoesNotFit(std::int64_t samples) {
  return StringPrintf("Time window of %lld samples does not fit a trace (0 to %zu samples)",
                      static_cast<long long>(samples), kMaxWindowSamples);
}

inline std::string UnusableSampleRate(const std::string& path, float sampleRate) {
  // NaN prints the same whatever its sign bit.
  const std::string rate = std::isnan(sampleRate)
                               ? std::string("nan")
                               : StringPrintf("%g", static_cast<double>(sampleRate));
  return "File " + path + " has an unusable sample rate (" + rate + " samples/s)";
}

inline std::string UnusableSampleSize(const std::string& path, int bytesPerSample) {
  return StringPrintf("File %s has an unusable sample size (%d bytes per sample)", path.c_str(),
                      bytesPerSample);
}

}  // namespace obscut::window_message
