/*
 * Starts the text viewer on the log and turns a failed start into the user's message.
 */
#include "run/log_viewer.h"

#include "platform/system.h"
#include "run/run_messages.h"

namespace obscut {

Status ShowLogInNotepad(const std::string& logPath) {
  if (!StartTextViewer(logPath)) {
    return Status::Failed(run_message::kViewerNotStarted);
  }
  return Status::Ok();
}

}  // namespace obscut
