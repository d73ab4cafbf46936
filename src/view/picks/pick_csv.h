// The picks of one SEG-Y file, kept beside it as a CSV file that spreadsheets and scripts
// read:
//
//   shot,offset_km,time_s,uncertainty_s,phase
//   1207,-12.345,4.567,0.050,1
//
// one pick a line, times after the shot (not reduced), the phase as its integer code. Lines
// that begin with '#' are notes that readers pass over; the first says which conversion of the
// SEG-Y file the picks were made on.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "view/picks/pick_set.h"

namespace obscut {

// Where the picks of `segyPath` are kept: "line1ch1.sgy" gives "line1ch1.picks.csv".
std::string PickFilePath(const std::string& segyPath);

// `stampLine` (a '#' line, see survey/conversion_stamp.h) comes first when it is given.
std::string PickCsvText(const std::vector<Pick>& picks, const std::string& stampLine = {});

// The picks of a CSV text, or a message naming `path`, the line and what is wrong with it.
Result<std::vector<Pick>> ParsePickCsv(const std::string& path, const std::string& text);

}  // namespace obscut
