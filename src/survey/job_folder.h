// Where a job writes and what it amounts to: its folder <output>/<line>/<station>/, the
// .partial folder it writes into first, the run request, and the obscut-batch command that
// would write the same files.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "run/run_request.h"
#include "survey/survey_file.h"

namespace obscut {

struct JobFolders {
  std::string final;    // <output>/<line>/<station>
  std::string partial;  // <output>/<line>/<station>.partial
};

JobFolders FoldersOf(const Survey& survey, const SurveyJob& job);

// The base name of the job's SEG-Y files in `folder`: <folder>/<line>_<station>, so that the
// files are <line>_<station>ch1.sgy to ch4.sgy.
std::string JobOutputBase(const SurveyJob& job, const std::string& folder);

// The conversion of `job` with its outputs and log in `folder`.
RunRequest JobRunRequest(const Survey& survey, const SurveyJob& job, const std::string& folder);

// The obscut-batch command line (program name first) that converts `job` into its final
// folder; one argument an element.
std::vector<std::string> JobBatchCommand(const Survey& survey, const SurveyJob& job);

// Whether a conversion in this or another process is writing into the .partial folder now:
// it holds the lock on its log there.
bool PartialFolderInUse(const JobFolders& folders);

// Removes what a killed run left in the .partial folder, unless a conversion is writing there.
Status ClearPartialFolder(const JobFolders& folders);

// A fresh, empty .partial folder; whatever a killed run left there is cleared first. Refused
// while another process runs the same job.
Status PreparePartialFolder(const JobFolders& folders);

// Makes the .partial folder's files durable and puts the folder in the final folder's place.
// A final folder already there is replaced in one step: a reader sees the old folder or the
// new one, never a mixture or none.
Status PublishJobFolder(const JobFolders& folders);

}  // namespace obscut
