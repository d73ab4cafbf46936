#include "platform/system.h"

#include <cerrno>
#include <filesystem>

#include "platform/system_calls.h"

namespace obscut {

std::string AbsoluteNormalPath(const std::string& path) {
  if (path.empty()) {
    return path;  // names no file; std::filesystem::absolute would throw on it
  }
  return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

std::size_t FolderPartEnd(std::string_view path) {
#ifdef _WIN32
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos && path.size() >= 2 && path[1] == ':') {
    return 1;  // "C:name": the current folder of drive C
  }
  return separator;
#else
  return path.rfind('/');
#endif
}

int FileCreationProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  const fs::file_status status = fs::status(file, error);
  // A link is replaced by a new file, whatever it reaches: only the folder matters then.
  const bool link = IsLink(path);
  if (fs::is_directory(status) && !link) {
    return EISDIR;
  }
  if (fs::exists(status) && !link) {
    return system_calls::ExistingFileWriteProblem(path);
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, error)) {
    return fs::exists(folder, error) ? ENOTDIR : ENOENT;
  }
  return system_calls::FolderCreationProblem(folder.string());
}

}  // namespace obscut
