/*
 * Turns a placement into its spelling, and a spelling back into a placement, with nothing for an
 * unknown name.
 */
#include "recording/placement.h"

namespace obscut {

std::string_view PlacementName(Placement placement) {
  return placement == Placement::kExact ? "exact" : "native";
}

std::optional<Placement> PlacementNamed(std::string_view name) {
  if (name == "native") {
    return Placement::kNative;
  }
  if (name == "exact") {
    return Placement::kExact;
  }
  // Matching is exact and case-sensitive, so "Exact" or an empty name gives nothing.
  return std::nullopt;
}

}  // namespace obscut
