#include "run/dump_pass.h"

namespace obscut {

void DumpAsciiHeader(const RecorderFile& file, ProcessingLog& log) {
  log.Append(log_format::kDumpHeader, file.path().c_str());
  log.AppendBytes(file.header().asciiHeader());
}

void DumpMiniseedFiles(const Recording& recording, const std::vector<std::string>& files,
                       const std::vector<std::string>& notes, ProcessingLog& log) {
  log.Append("\n\nminiSEED recording of %zu files:\n", files.size());
  log.AppendBytes(recording.Description(0));
  for (const std::string& file : files) {
    log.Append("\nminiSEED file %s", file.c_str());
  }
  for (const std::string& note : notes) {
    log.Append("\nNote: %s", note.c_str());
  }
}

}  // namespace obscut
