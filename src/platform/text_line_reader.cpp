#include "platform/text_line_reader.h"

#include <cerrno>

#include "platform/bounded_text.h"
#include "platform/file_error.h"

namespace obscut {

TextLineReader::TextLineReader(std::string path, FileHandle handle, std::size_t capacity,
                               std::int64_t length)
    : path_(std::move(path)), handle_(std::move(handle)), capacity_(capacity), length_(length) {}

Result<TextLineReader> TextLineReader::Open(const std::string& path, std::size_t capacity) {
  if (const auto problem = NotARegularFile(path, true)) {
    return Status::Failed(*problem);
  }
  int error_number = 0;
  FileHandle handle = OpenFileHandle(path, FileMode::kReadBinary, error_number);
  if (!handle) {
    return Status::Failed(PathAndReason(path, error_number));
  }
  const std::int64_t length = FileLength(handle.get());
  TextLineReader reader(path, std::move(handle), capacity, length);
  reader.SkipByteOrderMark();
  return reader;
}

void TextLineReader::SkipByteOrderMark() {
  // Read ahead, not positioned back: a pipe cannot be.
  std::FILE* file = handle_.get();
  while (ahead_.size() < 3) {
    const int c = std::getc(file);
    if (c == EOF) {
      break;
    }
    ahead_.push_back(c);
  }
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
  return std::getc(handle_.get());
}

std::optional<std::string> TextLineReader::ReadLine() {
  std::FILE* file = handle_.get();
  std::string line;
  errno = 0;
  while (line.size() + 1 < capacity_) {
    int c = Next();
    if (c == EOF) {
      break;
    }
    ++bytes_read_;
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
  if (std::ferror(file)) {
    throw FileError::FromErrno(path_, errno != 0 ? errno : EIO);
  }
  if (line.empty()) {
    return std::nullopt;
  }
  return line;
}

}  // namespace obscut
