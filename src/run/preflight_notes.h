// What a preflight found worth a user's second look, as short sentences for one-line lists:
// the survey's check, its job records, summary and status. The --check report shows the same
// findings in its own sections.
#pragma once

#include <string>
#include <vector>

#include "run/preflight.h"

namespace obscut {

// The recorder files whose start date is not recognised: "3 (OBS00003.001)".
std::vector<std::string> UnrecognisedDateFiles(const PreflightFindings& findings);

// The sample rate changes between consecutive files: "50 to 100 samples/s at file 2".
std::vector<std::string> SampleRateChanges(const PreflightFindings& findings);

// Every warning of the findings, then the files whose date is not recognised, the rate changes,
// the shots that no file takes, the shots outside the clock synchronisations and the windows
// with leading zeros or padded after the last file; empty when there is nothing to say.
std::vector<std::string> PreflightNotes(const PreflightFindings& findings);

}  // namespace obscut
