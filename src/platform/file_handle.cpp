#include "platform/file_handle.h"

#include <cerrno>
#include <filesystem>

#include "platform/file_handle_calls.h"
#include "platform/system.h"

namespace obscut {

void RemoveLinkName(const std::string& path) {
  if (IsLink(path)) {
    std::error_code ignored;  // a link that cannot go makes the open that follows fail
    std::filesystem::remove(path, ignored);
  }
}

FileHandle OpenFileHandle(const std::string& path, FileMode mode, int& error_number) {
  if (mode != FileMode::kReadBinary) {
    RemoveLinkName(path);
  }
  if (mode == FileMode::kCreateFreshBinary) {
    // A file that cannot be removed is emptied instead, as before, by the open below.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
      std::filesystem::remove(path, ignored);
    }
  }
  errno = 0;
  FileHandle file(mode == FileMode::kReadBinary ? std::fopen(path.c_str(), "rb")
                                                : file_calls::CreateForWriting(path));
  if (!file) {
    error_number = errno != 0 ? errno : ENOENT;
    // Windows refuses to open a folder as "access denied"; say what it is.
    std::error_code ignored;
    if (error_number == EACCES && std::filesystem::is_directory(path, ignored)) {
      error_number = EISDIR;
    }
    return file;
  }
  if (IsFolderStream(file.get())) {
    error_number = EISDIR;
    file.reset();
  }
  return file;
}

}  // namespace obscut
