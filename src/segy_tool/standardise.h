// `obscut-segy standardise`: a native file rewritten as the standard file a run with
// --segy-format standard would have written.
//
// A native file lacks three things a standard file holds, decided as follows:
// - the window start (delay, trace bytes 109-110, and the text header): --min-time, 0 when not
//   given, as it was given to the run;
// - the shot year (trace bytes 157-158): from the start time at the head of the native text
//   header, the recorder file that fixed the headers, by the rule of ShotYear; a run takes the
//   first recorder file whose date it recognises, which is the same file unless the first
//   shot's day was before that file's start;
// - which samples had no data: every sample 0 in the native file is taken for one and written
//   as 0; a recorded count of exactly 0, the very bottom of the recorder's range, thus becomes
//   0 instead of -32768.
// - the positions, offsets and depths at the shot table's resolution: a native file holds the
//   shot's position and the offset truncated to the metre from single precision, the station's
//   position to the decimetre and the water depth rounded to the metre. Where only one value
//   of the table's resolution can have given a truncated one, that value is written; where two
//   could, the truncated value is kept, and the outcome counts it. A card says where the
//   values come from.
// The clock and placement cards of the text header say that neither the clock correction nor
// the window placement is recorded in a native file, and a file without traces states the
// sample interval only to the microsecond.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"

namespace obscut {

struct StandardiseRequest {
  std::string input;
  std::string output;
  float minTime = 0.0f;
  std::optional<int> channel;  // 1 to 4; else taken from a name ending in "chN.sgy"
};

struct StandardiseOutcome {
  std::int64_t traces = 0;
  // Positions and offsets that keep the native file's truncated value, as the table's own
  // could not be told from it.
  std::int64_t truncatedValues = 0;
};

// Writes the standard file under a temporary name next to `output` and renames it when it is
// complete; nothing is left under either name when it fails. Fails with a message naming the
// file; raises FileError when a file cannot be read or written.
Result<StandardiseOutcome> StandardiseSegyFile(const StandardiseRequest& request);

// The recorder channel of a run's output file from its name, "...ch3.sgy"; nothing when the
// name does not end so.
std::optional<int> ChannelFromName(const std::string& path);

}  // namespace obscut
