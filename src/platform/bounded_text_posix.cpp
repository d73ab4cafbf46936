// The file calls of bounded_text.cpp on POSIX systems; bounded_text_windows.cpp holds Windows's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bounded_text_calls.h"

namespace obscut::bounded_text_calls {
namespace {

FileKind KindOf(const struct stat& info) {
  FileKind kind;
  kind.regular = S_ISREG(info.st_mode);
  kind.folder = S_ISDIR(info.st_mode);
  kind.pipe = S_ISFIFO(info.st_mode);
  kind.size = static_cast<std::int64_t>(info.st_size);
  return kind;
}

}  // namespace

std::optional<FileKind> KindOfPath(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return KindOf(info);
}

std::optional<FileKind> KindOfOpenFile(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    return std::nullopt;
  }
  return KindOf(info);
}

int OpenForReading(const std::string& path) {
  // Without O_NONBLOCK a FIFO would wait here for a writer that may never come.
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

long long ReadSome(int fd, char* buffer, std::size_t size) {
  return static_cast<long long>(read(fd, buffer, size));
}

void Close(int fd) {
  close(fd);
}

}  // namespace obscut::bounded_text_calls
