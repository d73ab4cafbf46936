// A check of first-arrival picks against their own traces: a phase followed from trace to
// trace can run on past the distance where another phase overtakes it (the water wave past
// its crossover with the refraction), and is then no longer the first arrival.
#pragma once

#include <cstddef>
#include <vector>

#include "autopick/auto_pick.h"
#include "autopick/auto_picker.h"
#include "autopick/pick_section.h"

namespace obscut {

// Withdraws each pick of `picks` (one per trace of `section`, as PickFirstArrivals gives
// them) whose trace has a clear earlier onset of a phase that overtakes the picked one:
// inside the settings' window and more than half a wavelet before the pick, the detector
// triggers and the onset stands out of the noise by the seed's signal-to-noise ratio, and
// the neighbours' earlier onsets (4 each side) continue it on a line faster than their picks'
// (against the distance from the station). A slower earlier arrival, such as the previous
// shot's water wave, or a lone burst, leaves the pick alone. A withdrawn pick gets no time
// and the reason kLaterPhase. Returns how many were withdrawn.
std::size_t WithdrawLaterArrivals(const PickSection& section, const AutoPickSettings& settings,
                                  std::vector<AutoPick>& picks);

}  // namespace obscut
