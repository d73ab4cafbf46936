// The file calls of POSIX systems; file_handle_windows.cpp holds Windows's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_handle.h"
#include "platform/file_handle_calls.h"

namespace obscut {

std::FILE* file_calls::CreateForWriting(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

namespace {

// The whole file, for the open-file-description locks: held by the open file, never by the
// process, so two opens in one process conflict as two programs do, and a look at the lock
// (F_OFD_GETLK) asks about it without taking it.
struct flock WholeFile() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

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

}  // namespace

bool IsFolderStream(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Whether `path` names the file open as `fd` (a lock holder may have removed the name since).
bool PathNamesOpenFile(const std::string& path, int fd) {
  struct stat open_file;
  struct stat named;
  return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

FileHandle OpenLockedOnce(const std::string& path, int& error_number, bool& removed) {
  removed = false;
  RemoveLinkName(path);
  errno = 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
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
  if (IsFolderStream(file.get())) {
    error_number = EISDIR;
    file.reset();
  } else if (struct flock lock = WholeFile(); fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    // Held by another open file: EAGAIN or EACCES, as the system chooses.
    error_number = errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
    file.reset();
  } else if (!PathNamesOpenFile(path, fd)) {
    // Its holder removed it between our open and our lock: the lock is on a file no one else
    // will open.
    removed = true;
    file.reset();
  } else if (!EmptyRegularFile(fd)) {
    error_number = errno;
    file.reset();
  }
  return file;
}

}  // namespace

FileHandle OpenLockedForRewrite(const std::string& path, int& error_number) {
  // Each round that finds the file removed lost a race with a holder letting go; a few rounds
  // suffice, and then another run is taking it in turn.
  for (int attempt = 0; attempt < 16; ++attempt) {
    bool removed = false;
    FileHandle file = OpenLockedOnce(path, error_number, removed);
    if (!removed) {
      return file;
    }
  }
  error_number = EWOULDBLOCK;
  return FileHandle();
}

void RemoveWhileLocked(const std::string& path, std::FILE* locked) {
  if (locked != nullptr && PathNamesOpenFile(path, fileno(locked))) {
    unlink(path.c_str());
  }
}

bool IsLockedForRewrite(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct flock lock = WholeFile();
  const bool locked = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return locked;
}

bool SeekTo(std::FILE* file, std::int64_t offset) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t TellPosition(std::FILE* file) {
  return static_cast<std::int64_t>(ftello(file));
}

std::int64_t FileLength(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace obscut
