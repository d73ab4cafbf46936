// A whole file mapped read-only into memory. The system brings in only the pages that are
// touched, so a viewer can look at a few traces of a file of gigabytes; Release hands back
// pages already read, so a pass over the whole file stays small in memory. Unmapped when it
// goes out of scope. Raises FileError, naming the file, when the system refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace obscut {

class MappedFile {
 public:
  // Maps an existing file. An empty file maps to no bytes.
  static MappedFile Open(std::string path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  const std::string& path() const { return path_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  // Tells the system that the bytes [offset, offset + length) will not be needed soon: the
  // pages they touch leave this process's memory (the system's cache keeps them) and come
  // back when read again. The contents seen through bytes() do not change.
  void Release(std::size_t offset, std::size_t length) const;

 private:
  MappedFile(std::string path, const std::uint8_t* data, std::size_t size);
  void Unmap();
  // What Release does on this system, for a range that lies within the mapping.
  void ReleaseWithin(std::size_t offset, std::size_t length) const;

  std::string path_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace obscut
