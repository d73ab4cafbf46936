// The picks of one SEG-Y file, kept beside it as a CSV file that spreadsheets and scripts
// read:
//
//   # made by ... (a line starting with # is a comment, kept and written back at the top)
//   shot,offset_km,time_s,uncertainty_s,phase
//   1207,-12.345,4.567,0.050,1
//
// one pick a line, times after the shot (not reduced), the phase as its integer code. The
// header line names the columns: they are found by name, so columns another version adds are
// passed over; a file without a header line has the five columns in this order. Lines that
// begin with '#' are notes, kept and written back first; one of them says which conversion of
// the SEG-Y file the picks were made on.
//
// A file that holds automatic picks has three more columns, source ("hand" or "auto"), snr
// and correlation (empty on a hand pick, kept on an automatic pick the user accepted):
//
//   shot,offset_km,time_s,uncertainty_s,phase,source,snr,correlation
//   1207,-12.345,4.567,0.050,1,auto,7.21,0.93
//
// A file of hand picks only is written without them, byte for byte as before; readers that
// know the five columns only pass over the three and take every pick as a hand pick. A file
// without a source column holds hand picks.
//
// Picks on a shot gather (a SEG-Y file whose traces share one shot number) are keyed by the
// trace's place in the file, from 1, in a last column `trace`; it is written only when a pick
// has one, so obscut's own receiver gathers keep the columns above byte for byte:
//
//   shot,offset_km,time_s,uncertainty_s,phase,trace
//   3234,-2.380,0.412,0.050,1,1
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "picks/pick_set.h"

namespace obscut {

// What a picks file's name ends in, in place of the SEG-Y file's extension.
inline constexpr std::string_view kPickFileExtension = ".picks.csv";

// Where the picks of `segyPath` are kept: "line1ch1.sgy" gives "line1ch1.picks.csv".
std::string PickFilePath(const std::string& segyPath);

// `pick` with its numbers rounded as the file keeps them (times and uncertainties to the
// millisecond, snr to 0.01, correlation to 0.001), so that what is saved reads back the same.
Pick AsPickCsvKeepsIt(Pick pick);

// The file's text: the comment lines first (each as given, with its '#'), then the header and
// one line a pick.
std::string PickCsvText(const std::vector<Pick>& picks,
                        const std::vector<std::string>& comments = {});

// What a picks file holds, line by line: the picks of the lines that read, and one message
// for each line that did not (naming the path, the line and what is wrong with it).
struct PickCsvRead {
  std::vector<Pick> picks;
  std::vector<std::string> comments;
  std::vector<std::string> refused;
  std::vector<std::string> unknownColumns;  // header columns this version does not know
};
PickCsvRead ReadPickCsv(const std::string& path, const std::string& text);

// The picks of a CSV text, or the message of its first refused line.
Result<std::vector<Pick>> ParsePickCsv(const std::string& path, const std::string& text);

}  // namespace obscut
