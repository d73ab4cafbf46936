// First-arrival picks that a clear earlier onset on their own trace shows to be a later
// phase are withdrawn; picks of the first onset, and picks on traces without an earlier one,
// stay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "autopick/earlier_arrival_check.h"

namespace obscut {
namespace {

constexpr double kInterval = 0.01;
constexpr double kPi = 3.14159265358979323846;

// 10 s of small noise at 100 samples/s with Ricker wavelets (8 Hz) of the given amplitudes
// starting at the given times.
PickTrace Trace(std::vector<std::pair<double, double>> arrivals, std::uint32_t seed) {
  PickTrace trace;
  trace.offsetKm = 10.0;
  trace.values.resize(1000);
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < trace.values.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    double value = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 2.0;
    const double t = static_cast<double>(i) * kInterval;
    for (const auto& [onset, amplitude] : arrivals) {
      const double s = t - onset - 0.12;  // the peak a little after the onset
      const double a = kPi * 8.0 * s;
      if (s > -0.12 && s < 0.12) {
        value += amplitude * (1.0 - 2.0 * a * a) * std::exp(-a * a);
      }
    }
    trace.values[i] = static_cast<float>(value);
  }
  return trace;
}

TEST(WithdrawLaterArrivals, WithdrawsOnlyPicksWithAClearEarlierOnset) {
  PickSection section;
  section.sampleInterval = kInterval;
  section.traces = {Trace({{3.0, 20.0}, {5.0, 40.0}}, 1), Trace({{3.0, 20.0}, {5.0, 40.0}}, 2),
                    Trace({{5.0, 40.0}}, 3), Trace({{3.0, 20.0}}, 4)};
  AutoPickSettings settings;
  settings.window = SearchWindow::Velocities(8.5, 1.45, 0.0, 2.0);
  std::vector<AutoPick> picks(4);
  picks[0].time = 5.0;  // the later arrival
  picks[1].time = 3.0;  // the first
  picks[2].time = 5.0;  // the only one
  // picks[3]: not picked; stays so
  picks[3].reason = NoPickReason::kNoArrival;
  EXPECT_EQ(WithdrawLaterArrivals(section, settings, picks), 1u);
  EXPECT_FALSE(picks[0].time.has_value());
  EXPECT_EQ(picks[0].reason, NoPickReason::kLaterPhase);
  EXPECT_EQ(picks[1].time, 3.0);
  EXPECT_EQ(picks[2].time, 5.0);
  EXPECT_EQ(picks[3].reason, NoPickReason::kNoArrival);

  // An earlier onset outside the window does not count.
  settings.window = SearchWindow::Velocities(2.5, 1.45, 0.0, 2.0);  // from 4 s at 10 km
  picks[0].time = 5.0;
  picks[0].reason = NoPickReason::kNone;
  EXPECT_EQ(WithdrawLaterArrivals(section, settings, picks), 0u);
  EXPECT_EQ(picks[0].time, 5.0);
}

}  // namespace
}  // namespace obscut
