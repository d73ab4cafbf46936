#include "platform/replacing_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/file_error.h"
#include "platform/replacing_file_calls.h"
#include "platform/system.h"

namespace obscut {
namespace {

// Keeps the file now at `path` as its previous version: a second name for the same file
// where the file system allows it, else a copy. Nothing to keep when there is no file yet.
void KeepPrevious(const std::string& path, const std::string& previous) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return;
  }
  std::filesystem::remove(previous, error);
  std::filesystem::create_hard_link(path, previous, error);
  if (!error) {
    return;
  }
  // Removed first, so that the copy makes a new file there and never writes through a link.
  const std::string copying = previous + ".partial";
  std::filesystem::remove(copying, error);
  std::filesystem::copy_file(path, copying, error);
  if (!error) {
    std::filesystem::rename(copying, previous, error);
  }
  if (error) {
    std::filesystem::remove(copying, error);
    throw FileError(previous, FileError::Cause::kOther, error.message());
  }
}

// Renames the complete `temporary` over `path`, keeping the file replaced as `previous`.
void PutInPlace(const std::string& temporary, const std::string& path,
                const std::string& previous) {
  try {
    if (!previous.empty()) {
      KeepPrevious(path, previous);
    }
  } catch (const FileError&) {
    std::remove(temporary.c_str());
    throw;
  }
  // ReplaceFileName replaces in one step on Windows too, where rename refuses a taken name.
  if (const int error_number = ReplaceFileName(temporary, path); error_number != 0) {
    std::remove(temporary.c_str());
    throw FileError::FromErrno(path, error_number);
  }
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path, std::string temporary, int fd,
                             std::string previousPath)
    : path_(std::move(path)),
      temporary_(std::move(temporary)),
      fd_(fd),
      previous_(std::move(previousPath)) {}

ReplacingFile ReplacingFile::Create(std::string path, std::string previousPath) {
  // A name of this process's own, and of this replacement, so two programs or two threads
  // replacing one file never share it.
  static std::atomic<unsigned> count{0};
  std::string temporary = path + kReplacingSuffix + std::to_string(replacing_calls::ProcessId()) +
                          "-" + std::to_string(count.fetch_add(1));
  int fd = replacing_calls::CreateExclusive(temporary);
  if (fd < 0 && errno == EEXIST) {
    // Left behind by an earlier run of a process that had this id.
    std::remove(temporary.c_str());
    fd = replacing_calls::CreateExclusive(temporary);
  }
  if (fd < 0) {
    const int error = errno;
    // Named by the final path: the user asked for that one.
    throw FileError::FromErrno(std::move(path), error);
  }
  return ReplacingFile(std::move(path), std::move(temporary), fd, std::move(previousPath));
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      previous_(std::move(other.previous_)) {}

ReplacingFile::~ReplacingFile() {
  Discard();
}

void ReplacingFile::Discard() noexcept {
  if (fd_ >= 0) {
    replacing_calls::CloseQuietly(fd_);
    fd_ = -1;
    std::remove(temporary_.c_str());
  }
}

void ReplacingFile::Fail(int error_number) {
  Discard();
  throw FileError::FromErrno(path_, error_number != 0 ? error_number : EIO);
}

void ReplacingFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) {
    Fail(EBADF);
  }
  while (!bytes.empty()) {
    errno = 0;
    const long long wrote = replacing_calls::WriteSome(fd_, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      Fail(wrote == 0 ? ENOSPC : errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
}

void ReplacingFile::Write(std::string_view text) {
  Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void ReplacingFile::Commit() {
  if (fd_ < 0) {
    Fail(EBADF);
  }
  const int fd = std::exchange(fd_, -1);
  errno = 0;
  if (!replacing_calls::SyncAndClose(fd)) {
    const int error = errno != 0 ? errno : EIO;
    std::remove(temporary_.c_str());
    throw FileError::FromErrno(path_, error);
  }
  PutInPlace(temporary_, path_, previous_);
}

void CommitReplacement(const std::string& temporaryPath, const std::string& path,
                       const std::string& previousPath) {
  errno = 0;
  const int fd = replacing_calls::OpenToSync(temporaryPath);
  if (fd < 0 || !replacing_calls::SyncAndClose(fd)) {
    const int error = errno != 0 ? errno : EIO;
    std::remove(temporaryPath.c_str());
    throw FileError::FromErrno(path, error);
  }
  PutInPlace(temporaryPath, path, previousPath);
}

void ReplaceFileWhole(const std::string& path, std::string_view bytes,
                      const std::string& previousPath) {
  ReplacingFile file = ReplacingFile::Create(path, previousPath);
  file.Write(bytes);
  file.Commit();
}

}  // namespace obscut
