// RAYINVR's travel-time file tx.in: per station, its position along the profile and its
// picks, split by the sign of the offset into a block to the left of the station and one to
// the right; a closing line ends the file. Every line is four fixed columns of 10
// characters, three numbers with 3 decimals and an integer (Fortran 3f10.3,i10):
//
//       X (km)    T (s)    U (s)     CODE
//       80.000   -1.000    0.000        0     left block of the station at 80 km
//       67.655    4.321    0.050        1     a pick: station position + offset, time, code
//       80.000    1.000    0.000        0     right block
//       92.345    4.444    0.050        1
//        0.000    0.000    0.000       -1     closing line
//
// Times are after the shot, not reduced. A block without picks is left out.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "picks/pick_set.h"

namespace obscut {

struct StationPicks {
  double positionKm = 0.0;  // the station along the model's profile
  std::vector<Pick> picks;  // shot numbers are not written
};

std::string TxInText(const std::vector<StationPicks>& stations);

// The tx.in beside a section: one for the station, whichever channel was picked, so a channel
// file's "chN" goes: "P1_OBS07ch3.sgy" gives "P1_OBS07.tx.in", "line.sgy" "line.tx.in".
std::string TxInFilePath(const std::string& segyPath);

// The stations of a tx.in text (picks with offset = x - station position, shot 0), or a
// message naming `path` and the bad line. A pick line whose uncertainty or code the picks
// files do not keep (a negative uncertainty, a code beyond an int) is refused: with `refused`
// it is left out and its message added there, without it the whole text is refused.
Result<std::vector<StationPicks>> ParseTxIn(const std::string& path, const std::string& text,
                                            std::vector<std::string>* refused = nullptr);

}  // namespace obscut
