// What kind of file system holds a folder: a disk of this machine, NFS, Lustre or another
// shared one, told by the file system's magic number (statfs) and, on Linux, its mount
// options. A survey run on a cluster relies on its per-job lock (an open-file-description
// lock) holding between machines; whether it does depends on these.
#pragma once

#include <string>

namespace obscut {

enum class FileSystemKind {
  kLocal,    // a disk of this machine (ext4, XFS, Btrfs, tmpfs, ...)
  kNfs,      // NFS, any version
  kLustre,   // Lustre
  kOther,    // another file system, shared or not (GPFS, BeeGFS, CephFS, SMB, FUSE, ...)
  kUnknown,  // the folder could not be looked at
};

struct FileSystemFacts {
  FileSystemKind kind = FileSystemKind::kUnknown;
  std::string name;           // "ext4", "nfs", "lustre", "gpfs", or the magic in hex
  std::string mountOptions;   // as the system lists them ("rw,vers=4.2,..."); empty if unknown
  std::string checkedFolder;  // the folder looked at: `path` or the nearest one above it
};

// The file system of `path`, or of the nearest existing folder above it when it is not there
// yet (an output folder a run will make).
FileSystemFacts FileSystemOf(const std::string& path);

// `path` made absolute, or the nearest folder above it that exists when it does not (an
// output folder a run will make).
std::string NearestExistingFolder(const std::string& path);

// Whether the comma-separated `options` hold `option` alone ("flock") or as a key ("local_lock"
// matches "local_lock=all"); the value after '=' is returned, "" for a bare option.
bool HasMountOption(const std::string& options, const std::string& option,
                    std::string* value = nullptr);

}  // namespace obscut
