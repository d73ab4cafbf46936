/*
 * Keeps a job's record, a JSON file in the job folder that says what a run used and what it wrote.
 * It also builds the fingerprint of what a conversion depends on now: the survey's settings, the
 * receiver noted from positions.csv, and a stamp (path, size, modification time) of each input.
 * WriteJobRecord sets keys in ordered JSON, which keeps them in the order they are set.
 * ReadJobRecord reads them back, and a missing or damaged file reads as no record.
 */
#include "survey/job_record.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/system.h"
#include "survey/job_files.h"
#include "survey/station_inputs.h"
#include "survey/whole_file.h"

namespace obscut {
namespace {

using Json = nlohmann::ordered_json;

// One object per stamp, with the keys path, size and modified_ns, in the stamps' order;
// StampsFromJson reads the same keys back.
Json StampsToJson(const std::vector<FileStamp>& stamps) {
  Json list = Json::array();
  for (const FileStamp& stamp : stamps) {
    list.push_back({{"path", stamp.path}, {"size", stamp.size}, {"modified_ns", stamp.modifiedNs}});
  }
  return list;
}

std::vector<FileStamp> StampsFromJson(const Json& list) {
  std::vector<FileStamp> stamps;
  for (const Json& item : list) {
    // A missing key or a value of another type throws a JSON exception, which ReadJobRecord
    // catches so that the record counts as none.
    stamps.push_back({item.at("path").get<std::string>(), item.at("size").get<std::int64_t>(),
                      item.at("modified_ns").get<std::int64_t>()});
  }
  return stamps;
}

// The inverse of OutcomeName over the three outcomes; a name that none of them gives yields
// nothing.
std::optional<JobOutcome> OutcomeFromName(const std::string& name) {
  for (const JobOutcome outcome :
       {JobOutcome::kFinished, JobOutcome::kStopped, JobOutcome::kFailed}) {
    if (OutcomeName(outcome) == name) {
      return outcome;
    }
  }
  return std::nullopt;
}

}  // namespace

// When ReadFileFacts yields nothing, size and modifiedNs keep FileStamp's defaults, so the stamp
// still names the path.
FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  stamp.path = path;
  if (const auto facts = ReadFileFacts(path)) {
    stamp.size = facts->size;
    stamp.modifiedNs = facts->modifiedNs;
  }
  return stamp;
}

std::string SurveyRelativePath(const Survey& survey, const std::string& path) {
  if (path.empty() || !std::filesystem::path(path).is_absolute()) {
    return path;
  }
  const std::filesystem::path relative =
      std::filesystem::path(path).lexically_normal().lexically_relative(survey.folder);
  return relative.empty() ? path : relative.generic_string();
}

// A positions file that cannot be read does not stop the fingerprint. Its message becomes the
// noted receiver behind "unreadable: ", so it matches neither a relocation's note nor the empty
// note.
JobFingerprint CurrentFingerprint(const Survey& survey, const SurveyJob& job) {
  const Result<JobReceiver> receiver = ReadJobReceiver(survey, job);
  if (!receiver.ok()) {
    JobReceiver unread;
    unread.noted = "unreadable: " + receiver.message();
    return CurrentFingerprint(survey, job, unread);
  }
  return CurrentFingerprint(survey, job, receiver.value());
}

JobFingerprint CurrentFingerprint(const Survey& survey, const SurveyJob& job,
                                  const JobReceiver& receiver) {
  const SurveyStation& station = survey.station(job.station);
  JobFingerprint fingerprint;
  // OBSCUT_VERSION is fixed when the program is built, so the fingerprint names the program
  // version that does the conversion.
  fingerprint.version = OBSCUT_VERSION;
  fingerprint.minTime = survey.minTimeText;
  fingerprint.maxTime = survey.maxTimeText;
  fingerprint.channel = survey.channelText;
  fingerprint.segyFormat = DialectName(survey.dialect);
  fingerprint.clockSyncs = SurveyRelativePath(survey, station.clockSyncsPath);
  // This is the placement the run uses, which depends on whether the station has a clock-syncs
  // file and not on the survey's setting alone.
  fingerprint.placement = std::string(
      PlacementName(EffectivePlacement(survey.placement, !station.clockSyncsPath.empty())));
  fingerprint.receiver = receiver.noted;
  // Each input is stamped at the path the survey gives but recorded by its survey-relative path.
  const auto stamp = [&survey](const std::string& file) {
    FileStamp stamped = StampFile(file);
    stamped.path = SurveyRelativePath(survey, file);
    return stamped;
  };
  // The SDS root goes in relative to the survey folder; a station without miniSEED passes empty
  // text.
  fingerprint.miniseed = MiniseedChoiceText(
      station, station.miniseed ? SurveyRelativePath(survey, station.miniseed->sdsRoot) : "");
  // Every miniSEED file used by size and time too: an SDS archive's day files of the station.
  for (const std::string& file : StationDataFiles(station)) {
    fingerprint.inputs.push_back(stamp(file));
  }
  // Inputs come in a fixed order: the station's data files, the shot table, then the clock-syncs
  // file when there is one.
  fingerprint.inputs.push_back(stamp(job.shotTablePath));
  if (!station.clockSyncsPath.empty()) {
    fingerprint.inputs.push_back(stamp(station.clockSyncsPath));
  }
  return fingerprint;
}

// For a missing folder, the iterator built with an error code starts at its end, so the result is
// empty. Names are bare and sorted, so their order does not depend on how the file system lists
// them.
std::vector<FileStamp> StampJobFiles(const SurveyJob& job, const std::string& folder) {
  std::vector<FileStamp> stamps;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (std::error_code kind;
        name != kJobRecordName && IsJobFileName(job, name) && entry.is_regular_file(kind)) {
      FileStamp stamp = StampFile(entry.path().string());
      stamp.path = name;
      stamps.push_back(stamp);
    }
  }
  std::sort(stamps.begin(), stamps.end(),
            [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
  return stamps;
}

std::string OutcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::kFinished:
      return "finished";
    case JobOutcome::kStopped:
      return "stopped";
    case JobOutcome::kFailed:
      break;
  }
  return "failed";
}

std::string UtcNow() {
  // The calendar of <chrono>: no C library call that POSIX systems and Windows spell apart.
  using namespace std::chrono;
  // The time is floored to whole seconds, so the text has no fraction. Subtracting the day's start
  // leaves the time of day, so 3725 s reads as 01:02:05.
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  // The text is 20 characters plus its terminating zero.
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

Status WriteJobRecord(const std::string& folder, const JobRecord& record) {
  const JobFingerprint& fingerprint = record.fingerprint;
  Json json;
  // Keys are set in the order the file shows them.
  json["program"] = "obscut-survey";
  json["version"] = fingerprint.version;
  json["job"] = record.job;
  json["command"] = record.command;
  json["settings"] = {
      {"min_time", fingerprint.minTime},    {"max_time", fingerprint.maxTime},
      {"channel", fingerprint.channel},     {"segy_format", fingerprint.segyFormat},
      {"placement", fingerprint.placement}, {"clock_syncs", fingerprint.clockSyncs}};
  // Only where a relocated receiver was used, so that other records read as they always did.
  if (!fingerprint.receiver.empty()) {
    json["settings"]["receiver"] = fingerprint.receiver;
  }
  if (!fingerprint.miniseed.empty()) {
    // Only a miniSEED station's record has it, so recorder stations' records stay as they were.
    json["settings"]["miniseed"] = fingerprint.miniseed;
  }
  json["inputs"] = StampsToJson(fingerprint.inputs);
  json["outcome"] = OutcomeName(record.outcome);
  json["message"] = record.message;
  json["traces"] = record.traces;
  json["shot_lines"] = record.shotLines;
  json["shots_without_trace"] = record.shotsWithoutTrace;
  json["shots_over_gap"] = record.shotsOverGap;
  json["clock_offset_first"] = record.clockOffsetFirst;
  json["clock_offset_last"] = record.clockOffsetLast;
  json["warnings"] = record.warnings;
  // Only where data are missing, so that other records read as they always did.
  if (!record.missingData.empty()) {
    Json missing = Json::array();
    // One object per channel that lacked data, with its window counts and its leading, inside and
    // trailing sample counts.
    for (const RunFindings::MissingData& channel : record.missingData) {
      missing.push_back({{"channel", channel.channel},
                         {"windows", channel.windows},
                         {"windows_without_data", channel.emptyWindows},
                         {"samples_leading", channel.samples.leading},
                         {"samples_inside", channel.samples.inside},
                         {"samples_trailing", channel.samples.trailing}});
    }
    json["missing_data"] = std::move(missing);
  }
  json["outputs"] = StampsToJson(record.outputs);
  json["started"] = record.started;
  json["ended"] = record.ended;

  // The text is indented by two spaces and ends with a newline. A failure comes back with the
  // write's own message behind a prefix.
  if (Status written = WriteWholeFile(folder + "/" + kJobRecordName, json.dump(2) + "\n");
      !written.ok()) {
    return Status::Failed("Cannot write the job record: " + written.message());
  }
  return Status::Ok();
}

std::optional<JobRecord> ReadJobRecord(const std::string& folder) {
  // A file that is missing or cannot be opened reads as no record, not as an error.
  std::ifstream file(folder + "/" + kJobRecordName, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  try {
    // A parse error, or any required key that is missing or of the wrong type, throws a JSON
    // exception that is caught below.
    const Json json = Json::parse(file);
    JobRecord record;
    JobFingerprint& fingerprint = record.fingerprint;
    fingerprint.version = json.at("version").get<std::string>();
    record.job = json.at("job").get<std::string>();
    record.command = json.at("command").get<std::vector<std::string>>();
    const Json& settings = json.at("settings");
    fingerprint.minTime = settings.at("min_time").get<std::string>();
    fingerprint.maxTime = settings.at("max_time").get<std::string>();
    fingerprint.channel = settings.at("channel").get<std::string>();
    fingerprint.segyFormat = settings.at("segy_format").get<std::string>();
    // Placement is optional on reading, so a record without it still reads, and the field keeps
    // its default.
    if (settings.contains("placement")) {
      fingerprint.placement = settings.at("placement").get<std::string>();
    }
    fingerprint.clockSyncs = settings.at("clock_syncs").get<std::string>();
    if (settings.contains("receiver")) {
      fingerprint.receiver = settings.at("receiver").get<std::string>();
    }
    if (settings.contains("miniseed")) {
      fingerprint.miniseed = settings.at("miniseed").get<std::string>();
    }
    fingerprint.inputs = StampsFromJson(json.at("inputs"));
    // An outcome name that none of the three outcomes gives makes the whole record count as none.
    const auto outcome = OutcomeFromName(json.at("outcome").get<std::string>());
    if (!outcome) {
      return std::nullopt;
    }
    record.outcome = *outcome;
    record.message = json.at("message").get<std::string>();
    record.traces = json.at("traces").get<std::int64_t>();
    record.shotLines = json.at("shot_lines").get<std::int64_t>();
    record.shotsWithoutTrace = json.at("shots_without_trace").get<std::int64_t>();
    record.shotsOverGap = json.at("shots_over_gap").get<std::int64_t>();
    record.clockOffsetFirst = json.at("clock_offset_first").get<std::string>();
    record.clockOffsetLast = json.at("clock_offset_last").get<std::string>();
    record.warnings = json.at("warnings").get<std::vector<std::string>>();
    // missing_data is written only when a channel lacked data, so its absence leaves the list
    // empty.
    if (json.contains("missing_data")) {
      for (const Json& channel : json.at("missing_data")) {
        RunFindings::MissingData read;
        read.channel = channel.at("channel").get<std::string>();
        read.windows = channel.at("windows").get<std::int64_t>();
        read.emptyWindows = channel.at("windows_without_data").get<std::int64_t>();
        read.samples.leading = channel.at("samples_leading").get<std::int64_t>();
        read.samples.inside = channel.at("samples_inside").get<std::int64_t>();
        read.samples.trailing = channel.at("samples_trailing").get<std::int64_t>();
        record.missingData.push_back(std::move(read));
      }
    }
    record.outputs = StampsFromJson(json.at("outputs"));
    record.started = json.at("started").get<std::string>();
    record.ended = json.at("ended").get<std::string>();
    return record;
  } catch (const Json::exception&) {
    return std::nullopt;  // a damaged record counts as none: the job is run again
  }
}

}  // namespace obscut
