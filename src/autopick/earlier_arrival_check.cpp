#include "autopick/earlier_arrival_check.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "autopick/onset_measures.h"
#include "autopick/phase_tracker.h"

namespace obscut {
namespace {

constexpr std::ptrdiff_t kNeighbours = 4;  // each side, whose earlier onsets must line up
constexpr std::size_t kInLine = 3;         // earlier onsets on one line, the trace's included

std::size_t Samples(double seconds, double interval) {
  return static_cast<std::size_t>(std::max(1.0, std::round(seconds / interval)));
}

// Whether trace `i`'s earlier onset belongs to a phase that overtakes the picked one: the
// earlier onsets of it and its neighbours lie on one line against the distance from the
// station, and that line is faster (fewer seconds per km) than the one through their picks.
// An earlier arrival that is slower than the picked phase comes from elsewhere: most often
// the previous shot's water wave, still arriving while the next shot's first arrival does.
// Where the distances do not differ, nothing can be told apart and the onset counts.
bool OvertakesPickedPhase(const PickSection& section, const std::vector<AutoPick>& picks,
                          const std::vector<std::optional<double>>& earlier, std::size_t i,
                          double tolerance) {
  std::vector<double> x;
  std::vector<double> onsets;
  std::vector<double> times;
  std::size_t own = 0;  // trace i's place in them
  const auto centre = static_cast<std::ptrdiff_t>(i);
  const auto count = static_cast<std::ptrdiff_t>(earlier.size());
  for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, centre - kNeighbours);
       j <= std::min(count - 1, centre + kNeighbours); ++j) {
    const auto k = static_cast<std::size_t>(j);
    if (earlier[k] && picks[k].time) {
      own = k == i ? x.size() : own;
      x.push_back(std::fabs(section.traces[k].offsetKm));
      onsets.push_back(*earlier[k]);
      times.push_back(*picks[k].time);
    }
  }
  const std::optional<double> onsetSlope = FittedSlope(x, onsets);
  const std::optional<double> pickSlope = FittedSlope(x, times);
  if (!onsetSlope || !pickSlope) {
    return true;
  }
  const double meanX = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
  const double meanT =
      std::accumulate(onsets.begin(), onsets.end(), 0.0) / static_cast<double>(x.size());
  const auto inLine = [&](std::size_t k) {
    return std::fabs(onsets[k] - (meanT + *onsetSlope * (x[k] - meanX))) <= tolerance;
  };
  std::size_t lined = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    lined += inLine(k) ? 1 : 0;
  }
  return inLine(own) && lined >= kInLine && *onsetSlope < *pickSlope;
}

}  // namespace

std::size_t WithdrawLaterArrivals(const PickSection& section, const AutoPickSettings& settings,
                                  std::vector<AutoPick>& picks) {
  const double interval = section.sampleInterval;
  if (!(interval > 0.0)) {
    return 0;
  }
  const std::size_t wavelet = Samples(settings.waveletSeconds, interval);
  const std::size_t signal = std::max<std::size_t>(1, wavelet / 2);
  const std::size_t noise = Samples(settings.noiseSeconds, interval);
  // Each picked trace's clear earlier onset, if it has one.
  std::vector<std::optional<double>> earlier(std::min(picks.size(), section.traces.size()));
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    const AutoPick& pick = picks[i];
    if (!pick.time) {
      continue;
    }
    const PickTrace& trace = section.traces[i];
    const double earliest =
        std::ceil((settings.window.Earliest(trace.offsetKm) - trace.firstSampleTime) / interval);
    const double before =
        std::floor((*pick.time - trace.firstSampleTime) / interval) - static_cast<double>(signal);
    if (!(before > earliest) || earliest < 0.0 ||
        before > static_cast<double>(trace.values.size())) {
      continue;
    }
    const auto first = static_cast<std::size_t>(earliest);
    const auto last = static_cast<std::size_t>(before);
    const auto trigger =
        EnergyRatioTrigger(trace.values, first, last, Samples(settings.shortSeconds, interval),
                           Samples(settings.longSeconds, interval), settings.triggerRatio);
    if (!trigger) {
      continue;
    }
    const std::size_t reach = std::max<std::size_t>(8, wavelet / 2);
    const auto onset = AicOnset(trace.values, *trigger - std::min(*trigger, reach),
                                std::min(trace.values.size(), *trigger + reach));
    if (!onset || *onset < first || *onset >= last ||
        OnsetSnr(trace.values, *onset, signal, noise) < settings.minSeedSnr) {
      continue;
    }
    earlier[i] = trace.firstSampleTime + (static_cast<double>(*onset) - 0.5) * interval;
  }

  const double tolerance = std::max(2.0 * settings.searchSeconds, 3.0 * interval);
  std::vector<bool> withdraw(earlier.size());
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    withdraw[i] = earlier[i] && OvertakesPickedPhase(section, picks, earlier, i, tolerance);
  }
  std::size_t withdrawn = 0;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    if (!withdraw[i]) {
      continue;
    }
    AutoPick& pick = picks[i];
    pick.time.reset();
    pick.reason = NoPickReason::kLaterPhase;
    pick.uncertainty = 0.0;
    ++withdrawn;
  }
  return withdrawn;
}

}  // namespace obscut
