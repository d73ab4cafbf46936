// A small native SEG-Y section with a clear first arrival on every trace, for the viewer's
// automatic picking: 40 traces (shots 101 to 140) from -30 to -10.5 km, 8 s at 100 samples
// per second, quiet noise and a wavelet that starts at ArrivalSeconds of its offset.
#pragma once

#include <cstddef>
#include <string>

namespace obscut::testing {

inline constexpr std::size_t kArrivalTraces = 40;

double ArrivalOffsetKm(std::size_t trace);
// The onset: |offset| / 6 km/s + 0.3 s.
double ArrivalSeconds(std::size_t trace);
inline int ArrivalShot(std::size_t trace) {
  return 101 + static_cast<int>(trace);
}

// Writes the section to `path`.
void WriteArrivalSection(const std::string& path);

}  // namespace obscut::testing
