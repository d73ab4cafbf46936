#pragma once

#include <string>
#include <vector>

#include "recording/raw/recorder_file.h"
#include "recording/recording.h"
#include "run/processing_log.h"

namespace obscut {

// Writes the file's dump block into the log: the dump line naming the file, directly followed
// by the 320 bytes of its text header exactly as they stand, NUL and control bytes included.
void DumpAsciiHeader(const RecorderFile& file, ProcessingLog& log);

// The miniSEED counterpart: what the recording holds (its description), then every file read
// and every warning, one line each.
void DumpMiniseedFiles(const Recording& recording, const std::vector<std::string>& files,
                       const std::vector<std::string>& notes, ProcessingLog& log);

}  // namespace obscut
