// The system calls under ReplacingFile, on a descriptor of the C runtime:
// replacing_file_posix.cpp and replacing_file_windows.cpp hold them. Failures leave errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace obscut::replacing_calls {

// A new file at `path` for writing, never an existing one (EEXIST): its descriptor, or -1.
int CreateExclusive(const std::string& path);
// An existing file opened so that SyncAndClose can bring it to the disk, or -1.
int OpenToSync(const std::string& path);
int ProcessId();
// Bytes written (fewer than `size` is no error), or -1.
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size);
// Brings the file to the disk and closes it; false with errno of the first failure.
bool SyncAndClose(int fd);
void CloseQuietly(int fd);

}  // namespace obscut::replacing_calls
