// ReplacingFile's system calls on Windows, through the C runtime's descriptors;
// replacing_file_posix.cpp has POSIX's.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include "platform/replacing_file_calls.h"

namespace obscut::replacing_calls {

int CreateExclusive(const std::string& path) {
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int OpenToSync(const std::string& path) {
  // _commit needs a descriptor open for writing.
  return _open(path.c_str(), _O_RDWR | _O_BINARY);
}

int ProcessId() {
  return _getpid();
}

long long WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

bool SyncAndClose(int fd) {
  const bool synced = _commit(fd) == 0;
  return _close(fd) == 0 && synced;
}

void CloseQuietly(int fd) {
  _close(fd);
}

}  // namespace obscut::replacing_calls
