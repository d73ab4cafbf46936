/*
 * Writes one synthetic survey into a folder, using a SurveyPlan and the command-line options.
 * WriteSyntheticSurvey first creates the folder. It then writes each planned recorder file in
 * turn, as an encoded header followed by frames from a single RecorderSignal. Next it writes the
 * shot table one line per shot. Last, and only when clockSyncs is set, it writes the clock
 * synchronisation file. The signal and the sync file are built from the same RecorderClock. Each
 * file is reported as a WrittenFile with its path, size and a short description, in the order it
 * was written.
 */
#include "synth/synthetic_survey.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/string_printf.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/system.h"
#include "survey_files/clock_sync_writer.h"
#include "survey_files/recorder_writer.h"
#include "survey_files/shot_table_writer.h"
#include "synth/recorder_signal.h"

namespace obscut {
namespace {

// A folder given with or without a trailing separator gives the same path, so "out" and "out" plus
// a separator both lead to the same file.
std::string PathIn(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == kFolderSeparator) {
    return folder + name;
  }
  return folder + kFolderSeparator + name;
}

void CreateFolder(const std::string& folder) {
  std::error_code error;
  // This overload reports failure through the error code instead of throwing, so the failure can
  // be raised as a FileError that names the folder. A folder that already exists is not an error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw FileError::FromErrno(folder, error.value());
  }
}

ShotTableHeaderLines TableHeader(const SurveyPlan& plan, const SynthOptions& options) {
  ShotTableHeaderLines header;
  header.title = "Shot table of station " + options.station + ", synthetic survey (seed " +
                 std::to_string(options.seed) + ")";
  header.stationY = plan.StationPosition().y;
  header.stationX = plan.StationPosition().x;
  // The sample rate is cast to int, so 250 samples/s shows as 250 and any fraction is dropped.
  header.line3Values = {1, 1, 4, static_cast<int>(plan.sampleRate())};
  header.line4Value = plan.StationPosition().waterDepth;
  header.line5Value = 1;
  header.line6Value = plan.shotCount();
  // Over the columns of the shot lines.
  header.caption = " shot day hh mm second      shotY      shotX     range   depth";
  header.notes = {"station Y and X (km)", "station, line, channels, samples per second",
                  "water depth at the station (m)", "first shot", "last shot"};
  return header;
}

RecorderClock ClockOf(const SurveyPlan& plan, const SynthOptions& options) {
  RecorderClock clock;
  // The clock is anchored at the first file's start, which is the moment that clockOffsetSeconds
  // refers to.
  clock.startSeconds = static_cast<double>(plan.files().front().startSeconds);
  clock.offsetSeconds = options.clockOffsetSeconds;
  clock.driftPpm = options.clockDriftPpm;
  return clock;
}

// The synchronisations at the start of the recording and at its end, as a recorder's
// deployment and recovery give them.
WrittenFile WriteClockSyncs(const SurveyPlan& plan, const SynthOptions& options,
                            const RecorderClock& clock) {
  const PlannedFile& last = plan.files().back();
  // The end is the last file's start plus its frames over the rate. For example, a start of 7200 s
  // with 900000 frames at 250/s ends at 10800 s. Gaps or overlaps between earlier files do not
  // change this.
  const double end = static_cast<double>(last.startSeconds) +
                     static_cast<double>(last.frames) / static_cast<double>(plan.sampleRate());
  std::vector<ClockSync> syncs;
  for (const double reference : {clock.startSeconds, end}) {
    const std::int64_t micros = ScaleSecondsToUtcMicros(plan.year(), reference);
    // Each sync pairs the reference time in UTC microseconds with the recorder's reading, which is
    // that time plus the clock's offset there, rounded to microseconds. An offset of 0.25 s adds
    // 250000.
    syncs.push_back({micros, micros + std::llround(clock.OffsetAt(reference) * 1e6), 0});
  }
  const std::string path = PathIn(options.outDir, kClockSyncsName);
  BinaryFile file = BinaryFile::Create(path);
  const std::string text = FormatClockSyncFile(
      StringPrintf("Clock of station %s: %+.6f s at the start, drifting %+g ppm",
                   options.station.c_str(), options.clockOffsetSeconds, options.clockDriftPpm),
      syncs);
  file.Write(std::vector<std::uint8_t>(text.begin(), text.end()));
  file.Close();
  return {path, static_cast<std::int64_t>(text.size()),
          StringPrintf("clock synchronisations, %+.6f s to %+.6f s",
                       clock.OffsetAt(clock.startSeconds), clock.OffsetAt(end))};
}

}  // namespace

// File numbers in the text count from 1, so index 0 of three files reads "file 1 of 3". The seed
// is cast so that it matches %llu whatever type uint64_t is.
std::string RecorderTextHeader(const SurveyPlan& plan, std::size_t index,
                               const SynthOptions& options) {
  return StringPrintf(
      "%s ORVANE OBS station %s, file %zu of %zu\n"
      "ch1 hydrophone, ch2 geophone Z, ch3 geophone H1, ch4 geophone H2\n"
      "%g samples/s, 16 bit, offset binary\n"
      "synthetic survey, seed %llu\n",
      ClockText(plan.year(), plan.files()[index].startSeconds).c_str(), options.station.c_str(),
      index + 1, plan.files().size(), static_cast<double>(plan.sampleRate()),
      static_cast<unsigned long long>(options.seed));
}

std::vector<WrittenFile> WriteSyntheticSurvey(const SurveyPlan& plan, const SynthOptions& options) {
  CreateFolder(options.outDir);
  std::vector<WrittenFile> written;
  const RecorderClock clock = ClockOf(plan, options);
  // A single signal object writes every file in order and is given the same clock as the sync
  // file.
  RecorderSignal signal(plan, options.seed, clock);
  for (std::size_t i = 0; i < plan.files().size(); ++i) {
    const PlannedFile& planned = plan.files()[i];
    RecorderHeaderFields fields;
    // Two bytes per sample matches the "16 bit" stated in the text header.
    fields.bytesPerSample = 2;
    fields.sampleRate = plan.sampleRate();
    fields.asciiHeader = RecorderTextHeader(plan, i, options);
    const std::string path = PathIn(options.outDir, planned.name);
    BinaryFile file = BinaryFile::Create(path);
    // The header must go in before the frames, because the frames are appended after it.
    file.Write(EncodeRecorderHeader(fields).bytes);
    signal.WriteFrames(planned, file);
    file.Close();
    // The size is worked out from the layout instead of being read back. It is the header size
    // plus the frame size times the frame count.
    written.push_back({path,
                       static_cast<std::int64_t>(recorder_layout::kHeaderSize +
                                                 recorder_layout::kFrameSize * planned.frames),
                       StringPrintf("starts %s, %lld frames",
                                    ClockText(plan.year(), planned.startSeconds).c_str(),
                                    static_cast<long long>(planned.frames))});
  }

  const std::string table_path = PathIn(options.outDir, kShotTableName);
  ShotTableWriter table(table_path, TableHeader(plan, options));
  // Shots are written in plan order, from 0 to shotCount minus 1.
  for (int i = 0; i < plan.shotCount(); ++i) {
    table.Write(plan.Shot(i));
  }
  table.Close();
  // The description reads the first and the last shot, so it relies on the plan having at least
  // one shot.
  const ShotLine first = plan.Shot(0);
  const ShotLine last = plan.Shot(plan.shotCount() - 1);
  // The writer formats the lines itself, so the table's size is read from disk after Close.
  written.push_back(
      {table_path, static_cast<std::int64_t>(std::filesystem::file_size(table_path)),
       StringPrintf("%d shots, day %d to day %d", plan.shotCount(),
                    ShotTableTimeAt(first.timeMs).day, ShotTableTimeAt(last.timeMs).day)});
  if (options.clockSyncs) {
    written.push_back(WriteClockSyncs(plan, options, clock));
  }
  return written;
}

}  // namespace obscut
