#include "view/text_file.h"

#include <cerrno>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/binary_file.h"
#include "platform/file_error.h"

namespace obscut {

std::string ReadTextFile(const std::string& path) {
  BinaryFile file = BinaryFile::OpenForReading(path);
  std::string text;
  std::vector<std::uint8_t> chunk(1 << 16);
  while (const std::size_t got = file.Read(chunk)) {
    text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
  }
  return text;
}

void WriteTextFileWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  BinaryFile file = BinaryFile::Create(partial);
  file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  file.Close();
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(partial.c_str());
    throw FileError::FromErrno(path, error);
  }
}

}  // namespace obscut
