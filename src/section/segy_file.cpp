/*
 * Opens a SEG-Y file by mapping it and checking its traces, and lets the parser release mapped
 * pages. ReleaseTraces turns a run of traces into a byte range of the mapping.
 */
#include "section/segy_file.h"

namespace obscut {

Result<SegyFile> SegyFile::Open(const std::string& path) {
  MappedFile file = MappedFile::Open(path);
  auto traces = SegyTraces::Parse(
      path, file.bytes(),
      [&file](std::size_t offset, std::size_t length) { file.Release(offset, length); });
  if (!traces.ok()) {
    return traces.status();
  }
  return SegyFile(std::move(file), std::move(traces).value());
}

void SegyFile::ReleaseTraces(std::size_t first, std::size_t count) const {
  file_.Release(traces_.TraceOffset(first), count * traces_.TraceBytes());
}

}  // namespace obscut
