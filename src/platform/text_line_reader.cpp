/*
 * Reads text line by line from an open file or from bytes already held in memory. Open and
 * FromBytes both build the reader and pass over a byte-order mark before the first line. ReadLine
 * takes bytes through Next, which first returns what was read ahead in ahead_ and only then calls
 * NextFromSource. NextFromSource reads from bytes_ when it is set and from the handle otherwise.
 * bytes_read_ counts every byte consumed, the mark included.
 */
#include "platform/text_line_reader.h"

#include <cerrno>
#include <cstdio>

#include "platform/bounded_text.h"
#include "platform/file_error.h"

namespace obscut {

TextLineReader::TextLineReader(std::string path, FileHandle handle, std::size_t capacity,
                               std::int64_t length)
    : path_(std::move(path)), handle_(std::move(handle)), capacity_(capacity), length_(length) {}

namespace {

// `path` opened for reading, a pipe too; a device is refused before it is opened.
Result<FileHandle> OpenStream(const std::string& path) {
  // Any problem that NotARegularFile reports stops the read before the file is opened.
  if (const auto problem = NotARegularFile(path, true)) {
    return Status::Failed(*problem);
  }
  int error_number = 0;
  FileHandle handle = OpenFileHandle(path, FileMode::kReadBinary, error_number);
  if (!handle) {
    // OpenFileHandle fills error_number when it fails, and that number gives the reason.
    return Status::Failed(PathAndReason(path, error_number));
  }
  return handle;
}

}  // namespace

Result<TextLineReader> TextLineReader::Open(const std::string& path, std::size_t capacity) {
  Result<FileHandle> opened = OpenStream(path);
  if (!opened.ok()) {
    return opened.status();
  }
  FileHandle handle = std::move(opened).value();
  // The length is taken once at open; CurrentLength asks again later.
  const std::int64_t length = FileLength(handle.get());
  TextLineReader reader(path, std::move(handle), capacity, length);
  reader.SkipByteOrderMark();
  return reader;
}

TextLineReader TextLineReader::FromBytes(const std::string& path,
                                         std::shared_ptr<const std::string> bytes,
                                         std::size_t capacity) {
  const auto length = static_cast<std::int64_t>(bytes->size());
  TextLineReader reader(path, FileHandle(), capacity, length);
  reader.bytes_ = std::move(bytes);
  reader.SkipByteOrderMark();
  return reader;
}

Result<std::string> TextLineReader::ReadAllBytes(const std::string& path) {
  Result<FileHandle> opened = OpenStream(path);
  if (!opened.ok()) {
    return opened.status();
  }
  const FileHandle handle = std::move(opened).value();
  std::string bytes;
  char block[4096];
  // errno is cleared so that a read error can be told by its errno, with EIO used when none was
  // set.
  errno = 0;
  for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, handle.get())) > 0;) {
    bytes.append(block, got);
  }
  if (std::ferror(handle.get())) {
    throw FileError::FromErrno(path, errno != 0 ? errno : EIO);
  }
  return bytes;
}

int TextLineReader::NextFromSource() {
  if (bytes_) {
    // The cast to unsigned char keeps byte 0xFF apart from EOF (-1).
    return bytes_at_ < bytes_->size() ? static_cast<unsigned char>((*bytes_)[bytes_at_++]) : EOF;
  }
  return std::getc(handle_.get());
}

void TextLineReader::SkipByteOrderMark() {
  // Read ahead, not positioned back: a pipe cannot be.
  while (ahead_.size() < 3) {
    const int c = NextFromSource();
    if (c == EOF) {
      break;
    }
    ahead_.push_back(c);
  }
  // Only the exact three bytes are dropped; fewer bytes, or any others, stay in ahead_ and are
  // returned first.
  if (ahead_ == std::vector<int>{0xEF, 0xBB, 0xBF}) {
    ahead_.clear();
    bytes_read_ = 3;
  }
}

int TextLineReader::Next() {
  if (!ahead_.empty()) {
    const int c = ahead_.front();
    ahead_.erase(ahead_.begin());
    return c;
  }
  return NextFromSource();
}

std::optional<std::string> TextLineReader::ReadLine() {
  std::FILE* file = handle_.get();
  std::string line;
  errno = 0;
  // At most capacity - 1 characters are read, as fgets does: a capacity of 5 gives pieces of up to
  // 4. A capacity of 1 or 0 reads nothing and gives nothing.
  while (line.size() + 1 < capacity_) {
    int c = Next();
    if (c == EOF) {
      break;
    }
    ++bytes_read_;
    // A CR followed by LF becomes one LF, and both bytes are counted. A lone CR is kept, and the
    // byte after it goes back to the front of ahead_ to be read next.
    if (c == '\r') {
      const int next = Next();
      if (next == '\n') {
        ++bytes_read_;
        c = '\n';
      } else if (next != EOF) {
        ahead_.insert(ahead_.begin(), next);
      }
    }
    line.push_back(static_cast<char>(c));
    if (c == '\n') {
      break;
    }
  }
  // `file` is null when the reader works from memory, so there is no stream error to check.
  if (file != nullptr && std::ferror(file)) {
    throw FileError::FromErrno(path_, errno != 0 ? errno : EIO);
  }
  // An empty line can only mean the end of the text was reached before any byte was read.
  if (line.empty()) {
    return std::nullopt;
  }
  return line;
}

}  // namespace obscut
