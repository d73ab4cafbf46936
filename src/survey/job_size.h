// How big a job is, before it is run: the bytes of its inputs, the bytes its SEG-Y files will
// hold, its shots and traces, as the preflight forecasts them; and what a scheduler's task
// should ask for to run it (memory and time), with a margin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/preflight.h"
#include "survey/survey_file.h"

namespace obscut {

struct JobSize {
  std::int64_t bytesRead = 0;     // every input the job names: recording, shot table, clock file
  std::int64_t bytesWritten = 0;  // its SEG-Y files (headers and traces); not the small log
  std::int64_t shots = 0;
  std::int64_t traces = 0;
  std::int64_t samplesPerTrace = 0;
  std::int64_t channelFiles = 0;
  std::string problem;  // why the forecast stopped (then the written bytes are up to there)
};

// The preflight of `job` as the run would see it, writing nothing: its outputs go to the
// deepest folder that already stands on the way to its final folder.
PreflightFindings JobPreflight(const Survey& survey, const SurveyJob& job);

// The job's size as the survey and its files are now; reads headers and the shot table, never
// samples.
JobSize MeasureJobSize(const Survey& survey, const SurveyJob& job);

// What one task of a scheduler asks for.
struct TaskResources {
  std::int64_t memoryMiB = 0;
  std::int64_t minutes = 0;
};

// One job's conversion of a day's recording, measured (bench/README.md, "A survey on a
// cluster"): the program's peak resident memory (11.7 MB at 250 and at 500 samples/s), and
// its rate from the inputs' bytes to SEG-Y files made durable on this machine's disk (173 MB
// in 9.2 s; the processor's share of it under a second).
inline constexpr std::int64_t kMeasuredBaseMiB = 12;
inline constexpr double kMeasuredBytesPerSecond = 19e6;
// Slack over the measured figures: a shared file system slower than the bench's disk, a
// busy node, a job larger than the estimate.
inline constexpr double kResourceMargin = 4.0;
inline constexpr std::int64_t kLeastTaskMiB = 256;
inline constexpr std::int64_t kLeastTaskMinutes = 10;

// Enough for the largest of `sizes`, with the margin: every task of an array asks alike.
TaskResources TaskResourcesFor(const std::vector<JobSize>& sizes);

// "1.5 GB", "120 MB", "3 kB" (powers of 1000), for tables.
std::string ByteCountText(std::int64_t bytes);

}  // namespace obscut
