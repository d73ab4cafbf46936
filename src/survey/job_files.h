// The files a job writes into its folder, known by name: its SEG-Y files, its processing log
// and its record. Whatever else a job folder holds (picks, exports, notes) is the user's: a run
// never judges, replaces or removes it, and carries it over when it replaces the folder.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "survey/survey_file.h"

namespace obscut {

// Whether `name` (a file name without folder) is one the job writes: the SEG-Y files of every
// channel, whichever channel the survey converts now, the log, the record and its temporary.
bool IsJobFileName(const SurveyJob& job, const std::string& name);

// The names in `folder` that are not the job's own, in name order; empty for a missing folder.
std::vector<std::string> UserFileNames(const SurveyJob& job, const std::string& folder);

// Removes the job's own files from `folder` by name, then the folder itself when nothing else
// is left. A folder that holds anything else stays, and the answer names it and what is there;
// a missing folder is fine.
Status ClearJobFiles(const SurveyJob& job, const std::string& folder);

// Moves every entry of `from` that is not the job's own into `to` under the same name, unless
// `to` already has that name. Both folders are on one file system (siblings), so each move is a
// rename and nothing is copied.
Status MoveUserFiles(const SurveyJob& job, const std::string& from, const std::string& to);

}  // namespace obscut
