#include "platform/file_handle.h"

#include <cerrno>
#include <filesystem>

namespace obscut {

FileHandle OpenFileHandle(const std::string& path, FileMode mode, int& error_number) {
  const char* mode_text = mode == FileMode::kReadBinary ? "rb" : "wb";
  if (mode == FileMode::kCreateFreshBinary) {
    // A file that cannot be removed is emptied instead, as before, by the open below.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
      std::filesystem::remove(path, ignored);
    }
  }
  errno = 0;
  FileHandle file(std::fopen(path.c_str(), mode_text));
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
