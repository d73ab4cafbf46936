#include "run/run_conversion.h"

#include <optional>
#include <utility>

#include "base/string_printf.h"
#include "cut/channel_buffers.h"
#include "cut/shot_window.h"
#include "run/dump_pass.h"
#include "run/findings_tally.h"
#include "run/no_trace.h"
#include "run/processing_log.h"
#include "run/run_inputs.h"
#include "run/run_messages.h"
#include "run/shot_recording.h"
#include "segy/output/segy_output_set.h"

namespace obscut {

namespace run_message {
std::string Summary(unsigned traceCount) {
  return StringPrintf(
      "A total of %d traces processed. \nYou may need to filter or debias before properly "
      "display some data.",
      static_cast<int>(traceCount & 0xFFFFu));
}
}  // namespace run_message

namespace {

// What the run found, gathered as it cuts, and told to the observer once, before the run's end.
class FindingsReport {
 public:
  FindingsTally& tally() { return tally_; }

  // Tells `observer` what the run found, with the shot under way, if it has not yet.
  void Tell(RunObserver& observer) {
    if (told_) {
      return;
    }
    told_ = true;
    static_cast<void>(tally_.EndShot());
    observer.Found(tally_.Findings());
  }

 private:
  FindingsTally tally_;
  bool told_ = false;
};

// The run's receiver of each shot's cut, which counts the steps as they are taken and passes
// everything on to `next`.
class CountingReceiver : public ShotReceiver {
 public:
  CountingReceiver(ShotReceiver& next, FindingsTally& tally) : next_(next), tally_(tally) {}

  void StepReached(const ShotStep& step) override { tally_.StepTaken(step); }

  void LogShotStep(const ShotStep& step, const ShotRecord& shot,
                   const std::string& filePath) override {
    next_.LogShotStep(step, shot, filePath);
  }

  void WriteOutputHeaders(const Recording& recording, std::size_t segment,
                          std::uint16_t samplesPerTrace) override {
    next_.WriteOutputHeaders(recording, segment, samplesPerTrace);
    tally_.TraceLengthFixed(samplesPerTrace, static_cast<float>(recording.SampleRate(segment)));
  }

  Status WriteTrace(const ShotRecord& shot, const ChannelBuffers& window) override {
    return next_.WriteTrace(shot, window);
  }

 private:
  ShotReceiver& next_;
  FindingsTally& tally_;
};

// The working state of one run: created when the run starts, gone when it ends. Every file it
// holds is closed when it goes out of scope, however the run ends.
class ConversionRun : private InputSteps {
 public:
  ConversionRun(const RunRequest& request, RunObserver& observer, FindingsReport& findings)
      : request_(request), observer_(observer), findings_(findings) {}

  RunOutcome Execute() {
    // The inputs, the log and its header dumps.
    const Status opened = OpenRunInputs(request_, *this, inputs_);
    FindingsTally& tally = findings_.tally();
    tally.InputsOpened(inputs_.catalog, inputs_.clock, inputs_.clockScan);
    tally.RecordingWarned(inputs_.recordingWarnings);
    if (!opened.ok()) {
      return StopRun(opened);
    }
    tally.ChannelsNamed(ChannelNames(*inputs_.recording));
    const RunSettings& settings = inputs_.settings;
    Recording& recorder = *inputs_.recording;
    Result<SegyOutputSet> outputs =
        SegyOutputSet::OpenOutputSet(settings.outputPath, settings.outputChannel,
                                     recorder.ChannelCount(), OutputOptionsFor(request_, inputs_));
    if (!outputs.ok()) {
      return StopRun(outputs.status());
    }
    outputs_.emplace(std::move(outputs).value());
    ShotRecording recording(log_, *outputs_, inputs_.shotTable->header(),
                            inputs_.shotTable->decimals());
    ChannelBuffers window(recorder.ChannelCount());
    CountingReceiver receiver(recording, tally);
    ShotWindowExtractor extractor(recorder, window, receiver);

    // The shot lines, strictly in table order.
    ShotTable& table = *inputs_.shotTable;
    RunProgress progress;
    progress.shotTableLength = table.length();
    for (;;) {
      if (observer_.StopRequested()) {
        return StopRun(Status::Failed(run_message::kInterrupted));
      }
      const ShotTable::ReadResult read = table.ReadShotRecord();
      if (read == ShotTable::ReadResult::kEndOfTable) {
        // A table cut short while it was read ends early without a word, as if it were whole.
        if (table.ChangedWhileRead()) {
          return StopRun(Status::Failed(run_message::ShotTableChanged(settings.shotTablePath)));
        }
        break;
      }
      if (read == ShotTable::ReadResult::kError) {
        return StopRun(Status::Failed(run_message::ShotLineBad(table)));
      }
      tally.ShotLineRead(table);
      shots_.Add(table.shot());
      outputs_->SetWholeShotNumber(table.shotNumberWhole());
      std::optional<double> clockOffset;
      if (inputs_.clock) {
        // The table was scanned before the run, but may have changed since.
        const Result<double> offset = inputs_.clock->OffsetFor(table.shot());
        if (!offset.ok()) {
          return StopRun(offset.status());
        }
        clockOffset = offset.value();
      }
      const Result<ShotResult> shot = extractor.ExtractShotWindow(table.shot(), clockOffset);
      if (!shot.ok()) {
        return StopRun(shot.status());
      }
      if (shot.value() == ShotResult::kNoMatch) {
        ++shotsWithoutTrace_;
      }
      const std::optional<ShotFindings> cut = tally.EndShot();
      LogMissingData(*cut, recorder);
      observer_.ShotCut(*cut);
      ++progress.shotLinesRead;
      progress.shotTableBytesRead = table.bytesRead();
      progress.recorderFile = extractor.lastFileRead();
      observer_.Progress(progress);
    }
    return FinishRun(progress.shotLinesRead);
  }

 private:
  Status PrepareLog(const std::string& logPath) override { return log_.Open(logPath); }

  // A line for each channel that lacks data in the shot's trace, where the recording places
  // channels each on its own (the recorder's files say all they lack in their own lines).
  void LogMissingData(const ShotFindings& shot, const Recording& recording) {
    for (const ShotFindings::ChannelMissing& entry : shot.channelMissing) {
      const MissingSamples& m = entry.missing;
      if (m.Total() == 0) {
        continue;
      }
      log_.Append(
          "\n  Shot %d: %s has no data for %lld of %lld samples (%lld leading, %lld "
          "inside, %lld trailing), written as zeros",
          shot.shot.shotNumber, recording.ChannelName(entry.channel).c_str(),
          static_cast<long long>(m.Total()), static_cast<long long>(shot.windowSamples),
          static_cast<long long>(m.leading), static_cast<long long>(m.inside),
          static_cast<long long>(m.trailing));
    }
  }

  void ClockCorrected(const ShotClock& clock, const ShotClockScan& scan) override {
    const char* path = clock.correction().path().c_str();
    if (!scan.first) {
      log_.Append(log_format::kClockCorrectedNoShot, path);
      return;
    }
    log_.Append(log_format::kClockCorrected, path, scan.first->seconds, scan.first->shot.shotNumber,
                scan.last->seconds, scan.last->shot.shotNumber);
  }

  void HeaderRead(const RecorderFile& file) override { DumpAsciiHeader(file, log_); }

  void MiniseedOpened(const Recording& recording, const std::vector<std::string>& files,
                      const std::vector<std::string>& notes) override {
    DumpMiniseedFiles(recording, files, notes, log_);
  }

  // The single early end: the message, then every file of the run is closed as it stands.
  RunOutcome StopRun(const Status& stop) {
    findings_.Tell(observer_);
    observer_.Stopped(stop);
    CloseFiles();
    return RunOutcome::kStopped;
  }

  RunOutcome FinishRun(std::int64_t shotLines) {
    log_.Close();
    inputs_.shotTable->Close();
    outputs_->FinishOutputSet();
    RunSummary summary;
    summary.traceCount = outputs_->traceCount();
    summary.shotLines = shotLines;
    summary.shotsWithoutTrace = shotsWithoutTrace_;
    summary.text = run_message::Summary(summary.traceCount);
    summary.logPath = inputs_.logPath;
    if (findings_.tally().Findings().traces == 0) {
      summary.noTrace = WhyNoTrace(inputs_, shots_);
    }
    outputs_.reset();
    findings_.Tell(observer_);
    observer_.Finished(summary);
    return RunOutcome::kFinished;
  }

  // Closes what is open as it stands; output files keep the trace count field they have.
  // Traces still on their way to an output file go out first; if they cannot, that file
  // error is raised once everything is closed.
  void CloseFiles() {
    std::optional<FileError> outputError;
    if (outputs_) {
      try {
        outputs_->CloseOutputSet();
      } catch (const FileError& error) {
        outputError = error;
      }
      outputs_.reset();
    }
    log_.Close();
    if (inputs_.shotTable) {
      inputs_.shotTable->Close();
    }
    if (outputError) {
      throw *outputError;
    }
  }

  const RunRequest& request_;
  RunObserver& observer_;
  FindingsReport& findings_;
  RunInputs inputs_;
  ProcessingLog log_;
  std::optional<SegyOutputSet> outputs_;
  std::int64_t shotsWithoutTrace_ = 0;
  ShotSpan shots_;
};

}  // namespace

RunOutcome RunConversion(const RunRequest& request, RunObserver& observer) {
  std::optional<FileError> fileError;
  FindingsReport findings;
  try {
    return ConversionRun(request, observer, findings).Execute();
  } catch (const FileError& error) {
    fileError = error;  // the run is gone by now, and with it every file it had open
  }
  findings.Tell(observer);
  observer.FileFailed(*fileError);
  return RunOutcome::kStopped;
}

}  // namespace obscut
