/*
 * Prepares trace values for display: a mean of the recorded (non-zero) counts, debiasing with it,
 * normalising by a peak found within a range, and AGC from running sums of squares.
 */
#include "section/trace_gain.h"

#include <algorithm>
#include <cmath>

namespace obscut {

double RecordedMean(std::span<const float> counts) {
  double sum = 0.0;
  std::size_t recorded = 0;
  for (float count : counts) {
    if (count != 0.0f) {
      sum += static_cast<double>(count);
      ++recorded;
    }
  }
  return recorded == 0 ? 0.0 : sum / static_cast<double>(recorded);
}

std::vector<double> Debias(std::span<const float> counts) {
  const double mean = RecordedMean(counts);
  std::vector<double> trace(counts.size());
  std::transform(counts.begin(), counts.end(), trace.begin(),
                 [mean](float count) { return Debiased(count, mean); });
  return trace;
}

void NormaliseTrace(std::span<double> trace, std::size_t first, std::size_t last) {
  last = std::min(last, trace.size());
  // When first >= last the peak stays 0 and the trace is returned unchanged.
  double peak = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    peak = std::max(peak, std::fabs(trace[i]));
  }
  if (peak == 0.0) {
    return;
  }
  // The peak comes from [first, last) but the whole trace is divided, so values outside it may
  // exceed 1.
  for (double& value : trace) {
    value /= peak;
  }
}

std::vector<double> AutomaticGain(std::span<const double> trace, std::size_t windowSamples) {
  // Running sums of squares give every window's energy in constant time.
  std::vector<double> energy(trace.size() + 1, 0.0);
  for (std::size_t i = 0; i < trace.size(); ++i) {
    energy[i + 1] = energy[i] + trace[i] * trace[i];
  }
  // The window reaches half samples either side of i, so an even window of 4 takes 5 samples; at
  // the ends it is cut short, e.g. i = 0 with a window of 5 averages samples 0..2.
  const std::size_t half = std::max<std::size_t>(windowSamples, 1) / 2;
  std::vector<double> gained(trace.size(), 0.0);
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const std::size_t from = i > half ? i - half : 0;
    const std::size_t to = std::min(trace.size(), i + half + 1);
    const double meanSquare = (energy[to] - energy[from]) / static_cast<double>(to - from);
    if (meanSquare > 0.0) {
      gained[i] = trace[i] / std::sqrt(2.0 * meanSquare);
    }
  }
  return gained;
}

}  // namespace obscut
