#include "survey/survey_job.h"

#include <string>

#include "base/string_printf.h"
#include "run/preflight.h"
#include "run/run_conversion.h"
#include "survey/job_folder.h"

namespace obscut {
namespace {

class JobObserver : public RunObserver {
 public:
  JobObserver(JobRecord& record, JobProgress& progress, const std::atomic<int>& interrupts)
      : record_(record), progress_(progress), interrupts_(interrupts) {}

  void Progress(const RunProgress& progress) override {
    progress_.tableLength.store(progress.shotTableLength, std::memory_order_relaxed);
    progress_.tableBytesRead.store(progress.shotTableBytesRead, std::memory_order_relaxed);
    progress_.shotLines.store(progress.shotLinesRead, std::memory_order_relaxed);
  }

  bool StopRequested() override {
    stoppedByUser_ = interrupts_.load() >= kInterruptsToStopJobs;
    return stoppedByUser_;
  }

  void Stopped(const Status& stop) override {
    record_.outcome = JobOutcome::kStopped;
    record_.message = stop.message();
    if (!stop.detail().empty()) {
      record_.message += "\n  " + stop.detail();
    }
  }

  void FileFailed(const FileError& error) override {
    record_.outcome = JobOutcome::kFailed;
    record_.message = error.what();
  }

  void Finished(const RunSummary& summary) override {
    record_.outcome = JobOutcome::kFinished;
    record_.traces = summary.traceCount;
    record_.shotLines = summary.shotLines;
    record_.shotsWithoutTrace = summary.shotsWithoutTrace;
  }

  bool stoppedByUser() const { return stoppedByUser_; }

 private:
  JobRecord& record_;
  JobProgress& progress_;
  const std::atomic<int>& interrupts_;
  bool stoppedByUser_ = false;
};

std::string OffsetText(const std::optional<ShotClockOffset>& offset) {
  return offset ? StringPrintf("%+.6f s", offset->seconds) : std::string();
}

// What the preflight of the run foresees that the run does not count: windows continued over
// a recording gap, windows padded with zeros, and the clock's offset at the first and the
// last shot.
void AddForecast(const RunRequest& request, JobRecord& record) {
  try {
    const PreflightFindings findings = RunPreflight(request);
    if (findings.clock) {
      record.clockOffsetFirst = OffsetText(findings.clockScan.first);
      record.clockOffsetLast = OffsetText(findings.clockScan.last);
    }
    std::int64_t leading = 0;
    std::int64_t padded = 0;
    for (const ShotForecast& shot : findings.shots) {
      record.shotsOverGap += shot.continued && shot.gapZeros > 0 ? 1 : 0;
      leading += shot.leadingZeros ? 1 : 0;
      padded += shot.padded ? 1 : 0;
    }
    if (leading > 0) {
      record.warnings.push_back(std::to_string(leading) +
                                " windows start before their file's first sample");
    }
    if (padded > 0) {
      record.warnings.push_back(std::to_string(padded) +
                                " windows padded with zeros after the last file");
    }
  } catch (const FileError&) {
    // The run meets the same file and reports it.
  }
}

JobRun RunJobSteps(const Survey& survey, const SurveyJob& job, JobProgress& progress,
                   const std::atomic<int>& interrupts) {
  JobRun run;
  JobRecord& record = run.record;
  record.job = job.id();
  record.command = JobBatchCommand(survey, job);
  record.fingerprint = CurrentFingerprint(survey, job);
  record.started = UtcNow();

  const JobFolders folders = FoldersOf(survey, job);
  if (Status prepared = PreparePartialFolder(folders); !prepared.ok()) {
    record.outcome = JobOutcome::kFailed;
    record.message = prepared.message();
    record.ended = UtcNow();
    return run;
  }
  const RunRequest request = JobRunRequest(survey, job, folders.partial);
  AddForecast(request, record);
  JobObserver observer(record, progress, interrupts);
  RunConversion(request, observer);
  record.ended = UtcNow();
  if (observer.stoppedByUser()) {
    run.interrupted = true;
    return run;
  }
  record.outputs = StampFolder(folders.partial);
  Status kept = WriteJobRecord(folders.partial, record);
  if (kept.ok()) {
    kept = PublishJobFolder(folders);
  }
  if (!kept.ok()) {
    record.outcome = JobOutcome::kFailed;
    record.message = kept.message();
  }
  return run;
}

}  // namespace

JobRun RunSurveyJob(const Survey& survey, const SurveyJob& job, JobProgress& progress,
                    const std::atomic<int>& interrupts) {
  try {
    return RunJobSteps(survey, job, progress, interrupts);
  } catch (const std::exception& error) {
    // Out of memory or a folder that vanished: this job fails, the others go on.
    JobRun run;
    run.record.job = job.id();
    run.record.outcome = JobOutcome::kFailed;
    run.record.message = error.what();
    run.record.ended = UtcNow();
    return run;
  }
}

}  // namespace obscut
