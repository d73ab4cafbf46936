// Where a job stands, from its folders and its record compared with the survey as it is now.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "survey/job_record.h"
#include "survey/survey_file.h"

namespace obscut {

enum class JobState {
  kNotRun,   // no record (perhaps an unfinished .partial folder)
  kDone,     // finished, with the inputs and settings it has now
  kStale,    // finished, but an input, a setting or one of its own files has changed since
  kStopped,  // stopped with a message
  kFailed,   // a file error abandoned it
};

struct JobStatus {
  JobState state = JobState::kNotRun;
  bool unfinished = false;  // a .partial folder is there: a run was killed, failed or is running
  bool running = false;     // a run holds the job's lock now
  // As the job's folder holds it; for a job that failed before it had a result, the record
  // its .partial folder keeps.
  std::optional<JobRecord> record;
  std::string why;  // for kStale: what changed
  // A redo of the finished result that stopped or failed since, kept aside in .stopped (or, if
  // it could not be put aside, in .partial); the finished result stands.
  std::optional<JobRecord> lastRedo;
  std::string lastRedoFolder;  // where lastRedo is kept
  // Picks files of the job folder made on the traces of an earlier conversion.
  std::vector<std::string> earlierPicks;
};

std::string StateName(JobState state);

// What changed from `was` (a record's) to `is` (now), each change in words ("max_time 60 → 70",
// "raw/OBS03/OBS00002.001 changed (size)", "program version 0.4 → 0.5"), joined by "; ";
// empty when nothing. Records of older versions that name inputs by absolute paths are
// compared by their paths relative to the survey's folder.
std::string FingerprintChange(const Survey& survey, const JobFingerprint& was,
                              const JobFingerprint& is);

// Call with the job's lock held to act on the answer; without it, for a report.
JobStatus InspectJob(const Survey& survey, const SurveyJob& job);

}  // namespace obscut
