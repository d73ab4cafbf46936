// Option values as the commands check them: numbers in a range, and the two ways our commands
// word a refused value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/option_number.h"

namespace obscut::cli {

// The whole text as a number from `low` to `high`; nothing for other texts, NaN included.
template <typename Number>
std::optional<Number> NumberIn(std::string_view text, Number low, Number high) {
  const std::optional<Number> value = ParseOptionNumber<Number>(text);
  if (!value || !(*value >= low && *value <= high)) {
    return std::nullopt;
  }
  return value;
}

// "--channel: '5' is not one of 1 to 4": the value quoted, then what it should be.
inline std::string IsNot(std::string_view option, std::string_view text, std::string_view what) {
  return std::string(option) + ": '" + std::string(text) + "' is not " + std::string(what);
}

// "--files needs a whole number from 1 to 999": what the option takes.
inline std::string Needs(std::string_view option, std::string_view what) {
  return std::string(option) + " needs " + std::string(what);
}

}  // namespace obscut::cli
