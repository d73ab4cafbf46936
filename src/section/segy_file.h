// A SEG-Y file opened for looking at: mapped, never read whole, with its traces checked
// (segy/format/segy_traces.h). Pages read while drawing are handed back trace by trace, so the
// memory used stays that of the traces in hand, whatever the file's size.
#pragma once

#include <string>

#include "base/result.h"
#include "platform/mapped_file.h"
#include "segy/format/segy_traces.h"

namespace obscut {

class SegyFile {
 public:
  // The file, or why it is not a SEG-Y file that can be drawn. Raises FileError when the
  // system refuses to open or map it.
  static Result<SegyFile> Open(const std::string& path);

  const std::string& path() const { return file_.path(); }
  const SegyTraces& traces() const { return traces_; }

  // Lets the pages of trace `trace` go once its samples have been used; of `count` traces
  // from `first`, once their headers have been read one after the other.
  void ReleaseTrace(std::size_t trace) const { ReleaseTraces(trace, 1); }
  void ReleaseTraces(std::size_t first, std::size_t count) const;

 private:
  SegyFile(MappedFile file, SegyTraces traces)
      : file_(std::move(file)), traces_(std::move(traces)) {}

  // The mapping does not move when the object does, so traces_ stays valid.
  MappedFile file_;
  SegyTraces traces_;
};

}  // namespace obscut
