#include "survey/job_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_handle.h"
#include "platform/system.h"
#include "run/processing_log.h"

namespace obscut {
namespace {

std::string Reason(const std::string& path, int error_number) {
  return path + ": " + std::strerror(error_number);
}

// fsync of a file or folder: what was written reaches the disk before the rename names it.
Status SyncPath(const std::string& path, bool folder) {
  if (const int error_number = SyncToDisk(path, folder); error_number != 0) {
    return Status::Failed("Cannot write " + Reason(path, error_number) + " to the disk");
  }
  return Status::Ok();
}

}  // namespace

JobFolders FoldersOf(const Survey& survey, const SurveyJob& job) {
  JobFolders folders;
  folders.final = survey.outputFolder + "/" + job.line + "/" + job.station;
  folders.partial = folders.final + ".partial";
  return folders;
}

std::string JobOutputBase(const SurveyJob& job, const std::string& folder) {
  return folder + "/" + job.line + "_" + job.station;
}

RunRequest JobRunRequest(const Survey& survey, const SurveyJob& job, const std::string& folder) {
  RunRequest request;
  request.recorderFiles = survey.station(job.station).recorderFiles;
  request.settings.shotTablePath = job.shotTablePath;
  request.settings.outputPath = JobOutputBase(job, folder);
  request.settings.minTime = survey.minTime;
  request.settings.maxTime = survey.maxTime;
  request.settings.outputChannel = survey.channel;
  request.dialect = survey.dialect;
  request.clockSyncsPath = survey.station(job.station).clockSyncsPath;
  return request;
}

std::vector<std::string> JobBatchCommand(const Survey& survey, const SurveyJob& job) {
  const SurveyStation& station = survey.station(job.station);
  std::vector<std::string> command{"obscut-batch",
                                   "--shot-table",
                                   job.shotTablePath,
                                   "--output",
                                   JobOutputBase(job, FoldersOf(survey, job).final),
                                   "--min-time",
                                   survey.minTimeText,
                                   "--max-time",
                                   survey.maxTimeText,
                                   "--channel",
                                   survey.channelText};
  if (survey.dialect == SegyDialect::kStandard) {
    command.insert(command.end(), {"--segy-format", "standard"});
  }
  if (!station.clockSyncsPath.empty()) {
    command.insert(command.end(), {"--clock-syncs", station.clockSyncsPath});
  }
  command.emplace_back("--");
  command.insert(command.end(), station.recorderFiles.begin(), station.recorderFiles.end());
  return command;
}

bool PartialFolderInUse(const JobFolders& folders) {
  return IsLockedForRewrite(folders.partial + "/" + kLogFileName);
}

Status ClearPartialFolder(const JobFolders& folders) {
  if (PartialFolderInUse(folders)) {
    return Status::Failed("The job folder " + folders.partial + " is in use by another conversion");
  }
  std::error_code error;
  std::filesystem::remove_all(folders.partial, error);
  if (error) {
    return Status::Failed("Cannot clear the unfinished job folder " + folders.partial + ": " +
                          error.message());
  }
  return Status::Ok();
}

Status PreparePartialFolder(const JobFolders& folders) {
  if (Status cleared = ClearPartialFolder(folders); !cleared.ok()) {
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

Status PublishJobFolder(const JobFolders& folders) {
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
  if (Status synced = SyncPath(folders.partial, true); !synced.ok()) {
    return synced;
  }
  // Swapping the two names is one step; the old folder then goes under the .partial name.
  bool swapped = false;
  if (std::filesystem::exists(folders.final, error)) {
    if (const int error_number = ExchangeFolderNames(folders.partial, folders.final);
        error_number != 0) {
      return Status::Failed("Cannot replace the job folder " + Reason(folders.final, error_number));
    }
    swapped = true;
  } else if (std::rename(folders.partial.c_str(), folders.final.c_str()) != 0) {
    return Status::Failed("Cannot rename the job folder " + Reason(folders.partial, errno));
  }
  if (Status synced = SyncPath(std::filesystem::path(folders.final).parent_path().string(), true);
      !synced.ok()) {
    return synced;
  }
  if (swapped) {
    std::filesystem::remove_all(folders.partial, error);
    if (error) {
      return Status::Failed("Cannot remove the replaced job folder " + folders.partial + ": " +
                            error.message());
    }
  }
  return Status::Ok();
}

}  // namespace obscut
