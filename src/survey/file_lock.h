// The survey's locks, one rule for all of them: a small lock file beside what it guards,
// locked by OpenLockedForRewrite (an open-file-description lock on POSIX systems, LockFileEx on
// Windows) while a FileLock lives, holding one line that says what holds it, so that another
// program can tell who it meets. Used for each job (job_folder.h), positions.csv and the
// survey's summary: every read-modify-write of a file the survey's commands share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/file_handle.h"

namespace obscut {

// What a wait for a lock asks and tells while another program holds it.
struct LockWaiting {
  // Asked between tries; true gives the wait up (the user's Ctrl-C).
  std::function<bool()> stop;
  // Told once, when the lock is found held, what is held by whom: "<lock file> is held by
  // <holder>" (a job's lock says "<job folder> is being converted by another run").
  std::function<void(const std::string& held)> waiting;
};

// The failure message of a FileLock::Take that met another program's lock, and of a wait that
// was given up.
inline constexpr char kLockHeld[] = "held by another program";
inline constexpr char kLockWaitStopped[] = "interrupted while waiting";

class FileLock {
 public:
  // Taken without waiting; `holder`, unless empty, goes into the lock file. Fails with kLockHeld
  // exactly when another program (or another open in this one) holds it, else naming the file and
  // the reason.
  static Result<FileLock> Take(const std::string& path, std::string_view holder);

  // Taken once the holder lets go, trying again every tenth of a second; without `waiting`
  // this is Take. Fails with kLockWaitStopped when `waiting->stop` says so.
  static Result<FileLock> Wait(const std::string& path, std::string_view holder,
                               const LockWaiting* waiting);

  // What holds the lock at `path` now, as its holder wrote it; nothing when nobody holds it.
  // Only looks: it never keeps another program from the lock.
  static std::optional<std::string> Holder(const std::string& path);

  FileLock(FileLock&&) noexcept = default;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Empties the file of its holder's line, so that a lock file nobody holds says nothing,
  // removes it while still holding it (POSIX systems; see RemoveWhileLocked), then closes it,
  // which lets go of the lock.
  ~FileLock();

 private:
  FileLock(FileHandle file, std::string path, std::string lockPath)
      : file_(std::move(file)), path_(std::move(path)), lockPath_(std::move(lockPath)) {}
  FileHandle file_;
  std::string path_;  // empty when nothing was written into the file
  std::string lockPath_;
};

}  // namespace obscut
