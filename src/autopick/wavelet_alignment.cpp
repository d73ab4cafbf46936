/*
 * Cuts unit-length wavelets from a trace at fractional sample positions, scores a reference
 * wavelet against the trace at each whole-sample alignment by normalised correlation, and keeps
 * the local maxima, refined between samples. CorrelationPeaks does the scan, and BestAlignment
 * takes its first and highest entry. BlendInto folds a newly cut wavelet into the running
 * reference and rescales it, so the reference stays unit length for the next scan. The scan runs
 * only when the reference has exactly before + after samples.
 */
#include "autopick/wavelet_alignment.h"

#include <algorithm>
#include <cmath>

namespace obscut {
namespace {

// Scales to unit Euclidean length; an all-zero vector is left unchanged rather than divided by
// zero.
void ScaleToUnit(std::vector<double>& values) {
  double norm = 0.0;
  for (double v : values)
    norm += v * v;
  if (norm <= 0.0)
    return;
  const double scale = 1.0 / std::sqrt(norm);
  for (double& v : values)
    v *= scale;
}

// Correlation of the trace's samples from `start` with the unit-length `reference`.
double CorrelationAt(std::span<const float> values, std::span<const double> reference,
                     std::size_t start) {
  double product = 0.0;
  double norm = 0.0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double v = values[start + i];
    product += v * reference[i];
    norm += v * v;
  }
  // Dividing only by the window's length gives the cosine between the two because the reference is
  // already unit length; an all-zero window scores 0.
  return norm > 0.0 ? product / std::sqrt(norm) : 0.0;
}

}  // namespace

std::vector<double> CutWavelet(std::span<const float> values, double index, WaveletShape shape) {
  // Example: index 10.3 with before 2 and after 3 gives first 8 and fraction 0.3; interpolation
  // reads values[8..13], so the trace needs at least 14 samples. The negated test also rejects a
  // NaN index.
  const double first = std::floor(index) - static_cast<double>(shape.before);
  if (!(first >= 0.0) || first + static_cast<double>(shape.before + shape.after) >=
                             static_cast<double>(values.size())) {
    return {};
  }
  const double fraction = index - std::floor(index);
  const auto start = static_cast<std::size_t>(first);
  std::vector<double> wavelet(shape.before + shape.after);
  for (std::size_t i = 0; i < wavelet.size(); ++i) {
    wavelet[i] = (1.0 - fraction) * values[start + i] + fraction * values[start + i + 1];
  }
  ScaleToUnit(wavelet);
  return wavelet;
}

std::vector<Alignment> CorrelationPeaks(std::span<const float> values,
                                        std::span<const double> reference, WaveletShape shape,
                                        double lowest, double highest, bool lookBeyondEnds) {
  if (reference.size() != shape.before + shape.after || reference.empty())
    return {};
  const double first_possible = static_cast<double>(shape.before);
  const double last_possible =
      static_cast<double>(values.size()) - static_cast<double>(shape.after);
  // Only whole-sample alignments are scored, clipped to those whose full window lies inside the
  // trace: alignment k reads samples k - before to k + after - 1.
  lowest = std::max(std::ceil(lowest), first_possible);
  highest = std::min(std::floor(highest), last_possible);
  if (!(lowest <= highest))
    return {};

  // One point beyond each end where the trace holds it: an end is then a peak only where
  // the correlation falls beyond it too, not where the range cut a wavelet's rise short.
  const std::size_t before_range = lookBeyondEnds && lowest > first_possible ? 1 : 0;
  const std::size_t after_range = lookBeyondEnds && highest < last_possible ? 1 : 0;
  const auto first = static_cast<std::size_t>(lowest) - before_range;
  const auto last = static_cast<std::size_t>(highest) + after_range;
  std::vector<double> correlations(last - first + 1);
  for (std::size_t k = first; k <= last; ++k) {
    correlations[k - first] = CorrelationAt(values, reference, k - shape.before);
  }
  std::vector<Alignment> peaks;
  for (std::size_t i = before_range; i + after_range < correlations.size(); ++i) {
    const double c = correlations[i];
    // A point is kept when neither neighbour is higher, but an equal right neighbour disqualifies
    // it, so a flat run reports only its rightmost point.
    if ((i > 0 && correlations[i - 1] > c) ||
        (i + 1 < correlations.size() && correlations[i + 1] >= c)) {
      continue;
    }
    Alignment alignment{static_cast<double>(first + i), c};
    // Between samples: the vertex of the parabola through the peak and its two neighbours.
    if (i > 0 && i + 1 < correlations.size()) {
      const double left = correlations[i - 1];
      const double right = correlations[i + 1];
      // Example: neighbours 0.6 and 0.8 around 0.9 give curvature -0.4 and an offset of +0.25,
      // toward the higher side; the clamp keeps the vertex within half a sample, and a
      // non-negative curvature leaves the whole-sample index.
      const double curvature = left - 2.0 * c + right;
      if (curvature < 0.0) {
        alignment.index += std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5);
      }
    }
    peaks.push_back(alignment);
  }
  // Stable, so equal correlations keep their ascending index order.
  std::stable_sort(peaks.begin(), peaks.end(), [](const Alignment& a, const Alignment& b) {
    return a.correlation > b.correlation;
  });
  return peaks;
}

std::optional<Alignment> BestAlignment(std::span<const float> values,
                                       std::span<const double> reference, WaveletShape shape,
                                       double lowest, double highest) {
  const std::vector<Alignment> peaks = CorrelationPeaks(values, reference, shape, lowest, highest);
  if (peaks.empty())
    return std::nullopt;
  return peaks.front();
}

void BlendInto(std::vector<double>& reference, std::span<const double> added, double keep) {
  // Only the common length of the two is blended; the rescale afterwards means keep weights the
  // direction of each, not its size.
  for (std::size_t i = 0; i < reference.size() && i < added.size(); ++i) {
    reference[i] = keep * reference[i] + (1.0 - keep) * added[i];
  }
  ScaleToUnit(reference);
}

}  // namespace obscut
