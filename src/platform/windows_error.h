// Windows's error codes in the errno terms the rest of the program reports with. Windows only.
#pragma once

#include <windows.h>

#include <cerrno>

namespace obscut {

inline int ErrnoFromWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return EINVAL;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

// The byte that OpenLockedForRewrite locks: far past the end of any file, so that the lock
// keeps other writers out but lets readers (a text viewer on the log) read every byte.
inline constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
inline constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

// Takes the lock on `handle` without waiting; false when another handle holds it.
inline bool TryLockForRewrite(HANDLE handle) {
  OVERLAPPED where{};
  where.Offset = kLockOffsetLow;
  where.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) !=
         0;
}

}  // namespace obscut
