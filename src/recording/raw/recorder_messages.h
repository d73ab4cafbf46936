// The messages with which reading the recorder files stops a run.
#pragma once

#include <string>

namespace obscut::recorder_message {

inline std::string HeaderReadWrong(const std::string& path) {
  return "File " + path + " header read wrong";
}

}  // namespace obscut::recorder_message
