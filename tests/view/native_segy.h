// Small SEG-Y files in obscut's native dialect for the viewer's tests, laid out as the
// converter's own header code writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace obscut::testing {

struct NativeTrace {
  std::int32_t shot = 0;
  double rangeKm = 0.0;
  std::vector<std::uint16_t> counts;
};

std::vector<std::uint8_t> NativeSegyBytes(const std::vector<NativeTrace>& traces, float sampleRate);

// At 100 samples per second, 401 samples (0 to 4 s) of the resting level 32778, shots 7, 8
// and 9 at -10, 0 and 10 km, and a spike of 42000 on the third trace 1.5 s after its shot:
// at reduced time 0.5 s with 10 km/s.
std::vector<NativeTrace> SpikeTraces();
inline constexpr std::uint16_t kResting = 32778;
inline constexpr std::uint16_t kSpike = 42000;

}  // namespace obscut::testing
