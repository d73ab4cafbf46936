/*
 * Gives each caller a fresh ShotTable. It is read from the path itself, or, when the path exists
 * but is neither a regular file nor a directory, from bytes read whole at the first Open and kept.
 */
#include "shots/shot_table_source.h"

#include <filesystem>

#include "platform/text_line_reader.h"

namespace obscut {

Result<ShotTable> ShotTableSource::Open() {
  if (!bytes_) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path_, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status) ||
        std::filesystem::is_directory(status)) {
      return ShotTable::OpenShotTable(path_);  // which names what keeps it from opening
    }
    Result<std::string> read = TextLineReader::ReadAllBytes(path_);
    if (!read.ok()) {
      return read.status();
    }
    // Shared, so every later Open reads these bytes and skips the read.
    bytes_ = std::make_shared<const std::string>(std::move(read).value());
  }
  return ShotTable::FromReader(
      TextLineReader::FromBytes(path_, bytes_, ShotTable::kLineBufferSize));
}

}  // namespace obscut
