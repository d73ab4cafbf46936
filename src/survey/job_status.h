// Where a job stands, from its folders and its record compared with the survey as it is now.
#pragma once

#include <optional>
#include <string>

#include "survey/job_record.h"
#include "survey/survey_file.h"

namespace obscut {

enum class JobState {
  kNotRun,   // no record (perhaps an unfinished .partial folder)
  kDone,     // finished, with the inputs and settings it has now
  kStale,    // finished, but an input, a setting or an output has changed since
  kStopped,  // stopped with a message
  kFailed,   // a file error abandoned it
};

struct JobStatus {
  JobState state = JobState::kNotRun;
  bool unfinished = false;          // a .partial folder is there: a run was killed or is running
  bool running = false;             // a conversion is writing into the .partial folder now
  std::optional<JobRecord> record;  // as the job's folder holds it
  std::string why;                  // for kStale: what changed
};

std::string StateName(JobState state);

JobStatus InspectJob(const Survey& survey, const SurveyJob& job);

}  // namespace obscut
