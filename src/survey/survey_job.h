// One job from start to end, under the job's lock: a look at where it stands, a fresh .partial
// folder, the conversion with its own observer, the record, and the folder put in its final
// place. A redo of a finished job that stops or fails leaves the finished folder as it was and
// its own folder aside as <station>.stopped; a first run that fails stays in .partial. A job
// stopped by the user leaves only its .partial folder, which the next run clears.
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
  // Why the job was not run, when it was not: another run holds it, or it is done already
  // (another run finished it since this one looked). Not a failure.
  std::string skipped;
  // Where the record and the run's files are: the final folder, or .partial or .stopped.
  std::string folder;
};

// The user's interrupts (Ctrl-C) count up in `interrupts`; from the second on, the conversion
// stops at its next shot line.
// `force` runs a job that is done, too.
JobRun RunSurveyJob(const Survey& survey, const SurveyJob& job, JobProgress& progress,
                    const std::atomic<int>& interrupts, bool force = false);

inline constexpr int kInterruptsToStopJobs = 2;

}  // namespace obscut
