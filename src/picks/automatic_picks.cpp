/*
 * Replaces one phase's automatic picks in a PickSet with a new batch, keeping any hand pick a shot
 * already has, and counts the picks filed, kept and withdrawn.
 */
#include "picks/automatic_picks.h"

namespace obscut {

AutomaticPickMerge MergeAutomaticPicks(PickSet& set, int phase,
                                       const std::vector<Pick>& automatic) {
  AutomaticPickMerge merge;
  std::vector<Pick> earlier;
  for (const Pick& pick : set.picks()) {
    if (pick.phase == phase && pick.automatic) {
      earlier.push_back(pick);
    }
  }
  // Removing the old automatic picks first means a Find below sees only hand picks or ones filed
  // from this batch.
  for (const Pick& pick : earlier) {
    set.Remove(pick.shot, pick.phase);
  }
  for (Pick pick : automatic) {
    pick.phase = phase;
    pick.automatic = true;
    if (set.Find(pick.shot, phase)) {
      ++merge.handKept;
      continue;
    }
    set.Set(pick);
    ++merge.filed;
  }
  for (const Pick& pick : earlier) {
    const auto now = set.Find(pick.shot, phase);
    // Withdrawn when the shot now has no pick or only a hand pick.
    merge.withdrawn += now && now->automatic ? 0 : 1;
  }
  return merge;
}

}  // namespace obscut
