// First-arrival picks that a clear earlier onset on their own trace shows to be a later
// phase are withdrawn; picks of the first onset, and picks on traces without an earlier one,
// stay. Along a line of traces, the earlier onsets must continue one another on a faster
// line than the picks: the previous shot's water wave, a slower arrival that reaches the
// station before the shot, or a lone burst leave the picks alone.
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
PickTrace Trace(std::vector<std::pair<double, double>> arrivals, std::uint32_t seed,
                double offsetKm = 10.0, std::size_t samples = 1000) {
  PickTrace trace;
  trace.offsetKm = offsetKm;
  trace.values.resize(samples);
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

// Traces at one distance: an earlier onset that a neighbour shares counts as it is.
TEST(WithdrawLaterArrivals, WithdrawsOnlyPicksWithAClearEarlierOnset) {
  PickSection section;
  section.sampleInterval = kInterval;
  section.traces = {Trace({{3.0, 20.0}, {5.0, 40.0}}, 1), Trace({{3.0, 20.0}, {5.0, 40.0}}, 2),
                    Trace({{5.0, 40.0}}, 3), Trace({{3.0, 20.0}}, 4), Trace({{3.0, 20.0}}, 5)};
  AutoPickSettings settings;
  settings.window = SearchWindow::Velocities(8.5, 1.45, 0.0, 2.0);
  std::vector<AutoPick> picks(5);
  picks[0].time = 5.0;  // the later arrival
  picks[1].time = 5.0;  // the later arrival
  picks[2].time = 5.0;  // the only one
  picks[3].time = 3.0;  // the first
  // picks[4]: not picked; stays so
  picks[4].reason = NoPickReason::kNoArrival;
  EXPECT_EQ(WithdrawLaterArrivals(section, settings, picks), 2u);
  EXPECT_FALSE(picks[0].time.has_value());
  EXPECT_EQ(picks[0].reason, NoPickReason::kLaterPhase);
  EXPECT_FALSE(picks[1].time.has_value());
  EXPECT_EQ(picks[2].time, 5.0);
  EXPECT_EQ(picks[3].time, 3.0);
  EXPECT_EQ(picks[4].reason, NoPickReason::kNoArrival);

  // An earlier onset outside the window does not count.
  settings.window = SearchWindow::Velocities(2.5, 1.45, 0.0, 2.0);  // from 4 s at 10 km
  for (const std::size_t i : {0, 1}) {
    picks[i].time = 5.0;
    picks[i].reason = NoPickReason::kNone;
  }
  EXPECT_EQ(WithdrawLaterArrivals(section, settings, picks), 0u);
  EXPECT_EQ(picks[0].time, 5.0);
}

// Nine traces 40 to 42.4 km from the station, 30 s long, shots every 20 s over 3 km of
// water: the refraction (6 km/s, 2.5 s intercept), this shot's water wave (1.5 km/s) and the
// previous shot's water wave, 20 s earlier, which arrives before the refraction here.
TEST(WithdrawLaterArrivals, OnlyAFasterPhaseOfThisShotOvertakes) {
  enum Wave { kRefraction, kWater, kPreviousWater, kBurst };
  const auto onset = [](Wave wave, double x) {
    switch (wave) {
      case kRefraction:
        return x / 6.0 + 2.5;
      case kWater:
        return x / 1.5;
      case kPreviousWater:
        return x / 1.5 - 20.0;
      case kBurst:
        return 8.0;
    }
    return 0.0;
  };
  const struct {
    const char* what;
    std::vector<Wave> waves;
    Wave picked;
    std::size_t burstTrace;  // a burst on this trace only (9: none)
    std::size_t withdrawn;
  } cases[] = {
      {"the water wave past its crossover", {kRefraction, kWater}, kWater, 9, 9},
      {"the refraction behind the previous shot's water wave",
       {kRefraction, kPreviousWater},
       kRefraction,
       9,
       0},
      {"the water wave past its crossover, behind the previous shot's water wave",
       {kRefraction, kWater, kPreviousWater},
       kWater,
       9,
       9},
      {"the refraction with a burst before it on one trace", {kRefraction}, kRefraction, 4, 0},
  };
  AutoPickSettings settings;
  settings.window = SearchWindow::Velocities(8.5, 1.45, 0.0, 0.5);
  for (const auto& c : cases) {
    PickSection section;
    section.sampleInterval = kInterval;
    std::vector<AutoPick> picks(9);
    for (std::size_t i = 0; i < 9; ++i) {
      const double x = 40.0 + 0.3 * static_cast<double>(i);
      std::vector<std::pair<double, double>> arrivals;
      for (const Wave wave : c.waves) {
        arrivals.emplace_back(onset(wave, x), wave == kWater ? 40.0 : 20.0);
      }
      if (i == c.burstTrace) {
        arrivals.emplace_back(onset(kBurst, x), 40.0);
      }
      section.traces.push_back(Trace(arrivals, static_cast<std::uint32_t>(i + 11), x, 3000));
      picks[i].time = onset(c.picked, x);
    }
    EXPECT_EQ(WithdrawLaterArrivals(section, settings, picks), c.withdrawn) << c.what;
  }
}

}  // namespace
}  // namespace obscut
