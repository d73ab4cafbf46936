#include "survey/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <span>

#include "platform/binary_file.h"
#include "platform/file_error.h"

namespace obscut {
namespace {

// A name no other writer of `path` uses at the same time: the process and a count of this
// process's writes.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> count{0};
  return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(count.fetch_add(1));
}

}  // namespace

Status WriteWholeFile(const std::string& path, const std::string& text) {
  const std::string temporary = TemporaryName(path);
  try {
    BinaryFile file = BinaryFile::Create(temporary);
    file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    file.Close();
    const int descriptor = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
      const int error_number = errno;
      if (descriptor >= 0) {
        close(descriptor);
      }
      throw FileError::FromErrno(temporary, error_number);
    }
    close(descriptor);
  } catch (const FileError& error) {
    std::remove(temporary.c_str());
    return Status::Failed(error.what());
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error_number = errno;
    std::remove(temporary.c_str());
    return Status::Failed("Cannot put " + temporary + " in the place of " +
                          PathAndReason(path, error_number));
  }
  return Status::Ok();
}

}  // namespace obscut
