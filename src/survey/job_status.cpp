/*
 * Decides where a job stands from its folders and records. InspectJob reads the final folder's
 * record and, when no run holds the lock, any record left in .partial. For a finished record it
 * compares the stored fingerprint with CurrentFingerprint, and only if those agree does it compare
 * the listed outputs with the job's files as they are now. The first kind of difference found, put
 * into words, becomes the stale reason. It also notes a stopped or failed redo that ended after
 * the finished run, and picks files older than the conversion they sit beside.
 */
#include "survey/job_status.h"

#include <filesystem>
#include <map>

#include "survey/conversion_stamp.h"
#include "survey/job_files.h"
#include "survey/job_folder.h"

namespace obscut {
namespace {

// A picks file "a.picks.csv" is paired with the SEG-Y file "a.sgy" in the same folder.
constexpr char kPicksSuffix[] = ".picks.csv";

// An empty value reads "none", so a clock file added since the last run reads "clock_syncs none →
// sync.csv".
void Compare(const std::string& name, const std::string& was, const std::string& is,
             std::vector<std::string>& changes) {
  if (was != is) {
    changes.push_back(name + " " + (was.empty() ? "none" : was) + " \u2192 " +
                      (is.empty() ? "none" : is));
  }
}

// This is called only for stamps that differ. Size -1 means the file is gone, and a size
// difference is named before a time difference. If the sizes agree, only the time is left to have
// changed.
std::string StampChange(const FileStamp& was, const FileStamp& is) {
  if (is.size < 0) {
    return is.path + " is gone";
  }
  if (was.size != is.size) {
    return is.path + " changed (size)";
  }
  return is.path + " changed (modification time)";
}

// The picks files of the final folder whose traces a later conversion rewrote.
std::vector<std::string> EarlierPicks(const SurveyJob& job, const std::string& folder) {
  std::vector<std::string> earlier;
  const std::string suffix = kPicksSuffix;
  for (const std::string& name : UserFileNames(job, folder)) {
    // The "<=" passes over a file named exactly ".picks.csv", whose stem would be empty.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string segy = name.substr(0, name.size() - suffix.size()) + ".sgy";
    // Only picks beside one of the job's own SEG-Y file names count. PicksPredateConversion judges
    // the age from the two files.
    if (IsJobFileName(job, segy) &&
        PicksPredateConversion(folder + "/" + name, folder + "/" + segy)) {
      earlier.push_back(name);
    }
  }
  return earlier;
}

// Which of the job's own files differ from what the record says it wrote. Records of older
// versions also listed the user's files, which are left out here.
std::string OutputChange(const SurveyJob& job, const std::vector<FileStamp>& wrote,
                         const std::vector<FileStamp>& now) {
  // Each recorded job file that is matched is erased from the map. Whatever is left is a job file
  // present now that the record never listed, and the first of these in name order is the one
  // reported.
  std::map<std::string, FileStamp> left;
  for (const FileStamp& file : now) {
    left.emplace(file.path, file);
  }
  for (const FileStamp& file : wrote) {
    if (!IsJobFileName(job, file.path)) {
      continue;
    }
    const auto found = left.find(file.path);
    if (found == left.end()) {
      return "output file " + file.path + " is gone";
    }
    // The comparison is whole: path, size and modification time must all match.
    if (!(found->second == file)) {
      return "output file " + file.path + " changed";
    }
    left.erase(found);
  }
  if (!left.empty()) {
    return "output file " + left.begin()->first + " was not written by the last run";
  }
  return {};
}

}  // namespace

std::string FingerprintChange(const Survey& survey, const JobFingerprint& was,
                              const JobFingerprint& is) {
  std::vector<std::string> changes;
  Compare("program version", was.version, is.version, changes);
  Compare("min_time", was.minTime, is.minTime, changes);
  Compare("max_time", was.maxTime, is.maxTime, changes);
  Compare("channel", was.channel, is.channel, changes);
  Compare("segy_format", was.segyFormat, is.segyFormat, changes);
  Compare("placement", was.placement, is.placement, changes);
  // Only the recorded path is made survey-relative, the same way the inputs are. That way an
  // absolute path written by an older record equals the relative path given now.
  Compare("clock_syncs", SurveyRelativePath(survey, was.clockSyncs), is.clockSyncs, changes);
  Compare("receiver", was.receiver, is.receiver, changes);
  Compare("miniseed", was.miniseed, is.miniseed, changes);
  // Matched inputs are erased, so what remains in "before" are inputs dropped since. Changes come
  // out in a fixed order: settings, then current inputs in fingerprint order, then dropped inputs
  // in path order.
  std::map<std::string, FileStamp> before;
  for (FileStamp old : was.inputs) {
    old.path = SurveyRelativePath(survey, old.path);
    before.emplace(old.path, old);
  }
  for (const FileStamp& input : is.inputs) {
    const auto found = before.find(input.path);
    if (found == before.end()) {
      changes.push_back("new input " + input.path);
      continue;
    }
    // The paths already match here, so only size and time can differ.
    if (found->second.size != input.size || found->second.modifiedNs != input.modifiedNs) {
      changes.push_back(StampChange(found->second, input));
    }
    before.erase(found);
  }
  for (const auto& [path, stamp] : before) {
    changes.push_back(path + " is no longer an input");
  }
  std::string text;
  for (const std::string& change : changes) {
    text += (text.empty() ? "" : "; ") + change;
  }
  return text;
}

// kFailed shares the final return with any value outside the enum; both read "failed".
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
  // With the error_code overload, a failure to check counts as no .partial folder rather than
  // throwing.
  status.unfinished = std::filesystem::exists(folders.partial, error);
  status.running = JobInUse(folders);
  status.record = ReadJobRecord(folders.final);
  // The record a failed run left in .partial; a running one writes its record last.
  std::optional<JobRecord> partial;
  if (status.unfinished && !status.running) {
    partial = ReadJobRecord(folders.partial);
  }
  const bool finished = status.record && status.record->outcome == JobOutcome::kFinished;
  // When the final record is not finished, a record in .partial replaces it. With neither record
  // present, the state stays kNotRun.
  if (!finished) {
    if (partial) {
      status.record = std::move(partial);
    }
    if (!status.record) {
      return status;
    }
    // A record that stopped reads as kStopped, and any other outcome reaching this point reads as
    // kFailed.
    status.state =
        status.record->outcome == JobOutcome::kStopped ? JobState::kStopped : JobState::kFailed;
    return status;
  }
  const std::string& done = status.record->ended;
  // The ISO 8601 UTC times compare as text in time order. A redo ending at or after the finished
  // run counts, and .stopped is checked only when .partial does not qualify.
  if (partial && partial->ended >= done) {
    status.lastRedo = std::move(partial);
    status.lastRedoFolder = folders.partial;
  } else if (auto aside = ReadJobRecord(folders.stopped); aside && aside->ended >= done) {
    status.lastRedo = std::move(aside);
    status.lastRedoFolder = folders.stopped;
  }
  // Outputs are checked only when the settings and inputs agree, so "why" always names a single
  // kind of change.
  status.why =
      FingerprintChange(survey, status.record->fingerprint, CurrentFingerprint(survey, job));
  if (status.why.empty()) {
    status.why = OutputChange(job, status.record->outputs, StampJobFiles(job, folders.final));
  }
  status.state = status.why.empty() ? JobState::kDone : JobState::kStale;
  // earlierPicks is set only for a finished result.
  status.earlierPicks = EarlierPicks(job, folders.final);
  return status;
}

}  // namespace obscut
