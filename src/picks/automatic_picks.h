// Automatic picks filed beside the user's: a run of the automatic picker replaces the
// automatic picks of its phase that an earlier run left, and never a hand pick.
#pragma once

#include <cstddef>
#include <vector>

#include "picks/pick_set.h"

namespace obscut {

struct AutomaticPickMerge {
  std::size_t filed = 0;      // automatic picks now in the set
  std::size_t handKept = 0;   // automatic picks left out for a hand pick of their shot
  std::size_t withdrawn = 0;  // earlier automatic picks of the phase that no new one replaced
};

// Removes every automatic pick of `phase` from `set`, then sets each of `automatic` (all of
// that phase; marked automatic here) unless the set holds a hand pick of its shot and phase.
AutomaticPickMerge MergeAutomaticPicks(PickSet& set, int phase, const std::vector<Pick>& automatic);

}  // namespace obscut
