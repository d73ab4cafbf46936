// One job from start to end: a fresh .partial folder, the conversion with its own observer,
// the record, and the folder put in its final place. A job stopped by the user leaves only
// its .partial folder, which the next run clears.
#pragma once

#include <atomic>
#include <cstdint>

#include "survey/job_record.h"
#include "survey/survey_file.h"

namespace obscut {

// What a running job shows the progress display; written by the job, read by the display.
struct JobProgress {
  std::atomic<std::int64_t> tableBytesRead{0};
  std::atomic<std::int64_t> tableLength{0};
  std::atomic<std::int64_t> shotLines{0};
};

struct JobRun {
  JobRecord record;
  bool interrupted = false;  // stopped at the user's request; nothing was published
};

// The user's interrupts (Ctrl-C) count up in `interrupts`; from the second on, the conversion
// stops at its next shot line.
JobRun RunSurveyJob(const Survey& survey, const SurveyJob& job, JobProgress& progress,
                    const std::atomic<int>& interrupts);

inline constexpr int kInterruptsToStopJobs = 2;

}  // namespace obscut
