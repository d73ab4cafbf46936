/*
 * Forecasts a job's size and what a scheduler task needs, without converting anything. Input bytes
 * are summed from the job's current fingerprint, and everything else comes from a preflight run
 * against a folder that already exists. TaskResourcesFor sizes one request for a whole array of
 * jobs by taking their largest window and largest input. It scales the bench's measured figures by
 * the margin.
 */
#include "survey/job_size.h"

#include <algorithm>
#include <cmath>

#include "base/string_printf.h"
#include "platform/file_error.h"
#include "platform/file_system_kind.h"
#include "segy/format/segy_layout.h"
#include "survey/job_folder.h"
#include "survey/job_record.h"

namespace obscut {

// The nearest folder that already stands replaces the final folder, which need not exist before
// the job's first run.
PreflightFindings JobPreflight(const Survey& survey, const SurveyJob& job) {
  return RunPreflight(
      JobRunRequest(survey, job, NearestExistingFolder(FoldersOf(survey, job).final)));
}

JobSize MeasureJobSize(const Survey& survey, const SurveyJob& job) {
  JobSize size;
  // A missing input carries size -1, and clamping it to 0 keeps it from lowering the total.
  for (const FileStamp& input : CurrentFingerprint(survey, job).inputs) {
    size.bytesRead += std::max<std::int64_t>(input.size, 0);
  }
  // A FileError from the preflight leaves only bytesRead filled in, with the error's text as the
  // problem.
  try {
    const PreflightFindings findings = JobPreflight(survey, job);
    size.shots = findings.reported.shots;
    size.traces = findings.reported.traces;
    size.samplesPerTrace = findings.samplesPerTrace.value_or(0);
    size.channelFiles = static_cast<std::int64_t>(findings.outputFiles.size());
    // For example, 1000 samples of 4 bytes make a trace of the header plus 4000 bytes.
    const auto traceBytes = static_cast<std::int64_t>(
        segy_layout::kTraceHeaderSize + size.samplesPerTrace * findings.bytesPerSample);
    // Each channel file holds the headers before the first trace and then every trace, so the
    // per-file size is multiplied by the number of channel files.
    size.bytesWritten =
        size.channelFiles *
        (static_cast<std::int64_t>(segy_layout::kFirstTraceOffset) + size.traces * traceBytes);
    size.problem = findings.stopMessage.value_or("");
  } catch (const FileError& failure) {
    size.problem = failure.what();
  }
  return size;
}

TaskResources TaskResourcesFor(const std::vector<JobSize>& sizes) {
  std::int64_t windowBytes = 0;
  std::int64_t bytesRead = 0;
  for (const JobSize& size : sizes) {
    // One window of every channel as 32-bit buffers, and its encoded block.
    windowBytes = std::max(windowBytes, size.channelFiles * size.samplesPerTrace * 8);
    bytesRead = std::max(bytesRead, size.bytesRead);
  }
  TaskResources resources;
  const double mebibytes =
      static_cast<double>(kMeasuredBaseMiB) + static_cast<double>(windowBytes) / (1024.0 * 1024.0);
  // Worked through: 960000 bytes is about 0.92 MiB, and 12.92 times 4 is 51.7, rounded up to 52.
  // That is below 256, so 256 MiB is asked for.
  resources.memoryMiB =
      std::max(kLeastTaskMiB, static_cast<std::int64_t>(std::ceil(mebibytes * kResourceMargin)));
  // Worked through: reading 173 MB at 19e6 B/s takes 9.1 s, and times 4 that is 0.61 min, rounded
  // up to 1. The floor then raises it to 10 minutes.
  const double seconds = static_cast<double>(bytesRead) / kMeasuredBytesPerSecond;
  resources.minutes = std::max(
      kLeastTaskMinutes, static_cast<std::int64_t>(std::ceil(seconds * kResourceMargin / 60.0)));
  return resources;
}

// Examples: 1534000000 becomes 1.534, which prints "1.5 GB", and 120000000 prints "120 MB". Counts
// below 1000, negative ones included, print exactly, as in "999 B".
std::string ByteCountText(std::int64_t bytes) {
  const char* units[] = {"B", "kB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  while (value >= 1000.0 && unit + 1 < std::size(units)) {
    value /= 1000.0;
    ++unit;
  }
  return unit == 0 ? StringPrintf("%lld B", static_cast<long long>(bytes))
                   : StringPrintf(value < 10.0 ? "%.1f %s" : "%.0f %s", value, units[unit]);
}

}  // namespace obscut
