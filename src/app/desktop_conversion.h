// One conversion as the desktop user goes through it: the recorder file dialog, the settings
// dialog, the run on a worker thread under the progress window, then its message, the log and
// the end of the main dialog.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/user_prompts.h"
#include "base/result.h"

namespace obscut {

// Offers the closed log to the user; ShowLogInNotepad on the desktop. A failure is shown as
// a message.
using LogViewer = std::function<Status(const std::string& logPath)>;

// Runs the whole flow over `mainDialog`, which stays blocked until it ends. A finished run
// accepts (closes) the main dialog; a cancelled or stopped one leaves it open.
void RunDesktopConversion(QDialog& mainDialog, UserPrompts& prompts, const LogViewer& showLog);

}  // namespace obscut
