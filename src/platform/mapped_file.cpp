/*
 * Holds the parts of MappedFile shared by both systems: construction, moves that empty their
 * source so that only one object ever unmaps, and the clamping of Release ranges before the
 * system-specific ReleaseWithin.
 */
#include "platform/mapped_file.h"

#include <algorithm>
#include <utility>

namespace obscut {

MappedFile::MappedFile(std::string path, const std::uint8_t* data, std::size_t size)
    : path_(std::move(path)), data_(data), size_(size) {}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : path_(std::move(other.path_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // Drops this object's own mapping before taking the other's, which would otherwise leak.
    Unmap();
    path_ = std::move(other.path_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  Unmap();
}

void MappedFile::Release(std::size_t offset, std::size_t length) const {
  if (data_ == nullptr || offset >= size_) {
    return;
  }
  // Clamps the range to the mapping's end: with size 100, Release(90, 50) releases 10 bytes, 90 to
  // 99.
  ReleaseWithin(offset, std::min(length, size_ - offset));
}

}  // namespace obscut
