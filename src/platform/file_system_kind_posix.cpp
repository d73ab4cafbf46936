// The file system's kind from statfs's magic number; on Linux its mount options from
// /proc/self/mountinfo, the entry of the longest mount point above the folder.
#include <sys/statfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_system_kind.h"

namespace obscut {
namespace {

struct KnownFileSystem {
  std::uint32_t magic;  // f_type, as <linux/magic.h> and the file systems' sources give it
  const char* name;
  FileSystemKind kind;
};

constexpr KnownFileSystem kKnownFileSystems[] = {
    {0xEF53, "ext4", FileSystemKind::kLocal},  // ext2, ext3 and ext4 share it
    {0x58465342, "xfs", FileSystemKind::kLocal},
    {0x9123683E, "btrfs", FileSystemKind::kLocal},
    {0x01021994, "tmpfs", FileSystemKind::kLocal},
    {0x794C7630, "overlayfs", FileSystemKind::kLocal},
    {0x2FC12FC1, "zfs", FileSystemKind::kLocal},
    {0xF2F52010, "f2fs", FileSystemKind::kLocal},
    {0x4D44, "vfat", FileSystemKind::kLocal},
    {0x5346544E, "ntfs", FileSystemKind::kLocal},
    {0x6969, "nfs", FileSystemKind::kNfs},
    {0x0BD00BD0, "lustre", FileSystemKind::kLustre},
    {0x47504653, "gpfs", FileSystemKind::kOther},
    {0x19830326, "beegfs", FileSystemKind::kOther},
    {0x00C36400, "cephfs", FileSystemKind::kOther},
    {0xFF534D42, "cifs", FileSystemKind::kOther},
    {0xFE534D42, "smb2", FileSystemKind::kOther},
    {0x65735546, "fuse", FileSystemKind::kOther},
    {0xAAD7AAEA, "panfs", FileSystemKind::kOther},
};

// Mount points in /proc/self/mountinfo write a space, tab, newline and backslash as \ooo.
std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto octal = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
    if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      plain += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                 (text[i + 3] - '0'));
      i += 3;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

bool IsBelow(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") {
    return true;
  }
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The options of the mount that holds `folder` (its real path): those of the mount point and
// the file system's own (super options), joined; empty where there is no /proc.
std::string MountOptionsOf(const std::string& folder) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  std::string best;
  std::size_t bestLength = 0;
  while (std::getline(table, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, options;
    fields >> id >> parent >> device >> root >> mountPoint >> options;
    mountPoint = Unescaped(mountPoint);
    std::string field;
    while (fields >> field && field != "-") {
    }
    std::string type, source, superOptions;
    fields >> type >> source >> superOptions;
    if (IsBelow(folder, mountPoint) && mountPoint.size() >= bestLength) {
      bestLength = mountPoint.size();
      best = options + (superOptions.empty() ? "" : "," + superOptions);
    }
  }
  return best;
}

}  // namespace

FileSystemFacts FileSystemOf(const std::string& path) {
  FileSystemFacts facts;
  const std::string folder = NearestExistingFolder(path);
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  facts.checkedFolder = error ? folder : real.string();
  struct statfs info {};
  if (statfs(facts.checkedFolder.c_str(), &info) != 0) {
    return facts;
  }
  const auto magic = static_cast<std::uint32_t>(info.f_type);
  facts.kind = FileSystemKind::kOther;
  std::ostringstream hex;
  hex << "0x" << std::hex << magic;
  facts.name = hex.str();
  for (const KnownFileSystem& known : kKnownFileSystems) {
    if (known.magic == magic) {
      facts.kind = known.kind;
      facts.name = known.name;
    }
  }
  facts.mountOptions = MountOptionsOf(facts.checkedFolder);
  return facts;
}

}  // namespace obscut
