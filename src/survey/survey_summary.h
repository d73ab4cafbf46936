// The survey's summary: one row per job with how it stands, as a table on the terminal and in
// <output>/summary.csv and <output>/summary.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"
#include "survey/file_lock.h"
#include "survey/job_status.h"
#include "survey/survey_file.h"

namespace obscut {

struct SummaryRow {
  std::string line;
  std::string station;
  std::string outcome;  // done, stale, stopped, failed, not run
  std::int64_t traces = 0;
  std::int64_t shotsWithoutTrace = 0;
  std::int64_t shotsOverGap = 0;
  std::string clockOffsetFirst;
  std::string clockOffsetLast;
  std::string notes;  // warnings, the stop message, what made it stale
};

SummaryRow MakeSummaryRow(const SurveyJob& job, const JobStatus& status);

// A table with aligned columns, for the terminal.
std::string SummaryTable(const std::vector<SummaryRow>& rows);
std::string SummaryCsv(const std::vector<SummaryRow>& rows);
std::string SummaryMarkdown(const std::vector<SummaryRow>& rows);

// summary.csv and summary.md in the survey's output folder, each whole or not at all.
Status WriteSummaryFiles(const Survey& survey, const std::vector<SummaryRow>& rows);

// The summary's lock (<output>/.summary.lock), waited for with `waiting`: held from the look at
// the jobs to the written files, so that a run never replaces another's newer summary with
// an older one.
Result<FileLock> LockSummaryFiles(const Survey& survey, const LockWaiting* waiting);

}  // namespace obscut
