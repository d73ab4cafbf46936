// Measures on one trace's samples, by sample index: where energy first rises out of the
// noise (short-term over long-term average), where the noise ends (the minimum of Akaike's
// information criterion) and how far the signal stands above the noise at an onset.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace obscut {

// The first index in [first, last) where the mean energy of the `shortLength` samples from it
// is at least `ratio` times the mean energy of the `longLength` samples before it, moved on
// to where that ratio peaks within the next `shortLength` samples. None when no index
// reaches the ratio (or the range holds too few samples before it for a long average).
std::optional<std::size_t> EnergyRatioTrigger(std::span<const float> values, std::size_t first,
                                              std::size_t last, std::size_t shortLength,
                                              std::size_t longLength, double ratio);

// The onset in [first, last): the index k that splits the samples into a quiet part before
// and a different part from k on with the least AIC(k) = k log var(before) + (n - k) log
// var(after). None when the range holds fewer than 8 samples.
std::optional<std::size_t> AicOnset(std::span<const float> values, std::size_t first,
                                    std::size_t last);

// Root mean square of `signalLength` samples from `onset` over that of the `noiseLength`
// samples before it (as many as the trace has). 0 when either part is empty; a large finite
// number when the noise is exactly zero.
double OnsetSnr(std::span<const float> values, std::size_t onset, std::size_t signalLength,
                std::size_t noiseLength);

}  // namespace obscut
