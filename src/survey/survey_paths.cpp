/*
 * Checks names that will become folder names, resolves and joins paths, and tells whether one path
 * lies inside another by comparing them part by part.
 */
#include "survey/survey_paths.h"

#include <filesystem>

#include "platform/system.h"

namespace obscut {

std::string PlainNameProblem(std::string_view name) {
  if (name.empty()) {
    return "is empty";
  }
  if (name == "." || name == "..") {
    return "is not a folder name of its own";
  }
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      return "holds a folder separator";
    }
    // Bytes below 0x20 and DEL count as control characters; bytes of 0x80 and up, as in UTF-8
    // names, pass.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return "holds a control character";
    }
  }
  return {};
}

std::vector<std::string> GlobFiles(const std::string& pattern) {
  return MatchFiles(pattern);
}

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) {
    // When resolving fails, the path is only normalised lexically, so links are not followed.
    return std::filesystem::path(path).lexically_normal().string();
  }
  return resolved.string();
}

bool PathIsWithin(const std::string& inner, const std::string& outer) {
  const std::filesystem::path innerPath(inner);
  const std::filesystem::path outerPath(outer);
  auto innerPart = innerPath.begin();
  // Parts must match whole: "/data/run" lies within "/data" and "/data/", but "/data2" does not.
  for (auto outerPart = outerPath.begin(); outerPart != outerPath.end(); ++outerPart) {
    if (outerPart->empty()) {
      continue;  // a trailing separator
    }
    if (innerPart == innerPath.end() || *innerPart != *outerPart) {
      return false;
    }
    ++innerPart;
  }
  return true;
}

std::string PathFrom(const std::string& folder, const std::string& path) {
  const std::filesystem::path given(path);
  const std::filesystem::path full =
      given.is_absolute() ? given : std::filesystem::path(folder) / given;
  return full.lexically_normal().string();
}

}  // namespace obscut
