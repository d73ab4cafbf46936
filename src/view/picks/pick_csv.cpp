/*
 * Writes picks as CSV text and reads them back. PickCsvText writes an optional stamp line, the
 * header and one line per pick. ParsePickCsv skips notes and the header and turns each other line
 * into a Pick through ReadPick.
 */
#include "view/picks/pick_csv.h"

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "base/string_printf.h"
#include "view/picks/pick_text.h"

namespace obscut {
namespace {

constexpr char kHeader[] = "shot,offset_km,time_s,uncertainty_s,phase";

// The five fields of a pick line into `pick`; false when one is not a number of its kind.
bool ReadPick(const std::vector<std::string>& fields, Pick& pick) {
  if (fields.size() != 5) {
    return false;
  }
  const auto shot = ParseInteger(fields[0]);
  const auto offset = ParseDecimal(fields[1]);
  const auto time = ParseDecimal(fields[2]);
  const auto uncertainty = ParseDecimal(fields[3]);
  const auto phase = ParseInteger(fields[4]);
  if (!shot || !offset || !time || !uncertainty || !phase) {
    return false;
  }
  // Shot and phase are checked against the 32-bit range before narrowing, and a negative
  // uncertainty is refused.
  if (*uncertainty < 0.0 || *shot < INT32_MIN || *shot > INT32_MAX || *phase < INT32_MIN ||
      *phase > INT32_MAX) {
    return false;
  }
  // Members after the fifth take their defaults.
  pick = {static_cast<std::int32_t>(*shot), *offset, *time, *uncertainty, static_cast<int>(*phase)};
  return true;
}

}  // namespace

std::string PickFilePath(const std::string& segyPath) {
  // A path without an extension gets ".picks.csv" appended.
  return std::filesystem::path(segyPath).replace_extension(".picks.csv").string();
}

std::string PickCsvText(const std::vector<Pick>& picks, const std::string& stampLine) {
  std::string text = stampLine.empty() ? std::string() : stampLine + "\n";
  text += std::string(kHeader) + "\n";
  for (const Pick& p : picks) {
    // Offset, time and uncertainty are rounded to three decimals: 4.5674 s is written as 4.567.
    text += StringPrintf("%d,%.3f,%.3f,%.3f,%d\n", p.shot, p.offsetKm, p.timeSeconds, p.uncertainty,
                         p.phase);
  }
  return text;
}

Result<std::vector<Pick>> ParsePickCsv(const std::string& path, const std::string& text) {
  std::vector<Pick> picks;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool headerPlace = true;  // the header stands first, after the '#' lines
  while (std::getline(lines, line)) {
    // Notes and blank lines count too, so messages give the file's own line number.
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // The header is skipped only as the first line that is not a note; anywhere later it fails as
    // a pick.
    const bool header = headerPlace && line == kHeader;
    headerPlace = false;
    if (header) {
      continue;
    }
    const std::vector<std::string> fields = SplitFields(line, ',');
    Pick pick;
    // The first bad line fails the whole file, and no picks are returned.
    if (!ReadPick(fields, pick)) {
      return Result<std::vector<Pick>>::Failed(StringPrintf(
          "%s, line %d: \"%s\" is not a pick (shot,offset_km,time_s,uncertainty_s,phase).",
          path.c_str(), number, line.c_str()));
    }
    picks.push_back(pick);
  }
  return picks;
}

}  // namespace obscut
