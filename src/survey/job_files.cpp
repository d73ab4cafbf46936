#include "survey/job_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "run/processing_log.h"
#include "segy/format/channel_file_name.h"
#include "survey/job_record.h"

namespace obscut {
namespace {

std::vector<std::string> EntryNames(const std::string& folder, std::error_code& error) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool IsJobFileName(const SurveyJob& job, const std::string& name) {
  // The SEG-Y files a conversion of the job writes, one a channel: the recorder's, or as many
  // as a miniSEED station lists (a channel number of at most two digits).
  const std::optional<ChannelFileParts> channelFile = SplitChannelFileName(name);
  if (channelFile && channelFile->base == job.line + "_" + job.station) {
    return true;
  }
  const std::string record = kJobRecordName;
  // The record's temporary names carry a suffix of their own ("job.json.partial-1234-0").
  const std::string temporary = record + kReplacingSuffix;
  return name == kLogFileName || name == record ||
         name.compare(0, temporary.size(), temporary) == 0;
}

std::vector<std::string> UserFileNames(const SurveyJob& job, const std::string& folder) {
  std::error_code error;
  std::vector<std::string> names = EntryNames(folder, error);
  std::erase_if(names, [&](const std::string& name) { return IsJobFileName(job, name); });
  return names;
}

Status ClearJobFiles(const SurveyJob& job, const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
    return Status::Ok();
  }
  const std::vector<std::string> names = EntryNames(folder, error);
  if (error) {
    return Status::Failed("Cannot list the job folder " + folder + ": " + error.message());
  }
  for (const std::string& name : names) {
    if (!IsJobFileName(job, name)) {
      continue;
    }
    // A link of that name is removed itself, never what it leads to.
    const std::string path = folder + "/" + name;
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
      return Status::Failed("Cannot remove " + PathAndReason(path, errno));
    }
  }
  const std::vector<std::string> left = UserFileNames(job, folder);
  if (!left.empty()) {
    std::string listed;
    for (const std::string& name : left) {
      listed += (listed.empty() ? "" : ", ") + name;
    }
    return Status::Failed("The folder " + folder + " holds files the job did not write (" + listed +
                          "); move them away, the run leaves them alone");
  }
  // std::filesystem rather than std::remove, which removes no folder on Windows.
  std::filesystem::remove(folder, error);
  if (error) {
    return Status::Failed("Cannot remove the folder " + folder + ": " + error.message());
  }
  return Status::Ok();
}

Status MoveUserFiles(const SurveyJob& job, const std::string& from, const std::string& to) {
  for (const std::string& name : UserFileNames(job, from)) {
    const std::string source = from + "/" + name;
    const std::string target = to + "/" + name;
    // Never over anything: when `to` has the name already, the user's file stays where it is.
    if (const int error_number = RenameWithoutReplacing(source, target); error_number != 0) {
      if (error_number == EEXIST || error_number == ENOENT) {
        continue;
      }
      return Status::Failed("Cannot move " + source + " to " + PathAndReason(target, error_number));
    }
  }
  return Status::Ok();
}

}  // namespace obscut
