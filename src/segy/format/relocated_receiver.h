// Where a standard file puts its receiver once the station has been relocated from the direct
// water wave: at the relocated place and depth rather than at the shot table's station, with
// every trace's offset measured from there to the shot.
//
// The sign says the side: negative where the shot lies before the station along the line's
// profile (its model x is below the station's), and as the shot table's range is signed where
// the line has no profile. A native file keeps the table's values whatever this says.
#pragma once

#include <optional>
#include <string>

#include "geometry/profile.h"

namespace obscut {

struct RelocatedReceiver {
  MapPoint place;                  // km, the shot table's coordinates
  double depthM = 0.0;             // below the sea surface
  std::optional<Profile> profile;  // the line's, which signs the offsets
};

// The text header's card on where the receiver and the offsets come from (one card, at most
// 76 characters).
std::string RelocatedGeometryNote(const RelocatedReceiver& receiver);

}  // namespace obscut
