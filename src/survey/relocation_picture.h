// The picture of a station's relocation, as SVG that any browser shows: on the left a map of
// the shots used and left out, the drop position and the relocated one with its 2-sigma box;
// on the right each pick's residual against its horizontal distance from the station.
#pragma once

#include <string>
#include <vector>

#include "geometry/water_wave_relocation.h"

namespace obscut {

std::string RelocationSvg(const std::string& station, const std::vector<WaterPick>& picks,
                          const Relocation& relocation, MapPoint drop);

}  // namespace obscut
