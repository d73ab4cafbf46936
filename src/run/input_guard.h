// Files a run creates must never take the place of the files it reads.
#pragma once

#include <string>
#include <vector>

#include "platform/system.h"
#include "recording/raw/file_order.h"

namespace obscut {

// The run's inputs, the recorder files, the shot table and the clock synchronisation file
// (when there is one), as a later write must not reach them: by absolute, lexically normal
// path, and, for those that exist, by the file the path leads to, so that a symbolic link, a
// hard link or another spelling of a folder is caught.
class InputGuard {
 public:
  InputGuard(const std::vector<RecorderEntry>& recorderFiles, const std::string& shotTablePath,
             const std::string& clockSyncsPath = {});

  // Whether writing `path` (created, emptied or replaced) would reach one of the inputs.
  bool WouldReplaceAnInput(const std::string& path) const;

 private:
  std::vector<std::string> normalPaths_;
  std::vector<FileIdentity> identities_;
};

}  // namespace obscut
