#include "autopick/earlier_arrival_check.h"

#include <algorithm>
#include <cmath>

#include "autopick/onset_measures.h"

namespace obscut {
namespace {

std::size_t Samples(double seconds, double interval) {
  return static_cast<std::size_t>(std::max(1.0, std::round(seconds / interval)));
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
  std::size_t withdrawn = 0;
  for (std::size_t i = 0; i < picks.size() && i < section.traces.size(); ++i) {
    AutoPick& pick = picks[i];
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
    pick.time.reset();
    pick.reason = NoPickReason::kLaterPhase;
    pick.uncertainty = 0.0;
    ++withdrawn;
  }
  return withdrawn;
}

}  // namespace obscut
