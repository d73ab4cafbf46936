#include "picks/pick_set.h"

#include <algorithm>
#include <tuple>

namespace obscut {
namespace {

bool Before(const Pick& a, std::int32_t shot, int phase) {
  return std::tie(a.shot, a.phase) < std::tie(shot, phase);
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

std::optional<Pick> PickSet::Find(std::int32_t shot, int phase) const {
  const auto at = std::lower_bound(picks_.begin(), picks_.end(), std::pair{shot, phase},
                                   [](const Pick& p, const std::pair<std::int32_t, int>& key) {
                                     return Before(p, key.first, key.second);
                                   });
  if (at != picks_.end() && at->shot == shot && at->phase == phase) {
    return *at;
  }
  return std::nullopt;
}

void PickSet::Set(const Pick& pick) {
  const auto at = std::lower_bound(
      picks_.begin(), picks_.end(), pick,
      [](const Pick& p, const Pick& key) { return Before(p, key.shot, key.phase); });
  if (at != picks_.end() && at->shot == pick.shot && at->phase == pick.phase) {
    *at = pick;
  } else {
    picks_.insert(at, pick);
  }
}

bool PickSet::Remove(std::int32_t shot, int phase) {
  const auto at = std::find_if(picks_.begin(), picks_.end(),
                               [&](const Pick& p) { return p.shot == shot && p.phase == phase; });
  if (at == picks_.end()) {
    return false;
  }
  picks_.erase(at);
  return true;
}

}  // namespace obscut
