// Mapping files on Windows; mapped_file_posix.cpp maps them on POSIX systems.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/file_error.h"
#include "platform/mapped_file.h"
#include "platform/windows_error.h"

namespace obscut {
namespace {

// Closes a handle on every path out of Open; the view outlives both the file's and the
// mapping's handle.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

[[noreturn]] void ThrowLastError(std::string path) {
  throw FileError::FromErrno(std::move(path), ErrnoFromWindowsError(GetLastError()));
}

}  // namespace

MappedFile MappedFile::Open(std::string path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw FileError::FromErrno(std::move(path), EISDIR);
  }
  // Others may go on reading, writing or renaming the file, as they may on POSIX systems.
  const OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    ThrowLastError(std::move(path));
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    throw FileError(std::move(path), FileError::Cause::kOther, "not a regular file");
  }
  LARGE_INTEGER length{};
  if (GetFileSizeEx(file.get(), &length) == 0) {
    ThrowLastError(std::move(path));
  }
  const auto size = static_cast<std::size_t>(length.QuadPart);
  if (size == 0) {
    return MappedFile(std::move(path), nullptr, 0);  // Windows maps no empty file
  }
  const OwnedHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (mapping.get() == nullptr) {
    ThrowLastError(std::move(path));
  }
  const void* data = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
  if (data == nullptr) {
    ThrowLastError(std::move(path));
  }
  return MappedFile(std::move(path), static_cast<const std::uint8_t*>(data), size);
}

void MappedFile::Unmap() {
  if (data_ != nullptr) {
    UnmapViewOfFile(data_);
    data_ = nullptr;
    size_ = 0;
  }
}

void MappedFile::ReleaseWithin(std::size_t offset, std::size_t length) const {
  // Unlocking pages that were never locked takes them out of the process's working set; the
  // system's cache keeps them. Only a hint; its failure (it reports one for exactly this
  // case) changes nothing.
  VirtualUnlock(const_cast<std::uint8_t*>(data_) + offset, length);
}

}  // namespace obscut
