// Reading the numbers of one line of a picks file: whole fields only, in the C locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace obscut {

// `line` cut at every `separator`, each field without surrounding spaces; with separator
// ' ', runs of spaces and tabs separate and the line's ends are trimmed.
std::vector<std::string> SplitFields(std::string_view line, char separator);

// The whole field as a finite number, or nothing.
std::optional<double> ParseDecimal(std::string_view field);
std::optional<long long> ParseInteger(std::string_view field);

// Whether a pick's uncertainty and phase code are ones the picks files keep: an uncertainty of
// at least 0 and a phase code from 1 (tx.in takes 0 and -1 for its own lines) to the largest
// int. One rule for loading the CSV and for importing tx.in.
bool PickValuesFit(double uncertainty, long long phase);

}  // namespace obscut
