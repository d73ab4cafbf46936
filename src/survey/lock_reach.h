// Whether a job's lock, an open-file-description lock on <output>/<line>/.<station>.lock,
// keeps two machines from running one job at once on the file system that holds the survey's
// output: said by check and submit, and submit refuses a file system where it is not known
// to hold (unless the user vouches for it).
#pragma once

#include <string>

#include "platform/file_system_kind.h"

namespace obscut {

struct LockReach {
  bool holdsAcrossMachines = false;
  std::string description;  // "NFS: the lock is kept by the server ..."
};

LockReach JudgeLockReach(const FileSystemFacts& facts);

// One line for check and submit: "output folder DIR: <description>".
std::string LockReachLine(const FileSystemFacts& facts, const LockReach& reach);

}  // namespace obscut
