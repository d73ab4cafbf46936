/*
 * Keeps the picks sorted by trace, then shot, then phase, so that Find and Set locate a pick's
 * place by binary search; Set and Remove are the only members that change the vector, and both
 * preserve that order. It also supplies the preset phases a survey starts from.
 */
#include "picks/pick_set.h"

#include <algorithm>
#include <tuple>

namespace obscut {
namespace {

// Trace comes first, so receiver-gather picks (trace 0) sort before every shot-gather pick.
struct PickKey {
  std::int32_t trace;
  std::int32_t shot;
  int phase;
};

// The element-before-key comparator that lower_bound needs, in lexicographic order of trace, shot
// and phase.
bool Before(const Pick& a, const PickKey& key) {
  return std::tie(a.trace, a.shot, a.phase) < std::tie(key.trace, key.shot, key.phase);
}

bool Is(const Pick& a, const PickKey& key) {
  return a.trace == key.trace && a.shot == key.shot && a.phase == key.phase;
}

}  // namespace

std::vector<Phase> PresetPhases() {
  return {{"Pg", 1, "#d62728", 0.05, PhaseKind::kRefraction},
          {"PmP", 2, "#1f77b4", 0.075, PhaseKind::kReflection},
          {"Pn", 3, "#2ca02c", 0.075, PhaseKind::kRefraction}};
}

std::vector<Phase> PresetSurveyPhases() {
  // The water wave is sharp: a few milliseconds.
  std::vector<Phase> phases = {{"Pw", 4, "#17becf", 0.005, PhaseKind::kWater}};
  for (Phase& phase : PresetPhases()) {
    phases.push_back(std::move(phase));
  }
  return phases;
}

std::optional<Pick> PickSet::Find(std::int32_t shot, int phase, std::int32_t trace) const {
  const PickKey key{trace, shot, phase};
  const auto at = std::lower_bound(picks_.begin(), picks_.end(), key, Before);
  if (at != picks_.end() && Is(*at, key)) {
    return *at;
  }
  return std::nullopt;
}

void PickSet::Set(const Pick& pick) {
  const PickKey key{pick.trace, pick.shot, pick.phase};
  const auto at = std::lower_bound(picks_.begin(), picks_.end(), key, Before);
  if (at != picks_.end() && Is(*at, key)) {
    *at = pick;
  } else {
    // Inserting at the lower bound keeps the order: with (0,5,1) and (0,6,1) held, a pick for shot
    // 5, phase 2 lands between them.
    picks_.insert(at, pick);
  }
}

bool PickSet::Remove(std::int32_t shot, int phase, std::int32_t trace) {
  const PickKey key{trace, shot, phase};
  // A linear search; erasing one element leaves the rest in order.
  const auto at =
      std::find_if(picks_.begin(), picks_.end(), [&](const Pick& p) { return Is(p, key); });
  if (at == picks_.end()) {
    return false;
  }
  picks_.erase(at);
  return true;
}

}  // namespace obscut
