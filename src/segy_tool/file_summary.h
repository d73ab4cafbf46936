// `obscut-segy info`: what a SEG-Y file of either dialect holds, in a few lines.
#pragma once

#include <string>

#include "base/result.h"

namespace obscut {

// The summary of the file at `path`: its dialect, traces, samples and interval, the window
// start, the first and last shot with their times, and the offsets. Fails with a message naming
// the file when it is not ours; raises FileError when it cannot be read.
Result<std::string> SummariseSegyFile(const std::string& path);

}  // namespace obscut
