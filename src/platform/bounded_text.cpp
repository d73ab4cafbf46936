/*
 * ReadBoundedText opens the path and refuses anything but a regular file. It checks the size of
 * the opened file, reads it in chunks while holding the byte limit, then passes the text to
 * CheckBoundedText, which strips a UTF-8 byte order mark and checks each line's length. TextLines
 * splits text into lines for the readers.
 */
#include "platform/bounded_text.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/string_printf.h"
#include "platform/bounded_text_calls.h"
#include "platform/file_error.h"

namespace obscut {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string NotRegularMessage(const std::string& path) {
  return path + " is not a regular file (a folder, a device or a pipe); it was not read.";
}

// An open descriptor, closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // A negative descriptor, as left by a failed open, is not closed.
  ~Descriptor() {
    if (fd_ >= 0) {
      bounded_text_calls::Close(fd_);
    }
  }
  // Copying is deleted so that no two objects close the same descriptor.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> NotARegularFile(const std::string& path, bool pipesToo) {
  const std::optional<bounded_text_calls::FileKind> kind = bounded_text_calls::KindOfPath(path);
  // No message is given when the path's kind cannot be found, for regular files and folders, or
  // for pipes when pipesToo is set; only other kinds are named as not regular.
  if (!kind || kind->regular || kind->folder || (pipesToo && kind->pipe)) {
    return std::nullopt;
  }
  return NotRegularMessage(path);
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return text;
}

// A final newline adds no empty line, a last line without one is still kept, and empty text yields
// no lines; "a\r\nb" gives "a" and "b".
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    start = next;
  }
  return lines;
}

Result<std::string> CheckBoundedText(const std::string& path, std::string text,
                                     const TextLimits& limits) {
  if (text.starts_with(kByteOrderMark)) {
    text.erase(0, kByteOrderMark.size());
  }
  std::size_t start = 0;
  long long number = 1;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    // The length excludes a trailing '\r', so a CRLF line of exactly maxLineBytes still passes.
    const std::size_t length = end - start - (end > start && text[end - 1] == '\r' ? 1 : 0);
    if (length > limits.maxLineBytes) {
      return Result<std::string>::Failed(
          StringPrintf("%s, line %lld: the line is longer than %zu bytes; this is not a text "
                       "file of the kind expected here.",
                       path.c_str(), number, limits.maxLineBytes));
    }
    start = end + 1;
    ++number;
  }
  // The text is returned without its byte order mark.
  return text;
}

Result<std::string> ReadBoundedText(const std::string& path, const TextLimits& limits) {
  const Descriptor fd(bounded_text_calls::OpenForReading(path));
  if (fd.get() < 0) {
    // errno is read straight after the failing call, before anything can overwrite it.
    return Result<std::string>::Failed(PathAndReason(path, errno));
  }
  const std::optional<bounded_text_calls::FileKind> kind =
      bounded_text_calls::KindOfOpenFile(fd.get());
  if (!kind) {
    return Result<std::string>::Failed(PathAndReason(path, errno));
  }
  if (kind->folder) {
    return Result<std::string>::Failed(PathAndReason(path, EISDIR));
  }
  if (!kind->regular) {
    return Result<std::string>::Failed(NotRegularMessage(path));
  }
  // The open file's size is checked before any read, so an oversized file is refused unread.
  if (kind->size > limits.maxBytes) {
    return Result<std::string>::Failed(StringPrintf(
        "%s holds %lld bytes, more than the %lld bytes a file of this kind may "
        "hold; it was not read.",
        path.c_str(), static_cast<long long>(kind->size), static_cast<long long>(limits.maxBytes)));
  }
  // The size may change while the file is read: the limit holds for the bytes read, too.
  std::string text;
  text.reserve(static_cast<std::size_t>(kind->size));
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const long long got = bounded_text_calls::ReadSome(fd.get(), chunk.data(), chunk.size());
    if (got < 0) {
      // An interrupted read is retried; any other error refuses the file.
      if (errno == EINTR) {
        continue;
      }
      return Result<std::string>::Failed(PathAndReason(path, errno));
    }
    if (got == 0) {
      break;
    }
    text.append(chunk.data(), static_cast<std::size_t>(got));
    // The check runs after each 64 KiB chunk, so a file that grows while being read is stopped
    // within one chunk of the limit.
    if (static_cast<std::int64_t>(text.size()) > limits.maxBytes) {
      return Result<std::string>::Failed(
          StringPrintf("%s grew beyond the %lld bytes a file of this kind may hold while it was "
                       "read; it was not read.",
                       path.c_str(), static_cast<long long>(limits.maxBytes)));
    }
  }
  return CheckBoundedText(path, std::move(text), limits);
}

}  // namespace obscut
