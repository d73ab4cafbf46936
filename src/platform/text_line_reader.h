// Reads a text file line by line as fgets does on a stream opened in text mode: a read ends
// after a line feed or after `capacity - 1` characters, whichever comes first, so a longer
// line arrives in pieces. A carriage return directly before a line feed is dropped, as text
// mode does on Windows, so files with either line end read the same everywhere. A UTF-8
// byte-order mark at the start of the file (as Windows editors write) is passed over.
#pragma once

#include <cstdint>
#include <memory>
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

  // Reads `bytes`, the whole text of `path` read before, as Open reads the file; the text
  // does not change while it is read.
  static TextLineReader FromBytes(const std::string& path, std::shared_ptr<const std::string> bytes,
                                  std::size_t capacity);

  // Every byte of the stream at `path` (a pipe), read to its end once; refused as Open refuses
  // it. Raises FileError when the system reports a read error.
  static Result<std::string> ReadAllBytes(const std::string& path);

  // The next line with its line feed, if it has one; nothing at the end of the file.
  // The text may hold NUL bytes. Raises FileError when the system reports a read error.
  std::optional<std::string> ReadLine();

  // Bytes of the file consumed so far, and its length when it was opened.
  std::int64_t bytesRead() const { return bytes_read_; }
  std::int64_t length() const { return length_; }
  // The file's length now, or -1 when the system cannot say.
  std::int64_t CurrentLength() const {
    return bytes_ ? length_ : handle_ ? FileLength(handle_.get()) : -1;
  }

  void Close() {
    handle_.reset();
    bytes_.reset();
  }

 private:
  TextLineReader(std::string path, FileHandle handle, std::size_t capacity, std::int64_t length);
  void SkipByteOrderMark();
  // The next byte, from what was read ahead first; EOF at the end.
  int Next();
  // The next byte of the file or of `bytes_`; EOF at the end.
  int NextFromSource();

  std::string path_;
  FileHandle handle_;
  std::size_t capacity_;
  std::int64_t length_;
  std::int64_t bytes_read_ = 0;
  std::vector<int> ahead_;                    // bytes read ahead of the line, in order
  std::shared_ptr<const std::string> bytes_;  // read from memory instead of `handle_`
  std::size_t bytes_at_ = 0;
};

}  // namespace obscut
