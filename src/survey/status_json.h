// status --format json: every job's record as a program reads it, one object a job in an
// array, for scripts that watch a survey on a cluster.
#pragma once

#include <string>
#include <vector>

#include "survey/survey_file.h"

namespace obscut {

// The objects hold: job, line, station, outcome (done, stale, stopped, failed, not run),
// message (why it stopped or failed), traces, shots_without_trace, shots_over_gap,
// clock_offset_first and _last, warnings, stale_reasons, last_redo (null, or the outcome,
// message and folder of a redo that did not replace the finished result), running, lock_holder
// (null when no run holds the job, "" when it cannot be read), started and ended (UTC), and notes
// as the table shows them.
std::string StatusJson(const Survey& survey, const std::vector<const SurveyJob*>& jobs);

}  // namespace obscut
