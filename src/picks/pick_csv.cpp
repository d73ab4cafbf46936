#include "picks/pick_csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/string_printf.h"
#include "picks/pick_text.h"
#include "platform/bounded_text.h"

namespace obscut {
namespace {

constexpr std::array<const char*, 5> kColumns = {"shot", "offset_km", "time_s", "uncertainty_s",
                                                 "phase"};
constexpr char kHeader[] = "shot,offset_km,time_s,uncertainty_s,phase";
// The columns of automatic picks: written only when a file holds one.
constexpr std::array<const char*, 3> kPickerColumns = {"source", "snr", "correlation"};
constexpr char kPickerHeader[] = ",source,snr,correlation";
constexpr char kHandSource[] = "hand";
constexpr char kAutomaticSource[] = "auto";
// A shot gather's picks: the trace's place in the file, from 1, written last and only when a
// pick has one.
constexpr char kTraceColumn[] = "trace";

// Where each of the five fields stands on a line, and how many fields a line has.
struct ColumnPlaces {
  std::array<std::size_t, 5> at{0, 1, 2, 3, 4};
  std::size_t count = 5;
  // Where source, snr and correlation stand, when the header names them.
  std::array<std::optional<std::size_t>, 3> picker{};
  std::optional<std::size_t> trace;
};

// An empty field reads as 0: a hand pick has no measures.
std::optional<double> ParseMeasure(std::string_view field) {
  return field.empty() ? std::optional<double>(0.0) : ParseDecimal(field);
}

// The source, snr and correlation of a line into `pick`; false when one does not read.
bool ReadPickerFields(const std::vector<std::string>& fields, const ColumnPlaces& places,
                      Pick& pick) {
  if (places.picker[0]) {
    const std::string& source = fields[*places.picker[0]];
    if (source == kAutomaticSource) {
      pick.automatic = true;
    } else if (source != kHandSource && !source.empty()) {
      return false;
    }
  }
  for (std::size_t m = 1; m < places.picker.size(); ++m) {
    if (!places.picker[m]) {
      continue;
    }
    const auto value = ParseMeasure(fields[*places.picker[m]]);
    if (!value) {
      return false;
    }
    (m == 1 ? pick.snr : pick.correlation) = *value;
  }
  // A hand pick with measures is an automatic pick the user accepted: it keeps them.
  return true;
}

// The pick of a line's fields, or nothing when one is not a number of its kind.
std::optional<Pick> ReadPick(const std::vector<std::string>& fields, const ColumnPlaces& places) {
  if (fields.size() != places.count) {
    return std::nullopt;
  }
  const auto shot = ParseInteger(fields[places.at[0]]);
  const auto offset = ParseDecimal(fields[places.at[1]]);
  const auto time = ParseDecimal(fields[places.at[2]]);
  const auto uncertainty = ParseDecimal(fields[places.at[3]]);
  const auto phase = ParseInteger(fields[places.at[4]]);
  if (!shot || !offset || !time || !uncertainty || !phase || *shot < INT32_MIN ||
      *shot > INT32_MAX || !PickValuesFit(*uncertainty, *phase)) {
    return std::nullopt;
  }
  Pick pick{static_cast<std::int32_t>(*shot), *offset, *time, *uncertainty,
            static_cast<int>(*phase)};
  if (!ReadPickerFields(fields, places, pick)) {
    return std::nullopt;
  }
  if (places.trace && !fields[*places.trace].empty()) {
    const auto trace = ParseInteger(fields[*places.trace]);
    if (!trace || *trace < 1 || *trace > INT32_MAX) {
      return std::nullopt;
    }
    pick.trace = static_cast<std::int32_t>(*trace);
  }
  return pick;
}

bool IsComment(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

}  // namespace

std::string PickFilePath(const std::string& segyPath) {
  return std::filesystem::path(segyPath).replace_extension(kPickFileExtension).string();
}

Pick AsPickCsvKeepsIt(Pick pick) {
  // A whole number over a power of ten: the very number the written decimals read back as.
  const auto rounded = [](double value, double scale) { return std::round(value * scale) / scale; };
  pick.offsetKm = rounded(pick.offsetKm, 1000.0);
  pick.timeSeconds = rounded(pick.timeSeconds, 1000.0);
  pick.uncertainty = rounded(pick.uncertainty, 1000.0);
  pick.snr = rounded(pick.snr, 100.0);
  pick.correlation = rounded(pick.correlation, 1000.0);
  return pick;
}

std::string PickCsvText(const std::vector<Pick>& picks, const std::vector<std::string>& comments) {
  std::string text;
  for (const std::string& comment : comments) {
    text += comment + "\n";
  }
  const auto measured = [](const Pick& p) { return p.snr != 0.0 || p.correlation != 0.0; };
  const bool pickerColumns = std::any_of(picks.begin(), picks.end(),
                                         [&](const Pick& p) { return p.automatic || measured(p); });
  const bool traceColumn =
      std::any_of(picks.begin(), picks.end(), [](const Pick& p) { return p.trace != 0; });
  text += std::string(kHeader) + (pickerColumns ? kPickerHeader : "") +
          (traceColumn ? std::string(",") + kTraceColumn : "") + "\n";
  for (const Pick& p : picks) {
    text += StringPrintf("%d,%.3f,%.3f,%.3f,%d", p.shot, p.offsetKm, p.timeSeconds, p.uncertainty,
                         p.phase);
    if (p.automatic || measured(p)) {
      text += StringPrintf(",%s,%.2f,%.3f", p.automatic ? kAutomaticSource : kHandSource, p.snr,
                           p.correlation);
    } else if (pickerColumns) {
      text += StringPrintf(",%s,,", kHandSource);
    }
    if (traceColumn) {
      text += p.trace != 0 ? StringPrintf(",%d", p.trace) : ",";
    }
    text += "\n";
  }
  return text;
}

PickCsvRead ReadPickCsv(const std::string& path, const std::string& text) {
  PickCsvRead read;
  ColumnPlaces places;
  bool beforeFirstPick = true;
  int number = 0;
  for (const std::string_view line : TextLines(WithoutByteOrderMark(text))) {
    ++number;
    if (SplitFields(line, ' ').empty()) {
      continue;
    }
    if (IsComment(line)) {
      // Kept, and written back at the top of the file; without the stray carriage returns
      // at its end, which would read back as a line end.
      std::string_view comment = line;
      while (comment.ends_with('\r')) {
        comment.remove_suffix(1);
      }
      read.comments.emplace_back(comment);
      continue;
    }
    const std::vector<std::string> fields = SplitFields(line, ',');
    // The header: the first line that is neither a comment nor a pick, when it names the
    // columns.
    if (beforeFirstPick && std::find(fields.begin(), fields.end(), "shot") != fields.end()) {
      beforeFirstPick = false;
      ColumnPlaces named;
      named.count = fields.size();
      bool whole = true;
      for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const auto found = std::find(fields.begin(), fields.end(), kColumns[c]);
        whole = whole && found != fields.end();
        named.at[c] = static_cast<std::size_t>(found - fields.begin());
      }
      for (std::size_t c = 0; c < kPickerColumns.size(); ++c) {
        if (const auto found = std::find(fields.begin(), fields.end(), kPickerColumns[c]);
            found != fields.end()) {
          named.picker[c] = static_cast<std::size_t>(found - fields.begin());
        }
      }
      if (const auto found = std::find(fields.begin(), fields.end(), kTraceColumn);
          found != fields.end()) {
        named.trace = static_cast<std::size_t>(found - fields.begin());
      }
      if (whole) {
        places = named;
        for (const std::string& field : fields) {
          if (field != kTraceColumn &&
              std::find(kColumns.begin(), kColumns.end(), field) == kColumns.end() &&
              std::find(kPickerColumns.begin(), kPickerColumns.end(), field) ==
                  kPickerColumns.end()) {
            read.unknownColumns.push_back(field);
          }
        }
        continue;
      }
      read.refused.push_back(
          StringPrintf("%s, line %d: the header \"%.*s\" lacks one of the columns %s.",
                       path.c_str(), number, static_cast<int>(line.size()), line.data(), kHeader));
      continue;
    }
    beforeFirstPick = false;
    if (const auto pick = ReadPick(fields, places)) {
      read.picks.push_back(*pick);
    } else {
      read.refused.push_back(StringPrintf(
          "%s, line %d: \"%.*s\" is not a pick (%s).", path.c_str(), number,
          static_cast<int>(std::min<std::size_t>(line.size(), 200)), line.data(), kHeader));
    }
  }
  return read;
}

Result<std::vector<Pick>> ParsePickCsv(const std::string& path, const std::string& text) {
  PickCsvRead read = ReadPickCsv(path, text);
  if (!read.refused.empty()) {
    return Result<std::vector<Pick>>::Failed(read.refused.front());
  }
  return std::move(read.picks);
}

}  // namespace obscut
