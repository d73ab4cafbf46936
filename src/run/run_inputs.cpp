#include "run/run_inputs.h"

#include <algorithm>
#include <filesystem>

#include "base/string_printf.h"
#include "clock/clock_correction.h"
#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "recording/raw/raw_recording.h"
#include "recording/raw/recorder_messages.h"
#include "recording/raw/start_time.h"
#include "recording/window_length.h"
#include "run/miniseed_inputs.h"
#include "run/output_path.h"
#include "run/processing_log.h"
#include "run/run_messages.h"
#include "segy/output/segy_output_set.h"
#include "segy/output/trace_fits.h"

namespace obscut {
namespace {

// The clock synchronisations, read and checked before the log is created, and the shot table
// scanned with them, so that a fault in either stops the run before anything is written. The
// shots' year comes from the first recorder file in processing order; when that file's header
// cannot be read, or the table cannot be opened, the run's own steps report it in their place.
Status OpenShotClock(const RunRequest& request, RunInputs& inputs) {
  Result<ClockCorrection> correction =
      LoadClockCorrection(request.clockSyncsPath, request.maxClockOffsetSeconds);
  if (!correction.ok()) {
    return correction.status();
  }
  if (inputs.recorderFiles.empty()) {
    return Status::Ok();
  }
  const std::string& firstPath = inputs.recorderFiles.front().path;
  const auto first = RecorderFile::ReadRecorderHeader(firstPath);
  if (!first) {
    return Status::Ok();
  }
  Result<ShotClock> clock = ShotClock::Make(
      std::move(correction).value(), ShotYearOriginOf(ParseStartTime(first->header())), firstPath);
  if (!clock.ok()) {
    return clock.status();
  }
  inputs.clock.emplace(std::move(clock).value());
  inputs.clockScan = ScanShotClock(*inputs.clock, inputs.shotTableSource);
  if (!inputs.clockScan.uncovered.empty()) {
    return Status::Failed(inputs.clockScan.firstUncoveredMessage);
  }
  return Status::Ok();
}

// Whether the traces fit the request's dialect, seen from every recorder file that could fix
// the trace length (a recognised date and a usable rate), before anything is created. A file
// whose header cannot be read is left to the header pass, which names it in the run's order.
Status CheckTracesFitDialect(const RunRequest& request, const RunInputs& inputs) {
  if (request.dialect == SegyDialect::kNative) {
    return Status::Ok();  // the shot search applies the trace length rule as it goes
  }
  for (const RecorderEntry& entry : inputs.recorderFiles) {
    std::optional<RecorderFile> file;
    try {
      file = RecorderFile::ReadRecorderHeader(entry.path);
    } catch (const FileError&) {
      continue;
    }
    if (!file) {
      continue;
    }
    const CataloguedRecorder recorder = CatalogueRecorder(*file);
    if (recorder.start.fileDay < 0 || !UsableSampleRate(recorder.sampleRate)) {
      continue;
    }
    const RunSettings& settings = inputs.settings;
    if (Status fits = CheckTraceFits(request.dialect, settings.minTime, settings.maxTime,
                                     recorder.sampleRate, LimitAdvice::kRun);
        !fits.ok()) {
      return fits;
    }
  }
  return Status::Ok();
}

// The shot table, its header lines, and the output files, unless one of them would replace an
// input: the last steps of either kind of recording.
Status OpenTableAndOutputs(RunInputs& inputs, std::size_t channels) {
  Result<ShotTable> table = inputs.shotTableSource.Open();
  if (!table.ok()) {
    return Status::Failed(run_message::kShotTableNotOpened, table.message());
  }
  if (const auto bad =
          run_message::ShotTableHeaderBad(table.value().ReadShotTableHeader(), table.value())) {
    return Status::Failed(*bad);
  }
  inputs.shotTable.emplace(std::move(table).value());

  if (Status channel = CheckOutputChannel(inputs.settings.outputChannel, channels); !channel.ok()) {
    return channel;
  }
  for (const std::string& output :
       OutputFileNames(inputs.settings.outputPath, inputs.settings.outputChannel, channels)) {
    if (inputs.guard->WouldReplaceAnInput(output)) {
      return Status::Failed(run_message::OutputWouldOverwriteInput(output));
    }
  }
  return Status::Ok();
}

// What a run reads: miniSEED (an SDS archive, or files whose content is miniSEED) or recorder
// files, and whether the selection is refused: one that mixes miniSEED with other files (a
// miniSEED run, naming the first other file), miniSEED in a build without it, or a miniSEED
// choice without miniSEED.
struct InputKind {
  bool miniseed = false;
  Status refusal = Status::Ok();
};

// Why the file at `path` cannot be an input, known without waiting or reading far: it is not a
// regular file (a pipe would hang the run, a device would never end), or it holds neither a
// recorder's header nor miniSEED. Nothing when it may be one, or when it cannot be read (the
// run's own steps name that in their place).
std::optional<std::string> NotAnInput(const std::string& path) {
  if (std::optional<std::string> special = NotARegularFile(path)) {
    return special;
  }
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return FileError(path, FileError::Cause::kIsFolder).what();
  }
  if (LooksLikeMiniseedFile(path)) {
    return std::nullopt;
  }
  if (LooksLikeSeedVolumeFile(path)) {
    return run_message::SeedVolumeNotMiniseed(path);
  }
  std::optional<RecorderFile> file;
  try {
    file = RecorderFile::ReadRecorderHeader(path);
  } catch (const FileError&) {
    return std::nullopt;
  }
  if (file && !HasRecorderMarks(CatalogueRecorder(*file))) {
    return run_message::NeitherRecorderNorMiniseed(path);
  }
  return std::nullopt;
}

InputKind KindOfInputs(const RunRequest& request) {
  InputKind kind;
  kind.miniseed = !request.miniseed.sdsRoot.empty();
  std::string other;
  for (const std::string& name : request.recorderFiles) {
    if (name.empty()) {
      continue;
    }
    if (std::optional<std::string> refusal = NotAnInput(name)) {
      kind.refusal = Status::Failed(*refusal);
      return kind;
    }
    if (LooksLikeMiniseedFile(name)) {
      kind.miniseed = true;
      if (!MiniseedSupported()) {
        kind.refusal = Status::Failed(run_message::MiniseedNotInThisBuild(name));
        return kind;
      }
    } else if (other.empty()) {
      other = name;
    }
  }
  if (kind.miniseed && !other.empty()) {
    kind.refusal = Status::Failed(run_message::NotMiniseed(other));
  } else if (!kind.miniseed &&
             (!request.miniseed.station.empty() || !request.miniseed.channels.empty())) {
    kind.refusal = Status::Failed(MiniseedSupported() ? run_message::kChoiceWithoutMiniseed
                                                      : run_message::kNoMiniseedInThisBuild);
  }
  return kind;
}

// The inputs of a miniSEED run, in the steps of a recorder run: the files indexed (and the
// shots' year taken from them) before the clock and the log, as both need that year.
Status OpenMiniseedInputs(const RunRequest& request, InputSteps& steps, RunInputs& inputs) {
  if (request.dialect != SegyDialect::kStandard) {
    return Status::Failed(run_message::kMiniseedNeedsStandard);
  }
  std::vector<std::string> named;
  for (const RecorderEntry& entry : inputs.recorderFiles) {
    named.push_back(entry.path);
  }
  Result<OpenedMiniseed> opened = OpenMiniseed(named, request.miniseed, inputs.shotTableSource,
                                               inputs.settings.minTime, inputs.settings.maxTime);
  if (!opened.ok()) {
    return opened.status();
  }
  // From here on the recording describes the inputs, however the later steps end.
  OpenedMiniseed& made = opened.value();
  inputs.recording = std::move(made.recording);
  inputs.recorderFiles.clear();
  for (const std::string& file : made.files) {
    inputs.recorderFiles.push_back({file, 0});
  }
  inputs.guard.emplace(inputs.recorderFiles, inputs.settings.shotTablePath, request.clockSyncsPath);
  if (inputs.guard->WouldReplaceAnInput(inputs.logPath)) {
    return Status::Failed(run_message::LogWouldOverwriteInput(inputs.logPath));
  }
  const RunSettings& settings = inputs.settings;
  if (Status fits = CheckTraceFits(request.dialect, settings.minTime, settings.maxTime,
                                   static_cast<float>(made.sampleRate), LimitAdvice::kMiniseedRun);
      !fits.ok()) {
    return fits;
  }
  inputs.dataYearOrigin = made.origin;
  inputs.recordingWarnings = made.notes;
  if (made.driftCorrected && !request.clockSyncsPath.empty()) {
    inputs.recordingWarnings.push_back(run_message::kDriftCorrectedTwice);
  }
  if (!request.clockSyncsPath.empty()) {
    Result<ClockCorrection> correction =
        LoadClockCorrection(request.clockSyncsPath, request.maxClockOffsetSeconds);
    if (!correction.ok()) {
      return correction.status();
    }
    Result<ShotClock> clock =
        ShotClock::Make(std::move(correction).value(), made.origin, made.files.front());
    if (!clock.ok()) {
      return clock.status();
    }
    inputs.clock.emplace(std::move(clock).value());
    inputs.clockScan = ScanShotClock(*inputs.clock, inputs.shotTableSource);
    if (!inputs.clockScan.uncovered.empty()) {
      return Status::Failed(inputs.clockScan.firstUncoveredMessage);
    }
  }
  if (Status log = steps.PrepareLog(inputs.logPath); !log.ok()) {
    return log;
  }
  if (inputs.clock) {
    steps.ClockCorrected(*inputs.clock, inputs.clockScan);
  }
  steps.MiniseedOpened(*inputs.recording, made.files, inputs.recordingWarnings);
  return OpenTableAndOutputs(inputs, inputs.recording->ChannelCount());
}

}  // namespace

Status CheckRecorderSelection(const std::vector<std::string>& selected) {
  const auto named = std::count_if(selected.begin(), selected.end(),
                                   [](const std::string& name) { return !name.empty(); });
  if (static_cast<std::size_t>(named) > kMaxRecorderFiles) {
    return Status::Failed(run_message::kTooManyFiles);
  }
  return Status::Ok();
}

Status OpenRunInputs(const RunRequest& request, InputSteps& steps, RunInputs& inputs) {
  // The recorder files and their processing order.
  if (Status selection = CheckRecorderSelection(request.recorderFiles); !selection.ok()) {
    return selection;
  }
  const InputKind kind = KindOfInputs(request);
  inputs.miniseed = kind.miniseed;
  if (inputs.miniseed) {
    // The files as given, until the recording is made of them (with an archive's day files).
    for (const std::string& name : request.recorderFiles) {
      if (!name.empty()) {
        inputs.recorderFiles.push_back({name, 0});
      }
    }
  }
  if (!kind.refusal.ok()) {
    return kind.refusal;
  }
  if (inputs.miniseed) {
    inputs.settings = request.settings;
    inputs.shotTableSource = ShotTableSource(inputs.settings.shotTablePath);
    inputs.logPath = LogPathFor(inputs.settings.outputPath);
    inputs.settings.outputPath = NormaliseOutputPath(inputs.settings.outputPath);
    return OpenMiniseedInputs(request, steps, inputs);
  }
  for (const std::string& name : request.recorderFiles) {
    if (!name.empty()) {
      inputs.recorderFiles.push_back({name, 0});
    }
  }
  OrderByFileNumber(inputs.recorderFiles);

  // The log's place comes from the output path as given, before ".sgy" is added. The log is
  // created empty, so never in place of an input.
  inputs.settings = request.settings;
  inputs.shotTableSource = ShotTableSource(inputs.settings.shotTablePath);
  inputs.logPath = LogPathFor(inputs.settings.outputPath);
  inputs.settings.outputPath = NormaliseOutputPath(inputs.settings.outputPath);
  inputs.guard.emplace(inputs.recorderFiles, inputs.settings.shotTablePath, request.clockSyncsPath);
  if (inputs.guard->WouldReplaceAnInput(inputs.logPath)) {
    return Status::Failed(run_message::LogWouldOverwriteInput(inputs.logPath));
  }
  if (Status fits = CheckTracesFitDialect(request, inputs); !fits.ok()) {
    return fits;
  }
  if (!request.clockSyncsPath.empty()) {
    if (Status clock = OpenShotClock(request, inputs); !clock.ok()) {
      return clock;
    }
  }
  if (Status log = steps.PrepareLog(inputs.logPath); !log.ok()) {
    return log;
  }
  if (inputs.clock) {
    steps.ClockCorrected(*inputs.clock, inputs.clockScan);
  }

  // The header pass: no shot is processed unless every file has a complete header. What it
  // reads of each file serves the whole run, as the files do not change meanwhile.
  for (const RecorderEntry& entry : inputs.recorderFiles) {
    auto file = RecorderFile::ReadRecorderHeader(entry.path);
    if (!file) {
      return Status::Failed(recorder_message::HeaderReadWrong(entry.path));
    }
    steps.HeaderRead(*file);
    inputs.catalog.push_back(CatalogueRecorder(*file));
  }

  inputs.recording = std::make_unique<RawRecording>(inputs.catalog, inputs.settings.minTime,
                                                    inputs.settings.maxTime, request.placement);
  return OpenTableAndOutputs(inputs, RawRecording::Channels());
}

SegyOutputOptions OutputOptionsFor(const RunRequest& request, const RunInputs& inputs) {
  SegyOutputOptions options;
  options.dialect = request.dialect;
  options.minTime = inputs.settings.minTime;
  options.placementNote =
      EffectivePlacement(request.placement, !request.clockSyncsPath.empty()) == Placement::kExact
          ? kExactPlacementNote
          : kNativePlacementNote;
  for (const CataloguedRecorder& file : inputs.catalog) {
    if (const std::optional<ShotYearOrigin> years = ShotYearOriginOf(file.start)) {
      options.startYear = years->year;
      options.startDay = years->startDay;
      break;
    }
  }
  // A relocated receiver: the standard file's geometry card says so.
  if (request.relocatedReceiver) {
    options.receiver = request.relocatedReceiver;
    options.geometryNote = RelocatedGeometryNote(*request.relocatedReceiver);
  }
  if (inputs.dataYearOrigin) {
    options.startYear = inputs.dataYearOrigin->year;
    options.startDay = inputs.dataYearOrigin->startDay;
  }
  const RecordedValues values =
      inputs.recording ? inputs.recording->Values() : RecordedValues::kRecorderCounts;
  if (values != RecordedValues::kRecorderCounts) {
    options.zeroValue = 0;
    options.sampleFormat = values == RecordedValues::kFloatBits ? SegySampleFormat::kIeeeFloat
                                                                : SegySampleFormat::kInt32;
    options.floatBits = values == RecordedValues::kFloatBits;
    options.placementNote = "WINDOWS PLACED EXACTLY ON THE MINISEED RECORDS' OWN TIMES";
  }
  if (inputs.clock) {
    const std::string name =
        std::filesystem::path(inputs.clock->correction().path()).filename().string();
    const ShotClockScan& scan = inputs.clockScan;
    options.clockNote =
        scan.first ? StringPrintf("CLOCK CORRECTED: OFFSET %+.6f S AT FIRST SHOT, %+.6f S AT LAST",
                                  scan.first->seconds, scan.last->seconds)
                   : std::string("CLOCK CORRECTED (NO SHOT LINES)");
    options.clockNote += "\nCLOCK SYNCHRONISATIONS: " + name;
  }
  return options;
}

}  // namespace obscut
