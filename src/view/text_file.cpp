/*
 * Thin wrappers that route the viewer's text reads and whole-file writes through the platform's
 * bounded reader and replacing writer.
 */
#include "view/text_file.h"

#include "platform/bounded_text.h"
#include "platform/replacing_file.h"

namespace obscut {

Result<std::string> ReadTextFile(const std::string& path) {
  return ReadBoundedText(path);
}

void WriteTextFileWhole(const std::string& path, const std::string& text,
                        const std::string& previousPath) {
  ReplaceFileWhole(path, text, previousPath);
}

}  // namespace obscut
