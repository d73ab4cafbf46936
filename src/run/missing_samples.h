// The samples of a shot's window that hold no data, by where they lie: what a user must know
// before reading a zero on a trace as the ground being still.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace obscut {

struct MissingSamples {
  std::int64_t leading = 0;   // before the first sample with data (all of them when none has)
  std::int64_t inside = 0;    // between samples with data
  std::int64_t trailing = 0;  // after the last sample with data
  std::int64_t Total() const { return leading + inside + trailing; }
  MissingSamples& operator+=(const MissingSamples& other);
};

// Samples [first, second) of a window without data; stretches may come in any order and
// overlap.
using SampleStretches = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The samples of a window of `length` samples that `stretches` leave without data.
MissingSamples CountMissing(SampleStretches stretches, std::int64_t length);

}  // namespace obscut
