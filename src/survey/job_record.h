// job.json, the record a job leaves in its folder: what it was run with (the program version,
// the command it amounts to, the settings, every input with its size and modification time)
// and how it ended. A later run compares the record with the survey as it stands now to tell
// a finished job from one whose inputs or settings have changed since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "run/run_findings.h"
#include "survey/job_receiver.h"
#include "survey/survey_file.h"

namespace obscut {

inline constexpr char kJobRecordName[] = "job.json";

// A file as it was when the job read or wrote it.
struct FileStamp {
  std::string path;
  std::int64_t size = -1;        // -1: no such file
  std::int64_t modifiedNs = -1;  // nanoseconds since 1970
  bool operator==(const FileStamp&) const = default;
};

// Everything a job's output depends on. Two jobs with equal fingerprints write the same bytes.
struct JobFingerprint {
  std::string version;  // of the program
  std::string minTime;
  std::string maxTime;
  std::string channel;
  std::string segyFormat;  // "native" or "standard"
  // "native" or "exact", as the run places (a clock correction places exactly); a record
  // written before placement could be chosen holds none and was placed natively.
  std::string placement = "native";
  std::string clockSyncs;  // empty for none
  // A standard-dialect job's relocated receiver as positions.csv gave it (job_receiver.h);
  // empty for the shot table's station, and in records written before relocations were used.
  std::string receiver;
  // A miniSEED station's choices: "NET.STA.LOC CHANNELS" and " sds=<root>" (MiniseedChoiceText);
  // empty for recorder files.
  std::string miniseed;
  std::vector<FileStamp> inputs;  // paths relative to the survey file's folder
  bool operator==(const JobFingerprint&) const = default;
};

enum class JobOutcome { kFinished, kStopped, kFailed };

struct JobRecord {
  std::string job;                   // LINE/STATION
  std::vector<std::string> command;  // the obscut-batch command it amounts to
  JobFingerprint fingerprint;
  JobOutcome outcome = JobOutcome::kFailed;
  std::string message;  // why it stopped or failed
  std::int64_t traces = 0;
  std::int64_t shotLines = 0;
  std::int64_t shotsWithoutTrace = 0;
  std::int64_t shotsOverGap = 0;  // windows continued over a recording gap
  // The clock correction at the first and last shot, as the run reports it; empty when the
  // station has no clock synchronisations.
  std::string clockOffsetFirst;
  std::string clockOffsetLast;
  std::vector<std::string> warnings;
  // Per channel of a miniSEED station, where some windows lack data: those windows, the ones
  // with none at all and the samples written as zeros.
  std::vector<RunFindings::MissingData> missingData;
  std::vector<FileStamp> outputs;  // the files the job wrote, by name within its folder
  std::string started;             // UTC, ISO 8601
  std::string ended;
};

FileStamp StampFile(const std::string& path);

// `path` relative to the survey file's folder ("raw/OBS07/OBS00001.001"), so that a record
// stays true when the whole survey folder moves; a relative path stays as it is.
std::string SurveyRelativePath(const Survey& survey, const std::string& path);

// The fingerprint `job` has with the survey and its files as they are now; its inputs by
// their paths relative to the survey file's folder.
JobFingerprint CurrentFingerprint(const Survey& survey, const SurveyJob& job);
// The same with the receiver the job is run with; the call above reads it from positions.csv,
// and notes a file that does not read as such, which makes a standard job stale.
JobFingerprint CurrentFingerprint(const Survey& survey, const SurveyJob& job,
                                  const JobReceiver& receiver);

// The job's own files in `folder` other than the record, by name, in name order; the user's
// files there are not the job's and are left out.
std::vector<FileStamp> StampJobFiles(const SurveyJob& job, const std::string& folder);

std::string OutcomeName(JobOutcome outcome);

// The current time, UTC, ISO 8601 to the second.
std::string UtcNow();

// Written into `folder` under a temporary name and renamed, so it is whole or absent.
Status WriteJobRecord(const std::string& folder, const JobRecord& record);

// The record in `folder`; nothing when there is none or it cannot be read.
std::optional<JobRecord> ReadJobRecord(const std::string& folder);

}  // namespace obscut
