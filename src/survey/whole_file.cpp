/*
 * Turns a FileError from ReplaceFileWhole into a failed Status carrying its message; other
 * exceptions pass through.
 */
#include "survey/whole_file.h"

#include "platform/file_error.h"
#include "platform/replacing_file.h"

namespace obscut {

Status WriteWholeFile(const std::string& path, const std::string& text) {
  try {
    ReplaceFileWhole(path, text);
  } catch (const FileError& error) {
    return Status::Failed(error.what());
  }
  return Status::Ok();
}

}  // namespace obscut
