/*
 * Splits picks-file lines into fields and parses whole fields with std::from_chars, which ignores
 * the locale. It also holds the range rule that the CSV and tx.in readers share.
 */
#include "picks/pick_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace obscut {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  // Runs of spaces and tabs never produce empty fields, so a blank line gives no fields at all.
  if (separator == ' ') {
    std::size_t at = 0;
    while (at < line.size()) {
      const auto start = line.find_first_not_of(" \t", at);
      if (start == std::string_view::npos) {
        break;
      }
      const auto end = std::min(line.find_first_of(" \t", start), line.size());
      fields.emplace_back(line.substr(start, end - start));
      at = end;
    }
    return fields;
  }
  // Any other separator keeps empty fields: "a,,b" gives three fields, and an empty line gives one
  // empty field.
  std::size_t start = 0;
  while (true) {
    const auto end = line.find(separator, start);
    fields.emplace_back(Trim(line.substr(start, end - start)));
    if (end == std::string_view::npos) {
      return fields;
    }
    start = end + 1;
  }
}

std::optional<double> ParseDecimal(std::string_view field) {
  // from_chars accepts no leading '+', so it is dropped first.
  if (!field.empty() && field.front() == '+') {
    field.remove_prefix(1);
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be consumed, so "1.5x" fails; from_chars does read "inf" and "nan", and
  // the finiteness test refuses them.
  if (field.empty() || error != std::errc() || end != field.data() + field.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<long long> ParseInteger(std::string_view field) {
  if (!field.empty() && field.front() == '+') {
    field.remove_prefix(1);
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // A value beyond the range of long long sets an error and is refused.
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
    return std::nullopt;
  }
  return value;
}

bool PickValuesFit(double uncertainty, long long phase) {
  // A NaN uncertainty fails the comparison, so it does not fit.
  return uncertainty >= 0.0 && phase >= 1 && phase <= std::numeric_limits<int>::max();
}

}  // namespace obscut
