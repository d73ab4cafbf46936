#include "platform/system.h"

#include <filesystem>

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

}  // namespace obscut
