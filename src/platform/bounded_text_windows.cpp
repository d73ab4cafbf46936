// The file calls of bounded_text.cpp on Windows; bounded_text_posix.cpp holds POSIX systems'.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/bounded_text_calls.h"

namespace obscut::bounded_text_calls {
namespace {

// Each kind is one bit of st_mode here, so it is tested with a mask rather than the POSIX S_IS
// macros.
FileKind KindOf(const struct _stat64& info) {
  FileKind kind;
  kind.regular = (info.st_mode & _S_IFREG) != 0;
  kind.folder = (info.st_mode & _S_IFDIR) != 0;
  kind.pipe = (info.st_mode & _S_IFIFO) != 0;
  kind.size = static_cast<std::int64_t>(info.st_size);
  return kind;
}

}  // namespace

std::optional<FileKind> KindOfPath(const std::string& path) {
  struct _stat64 info {};
  if (_stat64(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return KindOf(info);
}

std::optional<FileKind> KindOfOpenFile(int fd) {
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0) {
    return std::nullopt;
  }
  return KindOf(info);
}

int OpenForReading(const std::string& path) {
  // _O_BINARY keeps CR LF and Ctrl-Z bytes untranslated, so the caller sees and strips line ends
  // itself.
  return _open(path.c_str(), _O_RDONLY | _O_BINARY);
}

long long ReadSome(int fd, char* buffer, std::size_t size) {
  // _read takes an unsigned count, so the size is narrowed; its int result (-1 on failure) is
  // widened.
  return _read(fd, buffer, static_cast<unsigned>(size));
}

void Close(int fd) {
  _close(fd);
}

}  // namespace obscut::bounded_text_calls
