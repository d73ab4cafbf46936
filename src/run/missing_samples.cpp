/*
 * Counts the samples of a window that no stretch of data covers, sorted by where they lie. The
 * stretches are sorted, clipped to the window and joined, and then each joined stretch is counted
 * as leading, inside or trailing.
 */
#include "run/missing_samples.h"

#include <algorithm>

namespace obscut {

// Adds each of the three counts on its own, so totals can be summed over shots or channels.
MissingSamples& MissingSamples::operator+=(const MissingSamples& other) {
  leading += other.leading;
  inside += other.inside;
  trailing += other.trailing;
  return *this;
}

// The stretches are taken by value because they are sorted in place. Example: length 100 and
// stretches (90,120), (-5,10), (5,20), (40,50) give (0,20), (40,50) and (90,100), that is 20
// leading, 10 inside and 10 trailing.
MissingSamples CountMissing(SampleStretches stretches, std::int64_t length) {
  std::sort(stretches.begin(), stretches.end());
  // The stretches joined where they meet or overlap, clipped to the window.
  SampleStretches joined;
  for (auto [begin, end] : stretches) {
    begin = std::clamp<std::int64_t>(begin, 0, length);
    end = std::clamp<std::int64_t>(end, 0, length);
    // A stretch that lies wholly outside the window, or is empty, clips to nothing and is dropped.
    if (end <= begin) {
      continue;
    }
    // Because of `<=`, stretches that only touch, such as (0,10) and (10,20), are joined into one.
    if (!joined.empty() && begin <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, end);
    } else {
      joined.emplace_back(begin, end);
    }
  }
  MissingSamples missing;
  for (const auto& [begin, end] : joined) {
    // A stretch that covers the whole window starts at 0, so it counts as leading, as the header
    // says for a window with no data.
    if (begin == 0) {
      missing.leading += end;
    } else if (end == length) {
      missing.trailing += end - begin;
    } else {
      missing.inside += end - begin;
    }
  }
  return missing;
}

}  // namespace obscut
