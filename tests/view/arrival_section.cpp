/*
 * Builds the arrival section one trace at a time. Each trace's offset steps 0.5 km from -30 km,
 * its onset follows from that offset, and its counts are kResting plus fixed pseudo-random noise,
 * plus a decaying 8 Hz sine from the onset on. The traces are written as one native SEG-Y file.
 */
#include "arrival_section.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "native_segy.h"
#include "support/scratch_dir.h"

namespace obscut::testing {

double ArrivalOffsetKm(std::size_t trace) {
  // Trace 0 is at -30 km and trace 39 at -10.5 km.
  return -30.0 + 0.5 * static_cast<double>(trace);
}

double ArrivalSeconds(std::size_t trace) {
  // Trace 0 gives 30 / 6 + 0.3 = 5.3 s, the latest onset; 801 samples at 100 per second span 0 to
  // 8 s.
  return std::fabs(ArrivalOffsetKm(trace)) / 6.0 + 0.3;
}

void WriteArrivalSection(const std::string& path) {
  constexpr double kRate = 100.0;
  constexpr std::size_t kSamples = 801;
  std::uint32_t noise = 12345;  // a fixed sequence: the same file every time
  std::vector<NativeTrace> traces;
  for (std::size_t i = 0; i < kArrivalTraces; ++i) {
    NativeTrace trace;
    trace.shot = ArrivalShot(i);
    trace.rangeKm = ArrivalOffsetKm(i);
    const double onset = ArrivalSeconds(i);
    for (std::size_t k = 0; k < kSamples; ++k) {
      // One step of a linear congruential generator. Its top 16 bits are scaled to about ±60
      // counts of noise.
      noise = noise * 1664525u + 1013904223u;
      const double t = static_cast<double>(k) / kRate - onset;
      double value = (static_cast<double>(noise >> 16) / 65535.0 - 0.5) * 120.0;
      if (t >= 0.0) {
        // At most 4000 counts, decaying with a 0.12 s time constant, so the onset stands well
        // above the noise.
        value += 4000.0 * std::sin(2.0 * std::numbers::pi * 8.0 * t) * std::exp(-t / 0.12);
      }
      trace.counts.push_back(static_cast<std::uint16_t>(std::lround(kResting + value)));
    }
    traces.push_back(std::move(trace));
  }
  WriteBytes(path, NativeSegyBytes(traces, static_cast<float>(kRate)));
}

}  // namespace obscut::testing
