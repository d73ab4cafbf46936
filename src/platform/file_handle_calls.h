// The open under FileHandle's writing modes, which differs between POSIX systems
// (file_handle_posix.cpp) and Windows (file_handle_windows.cpp).
#pragma once

#include <cstdio>
#include <string>

namespace obscut::file_calls {

// `path` opened for writing as fopen's "wb" opens it (created, or emptied), except that a
// symbolic link there is not followed where the system can refuse it (ELOOP). Null with errno
// set on failure.
std::FILE* CreateForWriting(const std::string& path);

}  // namespace obscut::file_calls
