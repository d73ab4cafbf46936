// What the reading of a user's text file asks of the system: bounded_text_posix.cpp and
// bounded_text_windows.cpp hold it. Failures leave errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace obscut::bounded_text_calls {

struct FileKind {
  bool regular = false;
  bool folder = false;
  bool pipe = false;  // a FIFO or a pipe
  std::int64_t size = 0;
};

// What `path` names, links followed; nothing when the system cannot say.
std::optional<FileKind> KindOfPath(const std::string& path);

// What the open descriptor `fd` reads; nothing when the system cannot say.
std::optional<FileKind> KindOfOpenFile(int fd);

// A descriptor for reading `path` that never waits for a FIFO's writer, or -1.
int OpenForReading(const std::string& path);

// Bytes read (0 at the end), or -1.
long long ReadSome(int fd, char* buffer, std::size_t size);

void Close(int fd);

}  // namespace obscut::bounded_text_calls
