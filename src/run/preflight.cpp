/*
 * Forecasts a conversion run without writing anything. It opens the run's inputs through the same
 * OpenRunInputs as the run, with Preflight as its steps, and then reads the shot table shot by
 * shot. Each shot is planned against the recording, and a FindingsTally counts the steps as the
 * run would. Execute is the only entry point, and Walk, TakeInputs and ForecastShots all fill one
 * PreflightFindings. Every way the run would stop, whether a failed open, a FileError, a bad shot
 * line, a clock offset or a plan's stop step, ends as a stop message, possibly tied to the shot
 * where it happened.
 */
#include "run/preflight.h"

#include <string>
#include <utility>
#include <vector>

#include "base/string_printf.h"
#include "platform/file_error.h"
#include "platform/file_handle.h"
#include "platform/system.h"
#include "run/no_trace.h"
#include "run/processing_log.h"
#include "run/run_inputs.h"
#include "run/run_messages.h"
#include "segy/output/segy_output_set.h"

namespace obscut {
namespace {

// The steps of a conversion run, each asking only what the run would find, in the run's order.
class Preflight : private InputSteps {
 public:
  // Holds the request by reference, so the object must not outlive it; RunPreflight uses it as a
  // temporary.
  explicit Preflight(const RunRequest& request) : request_(request) {}

  PreflightFindings Execute() {
    // The settings are copied before anything is opened, so a report of a run that stops at once
    // still shows them.
    findings_.shotTablePath = request_.settings.shotTablePath;
    findings_.minTime = request_.settings.minTime;
    findings_.maxTime = request_.settings.maxTime;
    findings_.dialect = request_.dialect;
    findings_.clockSyncsPath = request_.clockSyncsPath;
    // This placement is provisional; TakeInputs overrides it with exact placement for miniSEED.
    findings_.placement = EffectivePlacement(request_.placement, !request_.clockSyncsPath.empty());
    try {
      // A FileError that is not caught inside Walk ends up here. This includes an output file that
      // cannot be created when no shot reached the header write.
      Walk();
    } catch (const FileError& error) {
      // The run would be abandoned with this error, reported by the front end.
      findings_.stopMessage = error.what();
    }
    // The tally's counts are taken after Walk has finished or stopped, so they cover exactly the
    // shots forecast.
    findings_.warnings = tally_.Warnings();
    findings_.reported = tally_.Findings();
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
    Status opened = Status::Ok();
    try {
      // The inputs are filled in place, so whatever was opened before a failure or a throw can
      // still be taken.
      opened = OpenRunInputs(request_, *this, inputs);
    } catch (const FileError&) {
      // A miniSEED file that cannot be read: the report still tells what the inputs are. A
      // recorder run's report names the file in its stop message alone.
      if (inputs.miniseed) {
        TakeInputs(inputs);
      }
      throw;
    }
    TakeInputs(inputs);
    if (!opened.ok()) {
      // A failed open stops before any output name or shot is looked at.
      return Stop(opened.message());
    }

    // An output file that cannot be created makes its first write fail: the headers' or, when
    // no shot gets that far, the final trace count's.
    std::optional<FileError> outputProblem;
    const RunSettings& settings = inputs.settings;
    // Output names depend on the recording's channel count, so they can only be worked out after
    // the inputs have opened.
    findings_.outputFiles = OutputFileNames(settings.outputPath, settings.outputChannel,
                                            inputs.recording->ChannelCount());
    findings_.bytesPerSample = BytesPerSample(OutputOptionsFor(request_, inputs).sampleFormat);
    for (const std::string& output : findings_.outputFiles) {
      // Only the first output that cannot be created is kept, which matches the first failing
      // write of the run.
      if (const int problem = FileCreationProblem(output); problem != 0 && !outputProblem) {
        outputProblem = FileError::FromErrno(output, problem);
      }
    }

    // An output problem is reported at the first header write inside ForecastShots. Only when no
    // shot got that far and nothing else stopped the run is it thrown here, as the run's final
    // trace-count write would fail.
    ForecastShots(*inputs.shotTable, *inputs.recording, outputProblem);
    if (!findings_.stopMessage && outputProblem) {
      throw *outputProblem;
    }
    // No-trace reasons are given only to a run that would finish, never to one that would stop.
    if (!findings_.stopMessage && tally_.Findings().traces == 0) {
      findings_.noTrace = NoTraceReasons(inputs, shots_);
    }
  }

  // What the inputs are, as far as they were opened.
  void TakeInputs(RunInputs& inputs) {
    // Registers the catalog, the clock and its scan with the tally before any shot, in the run's
    // order.
    tally_.InputsOpened(inputs.catalog, inputs.clock, inputs.clockScan);
    for (const RecorderEntry& entry : inputs.recorderFiles) {
      findings_.recorderFiles.push_back(entry.path);
    }
    // Copied, not moved, because the recording refers to the inputs' own catalog.
    findings_.catalog = inputs.catalog;  // the recording refers to the inputs' own
    findings_.recordingWarnings = inputs.recordingWarnings;
    if (inputs.recording) {
      findings_.channels = ChannelNames(*inputs.recording);
      tally_.ChannelsNamed(findings_.channels);
    }
    findings_.miniseed = inputs.miniseed;
    if (inputs.miniseed) {
      findings_.placement = Placement::kExact;  // miniSEED is always placed exactly
    }
    // Only recordings whose values are not recorder counts carry a description and a sample
    // format; their first description is the one the report prints.
    if (inputs.recording && inputs.recording->Values() != RecordedValues::kRecorderCounts) {
      const std::span<const std::uint8_t> text = inputs.recording->Description(0);
      findings_.miniseedDescription.assign(text.begin(), text.end());
      findings_.miniseedSamples = inputs.recording->Values() == RecordedValues::kFloatBits
                                      ? "IEEE floats (format 5)"
                                      : "4-byte integers (format 2)";
    }
    if (inputs.shotTable) {
      findings_.tableHeader = inputs.shotTable->header();
    }
    findings_.clock = std::move(inputs.clock);
    findings_.clockScan = std::move(inputs.clockScan);
  }

  void ForecastShots(ShotTable& table, const Recording& planner,
                     const std::optional<FileError>& outputProblem) {
    std::vector<ShotStep> steps;
    for (;;) {
      // Reads one shot line per pass until the end of the table, an error, or a stop.
      const ShotTable::ReadResult result = table.ReadShotRecord();
      if (result == ShotTable::ReadResult::kEndOfTable) {
        // A table that changed while it was being read stops the run, even though every line was
        // read.
        if (table.ChangedWhileRead()) {
          Stop(run_message::ShotTableChanged(findings_.shotTablePath));
        }
        return;
      }
      if (result == ShotTable::ReadResult::kError) {
        return Stop(run_message::ShotLineBad(table));
      }
      tally_.ShotLineRead(table);
      const ShotRecord& shot = table.shot();
      shots_.Add(shot);
      std::optional<double> clockOffset;
      if (findings_.clock) {
        // A shot the clock correction cannot handle stops the run at that shot.
        const Result<double> offset = findings_.clock->OffsetFor(shot);
        if (!offset.ok()) {
          return StopAtShot(offset.message());
        }
        clockOffset = offset.value();
      }
      // PlanShot is given the trace length fixed so far, which is empty until the first header
      // step.
      planner.PlanShot(shot, clockOffset, findings_.samplesPerTrace, steps);
      for (const ShotStep& step : steps) {
        tally_.StepTaken(step);
        // The first header step fixes the samples per trace and the trace rate from that step's
        // file, and later shots are planned with that length.
        if (step.kind == ShotStep::Kind::kWriteOutputHeaders) {
          if (outputProblem) {
            return StopAtShot(outputProblem->what());
          }
          findings_.samplesPerTrace = static_cast<std::uint16_t>(step.count);
          findings_.traceSampleRate = static_cast<float>(planner.SampleRate(step.file));
          tally_.TraceLengthFixed(*findings_.samplesPerTrace, findings_.traceSampleRate);
        } else if (step.kind == ShotStep::Kind::kStop) {
          return StopAtShot(step.message);
        }
      }
      // A shot that needed no stop closes its forecast here; StopAtShot closes the forecast of a
      // stopping shot.
      findings_.shots.push_back(*tally_.EndShot());
    }
  }

  void StopAtShot(std::string message) {
    // The stopping shot's forecast is still added, so the last entry of `shots` is that shot.
    findings_.shots.push_back(*tally_.EndShot());
    findings_.stoppedAtShot = true;
    Stop(std::move(message));
  }

  const RunRequest& request_;
  PreflightFindings findings_;
  FindingsTally tally_;
  ShotSpan shots_;
};

}  // namespace

PreflightFindings RunPreflight(const RunRequest& request) {
  return Preflight(request).Execute();
}

}  // namespace obscut
