/*
 * Writes the run's processing log through a locked file handle. Open keeps the path and takes the
 * lock; Append formats printf text and AppendBytes passes raw bytes, both through WriteText, which
 * turns each line feed into CR LF. A failed write or close goes to Fail, which drops the handle
 * and throws FileError naming the log, so later writes are skipped.
 */
#include "run/processing_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "base/string_printf.h"
#include "platform/file_error.h"
#include "platform/system.h"
#include "run/run_messages.h"

namespace obscut {

std::string LogFolder(const std::string& logPath) {
  const std::string absolute = AbsoluteNormalPath(logPath);
  const auto separator = FolderPartEnd(absolute);
  // When the only separator is the first character, as in "/log.txt", the folder is the root "/"
  // rather than empty text.
  return separator == 0 ? absolute.substr(0, 1) : absolute.substr(0, separator);
}

std::string LogPathFor(const std::string& outputPath) {
  const auto separator = FolderPartEnd(outputPath);
  if (separator == std::string::npos) {
    return kLogFileName;
  }
  // For "out/run" the separator is at 3, giving "out/" followed by the log's name.
  return outputPath.substr(0, separator + 1) + kLogFileName;
}

Status ProcessingLog::Open(const std::string& path) {
  int error_number = 0;
  path_ = path;
  file_ = OpenLockedForRewrite(path, error_number);
  if (file_) {
    return Status::Ok();
  }
  // The lock is held elsewhere, so another run is writing this log.
  if (error_number == EWOULDBLOCK) {
    return Status::Failed(run_message::FolderInUse(LogFolder(path)));
  }
  return Status::Failed(run_message::kLogNotCreated, PathAndReason(path, error_number));
}

void ProcessingLog::Close() {
  // Releasing first leaves no handle to a closed stream, even when fclose fails and Fail is
  // called.
  std::FILE* file = file_.release();
  if (file == nullptr) {
    return;
  }
  // If fclose fails without setting errno, Fail sees 0 and reports EIO.
  errno = 0;
  if (std::fclose(file) != 0) {
    Fail(errno);
  }
}

void ProcessingLog::Fail(int error_number) {
  // Nothing more goes into a log that has lost text; the run ends with the error.
  file_.reset();
  throw FileError::FromErrno(path_, error_number != 0 ? error_number : EIO);
}

void ProcessingLog::Append(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const std::string text = StringPrintfV(format, arguments);
  va_end(arguments);
  WriteText(text);
}

void ProcessingLog::AppendBytes(std::span<const std::uint8_t> bytes) {
  WriteText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ProcessingLog::WriteText(std::string_view text) {
  if (!file_) {
    return;
  }
  // Text mode: every line feed is stored as carriage return and line feed.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    errno = 0;
    // For "a\nb", this writes "a", then "\r\n", then "b", and stops at the missing feed.
    if (std::fwrite(text.data() + start, 1, end - start, file_.get()) != end - start) {
      Fail(errno);
    }
    if (feed == std::string_view::npos) {
      break;
    }
    if (std::fwrite("\r\n", 1, 2, file_.get()) != 2) {
      Fail(errno);
    }
    start = feed + 1;
  }
}

}  // namespace obscut
