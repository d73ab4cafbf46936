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
constexpr std::size_t kCandidates = 4;     // earlier onsets looked at on each trace
constexpr double kSlowest = 0.7;           // s/km: no arrival moves out slower (water 1.5 km/s)
constexpr double kCandidateShare = 0.5;    // of the seeds' least signal-to-noise ratio

std::size_t Samples(double seconds, double interval) {
  return static_cast<std::size_t>(std::max(1.0, std::round(seconds / interval)));
}

// Whether one of trace `i`'s earlier onsets belongs to a phase that overtakes the picked one.
// Its onsets are taken in order of time; for each, the nearest earlier onset of each
// neighbour that could continue it; the first that lines up with enough of them against the
// distance from the station, and whose line does not reach the station before the shot (see
// ReachesStationBeforeShot), decides: it overtakes when its line is faster (fewer seconds per
// km) than the one through their picks. An earlier arrival that is slower than the picked
// phase, or that the previous shot sent, tells nothing; a lone burst neither. Where the
// distances do not differ, nothing can be told apart and an onset that neighbours share
// counts.
bool OvertakesPickedPhase(const PickSection& section, const std::vector<AutoPick>& picks,
                          const std::vector<std::vector<double>>& earlier, std::size_t i,
                          double tolerance) {
  const auto centre = static_cast<std::ptrdiff_t>(i);
  const auto count = static_cast<std::ptrdiff_t>(earlier.size());
  const double ownX = std::fabs(section.traces[i].offsetKm);
  for (const double candidate : earlier[i]) {
    std::vector<double> x{ownX};
    std::vector<double> onsets{candidate};
    std::vector<double> times{*picks[i].time};
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, centre - kNeighbours);
         j <= std::min(count - 1, centre + kNeighbours); ++j) {
      const auto k = static_cast<std::size_t>(j);
      if (k == i || earlier[k].empty() || !picks[k].time) {
        continue;
      }
      const double distance = std::fabs(section.traces[k].offsetKm);
      const auto nearest = std::min_element(
          earlier[k].begin(), earlier[k].end(),
          [&](double a, double b) { return std::fabs(a - candidate) < std::fabs(b - candidate); });
      if (std::fabs(*nearest - candidate) > kSlowest * std::fabs(distance - ownX) + tolerance) {
        continue;
      }
      x.push_back(distance);
      onsets.push_back(*nearest);
      times.push_back(*picks[k].time);
    }
    const std::optional<double> onsetSlope = FittedSlope(x, onsets);
    const std::optional<double> pickSlope = FittedSlope(x, times);
    if (!onsetSlope || !pickSlope) {
      if (x.size() > 1) {
        return true;  // neighbours at the same distance: nothing tells the phases apart
      }
      continue;  // a lone onset, such as a burst
    }
    const auto n = static_cast<double>(x.size());
    const double meanX = std::accumulate(x.begin(), x.end(), 0.0) / n;
    const double meanT = std::accumulate(onsets.begin(), onsets.end(), 0.0) / n;
    const auto inLine = [&](std::size_t k) {
      return std::fabs(onsets[k] - (meanT + *onsetSlope * (x[k] - meanX))) <= tolerance;
    };
    std::size_t lined = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      lined += inLine(k) ? 1 : 0;
    }
    if (!inLine(0) || lined < kInLine || ReachesStationBeforeShot(candidate, *onsetSlope, ownX)) {
      continue;
    }
    return *onsetSlope < *pickSlope;
  }
  return false;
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
  // Each picked trace's clear earlier onsets, in order of time.
  std::vector<std::vector<double>> earlier(std::min(picks.size(), section.traces.size()));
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
    const std::size_t reach = std::max<std::size_t>(8, wavelet / 2);
    for (std::size_t from = first; from < last && earlier[i].size() < kCandidates;) {
      const auto trigger =
          EnergyRatioTrigger(trace.values, from, last, Samples(settings.shortSeconds, interval),
                             Samples(settings.longSeconds, interval), settings.triggerRatio);
      if (!trigger) {
        break;
      }
      const auto onset = AicOnset(trace.values, *trigger - std::min(*trigger, reach),
                                  std::min(trace.values.size(), *trigger + reach));
      if (onset && *onset >= from && *onset < last &&
          OnsetSnr(trace.values, *onset, signal, noise) >= settings.minSeedSnr * kCandidateShare) {
        earlier[i].push_back(trace.firstSampleTime +
                             (static_cast<double>(*onset) - 0.5) * interval);
      }
      // The next one after this arrival's wavelet.
      from = std::max(*trigger, onset.value_or(*trigger)) + wavelet;
    }
  }

  const double tolerance = std::max(2.0 * settings.searchSeconds, 3.0 * interval);
  std::vector<bool> withdraw(earlier.size());
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    withdraw[i] =
        !earlier[i].empty() && OvertakesPickedPhase(section, picks, earlier, i, tolerance);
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
