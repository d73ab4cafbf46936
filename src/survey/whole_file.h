// A file of the survey's own (a job record, the summary) written whole, as ReplaceFileWhole
// (platform/replacing_file.h) writes it: into a temporary name of this process and write
// beside it, made durable, then renamed over the old one, so a reader, or another run writing
// the same file at the same time, sees an old file or a new one, never a part.
#pragma once

#include <string>

#include "base/result.h"

namespace obscut {

// The failure names the file and the system's reason ("There is not enough space on the disk
// to write ..."); the temporary is removed then.
Status WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace obscut
