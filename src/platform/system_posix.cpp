// The operating system's services on POSIX systems; system_windows.cpp holds Windows's.
#include <fcntl.h>
#include <glob.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/system.h"
#include "platform/system_calls.h"

// The process's own environment is handed to the spawned viewer.
extern char** environ;

namespace obscut {

bool StartTextViewer(const std::string& path) {
  std::string program = "xdg-open";
  std::string argument = path;
  // posix_spawnp takes non-const char pointers, so the program name and path are copied into local
  // strings whose buffers stay alive until the call returns.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp searches PATH for the program. The child is never waited for, and true means only
  // that the process started.
  return posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  // stat follows links, so two paths that name the same file give the same device and inode pair.
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

int system_calls::ExistingFileWriteProblem(const std::string& path) {
  // errno is read directly after the failing access call, before any other call can change it.
  return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int system_calls::FolderCreationProblem(const std::string& folder) {
  // Creating a file in a folder needs both write and search (execute) permission on that folder.
  return access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself rather than at its target.
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<FileFacts> ReadFileFacts(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  FileFacts facts;
  facts.size = static_cast<std::int64_t>(info.st_size);
  // Seconds and nanoseconds are combined into nanoseconds since the epoch: 1 s and 500 ns give
  // 1,000,000,500.
  facts.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  facts.regular = S_ISREG(info.st_mode);
  return facts;
}

std::vector<std::string> MatchFiles(const std::string& pattern) {
  std::vector<std::string> files;
  glob_t matches{};
  // With flags 0, a pattern that matches nothing gives an empty list rather than the pattern
  // itself; only regular files are kept, and glob returns them sorted.
  if (glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
    for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
      const auto facts = ReadFileFacts(matches.gl_pathv[i]);
      if (facts && facts->regular) {
        files.emplace_back(matches.gl_pathv[i]);
      }
    }
  }
  globfree(&matches);
  return files;
}

int SyncToDisk(const std::string& path, bool folder) {
  // O_DIRECTORY makes the open fail when a folder is expected but the path is not one; fsync on a
  // folder's descriptor makes the names in it durable.
  const int descriptor = open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return errno;
  }
  const int synced = fsync(descriptor);
  // errno is kept before close, which may change it.
  const int error_number = errno;
  close(descriptor);
  return synced == 0 ? 0 : error_number;
}

int ReplaceFileName(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE fails with EEXIST instead of replacing `to`.
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int ExchangeFolderNames(const std::string& first, const std::string& second) {
  // RENAME_EXCHANGE swaps both names in one step, and both must already exist.
  return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0 ? 0
                                                                                            : errno;
}

}  // namespace obscut
