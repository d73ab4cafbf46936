#include "survey/file_lock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/file_error.h"

namespace obscut {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(100);
constexpr std::size_t kHolderBytes = 200;

}  // namespace

Result<FileLock> FileLock::Take(const std::string& path, std::string_view holder) {
  int error_number = 0;
  FileHandle file = OpenLockedForRewrite(path, error_number);
  if (!file) {
    if (error_number == EWOULDBLOCK) {
      return Status::Failed(kLockHeld);
    }
    return Status::Failed("Cannot lock " + PathAndReason(path, error_number));
  }
  // Said for another program's look; a lock whose line did not reach the file still holds.
  if (holder.empty()) {
    return FileLock(std::move(file), {}, path);
  }
  std::fwrite(holder.data(), 1, holder.size(), file.get());
  std::fputc('\n', file.get());
  std::fflush(file.get());
  return FileLock(std::move(file), path, path);
}

FileLock::~FileLock() {
  if (file_ && !path_.empty()) {
    std::error_code ignored;  // a line left behind only makes a look name a past holder
    std::filesystem::resize_file(path_, 0, ignored);
  }
  // The lock file goes with the lock, where the system allows it while the file is open.
  RemoveWhileLocked(lockPath_, file_.get());
}

Result<FileLock> FileLock::Wait(const std::string& path, std::string_view holder,
                                const LockWaiting* waiting) {
  bool told = false;
  for (;;) {
    Result<FileLock> lock = Take(path, holder);
    if (lock.ok() || lock.message() != kLockHeld || waiting == nullptr) {
      return lock;
    }
    if (!told && waiting->waiting) {
      const std::string other = Holder(path).value_or("");
      waiting->waiting(path + " is held by " + (other.empty() ? "another program" : other));
    }
    told = true;
    if (waiting->stop && waiting->stop()) {
      return Status::Failed(kLockWaitStopped);
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

std::optional<std::string> FileLock::Holder(const std::string& path) {
  if (!IsLockedForRewrite(path)) {
    return std::nullopt;
  }
  int error_number = 0;
  const FileHandle file = OpenFileHandle(path, FileMode::kReadBinary, error_number);
  std::string text(kHolderBytes, '\0');
  text.resize(file ? std::fread(text.data(), 1, text.size(), file.get()) : 0);
  if (const auto end = text.find('\n'); end != std::string::npos) {
    text.resize(end);
  }
  return text;
}

}  // namespace obscut
