/*
 * Turns a file failure into the message a FileError carries. FromErrno maps an errno value onto
 * one Cause, and the constructor has Describe build the what() text from path, cause and detail
 * while keeping path and cause for callers. Only kOther uses the detail, which is strerror's text.
 * PathAndReason gives a bare "path: reason" message without raising anything.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

namespace obscut {
namespace {

std::string Describe(const std::string& path, FileError::Cause cause, const std::string& detail) {
  switch (cause) {
    case FileError::Cause::kNotFound:
      return path + " was not found.";
    case FileError::Cause::kAccessDenied:
      return "Access to " + path + " was denied.";
    case FileError::Cause::kReadOnly:
      return path + " is on a read-only file system; nothing can be written there.";
    case FileError::Cause::kIsFolder:
      return path + " is a folder, not a file.";
    case FileError::Cause::kBadPath:
      return path + " is not a valid file name.";
    case FileError::Cause::kDiskFull:
      return "There is not enough space on the disk to write " + path + ".";
    case FileError::Cause::kBadSeek:
      return "A position before the start of " + path + " was requested.";
    case FileError::Cause::kOther:
      break;
  }
  // e.g. path "a.bin" with detail "Input/output error" gives "An error occurred while accessing
  // a.bin: Input/output error."
  return "An error occurred while accessing " + path + ": " + detail + ".";
}

}  // namespace

FileError::FileError(std::string path, Cause cause, std::string detail)
    : std::runtime_error(Describe(path, cause, detail)), path_(std::move(path)), cause_(cause) {}

FileError FileError::FromErrno(std::string path, int error_number) {
  switch (error_number) {
    case ENOENT:
    // A path component that is not a folder is reported as not found, like ENOENT.
    case ENOTDIR:
      return FileError(std::move(path), Cause::kNotFound);
    case EACCES:
    case EPERM:
      return FileError(std::move(path), Cause::kAccessDenied);
    case EROFS:
      return FileError(std::move(path), Cause::kReadOnly);
    case EISDIR:
      return FileError(std::move(path), Cause::kIsFolder);
    case ENAMETOOLONG:
    case EINVAL:
      return FileError(std::move(path), Cause::kBadPath);
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    // EDQUOT is not defined everywhere, so quota exhaustion counts as disk full only where it
    // exists.
    case EDQUOT:
#endif
      return FileError(std::move(path), Cause::kDiskFull);
    default:
      return FileError(std::move(path), Cause::kOther, std::strerror(error_number));
  }
}

std::string PathAndReason(const std::string& path, int error_number) {
  return path + ": " + std::strerror(error_number);
}

}  // namespace obscut
