// Where a job writes and what it amounts to: its folder <output>/<line>/<station>/, the
// .partial folder it writes into first, the .stopped folder where a redo that did not finish
// is kept aside, its lock file, the run request, and the obscut-batch command that would write
// the same files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "run/run_request.h"
#include "survey/file_lock.h"
#include "survey/survey_file.h"

namespace obscut {

struct JobFolders {
  std::string final;    // <output>/<line>/<station>
  std::string partial;  // <output>/<line>/<station>.partial
  std::string stopped;  // <output>/<line>/<station>.stopped: a redo that did not finish
  std::string lock;     // <output>/<line>/.<station>.lock, outside the folders exchanged
};

JobFolders FoldersOf(const Survey& survey, const SurveyJob& job);

// The base name of the job's SEG-Y files in `folder`: <folder>/<line>_<station>, so that the
// files are <line>_<station>ch1.sgy to ch4.sgy.
std::string JobOutputBase(const SurveyJob& job, const std::string& folder);

// The conversion of `job` with its outputs and log in `folder`.
RunRequest JobRunRequest(const Survey& survey, const SurveyJob& job, const std::string& folder);

// The obscut-batch command line (program name first) that converts `job` into its final
// folder, run in the survey file's folder: its paths are relative to it. One argument an
// element.
std::vector<std::string> JobBatchCommand(const Survey& survey, const SurveyJob& job);

// Whether a run, in this or another process, holds the job's lock now. Only asks: it takes
// nothing, so a look never keeps a run from taking the lock.
bool JobInUse(const JobFolders& folders);

// What holds a job's lock: a run converting it, obscut-survey pick picking it, or a command
// reading its folder (export, relocate). A run waits for the last two; the first it leaves be.
enum class JobLockHolder { kConversion, kPicking, kReading };

// Who holds the job's lock now; nothing when nobody does. A holder that has not said yet
// counts as a conversion.
std::optional<JobLockHolder> JobHolder(const JobFolders& folders);

// Which holder and which process hold the job's lock now ("picking by host NAME, process
// N"); empty when none does, or when the holder cannot be read (Windows keeps a locked file's
// bytes from other processes).
std::string JobLockHolderText(const JobFolders& folders);

// The job's lock, held while it lives: a FileLock (file_lock.h) on folders.lock, which says
// what holds it. The lock file goes when the lock is let go (the holder removes it while it
// still holds it), so a line folder keeps no lock files of finished jobs.
class JobLock {
 public:
  // The lock, taken without waiting, or a message: another holds it (kJobInUse,
  // kJobBeingPicked, kJobBeingRead), or the lock file cannot be made (naming it and the
  // reason). Never opened through a link.
  static Result<JobLock> Take(const JobFolders& folders,
                              JobLockHolder holder = JobLockHolder::kConversion);
  // The same, waiting for the holder to let go when `waiting` is given (kLockWaitStopped when
  // the wait was given up).
  static Result<JobLock> Wait(const JobFolders& folders, JobLockHolder holder,
                              const LockWaiting* waiting);
  // The lock for work that writes into the job (a conversion, a picker): a holder that lets go
  // by itself when done is waited for until `stop` says so (a reader; for a conversion a
  // picker too), while a conversion holding it fails at once with kJobInUse, as a picker
  // does for a conversion.
  static Result<JobLock> TakeToWork(const JobFolders& folders, JobLockHolder holder,
                                    const std::function<bool()>& stop);

  JobLock(JobLock&& other) noexcept = default;
  JobLock& operator=(JobLock&&) = delete;
  JobLock(const JobLock&) = delete;
  ~JobLock() = default;

 private:
  explicit JobLock(FileLock lock) : lock_(std::move(lock)) {}
  FileLock lock_;
};

// The messages of a JobLock::Take that met another's lock, by what holds it.
inline constexpr char kJobInUse[] = "is being converted by another run";
inline constexpr char kJobBeingPicked[] = "is being picked by obscut-survey pick";
inline constexpr char kJobBeingRead[] = "is being read by obscut-survey export or relocate";

// The message for a job that `holder` holds.
const char* JobHeldMessage(JobLockHolder holder);

// Removes the job's own files that a killed run left in the .partial folder, and the folder
// when nothing else is there (see ClearJobFiles). The user's files that a redo killed half way
// was taking over go back into the final folder first. Call with the job's lock held.
Status ClearPartialFolder(const SurveyJob& job, const JobFolders& folders);

// A fresh, empty .partial folder; the job's own files that a killed run left there are cleared
// first, and anything else there refuses it. Call with the job's lock held.
Status PreparePartialFolder(const SurveyJob& job, const JobFolders& folders);

// Makes the .partial folder's files durable and puts the folder in the final folder's place.
// A final folder already there is replaced in one step: a reader sees the old folder or the
// new one, never a mixture or none. The user's files of the old folder are taken over into the
// new one; the old one's job files are removed by name. Call with the job's lock held.
Status PublishJobFolder(const SurveyJob& job, const JobFolders& folders);

// Puts the .partial folder of a redo that did not finish aside as the .stopped folder, in place
// of an earlier one (whose job files are removed by name), leaving the final folder as it is.
Status SetAsideJobFolder(const SurveyJob& job, const JobFolders& folders);

}  // namespace obscut
