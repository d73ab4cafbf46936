// How a shot's window is laid on the recorder files.
//
// Native placement is the program's original one, kept byte for byte: the shot's offset from a
// file's start is held in single precision, a window continues into one next file at most, and
// the samples of a gap are counted from the shot's own time by repeated addition of the sample
// period. Exact placement puts every recorded sample at its own time: the window is cut on the
// grid of the file that holds its start, each later file's samples go to the window samples
// nearest their times (touching files join without fill, overlapping samples are not taken
// twice), through as many files as the window spans. A clock-corrected run places exactly.
#pragma once

#include <optional>
#include <string_view>

namespace obscut {

enum class Placement { kNative, kExact };

// "native" or "exact", as command lines and survey files spell them.
std::string_view PlacementName(Placement placement);
std::optional<Placement> PlacementNamed(std::string_view name);

// The placement a run uses: exact whenever it corrects the recorder's clock.
inline Placement EffectivePlacement(Placement chosen, bool clockCorrected) {
  return clockCorrected ? Placement::kExact : chosen;
}

}  // namespace obscut
