/*
 * Helpers shared by FileSystemOf: NearestExistingFolder climbs from an absolute path to the first
 * ancestor that exists, and HasMountOption finds one option in a comma-separated list.
 */
#include "platform/file_system_kind.h"

#include <filesystem>
#include <sstream>

namespace obscut {

std::string NearestExistingFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(path, error);
  // Stops at the root (its own parent) or on an error, so the returned folder may not exist.
  while (!error && !std::filesystem::exists(folder, error) && folder.has_parent_path() &&
         folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  return folder.string();
}

bool HasMountOption(const std::string& options, const std::string& option, std::string* value) {
  std::istringstream parts(options);
  std::string part;
  while (std::getline(parts, part, ',')) {
    const std::size_t equals = part.find('=');
    // With no '=', substr(0, npos) is the whole part.
    if (part.substr(0, equals) == option) {
      if (value != nullptr) {
        *value = equals == std::string::npos ? std::string() : part.substr(equals + 1);
      }
      return true;
    }
  }
  return false;
}

}  // namespace obscut
