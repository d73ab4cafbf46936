// Mapping files on POSIX systems; mapped_file_windows.cpp maps them on Windows.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/file_error.h"
#include "platform/mapped_file.h"

namespace obscut {
namespace {

// Closes the descriptor on every path out of Open; the mapping outlives it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr std::size_t kMappedTogetherBytes = 2 * 1024 * 1024;

std::size_t PageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

MappedFile MappedFile::Open(std::string path) {
  // Not waiting for a writer, should the path be a FIFO: it is refused below.
  const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    throw FileError::FromErrno(std::move(path), errno);
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    throw FileError::FromErrno(std::move(path), errno);
  }
  if (S_ISDIR(info.st_mode)) {
    throw FileError::FromErrno(std::move(path), EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    throw FileError(std::move(path), FileError::Cause::kOther, "not a regular file");
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size == 0) {
    return MappedFile(std::move(path), nullptr, 0);
  }
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) {
    throw FileError::FromErrno(std::move(path), errno);
  }
  return MappedFile(std::move(path), static_cast<const std::uint8_t*>(data), size);
}

void MappedFile::Unmap() {
  if (data_ != nullptr) {
    munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
  }
}

void MappedFile::ReleaseWithin(std::size_t offset, std::size_t length) const {
  // A fault on one page maps its neighbours too when they are in the system's cache: those
  // of the cache's large block the page lies in, and Linux's fault-around. Both stay within
  // an aligned block of 2 MB of addresses, so the whole blocks go. A page let go is read
  // again from the file when touched, so nothing changes for bytes outside the range that
  // share its blocks.
  const std::uintptr_t block = std::max<std::size_t>(PageSize(), kMappedTogetherBytes);
  const auto start = reinterpret_cast<std::uintptr_t>(data_);
  const std::uintptr_t from = std::max(start, (start + offset) / block * block);
  const std::uintptr_t to =
      std::min(start + size_, (start + offset + length + block - 1) / block * block);
  // Only a hint; its failure changes nothing.
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace obscut
