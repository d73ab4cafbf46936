#include "platform/file_handle.h"

#include <sys/stat.h>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace obscut {
namespace {

bool IsFolder(std::FILE* file) {
#ifdef _WIN32
  struct _stat64 info;
  return _fstat64(_fileno(file), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
#else
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

#ifndef _WIN32
// Empties `fd` as opening with "wb" would: a regular file loses its bytes, while a device
// (a terminal, /dev/null) has none to lose and is left as it is. False with errno set when
// the system refuses.
bool EmptyRegularFile(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    return false;
  }
  return !S_ISREG(info.st_mode) || ftruncate(fd, 0) == 0;
}
#endif

}  // namespace

FileHandle OpenFileHandle(const std::string& path, FileMode mode, int& error_number) {
  const char* mode_text = mode == FileMode::kReadBinary ? "rb" : "wb";
#ifndef _WIN32
  if (mode == FileMode::kCreateFreshBinary) {
    struct stat info;
    // A file that cannot be removed is emptied instead, as before, by the open below.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      unlink(path.c_str());
    }
  }
#endif
  errno = 0;
  FileHandle file(std::fopen(path.c_str(), mode_text));
  if (!file) {
    error_number = errno != 0 ? errno : ENOENT;
    return file;
  }
  if (IsFolder(file.get())) {
    error_number = EISDIR;
    file.reset();
  }
  return file;
}

FileHandle OpenLockedForRewrite(const std::string& path, int& error_number) {
#ifdef _WIN32
  return OpenFileHandle(path, FileMode::kCreateBinary, error_number);
#else
  errno = 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_number = errno != 0 ? errno : ENOENT;
    return FileHandle();
  }
  // From here the descriptor belongs to the stream, which closes it.
  FileHandle file(fdopen(fd, "wb"));
  if (!file) {
    error_number = errno != 0 ? errno : EIO;
    close(fd);
    return file;
  }
  if (IsFolder(file.get())) {
    error_number = EISDIR;
    file.reset();
  } else if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !EmptyRegularFile(fd)) {
    error_number = errno;
    file.reset();
  }
  return file;
#endif
}

bool IsLockedForRewrite(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // also lets go of the lock just taken
  return locked;
#endif
}

bool SeekTo(std::FILE* file, std::int64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::int64_t TellPosition(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

std::int64_t FileLength(std::FILE* file) {
#ifdef _WIN32
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0) {
    return -1;
  }
#else
  struct stat info;
  if (fstat(fileno(file), &info) != 0) {
    return -1;
  }
#endif
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace obscut
