/*
 * Records the run's input paths, both as absolute normal paths and, where the file exists, by file
 * identity, and tells whether a path about to be written would reach one of them.
 */
#include "run/input_guard.h"

#include <algorithm>

namespace obscut {

InputGuard::InputGuard(const std::vector<RecorderEntry>& recorderFiles,
                       const std::string& shotTablePath, const std::string& clockSyncsPath) {
  auto add = [this](const std::string& path) {
    normalPaths_.push_back(AbsoluteNormalPath(path));
    if (const auto identity = IdentifyFile(path)) {
      identities_.push_back(*identity);
    }
  };
  for (const RecorderEntry& entry : recorderFiles) {
    add(entry.path);
  }
  add(shotTablePath);
  // An empty clock-sync path means there is no such file, so nothing is added for it.
  if (!clockSyncsPath.empty()) {
    add(clockSyncsPath);
  }
}

bool InputGuard::WouldReplaceAnInput(const std::string& path) const {
  const std::string normal = AbsoluteNormalPath(path);
  if (std::find(normalPaths_.begin(), normalPaths_.end(), normal) != normalPaths_.end()) {
    return true;
  }
  // A path that does not exist yet has no identity, so only the path comparison can match it.
  const auto identity = IdentifyFile(path);
  return identity &&
         std::find(identities_.begin(), identities_.end(), *identity) != identities_.end();
}

}  // namespace obscut
