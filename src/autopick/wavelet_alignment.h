// Lining up one trace's wavelet with a reference wavelet: the shift of the trace that
// correlates best within a search range, to a fraction of a sample.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace obscut {

// A wavelet cut from a trace around an alignment point: `before` samples before it and
// `after` from it on, scaled to unit length (all zeros stay zeros).
struct WaveletShape {
  std::size_t before = 0;
  std::size_t after = 0;
};

// The samples of `values` around the fractional sample index `index` in `shape`, taken
// between samples by linear interpolation and scaled to unit length; empty when the trace
// does not hold them all. Cutting at the exact alignment, not the nearest sample, keeps a
// stack of many cut wavelets from creeping along the trace.
std::vector<double> CutWavelet(std::span<const float> values, double index, WaveletShape shape);

struct Alignment {
  double index = 0.0;        // fractional sample index of the alignment point
  double correlation = 0.0;  // normalised, -1..1
};

// The alignment point within [lowest, highest] (sample indices) at which the trace's samples
// correlate best with `reference` (a unit-length wavelet of `shape`), refined between
// samples by a parabola through the best correlation and its neighbours. None when no
// point of the range has the whole wavelet inside the trace.
std::optional<Alignment> BestAlignment(std::span<const float> values,
                                       std::span<const double> reference, WaveletShape shape,
                                       double lowest, double highest);

// Every local maximum of that correlation within [lowest, highest], each refined in the same
// way, best first; the range's ends count when the correlation falls away from them inside
// the range, and with `lookBeyondEnds` only when it falls beyond them too (where the trace
// holds the next point): an end where the correlation still rises is a wavelet half missed.
std::vector<Alignment> CorrelationPeaks(std::span<const float> values,
                                        std::span<const double> reference, WaveletShape shape,
                                        double lowest, double highest, bool lookBeyondEnds = false);

// Blends a newly aligned wavelet into a running reference: reference = unit(keep * reference
// + (1 - keep) * added). Both have the same length.
void BlendInto(std::vector<double>& reference, std::span<const double> added, double keep);

}  // namespace obscut
