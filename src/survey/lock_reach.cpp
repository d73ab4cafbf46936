/*
 * Judges from the file system's kind and mount options whether the job locks keep two machines
 * apart, with a sentence saying why. A local disk counts as holding, and so does NFS, except when
 * it is mounted with nolock or with local_lock set to all or posix. Lustre counts as holding only
 * with flock; every other case, an unknown kind included, counts as not holding.
 */
#include "survey/lock_reach.h"

namespace obscut {

LockReach JudgeLockReach(const FileSystemFacts& facts) {
  std::string value;
  switch (facts.kind) {
    case FileSystemKind::kLocal:
      // Only this machine writes there: its own locks are all there is to hold.
      return {true, "a disk of this machine (" + facts.name +
                        "): the job locks hold here; jobs on other machines do not see this "
                        "folder, so a cluster's nodes must each mount it as a shared one"};
    case FileSystemKind::kNfs:
      // HasMountOption fills "value" when local_lock is given. Its other values, such as flock or
      // none, fall through and count as holding. When both options are given, the message names
      // nolock.
      if (HasMountOption(facts.mountOptions, "nolock") ||
          (HasMountOption(facts.mountOptions, "local_lock", &value) &&
           (value == "all" || value == "posix"))) {
        return {false, "NFS mounted with " +
                           std::string(HasMountOption(facts.mountOptions, "nolock")
                                           ? "nolock"
                                           : "local_lock=" + value) +
                           ": the job locks are kept on each machine alone, so two machines "
                           "could run one job at once; mount without it"};
      }
      return {true,
              "NFS: the job locks are kept by the NFS server (NFSv4 itself, NFSv3 through "
              "its lock manager), so they hold across machines"};
    case FileSystemKind::kLustre:
      // flock is checked first, so a mount listing both flock and localflock counts as holding.
      if (HasMountOption(facts.mountOptions, "flock")) {
        return {true, "Lustre mounted with flock: the job locks hold across machines"};
      }
      return {false, HasMountOption(facts.mountOptions, "localflock")
                         ? "Lustre mounted with localflock: the job locks hold on each machine "
                           "alone, so two machines could run one job at once; mount with flock"
                         : "Lustre without the flock mount option: the job locks are not kept "
                           "across machines (or refused); mount with flock"};
    case FileSystemKind::kOther:
      return {false, facts.name +
                         ": not known whether the job locks hold across machines (some "
                         "shared file systems keep them per machine)"};
    case FileSystemKind::kUnknown:
      break;
  }
  // kUnknown, and any value outside the enum, ends here.
  return {false, "the file system could not be looked at"};
}

// Example: "output folder /data/out: NFS: the job locks are kept by the NFS server ...".
std::string LockReachLine(const FileSystemFacts& facts, const LockReach& reach) {
  return "output folder " + facts.checkedFolder + ": " + reach.description;
}

}  // namespace obscut
