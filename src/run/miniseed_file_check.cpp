// Whether a file is miniSEED, by its first record's fixed header: in every build, so that the
// builds without libmseed can say that a miniSEED file is one rather than call it a bad
// recorder file.
#include <filesystem>
#include <optional>
#include <vector>

#include "mseed/record_header.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "run/miniseed_inputs.h"

namespace obscut {

namespace {

// The first bytes of the regular file at `path`: enough for a record's fixed header, or, when
// the file begins with a noise record, enough to look past the longest one. Nothing for a
// pipe or a device (opening a pipe waits for its writer, and reading it would take bytes from
// the run) or a file that cannot be read, which the run reports in its own place.
std::optional<std::vector<std::uint8_t>> FirstBytes(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  try {
    BinaryFile file = BinaryFile::OpenForReading(path);
    std::vector<std::uint8_t> bytes(mseed::kFixedHeaderLength);
    bytes.resize(file.Read(bytes));
    if (mseed::IsNoiseRecord(bytes)) {
      bytes.resize(static_cast<std::size_t>(mseed::kMaxRecordLength) + mseed::kFixedHeaderLength);
      file.Seek(0);
      bytes.resize(file.Read(bytes));
    }
    return bytes;
  } catch (const FileError&) {
    return std::nullopt;
  }
}

}  // namespace

bool LooksLikeMiniseedFile(const std::string& path) {
  const auto bytes = FirstBytes(path);
  return bytes && mseed::FirstDataRecordOffset(*bytes).has_value();
}

bool LooksLikeSeedVolumeFile(const std::string& path) {
  const auto bytes = FirstBytes(path);
  return bytes && mseed::LooksLikeSeedVolume(*bytes);
}

}  // namespace obscut
