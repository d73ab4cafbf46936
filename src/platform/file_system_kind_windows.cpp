// On Windows a folder is on a disk of this machine or on a network share (a mapped drive or a
// UNC path); the share's own locking is not known from here.
#include <windows.h>

#include "platform/file_system_kind.h"

namespace obscut {

FileSystemFacts FileSystemOf(const std::string& path) {
  FileSystemFacts facts;
  facts.checkedFolder = NearestExistingFolder(path);
  char volume[MAX_PATH + 1] = {};
  if (!GetVolumePathNameA(facts.checkedFolder.c_str(), volume, sizeof(volume))) {
    return facts;
  }
  char name[MAX_PATH + 1] = {};
  GetVolumeInformationA(volume, nullptr, 0, nullptr, nullptr, nullptr, name, sizeof(name));
  facts.name = name[0] != '\0' ? name : "unknown";
  facts.kind =
      GetDriveTypeA(volume) == DRIVE_REMOTE ? FileSystemKind::kOther : FileSystemKind::kLocal;
  return facts;
}

}  // namespace obscut
