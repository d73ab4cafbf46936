// `obscut-segy dump`: a SEG-Y file's traces as text, as a user checks a header or compares
// values with another reader: each trace's header fields that are not zero, one per line
// beginning with '#', then one line per sample: its time in seconds after the shot and its
// value.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "base/result.h"

namespace obscut {

struct DumpRequest {
  std::string path;
  // Traces first to last, counted from 1; every trace when not given.
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  bool headersOnly = false;
};

// Writes the dump to `out`. Fails with a message naming the file when the file cannot be read
// as SEG-Y or has no trace of that number; raises FileError when it cannot be read at all.
Status DumpSegyFile(const DumpRequest& request, std::FILE* out);

}  // namespace obscut
