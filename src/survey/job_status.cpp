#include "survey/job_status.h"

#include <filesystem>
#include <map>

#include "survey/job_folder.h"

namespace obscut {
namespace {

// What differs between the record's fingerprint and the current one; empty when nothing.
std::string Change(const JobFingerprint& was, const JobFingerprint& is) {
  if (was.version != is.version) {
    return "made by version " + was.version;
  }
  if (was.minTime != is.minTime || was.maxTime != is.maxTime || was.channel != is.channel ||
      was.segyFormat != is.segyFormat || was.clockSyncs != is.clockSyncs ||
      was.placement != is.placement) {
    return "settings changed";
  }
  if (was.inputs == is.inputs) {
    return {};
  }
  std::map<std::string, const FileStamp*> before;
  for (const FileStamp& old : was.inputs) {
    before.emplace(old.path, &old);
  }
  for (const FileStamp& input : is.inputs) {
    const auto found = before.find(input.path);
    if (found == before.end()) {
      return "new input " + input.path;
    }
    if (!(*found->second == input)) {
      return "input " + input.path + " changed";
    }
  }
  return "an input is gone";
}

}  // namespace

std::string StateName(JobState state) {
  switch (state) {
    case JobState::kNotRun:
      return "not run";
    case JobState::kDone:
      return "done";
    case JobState::kStale:
      return "stale";
    case JobState::kStopped:
      return "stopped";
    case JobState::kFailed:
      break;
  }
  return "failed";
}

JobStatus InspectJob(const Survey& survey, const SurveyJob& job) {
  const JobFolders folders = FoldersOf(survey, job);
  JobStatus status;
  std::error_code error;
  status.unfinished = std::filesystem::exists(folders.partial, error);
  status.running = status.unfinished && PartialFolderInUse(folders);
  status.record = ReadJobRecord(folders.final);
  if (!status.record) {
    return status;
  }
  switch (status.record->outcome) {
    case JobOutcome::kStopped:
      status.state = JobState::kStopped;
      return status;
    case JobOutcome::kFailed:
      status.state = JobState::kFailed;
      return status;
    case JobOutcome::kFinished:
      break;
  }
  status.why = Change(status.record->fingerprint, CurrentFingerprint(survey, job));
  if (status.why.empty() && StampFolder(folders.final) != status.record->outputs) {
    status.why = "output files changed";
  }
  status.state = status.why.empty() ? JobState::kDone : JobState::kStale;
  return status;
}

}  // namespace obscut
