// Small text files of the viewer (picks, tx.in): read whole, and written so that the file
// under its final name is always complete (written beside it, then renamed over it).
// Both raise FileError, naming the file, when the system refuses.
#pragma once

#include <string>

namespace obscut {

std::string ReadTextFile(const std::string& path);
void WriteTextFileWhole(const std::string& path, const std::string& text);

}  // namespace obscut
