// What a job's preflight says about its clock, in the words the survey's check, records and
// summary share.
#pragma once

#include <string>

#include "run/preflight.h"

namespace obscut {

struct ClockOffsets {
  std::string first;  // "+0.100000 s" at the first shot; empty without a clock correction
  std::string last;   // at the last shot
  std::string drift;  // "+60.000 ppm", the mean drift of the synchronisations; empty for one
};

ClockOffsets ClockOffsetsOf(const PreflightFindings& findings);

}  // namespace obscut
