#include "survey/job_folder.h"

#include <cerrno>
#include <filesystem>

#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "platform/file_handle.h"
#include "platform/processes.h"
#include "platform/system.h"
#include "survey/job_files.h"
#include "survey/job_record.h"

namespace obscut {
namespace {

// fsync of a file or folder: what was written reaches the disk before the rename names it.
Status SyncPath(const std::string& path, bool folder) {
  if (const int error_number = SyncToDisk(path, folder); error_number != 0) {
    return Status::Failed("Cannot write " + PathAndReason(path, error_number) + " to the disk");
  }
  return Status::Ok();
}

}  // namespace

JobFolders FoldersOf(const Survey& survey, const SurveyJob& job) {
  JobFolders folders;
  folders.final = survey.outputFolder + "/" + job.line + "/" + job.station;
  folders.partial = folders.final + ".partial";
  folders.stopped = folders.final + ".stopped";
  folders.lock = survey.outputFolder + "/" + job.line + "/." + job.station + ".lock";
  return folders;
}

std::string JobOutputBase(const SurveyJob& job, const std::string& folder) {
  return folder + "/" + job.line + "_" + job.station;
}

RunRequest JobRunRequest(const Survey& survey, const SurveyJob& job, const std::string& folder) {
  RunRequest request;
  request.recorderFiles = survey.station(job.station).recorderFiles;
  if (const auto& miniseed = survey.station(job.station).miniseed) {
    request.miniseed = *miniseed;
  }
  request.settings.shotTablePath = job.shotTablePath;
  request.settings.outputPath = JobOutputBase(job, folder);
  request.settings.minTime = survey.minTime;
  request.settings.maxTime = survey.maxTime;
  request.settings.outputChannel = survey.channel;
  request.dialect = survey.dialect;
  request.placement = survey.placement;
  request.clockSyncsPath = survey.station(job.station).clockSyncsPath;
  return request;
}

std::vector<std::string> JobBatchCommand(const Survey& survey, const SurveyJob& job) {
  const SurveyStation& station = survey.station(job.station);
  // Relative to the survey file's folder, so that the command stays true when it moves.
  const auto relative = [&survey](const std::string& path) {
    return SurveyRelativePath(survey, path);
  };
  std::vector<std::string> command{"obscut-batch",
                                   "--shot-table",
                                   relative(job.shotTablePath),
                                   "--output",
                                   relative(JobOutputBase(job, FoldersOf(survey, job).final)),
                                   "--min-time",
                                   survey.minTimeText,
                                   "--max-time",
                                   survey.maxTimeText,
                                   "--channel",
                                   survey.channelText};
  if (survey.dialect == SegyDialect::kStandard) {
    command.insert(command.end(), {"--segy-format", std::string(DialectName(survey.dialect))});
  }
  if (!station.clockSyncsPath.empty()) {
    command.insert(command.end(), {"--clock-syncs", relative(station.clockSyncsPath)});
  } else if (survey.placement == Placement::kExact) {
    command.insert(command.end(), {"--placement", "exact"});
  }
  if (station.miniseed) {
    if (!station.miniseed->station.empty()) {
      command.insert(command.end(), {"--station", station.miniseed->station});
    }
    if (!station.miniseed->channels.empty()) {
      std::string channels;
      for (const std::string& channel : station.miniseed->channels) {
        channels += (channels.empty() ? "" : ",") + channel;
      }
      command.insert(command.end(), {"--channels", channels});
    }
    if (!station.miniseed->sdsRoot.empty()) {
      command.insert(command.end(), {"--sds", relative(station.miniseed->sdsRoot)});
    }
  }
  if (station.recorderFiles.empty()) {
    return command;  // an SDS archive: the run finds the day files the shots need
  }
  command.emplace_back("--");
  for (const std::string& file : station.recorderFiles) {
    command.push_back(relative(file));
  }
  return command;
}

bool JobInUse(const JobFolders& folders) {
  if (IsLink(folders.lock)) {
    return false;
  }
  return IsLockedForRewrite(folders.lock);
}

namespace {

// The word that begins the line each holder writes into the job's lock file.
constexpr const char* kHolderNames[] = {"converting", "picking", "reading"};

// The holder's line: what it does and which process does it ("picking by host H, process
// P"), for a run that meets the lock and for status on any machine.
std::string HolderLine(JobLockHolder holder) {
  return std::string(kHolderNames[static_cast<int>(holder)]) + " by " + ThisProcessText();
}

}  // namespace

std::optional<JobLockHolder> JobHolder(const JobFolders& folders) {
  if (IsLink(folders.lock)) {
    return std::nullopt;
  }
  const std::optional<std::string> holder = FileLock::Holder(folders.lock);
  if (!holder) {
    return std::nullopt;
  }
  for (const JobLockHolder kind : {JobLockHolder::kPicking, JobLockHolder::kReading}) {
    if (holder->rfind(std::string(kHolderNames[static_cast<int>(kind)]) + " by ", 0) == 0) {
      return kind;
    }
  }
  return JobLockHolder::kConversion;
}

const char* JobHeldMessage(JobLockHolder holder) {
  switch (holder) {
    case JobLockHolder::kPicking:
      return kJobBeingPicked;
    case JobLockHolder::kReading:
      return kJobBeingRead;
    case JobLockHolder::kConversion:
      break;
  }
  return kJobInUse;
}

Result<JobLock> JobLock::Take(const JobFolders& folders, JobLockHolder holder) {
  return Wait(folders, holder, nullptr);
}

Result<JobLock> JobLock::Wait(const JobFolders& folders, JobLockHolder holder,
                              const LockWaiting* waiting) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folders.lock).parent_path(), error);
  if (error) {
    return Status::Failed("Cannot create the line folder " +
                          std::filesystem::path(folders.lock).parent_path().string() + ": " +
                          error.message());
  }
  // The lock file is emptied once locked: through a link that would be someone else's file.
  if (IsLink(folders.lock)) {
    return Status::Failed("The lock file " + folders.lock +
                          " is a link; remove it, the run makes a file of its own there");
  }
  // The wait says what holds the job in the words of the job's messages.
  LockWaiting saying;
  if (waiting != nullptr) {
    saying.stop = waiting->stop;
    saying.waiting = [&](const std::string&) {
      if (waiting->waiting) {
        waiting->waiting(folders.final + " " +
                         JobHeldMessage(JobHolder(folders).value_or(JobLockHolder::kConversion)));
      }
    };
  }
  Result<FileLock> lock =
      FileLock::Wait(folders.lock, HolderLine(holder), waiting != nullptr ? &saying : nullptr);
  if (!lock.ok()) {
    if (lock.message() == kLockHeld) {
      return Status::Failed(
          JobHeldMessage(JobHolder(folders).value_or(JobLockHolder::kConversion)));
    }
    return lock.status();  // the wait given up, or "Cannot lock <file>: <reason>"
  }
  return JobLock(std::move(lock.value()));
}

Result<JobLock> JobLock::TakeToWork(const JobFolders& folders, JobLockHolder holder,
                                    const std::function<bool()>& stop) {
  Result<JobLock> lock = Take(folders, holder);
  const bool waitable =
      !lock.ok() && (lock.message() == kJobBeingRead ||
                     (holder == JobLockHolder::kConversion && lock.message() == kJobBeingPicked));
  if (!waitable) {
    return lock;
  }
  LockWaiting untilDone;
  untilDone.stop = stop;
  return Wait(folders, holder, &untilDone);
}

std::string JobLockHolderText(const JobFolders& folders) {
  if (IsLink(folders.lock)) {
    return "";
  }
  return FileLock::Holder(folders.lock).value_or("");
}

Status ClearPartialFolder(const SurveyJob& job, const JobFolders& folders) {
  // A redo killed while it took the user's files over left them here: they go back first.
  std::error_code error;
  if (std::filesystem::is_directory(folders.final, error) &&
      std::filesystem::is_directory(folders.partial, error)) {
    if (Status moved = MoveUserFiles(job, folders.partial, folders.final); !moved.ok()) {
      return moved;
    }
  }
  return ClearJobFiles(job, folders.partial);
}

Status PreparePartialFolder(const SurveyJob& job, const JobFolders& folders) {
  if (Status cleared = ClearPartialFolder(job, folders); !cleared.ok()) {
    return cleared;
  }
  std::error_code error;
  std::filesystem::create_directories(folders.partial, error);
  if (error) {
    return Status::Failed("Cannot create the job folder " + folders.partial + ": " +
                          error.message());
  }
  return Status::Ok();
}

namespace {

// The .partial folder's files and the folder itself made durable before a rename names them.
Status SyncPartialFolder(const JobFolders& folders) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folders.partial, error)) {
    if (std::error_code kind; entry.is_regular_file(kind)) {
      if (Status synced = SyncPath(entry.path().string(), false); !synced.ok()) {
        return synced;
      }
    }
  }
  if (error) {
    return Status::Failed("Cannot list " + folders.partial + ": " + error.message());
  }
  return SyncPath(folders.partial, true);
}

Status SyncParent(const std::string& folder) {
  return SyncPath(std::filesystem::path(folder).parent_path().string(), true);
}

}  // namespace

Status PublishJobFolder(const SurveyJob& job, const JobFolders& folders) {
  if (Status synced = SyncPartialFolder(folders); !synced.ok()) {
    return synced;
  }
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(folders.final, error))) {
    if (const int error_number = RenameWithoutReplacing(folders.partial, folders.final);
        error_number != 0) {
      return Status::Failed("Cannot rename the job folder " +
                            PathAndReason(folders.partial, error_number));
    }
    return SyncParent(folders.final);
  }
  // The user's files go over first, so that the exchange shows them in the new folder at once.
  if (Status moved = MoveUserFiles(job, folders.final, folders.partial); !moved.ok()) {
    return moved;
  }
  // The old folder then goes under the .partial name: one step on Linux, three renames on
  // Windows.
  if (const int error_number = ExchangeFolderNames(folders.partial, folders.final);
      error_number != 0) {
    return Status::Failed("Cannot replace the job folder " +
                          PathAndReason(folders.final, error_number));
  }
  if (Status synced = SyncParent(folders.final); !synced.ok()) {
    return synced;
  }
  // A file the user saved into the old folder while the first files moved follows them.
  if (Status moved = MoveUserFiles(job, folders.partial, folders.final); !moved.ok()) {
    return moved;
  }
  return ClearJobFiles(job, folders.partial);
}

Status SetAsideJobFolder(const SurveyJob& job, const JobFolders& folders) {
  if (Status cleared = ClearJobFiles(job, folders.stopped); !cleared.ok()) {
    return cleared;
  }
  if (const int error_number = RenameWithoutReplacing(folders.partial, folders.stopped);
      error_number != 0) {
    return Status::Failed("Cannot rename the job folder " +
                          PathAndReason(folders.partial, error_number));
  }
  return SyncParent(folders.stopped);
}

}  // namespace obscut
