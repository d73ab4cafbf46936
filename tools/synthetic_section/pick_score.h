// How runs of the automatic picker compare with synthetic sections' known times, over one
// section or summed over many.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "autopick/auto_pick.h"

namespace obscut {

class PickScore {
 public:
  // `known` the phase's times, `snr` its signal-to-noise ratios, `interval` the sample
  // interval. A pick more than `wrongSamples` from its known time counts as picked on noise or
  // on another phase.
  void Add(const std::vector<AutoPick>& picks, const std::vector<double>& known,
           const std::vector<double>& snr, double interval, double wrongSamples = 10.0) {
    for (std::size_t i = 0; i < picks.size(); ++i) {
      ++traces;
      const bool strong = snr[i] >= 3.0;
      strongTraces += strong ? 1 : 0;
      if (!picks[i].time)
        continue;
      ++picked;
      const double error = std::fabs(*picks[i].time - known[i]) / interval;
      if (error > wrongSamples)
        ++wrongPicks;
      if (strong) {
        ++strongPicked;
        errors_.push_back(error);
      }
    }
  }

  // Errors in samples of the picks on traces whose arrival has a ratio of 3 or more: the
  // median, and the error that 95 % of them stay within.
  double MedianError() const { return Quantile(0.5); }
  double Error95() const { return Quantile(0.95); }

  std::size_t traces = 0;
  std::size_t strongTraces = 0;  // traces whose arrival has a signal-to-noise ratio of 3+
  std::size_t strongPicked = 0;
  std::size_t wrongPicks = 0;  // picks farther than `wrongSamples` from the phase, any trace
  std::size_t picked = 0;

 private:
  // The smallest error that `fraction` of the errors stay within.
  double Quantile(double fraction) const {
    if (errors_.empty())
      return 0.0;
    std::vector<double> sorted = errors_;
    std::sort(sorted.begin(), sorted.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
  }

  std::vector<double> errors_;
};

// One section's score.
inline PickScore ScorePicks(const std::vector<AutoPick>& picks, const std::vector<double>& known,
                            const std::vector<double>& snr, double interval) {
  PickScore score;
  score.Add(picks, known, snr, interval);
  return score;
}

}  // namespace obscut
