// What a job's run, or its preflight, says about its clock, in the words the survey's check,
// records and summary share.
#pragma once

#include <string>

#include "run/run_findings.h"

namespace obscut {

struct ClockOffsets {
  std::string first;  // "+0.100000 s" at the first shot; empty without a clock correction
  std::string last;   // at the last shot
  std::string drift;  // "+60.000 ppm", the mean drift of the synchronisations; empty for one
};

ClockOffsets ClockOffsetsOf(const RunFindings& findings);

}  // namespace obscut
