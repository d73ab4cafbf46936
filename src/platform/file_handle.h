// The one place where files meet the operating system: an owned C stream with 64-bit
// positions, and the few calls whose spelling differs between POSIX and Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace obscut {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

enum class FileMode {
  kReadBinary,    // an existing file, read only, bytes untranslated
  kCreateBinary,  // created empty (or emptied) for writing, bytes untranslated
  // Created anew for writing, bytes untranslated: a regular file of that name is removed
  // first rather than emptied, so a program that has the old file open or mapped keeps its
  // bytes (emptying it under a mapping would end that program with SIGBUS).
  kCreateFreshBinary,
};

// Every mode that writes (and OpenLockedForRewrite) treats a symbolic link at the name alike:
// the link is removed and a new file of the program's own takes its name, so the file the link
// reached is never written, emptied or locked. A link that appears there meanwhile makes the
// open fail (ELOOP) rather than be followed.

// Removes a symbolic link (on Windows any reparse point) named `path`, never what it reaches;
// anything else there, or nothing, is left as it is. The first step of every writer above.
void RemoveLinkName(const std::string& path);

// Whether an open stream is a folder (a POSIX system opens a folder for reading).
bool IsFolderStream(std::FILE* file);

// Opens `path`. On failure returns an empty handle and sets `error_number` to the errno
// value. A folder is refused with EISDIR in every mode, as the system refuses it on Windows.
FileHandle OpenFileHandle(const std::string& path, FileMode mode, int& error_number);

// Opens `path` for writing, creating it when missing, and takes an exclusive advisory lock on
// it without waiting (on Windows a lock of one byte far past any end, so that readers of the
// file are not kept out); only with the lock held is the file emptied. Another process's (or
// another open's) lock makes it fail with EWOULDBLOCK and leaves the file as it was. The lock
// lasts until the handle is closed.
FileHandle OpenLockedForRewrite(const std::string& path, int& error_number);

// Removes the lock file at `path` while `locked`, its OpenLockedForRewrite stream, still holds
// the lock, and only when the path still names that very file: a lock another open holds is
// never removed. An OpenLockedForRewrite that opened the file just before it went away finds
// it gone once locked and opens the path afresh. Windows keeps the file: a name removed there
// stays taken until every open of it is closed, and another run's open would then fail instead
// of finding the lock held.
void RemoveWhileLocked(const std::string& path, std::FILE* locked);

// Whether an existing file at `path` is locked by an OpenLockedForRewrite that is still open.
bool IsLockedForRewrite(const std::string& path);

// Positions `file` at `offset` bytes from its start; false on failure (errno set).
bool SeekTo(std::FILE* file, std::int64_t offset);

// Current position in bytes from the start, or -1 on failure.
std::int64_t TellPosition(std::FILE* file);

// Length in bytes of a file open for reading, or -1 on failure. Leaves the position unchanged.
std::int64_t FileLength(std::FILE* file);

}  // namespace obscut
