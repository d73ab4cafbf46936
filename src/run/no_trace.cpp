/*
 * Builds the indented lines that tell why a run that read its whole shot table wrote no trace. The
 * shots' first and last times are set against the data's span. NoTraceReasons checks causes in a
 * fixed order: a table without shot lines, then a missing or empty recording, then either the
 * miniSEED recording's span or each recorder file's date and span. Last comes the shots' time
 * range, but only when some year origin is known. WhyNoTrace puts the heading before those lines.
 */
#include "run/no_trace.h"

#include <algorithm>

#include "base/string_printf.h"
#include "recording/raw/start_time.h"
#include "recording/window_length.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

// Every reason line starts with this, so a caller can append the reasons after any heading.
constexpr char kIndent[] = "\n  ";

// Where the shots' years are counted from: the miniSEED data's start, or the first recorder
// file with a recognised date.
std::optional<ShotYearOrigin> YearOrigin(const RunInputs& inputs) {
  // The miniSEED origin comes before any recorder file's date.
  if (inputs.dataYearOrigin) {
    return inputs.dataYearOrigin;
  }
  for (const CataloguedRecorder& file : inputs.catalog) {
    // Files whose date is not recognised give no origin and are passed over.
    if (std::optional<ShotYearOrigin> origin = ShotYearOriginOf(file.start)) {
      return origin;
    }
  }
  return std::nullopt;
}

// Shot time as UTC, with the year taken from the origin for the shot's day.
std::string ShotTime(const ShotRecord& shot, const ShotYearOrigin& origin) {
  return StringPrintf("%s (shot %d)",
                      FormatUtcSeconds(ShotUtcSeconds(shot, origin.YearOf(shot.shotDay))).c_str(),
                      shot.shotNumber);
}

// One line a recorder file: its date not recognised, or its data's time span.
void DescribeRecorderFiles(const RecorderCatalog& catalog, std::string& message) {
  for (const CataloguedRecorder& file : catalog) {
    message += kIndent + file.path + ": ";
    // A negative file day marks a header date that was not recognised. Its text is quoted so the
    // user can see what was read.
    if (file.start.fileDay < 0) {
      message += "no date recognised in its header (\"" + StartTimeTextShown(file.header) + "\")";
      continue;
    }
    message += "no shot inside its data";
    const std::optional<std::int64_t> start = StartUtcMicros(file.start);
    // The span is left out when the start time or the sample rate cannot be used. Example: 360000
    // frames at 100 samples/s give a span of 3600 s from the start.
    if (start && UsableSampleRate(file.sampleRate)) {
      const double seconds = static_cast<double>(FrameCount(file)) / file.sampleRate;
      const double from = static_cast<double>(*start) / 1e6;
      message += " (" + FormatUtcSeconds(from) + " to " + FormatUtcSeconds(from + seconds) + ")";
    }
  }
}

// The time span of a recording of another kind (miniSEED): from its first segment's start to
// its last segment's.
void DescribeRecording(const RunInputs& inputs, std::string& message) {
  const Recording& recording = *inputs.recording;
  std::optional<std::int64_t> first;
  std::optional<std::int64_t> last;
  for (std::size_t s = 0; s < recording.SegmentCount(); ++s) {
    // Segments without a start time are skipped, and the span runs from the earliest start to the
    // latest start. With no start at all, no span is printed.
    if (const std::optional<std::int64_t> start = recording.StartMicros(s)) {
      first = first ? std::min(*first, *start) : *start;
      last = last ? std::max(*last, *start) : *start;
    }
  }
  message += kIndent;
  message += "no shot inside the data of ";
  // A single file is named by its path; more files are only counted.
  message += inputs.recorderFiles.size() == 1
                 ? inputs.recorderFiles.front().path
                 : StringPrintf("the %zu files read", inputs.recorderFiles.size());
  if (first) {
    message += " (from " + FormatUtcMicros(*first) + "; the last record starts at " +
               FormatUtcMicros(*last) + ")";
  }
}

}  // namespace

std::string NoTraceReasons(const RunInputs& inputs, const ShotSpan& shots) {
  std::string message;
  // An empty table ends the message there, because there are no shots to set against the data.
  if (!shots.first) {
    message += kIndent + std::string("the shot table ") + inputs.settings.shotTablePath +
               " holds no shot lines";
    return message;
  }
  // A missing recording and one with no segments are both reported as no recorder file.
  if (!inputs.recording || inputs.recording->SegmentCount() == 0) {
    message += kIndent + std::string("no recorder file was given");
    return message;
  }
  if (inputs.miniseed) {
    DescribeRecording(inputs, message);
  } else {
    DescribeRecorderFiles(inputs.catalog, message);
  }
  if (const std::optional<ShotYearOrigin> origin = YearOrigin(inputs)) {
    message += kIndent + std::string("the shots run from ") + ShotTime(*shots.first, *origin) +
               " to " + ShotTime(*shots.last, *origin);
  }
  return message;
}

// The reasons already begin with a line feed, so they follow the colon directly.
std::string WhyNoTrace(const RunInputs& inputs, const ShotSpan& shots) {
  return "No trace was written:" + NoTraceReasons(inputs, shots);
}

}  // namespace obscut
