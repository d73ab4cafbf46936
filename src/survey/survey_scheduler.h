// Runs a survey's jobs on a number of threads of one process, each job with its own run and
// observer, so memory grows with the threads, not with the survey. The user's interrupts
// count up in `interrupts` (the Ctrl-C handler): at one no new job starts and the running ones
// finish; at two the running ones stop at their next shot line.
#pragma once

#include <atomic>
#include <vector>

#include "survey/survey_file.h"
#include "survey/survey_job.h"
#include "survey/survey_progress.h"

namespace obscut {

struct ScheduledJob {
  const SurveyJob* job = nullptr;
  bool ran = false;  // false: never started, because of an interrupt
  JobRun run;
};

// Runs `jobs` in their order, at most `threads` at once, and returns them with how each
// ended; `force` runs the done ones again too.
std::vector<ScheduledJob> RunJobs(const Survey& survey, const std::vector<const SurveyJob*>& jobs,
                                  int threads, const std::atomic<int>& interrupts,
                                  ProgressDisplay& display, bool force = false);

}  // namespace obscut
