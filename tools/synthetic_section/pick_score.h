// How a run of the automatic picker compares with a synthetic section's known times.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "autopick/auto_pick.h"

namespace obscut {

struct PickScore {
  std::size_t strongTraces = 0;  // traces whose arrival has a signal-to-noise ratio of 3+
  std::size_t strongPicked = 0;
  double medianError = 0.0;   // samples, over the strong traces' picks
  double error95 = 0.0;       // samples, 95th percentile of the same
  std::size_t wrongPicks = 0;  // picks farther than `wrong` samples from the phase, any trace
  std::size_t picks = 0;
};

// `known` the phase's times, `snr` its signal-to-noise ratios, `interval` the sample
// interval; a pick more than `wrongSamples` from its known time counts as picked on noise or
// on another phase.
inline PickScore ScorePicks(const std::vector<AutoPick>& picks, const std::vector<double>& known,
                            const std::vector<double>& snr, double interval,
                            double wrongSamples = 10.0) {
  PickScore score;
  std::vector<double> errors;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    const bool strong = snr[i] >= 3.0;
    score.strongTraces += strong ? 1 : 0;
    if (!picks[i].time) continue;
    ++score.picks;
    const double error = std::fabs(*picks[i].time - known[i]) / interval;
    if (error > wrongSamples) ++score.wrongPicks;
    if (strong) {
      ++score.strongPicked;
      errors.push_back(error);
    }
  }
  if (!errors.empty()) {
    std::sort(errors.begin(), errors.end());
    score.medianError = errors[errors.size() / 2];
    score.error95 = errors[std::min(errors.size() - 1,
                                    static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(errors.size()))) - 1)];
  }
  return score;
}

}  // namespace obscut
