#include "run/preflight.h"

#include <string>
#include <utility>
#include <vector>

#include "base/string_printf.h"

#include "base/string_printf.h"
#include "cut/shot_plan.h"
#include "platform/file_error.h"
#include "platform/file_handle.h"
#include "platform/system.h"
#include "run/processing_log.h"
#include "run/run_inputs.h"
#include "run/run_messages.h"
#include "segy/output/segy_output_set.h"

namespace obscut {
namespace {

// Readers that take the SEG-Y sample count as a signed 16-bit number stop here.
constexpr std::int64_t kUnsignedFieldLimit = 65535;

// The steps of a conversion run, each asking only what the run would find, in the run's order.
class Preflight : private InputSteps {
 public:
  explicit Preflight(const RunRequest& request) : request_(request) {}

  PreflightFindings Execute() {
    findings_.shotTablePath = request_.settings.shotTablePath;
    findings_.minTime = request_.settings.minTime;
    findings_.maxTime = request_.settings.maxTime;
    findings_.dialect = request_.dialect;
    findings_.clockSyncsPath = request_.clockSyncsPath;
    findings_.placement = EffectivePlacement(request_.placement, !request_.clockSyncsPath.empty());
    try {
      Walk();
    } catch (const FileError& error) {
      // The run would be abandoned with this error, reported by the front end.
      findings_.stopMessage = error.what();
    }
    AddTraceWarnings();
    return std::move(findings_);
  }

 private:
  void Stop(std::string message) { findings_.stopMessage = std::move(message); }

  // The log would be created here: see whether it could be, touching nothing.
  Status PrepareLog(const std::string& logPath) override {
    if (IsLockedForRewrite(logPath)) {
      return Status::Failed(run_message::FolderInUse(LogFolder(logPath)));
    }
    if (const int problem = FileCreationProblem(logPath); problem != 0) {
      return Status::Failed(run_message::kLogNotCreated, PathAndReason(logPath, problem));
    }
    return Status::Ok();
  }

  void Walk() {
    RunInputs inputs;
    const Status opened = OpenRunInputs(request_, *this, inputs);
    for (const RecorderEntry& entry : inputs.recorderFiles) {
      findings_.recorderFiles.push_back(entry.path);
    }
    findings_.catalog = std::move(inputs.catalog);
    if (inputs.shotTable) {
      findings_.tableHeader = inputs.shotTable->header();
    }
    findings_.clock = std::move(inputs.clock);
    findings_.clockScan = std::move(inputs.clockScan);
    if (!opened.ok()) {
      return Stop(opened.message());
    }

    // An output file that cannot be created makes its first write fail: the headers' or, when
    // no shot gets that far, the final trace count's.
    std::optional<FileError> outputProblem;
    const RunSettings& settings = inputs.settings;
    for (const std::string& output : OutputFileNames(settings.outputPath, settings.outputChannel)) {
      if (const int problem = FileCreationProblem(output); problem != 0 && !outputProblem) {
        outputProblem = FileError::FromErrno(output, problem);
      }
    }

    ForecastShots(*inputs.shotTable, outputProblem);
    WarnAboutShotLines();
    if (!findings_.stopMessage && outputProblem) {
      throw *outputProblem;
    }
  }

  // Shot lines the run takes as they stand though they are likely not what the user meant.
  void NoteShotLine(const ShotTable& table) {
    if (table.valuesRead() < ShotTable::kShotLineValues) {
      shortLines_.push_back(StringPrintf("%lld", static_cast<long long>(table.lineNumber())));
    }
    const ShotRecord& shot = table.shot();
    if (table.shotNumberWhole() != shot.shotNumber) {
      wideNumbers_.push_back(
          StringPrintf("%d on line %lld (written as %d)", table.shotNumberWhole(),
                       static_cast<long long>(table.lineNumber()), shot.shotNumber));
    }
  }

  void WarnAboutShotLines() {
    if (!shortLines_.empty()) {
      findings_.warnings.push_back(
          "shot lines with fewer than nine values, which keep the previous line's values "
          "for the rest: line " +
          Listed(shortLines_));
    }
    if (!wideNumbers_.empty()) {
      findings_.warnings.push_back(
          "shot numbers beyond the 16 bits (-32768 to 32767) of the native header and the "
          "log, which keep their low 16 bits (standard files keep them whole): " +
          Listed(wideNumbers_));
    }
  }

  // The first items of `items`, separated by commas, and how many more there are.
  static std::string Listed(const std::vector<std::string>& items) {
    constexpr std::size_t kShown = 20;
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) {
      text += (i == 0 ? "" : ", ") + items[i];
    }
    if (items.size() > kShown) {
      text += StringPrintf(" and %zu more", items.size() - kShown);
    }
    return text;
  }

  void ForecastShots(ShotTable& table, const std::optional<FileError>& outputProblem) {
    const ShotPlanner planner(findings_.catalog, findings_.minTime, findings_.maxTime,
                              request_.placement);
    std::vector<ShotStep> steps;
    for (;;) {
      const ShotTable::ReadResult result = table.ReadShotRecord();
      if (result == ShotTable::ReadResult::kEndOfTable) {
        if (table.ChangedWhileRead()) {
          Stop(run_message::ShotTableChanged(findings_.shotTablePath));
        }
        return;
      }
      if (result == ShotTable::ReadResult::kError) {
        return Stop(run_message::kShotLineBad);
      }
      ShotForecast forecast;
      forecast.shot = table.shot();
      NoteShotLine(table);
      std::optional<double> clockOffset;
      if (findings_.clock) {
        const Result<double> offset = findings_.clock->OffsetFor(forecast.shot);
        if (!offset.ok()) {
          return StopAtShot(forecast, offset.message());
        }
        clockOffset = offset.value();
      }
      planner.PlanShot(forecast.shot, clockOffset, findings_.samplesPerTrace, steps);
      bool pastEnd = false;      // the window has run past the data of the file that took it
      bool laterFrames = false;  // and frames of a later file have been taken
      for (const ShotStep& step : steps) {
        switch (step.kind) {
          case ShotStep::Kind::kWriteOutputHeaders:
            if (outputProblem) {
              return StopAtShot(forecast, outputProblem->what());
            }
            findings_.samplesPerTrace = static_cast<std::uint16_t>(step.count);
            findings_.traceSampleRate = findings_.catalog[step.file].sampleRate;
            break;
          case ShotStep::Kind::kLogDateNotRecognised:
            if (pastEnd) {
              // The continuation was given up; the search goes on and starts the window anew.
              const ShotRecord shot = forecast.shot;
              forecast = ShotForecast();
              forecast.shot = shot;
              pastEnd = false;
              laterFrames = false;
            }
            break;
          case ShotStep::Kind::kLogStartsBefore:
            forecast.leadingZeros = true;
            break;
          case ShotStep::Kind::kLogExtendsBeyond:
            pastEnd = true;
            break;
          case ShotStep::Kind::kZeros:
            if (pastEnd) {
              forecast.gapZeros += static_cast<std::int64_t>(step.count);
            }
            break;
          case ShotStep::Kind::kFrames:
            if (pastEnd) {
              // A later file's frames that do not start at its first one skip the overlap.
              forecast.overlapSamples += step.firstFrame;
              laterFrames = true;
            }
            break;
          case ShotStep::Kind::kLogMeetsLastFile:
            // The zeros just planned pad the window after the last file; any before them
            // bridged gaps of a window that ran on through later files.
            forecast.padded = true;
            forecast.gapZeros -= static_cast<std::int64_t>(step.count);
            forecast.continued = laterFrames || forecast.gapZeros > 0;
            break;
          case ShotStep::Kind::kLogAlsoMatched:
            forecast.continued = true;
            break;
          case ShotStep::Kind::kWriteTrace:
            forecast.trace = true;
            break;
          case ShotStep::Kind::kStop:
            return StopAtShot(forecast, step.message);
          default:
            break;
        }
      }
      findings_.shots.push_back(forecast);
    }
  }

  // What the trace length and rate make of the 16-bit header fields that hold them.
  void AddTraceWarnings() {
    if (!findings_.samplesPerTrace) {
      return;
    }
    const std::int64_t samples = *findings_.samplesPerTrace;
    const auto interval =
        static_cast<std::int64_t>(1000000.0 / static_cast<double>(findings_.traceSampleRate));
    if (samples > kMaxSigned16Field) {
      findings_.warnings.push_back(StringPrintf(
          "more than %lld samples per trace; readers that take the count as a signed 16-bit "
          "number cannot read the files",
          static_cast<long long>(kMaxSigned16Field)));
    }
    if (interval > kUnsignedFieldLimit) {
      findings_.warnings.push_back(StringPrintf(
          "the sample interval does not fit its 16-bit header field; %lld us would be written",
          static_cast<long long>(interval & kUnsignedFieldLimit)));
    }
  }

  void StopAtShot(const ShotForecast& forecast, std::string message) {
    findings_.shots.push_back(forecast);
    findings_.stoppedAtShot = true;
    Stop(std::move(message));
  }

  const RunRequest& request_;
  PreflightFindings findings_;
  std::vector<std::string> shortLines_;   // line numbers
  std::vector<std::string> wideNumbers_;  // "40000 on line 12 (written as -25536)"
};

}  // namespace

PreflightFindings RunPreflight(const RunRequest& request) {
  return Preflight(request).Execute();
}

}  // namespace obscut
