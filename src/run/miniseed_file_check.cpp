// Whether a file is miniSEED, by its first record's fixed header: in every build, so that the
// builds without libmseed can say that a miniSEED file is one rather than call it a bad
// recorder file.
#include <array>
#include <filesystem>

#include "mseed/record_header.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "run/miniseed_inputs.h"

namespace obscut {

bool LooksLikeMiniseedFile(const std::string& path) {
  // A pipe or a device is never opened here: opening a pipe waits for its writer, and reading
  // it would take bytes from the run. Such a file is left to the recorder path's own checks.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return false;
  }
  try {
    BinaryFile file = BinaryFile::OpenForReading(path);
    std::array<std::uint8_t, mseed::kFixedHeaderLength> bytes{};
    if (file.Read(bytes) < bytes.size()) {
      return false;
    }
    return mseed::LooksLikeMiniseed(bytes);
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace obscut
