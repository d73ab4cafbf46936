/*
 * Computes, on one trace's samples, an energy-ratio trigger, an information-criterion onset and an
 * onset's signal-to-noise ratio. The trigger and the onset build prefix sums over just the range
 * they scan, so each average or variance costs constant time, indexed relative to that range's
 * first sample. The functions share no state.
 */
#include "autopick/onset_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace obscut {
namespace {

constexpr double kSnrCeiling = 1.0e6;  // for a signal over exact zeros

// Running sums of the values and their squares: sums[k] covers values[0, k).
struct PrefixSums {
  std::vector<double> sum;
  std::vector<double> squares;

  // Needs first <= last <= values.size(); entry k covers values[first, first + k), so Variance
  // takes indices relative to first.
  PrefixSums(std::span<const float> values, std::size_t first, std::size_t last)
      : sum(last - first + 1, 0.0), squares(last - first + 1, 0.0) {
    for (std::size_t i = first; i < last; ++i) {
      const double v = values[i];
      sum[i - first + 1] = sum[i - first] + v;
      squares[i - first + 1] = squares[i - first] + v * v;
    }
  }
  // Variance of the local range [from, to).
  double Variance(std::size_t from, std::size_t to) const {
    const double n = static_cast<double>(to - from);
    const double mean = (sum[to] - sum[from]) / n;
    // Clamped at zero, since subtracting close large sums can round slightly below it.
    return std::max((squares[to] - squares[from]) / n - mean * mean, 0.0);
  }
};

double MeanSquare(std::span<const float> values, std::size_t from, std::size_t to) {
  if (to <= from)
    return 0.0;
  double total = 0.0;
  for (std::size_t i = from; i < to; ++i)
    total += static_cast<double>(values[i]) * values[i];
  return total / static_cast<double>(to - from);
}

}  // namespace

std::optional<std::size_t> EnergyRatioTrigger(std::span<const float> values, std::size_t first,
                                              std::size_t last, std::size_t shortLength,
                                              std::size_t longLength, double ratio) {
  last = std::min(last, values.size());
  if (shortLength == 0 || longLength == 0)
    return std::nullopt;
  // The long average needs at least a quarter of its length before the index.
  const std::size_t needed = std::max<std::size_t>(longLength / 4, 1);
  const std::size_t start = std::max(first, needed);
  if (start + shortLength > values.size() || start >= last)
    return std::nullopt;

  // The sums reach back up to longLength before start, so the first long average is full where the
  // trace allows, and run up to 2 * shortLength past last.
  const std::size_t from = start - std::min(start, longLength);
  const std::size_t to = std::min(values.size(), last + 2 * shortLength);
  const PrefixSums sums(values, from, to);
  const auto energy_ratio = [&](std::size_t k) {
    // Near the range's start the long window shrinks; `needed` keeps at least a quarter of it.
    // Example: longLength 100, first 10 gives start 25, from 0, so the first long average covers
    // 25 samples.
    const std::size_t long_from = k - std::min(k - from, longLength);
    const std::size_t short_to = std::min(k + shortLength, to);
    const double before = (sums.squares[k - from] - sums.squares[long_from - from]) /
                          static_cast<double>(k - long_from);
    const double after = (sums.squares[short_to - from] - sums.squares[k - from]) /
                         static_cast<double>(short_to - k);
    if (before <= 0.0)
      return after > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return after / before;
  };

  for (std::size_t k = start; k < last && k + shortLength <= to; ++k) {
    if (energy_ratio(k) < ratio)
      continue;
    std::size_t best = k;
    double best_ratio = energy_ratio(k);
    // The bound keeps each candidate's short window inside the sums (j + shortLength <= to).
    for (std::size_t j = k + 1; j < std::min(k + shortLength, to - shortLength + 1); ++j) {
      const double r = energy_ratio(j);
      if (r > best_ratio) {
        best_ratio = r;
        best = j;
      }
    }
    return best;
  }
  return std::nullopt;
}

std::optional<std::size_t> AicOnset(std::span<const float> values, std::size_t first,
                                    std::size_t last) {
  last = std::min(last, values.size());
  if (last < first + 8)
    return std::nullopt;
  const PrefixSums sums(values, first, last);
  const std::size_t n = last - first;
  // A floor under the variances keeps log() finite on exact zeros.
  const double floor = std::max(sums.Variance(0, n) * 1e-12, std::numeric_limits<double>::min());
  std::optional<std::size_t> best;
  double best_aic = std::numeric_limits<double>::infinity();
  for (std::size_t k = 2; k + 2 <= n; ++k) {
    const double aic = static_cast<double>(k) * std::log(sums.Variance(0, k) + floor) +
                       static_cast<double>(n - k) * std::log(sums.Variance(k, n) + floor);
    if (aic < best_aic) {
      best_aic = aic;
      best = first + k;
    }
  }
  return best;
}

double OnsetSnr(std::span<const float> values, std::size_t onset, std::size_t signalLength,
                std::size_t noiseLength) {
  // Index 0 has no samples before it to measure noise from.
  if (onset >= values.size() || onset == 0)
    return 0.0;
  const double signal = MeanSquare(values, onset, std::min(values.size(), onset + signalLength));
  // The noise window is clipped at the trace's first sample.
  const double noise = MeanSquare(values, onset - std::min(onset, noiseLength), onset);
  if (signal <= 0.0 || noiseLength == 0)
    return 0.0;
  if (noise <= 0.0)
    return kSnrCeiling;
  return std::min(std::sqrt(signal / noise), kSnrCeiling);
}

}  // namespace obscut
