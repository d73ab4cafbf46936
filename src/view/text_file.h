// Small text files of the viewer (picks, tx.in): read within the limits of a text file a user
// brings (platform/bounded_text.h), and written whole (platform/replacing_file.h), so that the
// file under its final name is always complete.
#pragma once

#include <string>

#include "base/result.h"

namespace obscut {

// The text, or why it was not read (naming the file).
Result<std::string> ReadTextFile(const std::string& path);

// Raises FileError, naming the file and the system's cause, when the system refuses; the
// file under its final name is then the one that was there. With `previousPath`, the file
// replaced is kept under that name.
void WriteTextFileWhole(const std::string& path, const std::string& text,
                        const std::string& previousPath = {});

}  // namespace obscut
