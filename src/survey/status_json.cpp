#include "survey/status_json.h"

#include <nlohmann/json.hpp>

#include "survey/job_folder.h"
#include "survey/job_status.h"
#include "survey/survey_summary.h"

namespace obscut {
namespace {

using Json = nlohmann::ordered_json;

// What made a job stale, one change an element ("max_time 60 → 70").
std::vector<std::string> StaleReasons(const std::string& why) {
  std::vector<std::string> reasons;
  std::size_t start = 0;
  while (start < why.size()) {
    const std::size_t end = why.find("; ", start);
    reasons.push_back(why.substr(start, end - start));
    start = end == std::string::npos ? why.size() : end + 2;
  }
  return reasons;
}

}  // namespace

std::string StatusJson(const Survey& survey, const std::vector<const SurveyJob*>& jobs) {
  Json list = Json::array();
  for (const SurveyJob* job : jobs) {
    const JobStatus status = InspectJob(survey, *job);
    const SummaryRow row = MakeSummaryRow(*job, status);
    Json entry;
    entry["job"] = job->id();
    entry["line"] = job->line;
    entry["station"] = job->station;
    entry["outcome"] = row.outcome;
    entry["message"] = status.record ? status.record->message : "";
    entry["traces"] = row.traces;
    entry["shots_without_trace"] = row.shotsWithoutTrace;
    entry["shots_over_gap"] = row.shotsOverGap;
    entry["clock_offset_first"] = row.clockOffsetFirst;
    entry["clock_offset_last"] = row.clockOffsetLast;
    entry["warnings"] = status.record ? status.record->warnings : std::vector<std::string>{};
    entry["stale_reasons"] =
        status.state == JobState::kStale ? StaleReasons(status.why) : std::vector<std::string>{};
    // A redo of a finished job that stopped or failed: the finished result stands, and this
    // says why the redo did not replace it.
    entry["last_redo"] = Json(nullptr);
    if (status.lastRedo) {
      entry["last_redo"] = {{"outcome", OutcomeName(status.lastRedo->outcome)},
                            {"message", status.lastRedo->message},
                            {"folder", status.lastRedoFolder}};
    }
    entry["running"] = status.running;
    entry["lock_holder"] =
        status.running ? Json(JobLockHolderText(FoldersOf(survey, *job))) : Json(nullptr);
    entry["started"] = status.record ? status.record->started : "";
    entry["ended"] = status.record ? status.record->ended : "";
    entry["notes"] = row.notes;
    list.push_back(std::move(entry));
  }
  // Invalid UTF-8 in a message (a file name) is replaced rather than refused.
  return list.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace obscut
