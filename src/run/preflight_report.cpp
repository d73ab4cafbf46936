/*
 * Formats the plain-text report of a preflight from its findings. The sections always come in the
 * same order: input files, shot table, clock synchronisations, trace length and format, and the
 * shots grouped by what they would get. The report ends with one verdict: the stop, no trace, or
 * the trace count. Each Append function adds to one string. The shot lists share one way of
 * joining consecutive shot numbers into runs and wrapping them to about kLineWidth characters.
 */
#include "run/preflight_report.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "base/float_conversion.h"
#include "base/string_printf.h"
#include "recording/raw/recorder_file.h"
#include "recording/raw/start_time.h"
#include "recording/raw/window_placement.h"
#include "recording/window_length.h"
#include "run/findings_tally.h"
#include "run/preflight_notes.h"

namespace obscut {
namespace {

// Shot lists are wrapped to lines of about this width.
constexpr std::size_t kLineWidth = 96;

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Absolute seconds on the shot table's scale as "day 60 23:45:00.000".
std::string DayTime(double seconds) {
  // The floor keeps the remainder non-negative, even for negative seconds. Example: 5269500 s
  // gives day 60 with 85500 s left, which is 23:45:00.000.
  const double day = std::floor(seconds / 86400.0);
  double rest = seconds - day * 86400.0;
  const int hour = static_cast<int>(rest / 3600.0);
  rest -= hour * 3600.0;
  const int minute = static_cast<int>(rest / 60.0);
  rest -= minute * 60.0;
  return StringPrintf("day %.0f %02d:%02d:%06.3f", day, hour, minute, rest);
}

std::string ShotTime(const ShotRecord& shot) {
  return StringPrintf("day %d %02d:%02d:%06.3f", shot.shotDay, shot.shotHour, shot.shotMinute,
                      static_cast<double>(shot.shotSecond));
}

double EndSeconds(const CataloguedRecorder& file) {
  // Callers check first that the sample rate is usable, because it is divided by here.
  return FileStartSeconds(file.start) +
         static_cast<double>(FrameCount(file)) / static_cast<double>(file.sampleRate);
}

// What becomes of a window that runs on into the next file: the one wording of a boundary.
std::string ContinuationText(std::int64_t fillSamples, std::int64_t overlapSamples) {
  // Overlap takes precedence over fill when both are given.
  if (overlapSamples > 0) {
    return StringPrintf("continued into the next file overlapping by %lld sample%s",
                        static_cast<long long>(overlapSamples), overlapSamples == 1 ? "" : "s");
  }
  if (fillSamples > 0) {
    return StringPrintf("continued into the next file with %lld fill sample%s",
                        static_cast<long long>(fillSamples), fillSamples == 1 ? "" : "s");
  }
  return "continued into the next file with no fill";
}

// What becomes of a miniSEED window whose channels run over a gap or an overlap between
// records (of one file or of the next), or on into the next file with neither.
std::string MiniseedJoinText(std::int64_t fillSamples, std::int64_t overlapSamples) {
  const auto samples = [](const char* format, std::int64_t count) {
    return StringPrintf(format, static_cast<long long>(count), count == 1 ? "" : "s");
  };
  // miniSEED windows can have both fill and overlap, and then both are named.
  if (fillSamples > 0 && overlapSamples > 0) {
    return samples("continued across records with %lld fill sample%s", fillSamples) +
           samples(", overlapping by %lld sample%s", overlapSamples);
  }
  if (fillSamples > 0) {
    return samples("continued across records with %lld fill sample%s", fillSamples);
  }
  if (overlapSamples > 0) {
    return samples("continued across records overlapping by %lld sample%s", overlapSamples);
  }
  // With neither fill nor overlap, the wording is the same as for recorder files.
  return ContinuationText(0, 0);
}

// The boundary between `file` and `next`, the next in processing order. Exact placement joins
// files at a count of samples the files' times fix, at one rate; native placement counts the
// fill of each window from its shot's time, so only the files' times are told here and each
// shot's own count in the list of shots.
std::string NextFileText(Placement placement, const CataloguedRecorder& file,
                         const CataloguedRecorder& next) {
  const double gap = FileStartSeconds(next.start) - EndSeconds(file);
  if (placement == Placement::kExact && file.sampleRate == next.sampleRate) {
    // A positive gap becomes fill and a negative one overlap. Example: at 100 samples/s, a gap of
    // 0.03 s gives 3 fill samples, and -0.02 s gives an overlap of 2.
    const std::int64_t samples = RoundHalfAway(gap * static_cast<double>(file.sampleRate));
    return "then " + ContinuationText(samples, -samples);
  }
  // Native placement, or differing rates, tell only the gap in seconds.
  if (gap > 0.0) {
    return StringPrintf("the next file starts %.3f s after its end", gap);
  }
  if (gap < 0.0) {
    return StringPrintf("the next file starts %.3f s before its end", -gap);
  }
  return "the next file starts at its end";
}

std::string RecorderLine(const PreflightFindings& findings, std::size_t i) {
  const CataloguedRecorder& file = findings.catalog[i];
  // Files are numbered from 1, and the header's start text is quoted as read.
  std::string line = StringPrintf("  %3zu  %s  \"%s\"", i + 1, FileName(file.path).c_str(),
                                  StartTimeTextShown(file.header).c_str());
  // A file whose date is not recognised gets no rate or span, as its times are unknown.
  if (file.start.fileDay < 0) {
    return line + "  date not recognised\n";
  }
  line += StringPrintf("  %g samples/s  %lld frames", static_cast<double>(file.sampleRate),
                       static_cast<long long>(FrameCount(file)));
  // An unusable rate shows the rate and frames but no span, since the end cannot be worked out.
  if (!UsableSampleRate(file.sampleRate)) {
    return line + "  unusable sample rate\n";
  }
  line += "\n       " + DayTime(FileStartSeconds(file.start)) + " to " + DayTime(EndSeconds(file));
  if (i + 1 < findings.catalog.size()) {
    const CataloguedRecorder& next = findings.catalog[i + 1];
    // The boundary is told only when the next file's times can be worked out too.
    if (next.start.fileDay >= 0 && UsableSampleRate(next.sampleRate)) {
      line += ", " + NextFileText(findings.placement, file, next);
    }
  }
  return line + "\n";
}

// The files of a miniSEED run and what the recording holds.
void AppendMiniseedFiles(const PreflightFindings& findings, std::string& report) {
  report += StringPrintf("miniSEED files: %zu\n", findings.recorderFiles.size());
  for (const std::string& file : findings.recorderFiles) {
    report += "  " + file + "\n";
  }
  constexpr std::size_t kLine = 76;  // the description's lines
  const std::string& text = findings.miniseedDescription;
  // The description is cut into fixed 76-character lines with trailing spaces trimmed. A line of
  // spaces only becomes empty, because npos plus one is zero.
  for (std::size_t at = 0; at < text.size(); at += kLine) {
    std::string line = text.substr(at, kLine);
    line.erase(line.find_last_not_of(' ') + 1);
    report += "  " + line + "\n";
  }
}

void AppendRecorderFiles(const PreflightFindings& findings, std::string& report) {
  // miniSEED runs list their files and description in place of the recorder catalog.
  if (findings.miniseed) {
    return AppendMiniseedFiles(findings, report);
  }
  report +=
      StringPrintf("Recorder files, in processing order: %zu\n", findings.recorderFiles.size());
  for (std::size_t i = 0; i < findings.catalog.size(); ++i) {
    report += RecorderLine(findings, i);
  }
  // The catalog is shorter than the file list when the run stopped before reading every header.
  if (findings.catalog.size() < findings.recorderFiles.size()) {
    report +=
        StringPrintf("  (%zu not read)\n", findings.recorderFiles.size() - findings.catalog.size());
  }
  const std::vector<std::string> unrecognised = UnrecognisedDateFiles(findings);
  const std::vector<std::string> rateChanges = SampleRateChanges(findings);
  const auto joined = [](const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
      text += (text.empty() ? "" : ", ") + item;
    }
    // An empty list reads "none" so that the line is never blank.
    return items.empty() ? std::string("none") : text;
  };
  report += "Files whose date is not recognised: " + joined(unrecognised) + "\n";
  report += "Sample rate changes: " + joined(rateChanges) + "\n";
}

void AppendShotTable(const PreflightFindings& findings, std::string& report) {
  report += "Shot table " + findings.shotTablePath + "\n";
  // A table that was never opened gets no header or shot line.
  if (!findings.tableHeader) {
    report += "  not read\n";
    return;
  }
  const ShotTableHeader& header = *findings.tableHeader;
  report += StringPrintf("  station Y %g, X %g; header values %d %d %d %d, %g, %d, %d\n",
                         static_cast<double>(header.stationY), static_cast<double>(header.stationX),
                         header.line3Values[0], header.line3Values[1], header.line3Values[2],
                         header.line3Values[3], static_cast<double>(header.line4Value),
                         header.line5Value, header.line6Value);
  if (findings.shots.empty()) {
    report += "  no shot lines read\n";
    return;
  }
  // The first and last forecast shots are named, which ends at the stopping shot for a run that
  // stops.
  const ShotRecord& first = findings.shots.front().shot;
  const ShotRecord& last = findings.shots.back().shot;
  report += StringPrintf("  %zu shot lines read: shot %d at %s to shot %d at %s\n",
                         findings.shots.size(), first.shotNumber, ShotTime(first).c_str(),
                         last.shotNumber, ShotTime(last).c_str());
}

void AppendTraceLength(const PreflightFindings& findings, std::string& report) {
  report +=
      StringPrintf("Traces: window from %g to %g s after each shot\n",
                   static_cast<double>(findings.minTime), static_cast<double>(findings.maxTime));
  if (findings.placement == Placement::kExact) {
    report += "  placed exactly: every recorded sample at its own time\n";
  } else {
    report +=
        "  native placement: offsets from a file's start in single precision, a gap's fill "
        "counted from the shot's time\n";
  }
  // The miniSEED sample format is mentioned only for the standard dialect; the native dialect adds
  // no line.
  if (findings.miniseed) {
    // Before the files are read their samples are told by the rule that will choose them.
    const std::string samples =
        findings.miniseedSamples.empty()
            ? "4-byte integers (format 2) for integer data, IEEE floats (format 5) for float data"
            : findings.miniseedSamples;
    if (findings.dialect == SegyDialect::kStandard) {
      report += "  written as standard SEG-Y (revision 1, big-endian, samples as ";
      report += samples;
      report += ", values as recorded)\n";
    }
  } else if (findings.dialect == SegyDialect::kStandard) {
    report += "  written as standard SEG-Y (revision 1, big-endian, samples = count - 32768)\n";
  }
  // No trace length is printed until some shot's plan reaches a header write.
  if (!findings.samplesPerTrace) {
    report += "  no shot reaches a file that fixes the trace length\n";
  } else {
    const double rate = static_cast<double>(findings.traceSampleRate);
    const std::int64_t samples = *findings.samplesPerTrace;
    // The interval is truncated to whole microseconds: 250 samples/s gives 4000 us.
    const auto interval = static_cast<std::int64_t>(1000000.0 / rate);
    report += StringPrintf("  %lld samples per trace at %g samples/s, sample interval %lld us\n",
                           static_cast<long long>(samples), rate, static_cast<long long>(interval));
  }
  for (const std::string& warning : findings.warnings) {
    report += "  warning: " + warning + "\n";
  }
  for (const std::string& warning : findings.recordingWarnings) {
    report += "  warning: " + warning + "\n";
  }
}

// Shot numbers in table order, consecutive numbers joined into runs: "1-5", "9", "12-13".
std::vector<std::string> ShotRunItems(const std::vector<std::int16_t>& shotNumbers) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (i < shotNumbers.size()) {
    std::size_t j = i;
    // Only numbers that rise by exactly one are joined. Example: 1,2,3,5,7,8 gives "1-3", "5",
    // "7-8". A repeated or descending number starts a new item.
    while (j + 1 < shotNumbers.size() && shotNumbers[j + 1] == shotNumbers[j] + 1) {
      ++j;
    }
    items.push_back(j == i ? StringPrintf("%d", shotNumbers[i])
                           : StringPrintf("%d-%d", shotNumbers[i], shotNumbers[j]));
    i = j + 1;
  }
  return items;
}

// `line` (a label) and then `items`, separated by commas, wrapped to lines of about kLineWidth.
void AppendWrapped(std::string line, const std::vector<std::string>& items, std::string& report) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Every item but the last gets its comma before it is measured.
    const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    // A line breaks only when it holds more than four characters, so a fresh continuation line of
    // three spaces always takes the next item, even one longer than the width.
    if (line.size() + 1 + item.size() > kLineWidth && line.size() > 4) {
      report += line + "\n";
      line = "   ";
    }
    line += " " + item;
  }
  report += line + "\n";
}

// One labelled list of shot runs, wrapped; nothing when no shot qualifies.
void AppendShotList(const PreflightFindings& findings, const char* label,
                    const std::function<bool(const ShotForecast&)>& qualifies,
                    std::string& report) {
  std::vector<std::int16_t> numbers;
  // Matching shot numbers are gathered in table order, and the label shows how many there are.
  for (const ShotForecast& forecast : findings.shots) {
    if (qualifies(forecast)) {
      numbers.push_back(forecast.shot.shotNumber);
    }
  }
  if (numbers.empty()) {
    return;
  }
  AppendWrapped(StringPrintf("  %s (%zu):", label, numbers.size()), ShotRunItems(numbers), report);
}

// The clock correction: the synchronisations, the offsets over the table and the shots they
// do not cover.
void AppendClock(const PreflightFindings& findings, std::string& report) {
  // Without a synchronisation file the section is left out altogether.
  if (findings.clockSyncsPath.empty()) {
    return;
  }
  report += "Clock synchronisations " + findings.clockSyncsPath + "\n";
  // A file that was asked for but gave no correction is reported as not applied.
  if (!findings.clock) {
    report += "  not applied\n";
    return;
  }
  const ClockCorrection& correction = findings.clock->correction();
  if (correction.constant()) {
    report += "  1 synchronisation: a constant offset\n";
  } else {
    report += StringPrintf("  %zu synchronisations covering %s; mean drift %+.3f ppm\n",
                           correction.syncs().size(), correction.SpanText().c_str(),
                           correction.MeanDriftPpm());
  }
  const ShotClockScan& scan = findings.clockScan;
  // The offsets at the first and last shot are read from the scan, next to the range of offsets.
  if (scan.first) {
    report += StringPrintf("  offset %+.6f s at the first shot (%d), %+.6f s at the last (%d)\n",
                           scan.first->seconds, scan.first->shot.shotNumber, scan.last->seconds,
                           scan.last->shot.shotNumber);
  }
  if (scan.smallest) {
    report += StringPrintf("  offsets from %+.6f to %+.6f s\n", *scan.smallest, *scan.largest);
  }
  if (!scan.uncovered.empty()) {
    std::vector<std::int16_t> numbers;
    for (const ShotRecord& shot : scan.uncovered) {
      numbers.push_back(shot.shotNumber);
    }
    AppendWrapped(StringPrintf("  shots outside the synchronisations (%zu):", numbers.size()),
                  ShotRunItems(numbers), report);
  }
}

// The continued windows, one list for each way of joining the files.
void AppendContinuedShots(const PreflightFindings& findings, std::string& report) {
  // Each distinct pair of overlap and fill gets its own list, in the set's order.
  std::set<std::pair<std::int64_t, std::int64_t>> joins;  // (overlap, fill), no fill first
  for (const ShotForecast& forecast : findings.shots) {
    if (forecast.continued) {
      joins.insert({forecast.overlapSamples, forecast.gapZeros});
    }
  }
  // Not a structured binding: clang before 16 cannot capture one in the lambda.
  for (const auto& join : joins) {
    const std::int64_t overlap = join.first;
    const std::int64_t fill = join.second;
    const std::string label =
        findings.miniseed ? MiniseedJoinText(fill, overlap) : ContinuationText(fill, overlap);
    AppendShotList(
        findings, label.c_str(),
        [&](const ShotForecast& f) {
          return f.continued && f.overlapSamples == overlap && f.gapZeros == fill;
        },
        report);
  }
}

// A shot can appear in several lists, for instance with leading zeros and continued, and "from one
// file" keeps only shots in none of the other lists.
void AppendShots(const PreflightFindings& findings, std::string& report) {
  std::size_t traces = 0;
  for (const ShotForecast& forecast : findings.shots) {
    traces += forecast.trace ? 1 : 0;
  }
  report += StringPrintf("Shots: %zu of %zu would get a trace\n", traces, findings.shots.size());
  AppendShotList(
      findings, "from one file",
      [](const ShotForecast& f) { return f.trace && !f.leadingZeros && !f.continued && !f.padded; },
      report);
  AppendShotList(
      findings, "with leading zeros", [](const ShotForecast& f) { return f.leadingZeros; }, report);
  AppendContinuedShots(findings, report);
  AppendShotList(
      findings, "padded after the last file", [](const ShotForecast& f) { return f.padded; },
      report);
  // Shots without a trace, including one at which the run would stop early, are listed here.
  AppendShotList(
      findings, "taken by no file", [](const ShotForecast& f) { return !f.trace; }, report);
  // Channels placed each on its own (miniSEED): what each lacks.
  for (std::size_t c = 0; c < findings.channels.size(); ++c) {
    std::vector<std::int16_t> shots;
    MissingSamples missing;
    for (const ShotForecast& f : findings.shots) {
      const MissingSamples m = f.MissingIn(c);
      // Only shots that get a trace and carry per-channel data are counted, and the missing
      // samples are summed over them for each channel.
      if (f.trace && !f.channelMissing.empty() && m.Total() > 0) {
        shots.push_back(f.shot.shotNumber);
        missing += m;
      }
    }
    if (!shots.empty()) {
      report += "  " + MissingDataNote(findings.channels[c], shots, missing) + "\n";
    }
  }
}

}  // namespace

// The same runs as the report's shot lists, joined with commas and not wrapped; empty for no
// shots.
std::string ShotRuns(const std::vector<std::int16_t>& shotNumbers) {
  std::string text;
  for (const std::string& item : ShotRunItems(shotNumbers)) {
    text += (text.empty() ? "" : ", ") + item;
  }
  return text;
}

std::string FormatPreflightReport(const PreflightFindings& findings) {
  std::string report;
  AppendRecorderFiles(findings, report);
  AppendShotTable(findings, report);
  AppendClock(findings, report);
  AppendTraceLength(findings, report);
  AppendShots(findings, report);
  // A stop takes precedence over the no-trace reasons, which are only set when the run would not
  // stop.
  if (findings.stopMessage) {
    report += "The run would stop";
    if (findings.stoppedAtShot) {
      // The stopping shot is the last forecast, and its place in the table is the number of
      // forecasts.
      report += StringPrintf(" at shot %d (shot %zu of the table)",
                             findings.shots.back().shot.shotNumber, findings.shots.size());
    } else if (!findings.shots.empty()) {
      report += StringPrintf(" after %zu shot lines", findings.shots.size());
    }
    report += ": " + *findings.stopMessage + "\n";
  } else if (findings.noTrace) {
    report += "The run would write no trace, and fail:" + *findings.noTrace + "\n";
  } else {
    std::size_t traces = 0;
    for (const ShotForecast& forecast : findings.shots) {
      traces += forecast.trace ? 1 : 0;
    }
    // The traces are counted again from the forecasts, the same way the shots section counts them.
    report += StringPrintf("The run would finish with %zu traces.\n", traces);
  }
  return report;
}

}  // namespace obscut
