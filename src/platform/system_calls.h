// The system calls under the services of system.h that system.cpp builds for both kinds of
// system: system_posix.cpp and system_windows.cpp hold them.
#pragma once

#include <string>

namespace obscut::system_calls {

// Whether the existing file `path` may be opened for writing: 0, or the errno value the open
// would most likely meet (EACCES).
int ExistingFileWriteProblem(const std::string& path);

// Whether a file may be created in the existing folder `folder`: 0, or the errno value.
int FolderCreationProblem(const std::string& folder);

}  // namespace obscut::system_calls
