// The messages with which the clock synchronisations stop a run. Each names the file, and the
// line where one line is at fault, so the user can go straight to it.
#pragma once

#include <string>
#include <string_view>

#include "base/string_printf.h"

namespace obscut::clock_message {

inline std::string InFile(const std::string& path, const std::string& problem) {
  return "Clock synchronisation file " + path + " " + problem;
}

inline std::string AtLine(const std::string& path, int line, const std::string& problem) {
  return StringPrintf("Clock synchronisation file %s, line %d: ", path.c_str(), line) + problem;
}

// Up to 40 characters of `text` as the file holds them, anything unprintable shown as '?'.
inline std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const char c = text[i];
    shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return shown + (text.size() > kShown ? "...\"" : "\"");
}

}  // namespace obscut::clock_message
