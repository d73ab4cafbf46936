// A look at a survey file's bytes before the TOML parser sees them, so that no file can crash
// or mislead it: the size is bounded, a NUL byte is refused, and no value is nested deeper
// than a survey ever needs (dotted keys, tables in tables, arrays in arrays), which the
// parser would otherwise follow to the end of its stack.
#pragma once

#include <string>

#include "base/result.h"

namespace obscut {

inline constexpr std::size_t kLargestSurveyFile = 4 << 20;  // bytes
inline constexpr int kDeepestSurveyNesting = 32;            // levels of keys and brackets

// "<path>:<line>:<column>: <what is wrong>" for the first fault of `text`, read from `path`.
Status ScanSurveyText(const std::string& path, const std::string& text);

}  // namespace obscut
