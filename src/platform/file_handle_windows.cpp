// The file calls of Windows; file_handle_posix.cpp holds POSIX systems'.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/file_handle.h"
#include "platform/file_handle_calls.h"
#include "platform/system.h"
#include "platform/windows_error.h"

namespace obscut {

std::FILE* file_calls::CreateForWriting(const std::string& path) {
  // A link that could not be removed is refused, never written through.
  if (IsLink(path)) {
    errno = ELOOP;
    return nullptr;
  }
  return std::fopen(path.c_str(), "wb");
}

bool IsFolderStream(std::FILE* file) {
  struct _stat64 info;
  return _fstat64(_fileno(file), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

FileHandle OpenLockedForRewrite(const std::string& path, int& error_number) {
  RemoveLinkName(path);
  if (IsLink(path)) {
    error_number = ELOOP;  // a link that could not be removed is never followed
    return FileHandle();
  }
  // Shared for reading, writing and deletion as fopen opens: only the lock keeps a second
  // writer out, as on POSIX systems.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    error_number = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                       ? EISDIR
                       : ErrnoFromWindowsError(error);
    return FileHandle();
  }
  if (!TryLockForRewrite(handle)) {
    error_number = EWOULDBLOCK;
    CloseHandle(handle);
    return FileHandle();
  }
  if (SetEndOfFile(handle) == 0) {  // the position is 0: empties the file
    error_number = ErrnoFromWindowsError(GetLastError());
    CloseHandle(handle);
    return FileHandle();
  }
  // From here the stream owns the handle (through the descriptor) and closes it, which also
  // lets go of the lock.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    error_number = EIO;
    CloseHandle(handle);
    return FileHandle();
  }
  FileHandle file(_fdopen(fd, "wb"));
  if (!file) {
    error_number = errno != 0 ? errno : EIO;
    _close(fd);
  }
  return file;
}

void RemoveWhileLocked(const std::string& /*path*/, std::FILE* /*locked*/) {
  // Kept: see file_handle.h.
}

bool IsLockedForRewrite(const std::string& path) {
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool locked = !TryLockForRewrite(handle);
  CloseHandle(handle);  // also lets go of the lock just taken
  return locked;
}

bool SeekTo(std::FILE* file, std::int64_t offset) {
  return _fseeki64(file, offset, SEEK_SET) == 0;
}

std::int64_t TellPosition(std::FILE* file) {
  return _ftelli64(file);
}

std::int64_t FileLength(std::FILE* file) {
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace obscut
