#include "survey/survey_job.h"

#include <filesystem>
#include <string>

#include "base/string_printf.h"
#include "platform/system.h"
#include "run/run_conversion.h"
#include "survey/job_files.h"
#include "survey/job_folder.h"
#include "survey/job_status.h"
#include "survey/survey_forecast.h"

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

  // A run that wrote no trace failed: a redo of a finished job goes aside and the finished
  // folder stays, as a stopped redo does.
  void Finished(const RunSummary& summary) override {
    record_.outcome = summary.noTrace.empty() ? JobOutcome::kFinished : JobOutcome::kFailed;
    record_.message = summary.noTrace;
    record_.traces = summary.traceCount;
    record_.shotLines = summary.shotLines;
    record_.shotsWithoutTrace = summary.shotsWithoutTrace;
  }

  // Windows continued over a recording gap, the clock's offset at the first and the last
  // shot, and every warning, whatever the outcome.
  void Found(const RunFindings& findings) override {
    const ClockOffsets offsets = ClockOffsetsOf(findings);
    record_.clockOffsetFirst = offsets.first;
    record_.clockOffsetLast = offsets.last;
    record_.shotsOverGap = findings.shotsOverGap;
    record_.warnings = findings.notes;
    record_.missingData = findings.missingData;
  }

  bool stoppedByUser() const { return stoppedByUser_; }

 private:
  JobRecord& record_;
  JobProgress& progress_;
  const std::atomic<int>& interrupts_;
  bool stoppedByUser_ = false;
};

// A run's message names the .partial folder; once the folder is put aside it names the place
// the files are now, so that the record names paths that exist.
std::string MovedMessage(std::string message, const std::string& from, const std::string& to) {
  for (auto at = message.find(from); at != std::string::npos;
       at = message.find(from, at + to.size())) {
    message.replace(at, from.size(), to);
  }
  return message;
}

void Fail(JobRecord& record, const Status& status) {
  record.outcome = JobOutcome::kFailed;
  record.message = status.message();
  record.ended = UtcNow();
}

// Removes the run's SEG-Y files from `folder`, by name: they are its own, and of no use once
// the run cannot be kept. False when one of them stays.
bool RemoveSegyFiles(const SurveyJob& job, const std::string& folder) {
  bool removed = true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (IsJobFileName(job, name) && name.ends_with(".sgy")) {
      removed = std::filesystem::remove(entry.path(), error) && removed;
    }
  }
  return removed && !error;
}

// Writes the record into the .partial folder. When that fails (a full disk, most often), the
// record says so after the run's own message, and the run's SEG-Y files make room for it.
bool KeepRecord(const SurveyJob& job, const JobFolders& folders, JobRecord& record) {
  const Status written = WriteJobRecord(folders.partial, record);
  if (written.ok()) {
    return true;
  }
  record.message = record.outcome == JobOutcome::kFinished
                       ? written.message()
                       : record.message + "\n  " + written.message();
  record.outcome = JobOutcome::kFailed;
  if (!RemoveSegyFiles(job, folders.partial)) {
    return false;
  }
  record.message += "\n  The SEG-Y files of this run were removed to make room for its record.";
  record.outputs = StampJobFiles(job, folders.partial);
  return WriteJobRecord(folders.partial, record).ok();
}

// Puts the .partial folder where the outcome of the run belongs, with its record.
void KeepResult(const SurveyJob& job, const JobFolders& folders, bool redo, JobRun& run) {
  JobRecord& record = run.record;
  record.outputs = StampJobFiles(job, folders.partial);
  run.folder = folders.partial;
  if (!KeepRecord(job, folders, record)) {
    return;  // without its record the folder stays .partial, which the next run clears
  }
  // A finished run, or a first run that stopped, takes the final place; a redo that did not
  // finish goes aside and the finished result stays; a failed first run stays in .partial.
  Status kept = Status::Ok();
  if (record.outcome == JobOutcome::kFinished ||
      (!redo && record.outcome == JobOutcome::kStopped)) {
    kept = PublishJobFolder(job, folders);
    if (kept.ok()) {
      run.folder = folders.final;
      if (record.outcome == JobOutcome::kFinished) {
        // An earlier redo kept aside is out of date now; the user's files there stay.
        static_cast<void>(ClearJobFiles(job, folders.stopped));
      }
    }
  } else if (redo) {
    // The record names the files where they will be.
    const std::string message = record.message;
    record.message = MovedMessage(message, folders.partial, folders.stopped);
    kept = WriteJobRecord(folders.partial, record);
    if (kept.ok()) {
      kept = SetAsideJobFolder(job, folders);
    }
    if (kept.ok()) {
      run.folder = folders.stopped;
    } else {
      record.message = message;
    }
  }
  if (!kept.ok()) {
    record.outcome = JobOutcome::kFailed;
    record.message += "\n  " + kept.message();
    // The record says so, where the files are.
    static_cast<void>(WriteJobRecord(run.folder, record));
  }
}

JobRun RunJobSteps(const Survey& survey, const SurveyJob& job, JobProgress& progress,
                   const std::atomic<int>& interrupts, bool force) {
  JobRun run;
  JobRecord& record = run.record;
  record.job = job.id();
  record.command = JobBatchCommand(survey, job);
  record.started = UtcNow();

  const JobFolders folders = FoldersOf(survey, job);
  run.folder = folders.partial;
  // Nothing of the job is looked at before its lock is held.
  // A picker or a reader of the job lets go when done, so it is waited for (until the user's
  // first Ctrl-C); another run converting it is not.
  Result<JobLock> lock = JobLock::TakeToWork(folders, JobLockHolder::kConversion,
                                             [&interrupts] { return interrupts.load() > 0; });
  if (!lock.ok()) {
    if (lock.message() == kJobInUse) {
      run.skipped = std::string(kJobInUse);
      return run;
    }
    if (lock.message() == kLockWaitStopped) {
      run.interrupted = true;  // no new job starts after the user's Ctrl-C
      return run;
    }
    Fail(record, lock.status());
    return run;
  }
  for (const std::string& folder : {folders.final, folders.partial, folders.stopped}) {
    if (IsLink(folder)) {
      Fail(record, Status::Failed("The job folder " + folder +
                                  " is a link; a run writes only into folders of its own"));
      return run;
    }
  }
  const JobStatus status = InspectJob(survey, job);
  if (status.state == JobState::kDone && !force) {
    // A redo of the finished job that was killed half way: the finished folder stands.
    if (status.unfinished) {
      if (Status cleared = ClearPartialFolder(job, folders); !cleared.ok()) {
        Fail(record, cleared);
        return run;
      }
    }
    run.skipped = "done already";
    run.record = *status.record;
    run.folder = folders.final;
    return run;
  }
  const bool redo = status.record && status.record->outcome == JobOutcome::kFinished &&
                    std::filesystem::exists(folders.final + "/" + kJobRecordName);
  // The receiver is read once, so that the record notes the position the files were given.
  const Result<JobReceiver> receiver = ReadJobReceiver(survey, job);
  if (!receiver.ok()) {
    Fail(record, receiver.status());
    return run;
  }
  record.fingerprint = CurrentFingerprint(survey, job, receiver.value());
  if (Status prepared = PreparePartialFolder(job, folders); !prepared.ok()) {
    Fail(record, prepared);
    return run;
  }
  RunRequest request = JobRunRequest(survey, job, folders.partial);
  request.relocatedReceiver = receiver.value().relocated;
  JobObserver observer(record, progress, interrupts);
  RunConversion(request, observer);
  record.ended = UtcNow();
  if (observer.stoppedByUser()) {
    run.interrupted = true;
    return run;
  }
  KeepResult(job, folders, redo, run);
  return run;
}

}  // namespace

JobRun RunSurveyJob(const Survey& survey, const SurveyJob& job, JobProgress& progress,
                    const std::atomic<int>& interrupts, bool force) {
  try {
    return RunJobSteps(survey, job, progress, interrupts, force);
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
