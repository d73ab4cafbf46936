/*
 * Writes dump blocks into the processing log: either a recorder file's name and raw text header,
 * or a miniSEED recording's description followed by its files and notes.
 */
#include "run/dump_pass.h"

#include <algorithm>

namespace obscut {

void DumpAsciiHeader(const RecorderFile& file, ProcessingLog& log) {
  log.Append(log_format::kDumpHeader, file.path().c_str());
  log.AppendBytes(file.header().asciiHeader());
}

void DumpMiniseedFiles(const Recording& recording, const std::vector<std::string>& files,
                       const std::vector<std::string>& notes, ProcessingLog& log) {
  log.Append("\n\nminiSEED recording of %zu files:", files.size());
  // The description's lines are cards of 76 characters padded with spaces.
  const std::span<const std::uint8_t> text = recording.Description(0);
  constexpr std::size_t kLine = 76;
  // The last card may be shorter than 76 bytes; std::min keeps the end of each slice inside the
  // text.
  for (std::size_t at = 0; at < text.size(); at += kLine) {
    std::string line(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(std::min(at + kLine, text.size())));
    // Drops the trailing padding; an all-space card has no non-space byte, so npos + 1 wraps to 0
    // and the line becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    log.Append("\n%s", line.c_str());
  }
  for (const std::string& file : files) {
    log.Append("\nminiSEED file %s", file.c_str());
  }
  for (const std::string& note : notes) {
    log.Append("\nNote: %s", note.c_str());
  }
}

}  // namespace obscut
