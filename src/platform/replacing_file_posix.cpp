// ReplacingFile's system calls on POSIX systems; replacing_file_windows.cpp has Windows's.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/replacing_file_calls.h"

namespace obscut::replacing_calls {

int CreateExclusive(const std::string& path) {
  // O_EXCL makes this fail with EEXIST when anything, a link included, already has the name; the
  // umask narrows 0666.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int OpenToSync(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int ProcessId() {
  return static_cast<int>(getpid());
}

long long WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
  return static_cast<long long>(write(fd, data, size));
}

bool SyncAndClose(int fd) {
  const bool synced = fsync(fd) == 0;
  // Saved before close, which may overwrite errno, so that a failed fsync reports its own cause.
  const int error = errno;
  const bool closed = close(fd) == 0;
  if (!synced) {
    errno = error;
  }
  return synced && closed;
}

void CloseQuietly(int fd) {
  close(fd);
}

}  // namespace obscut::replacing_calls
