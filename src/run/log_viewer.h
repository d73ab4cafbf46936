#pragma once

#include <string>

#include "base/result.h"

namespace obscut {

// Starts the text viewer on the closed log without waiting for it. Fails with the message for
// the user when it cannot be started; nothing else depends on it.
Status ShowLogInNotepad(const std::string& logPath);

}  // namespace obscut
