// Reads a text file line by line as fgets does on a stream opened in text mode: a read ends
// after a line feed or after `capacity - 1` characters, whichever comes first, so a longer
// line arrives in pieces. A carriage return directly before a line feed is dropped, as text
// mode does on Windows, so files with either line end read the same everywhere. A UTF-8
// byte-order mark at the start of the file (as Windows editors write) is passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/file_handle.h"

namespace obscut {

class TextLineReader {
 public:
  // Opens `path`; when it cannot be opened (a folder included), fails with the path and the
  // system's reason. A device (a link to /dev/zero) is refused before it is opened, so it
  // cannot feed the program forever; a pipe is read as the stream it is.
  static Result<TextLineReader> Open(const std::string& path, std::size_t capacity);

  // The next line with its line feed, if it has one; nothing at the end of the file.
  // The text may hold NUL bytes. Raises FileError when the system reports a read error.
  std::optional<std::string> ReadLine();

  // Bytes of the file consumed so far, and its length when it was opened.
  std::int64_t bytesRead() const { return bytes_read_; }
  std::int64_t length() const { return length_; }
  // The file's length now, or -1 when the system cannot say.
  std::int64_t CurrentLength() const { return handle_ ? FileLength(handle_.get()) : -1; }

  void Close() { handle_.reset(); }

 private:
  TextLineReader(std::string path, FileHandle handle, std::size_t capacity, std::int64_t length);
  void SkipByteOrderMark();
  // The next byte, from what was read ahead first; EOF at the end.
  int Next();

  std::string path_;
  FileHandle handle_;
  std::size_t capacity_;
  std::int64_t length_;
  std::int64_t bytes_read_ = 0;
  std::vector<int> ahead_;  // bytes read ahead of the line, in order
};

}  // namespace obscut
