/*
 * TxInText splits each station's picks by offset sign into a left and a right block, each headed
 * by a code-0 line, and ends the text with a code -1 line. ParseTxIn reads the lines in order:
 * each code-0 line starts a station or reuses the previous one, and each later line becomes a pick
 * relative to the latest station, until the closing line.
 */
#include "picks/tx_in.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/string_printf.h"
#include "picks/pick_text.h"
#include "platform/bounded_text.h"

namespace obscut {
namespace {

std::string Line(double x, double t, double u, int code) {
  return StringPrintf("%10.3f%10.3f%10.3f%10d\n", x, t, u, code);
}

// The four columns of a line: fixed 10-character fields when the line is that long (a
// wide number may fill its field to the edge), else fields separated by spaces.
std::vector<std::string> Columns(const std::string& line) {
  // Space-separated fields are tried first; only a line that does not split into four falls back
  // to 10-character slices. A slice holding other than exactly one token becomes an empty field
  // that later fails to parse, and a line of 30 characters or fewer yields fewer than four fields.
  std::vector<std::string> spaced = SplitFields(line, ' ');
  if (spaced.size() == 4) {
    return spaced;
  }
  std::vector<std::string> fixed;
  for (std::size_t at = 0; at < 40 && at < line.size(); at += 10) {
    const auto field = SplitFields(line.substr(at, 10), ' ');
    fixed.push_back(field.size() == 1 ? field.front() : std::string());
  }
  return fixed;
}

}  // namespace

std::string TxInText(const std::vector<StationPicks>& stations) {
  std::string text;
  for (const StationPicks& station : stations) {
    std::vector<Pick> left;
    std::vector<Pick> right;
    // An offset of exactly 0 goes to the right block.
    for (const Pick& pick : station.picks) {
      (pick.offsetKm < 0.0 ? left : right).push_back(pick);
    }
    // Outward from the station on each side, as the modelling programs list them.
    std::sort(left.begin(), left.end(),
              [](const Pick& a, const Pick& b) { return a.offsetKm > b.offsetKm; });
    std::sort(right.begin(), right.end(),
              [](const Pick& a, const Pick& b) { return a.offsetKm < b.offsetKm; });
    for (const auto& [side, picks] : {std::pair{-1.0, &left}, std::pair{1.0, &right}}) {
      if (picks->empty()) {
        continue;
      }
      // The block head holds the station position, -1 or 1 for the side, and code 0; a side
      // without picks gets no head.
      text += Line(station.positionKm, side, 0.0, 0);
      for (const Pick& pick : *picks) {
        text += Line(station.positionKm + pick.offsetKm, pick.timeSeconds, pick.uncertainty,
                     pick.phase);
      }
    }
  }
  // The closing line is written even when no station has picks.
  return text + Line(0.0, 0.0, 0.0, -1);
}

std::string TxInFilePath(const std::string& segyPath) {
  std::filesystem::path path(segyPath);
  std::string stem = path.stem().string();
  // Only a trailing "ch" followed by a digit from 1 to 9 is cut, so "ch10" and "ch0" stay in the
  // stem.
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 2, "ch") == 0 && stem.back() >= '1' &&
      stem.back() <= '9') {
    stem.resize(stem.size() - 3);
  }
  return path.replace_filename(stem + ".tx.in").string();
}

Result<std::vector<StationPicks>> ParseTxIn(const std::string& path, const std::string& text,
                                            std::vector<std::string>* refused) {
  std::vector<StationPicks> stations;
  int number = 0;
  bool inBlock = false;
  for (const std::string_view view : TextLines(WithoutByteOrderMark(text))) {
    ++number;
    if (SplitFields(view, ' ').empty()) {
      continue;
    }
    const std::string line(view.substr(0, 200));
    const auto message = [&](const char* why) {
      return StringPrintf("%s, line %d: \"%s\" %s.", path.c_str(), number, line.c_str(), why);
    };
    const auto bad = [&](const char* why) {
      return Result<std::vector<StationPicks>>::Failed(message(why));
    };
    const std::vector<std::string> columns = Columns(std::string(view));
    const auto x = columns.size() == 4 ? ParseDecimal(columns[0]) : std::nullopt;
    const auto t = columns.size() == 4 ? ParseDecimal(columns[1]) : std::nullopt;
    const auto u = columns.size() == 4 ? ParseDecimal(columns[2]) : std::nullopt;
    const auto code = columns.size() == 4 ? ParseInteger(columns[3]) : std::nullopt;
    if (!x || !t || !u || !code) {
      return bad("is not four numbers X T U CODE");
    }
    // A closing line ends reading at once, even before any station, and lines after it are
    // ignored.
    if (*code == -1) {
      return stations;
    }
    if (*code == 0) {
      if (std::fabs(*t) != 1.0) {
        return bad("heads a block but its second number is not -1 or 1");
      }
      // A code-0 line at the same position as the previous station reuses that station, so its
      // left and right blocks gather into one StationPicks.
      if (stations.empty() || stations.back().positionKm != *x) {
        stations.push_back({*x, {}});
      }
      inBlock = true;
      continue;
    }
    if (!inBlock) {
      return bad("is a pick before the first station line");
    }
    // This rule applies only to pick lines, because codes 0 and -1 were handled above.
    if (!PickValuesFit(*u, *code)) {
      constexpr char kWhy[] =
          "is a pick whose uncertainty is below 0 or whose code is not from 1 to 2147483647";
      if (refused == nullptr) {
        return bad(kWhy);
      }
      refused->push_back(message(kWhy));
      continue;
    }
    Pick pick;
    // Under the station at 80, a line at 67.655 gives an offset of -12.345.
    pick.offsetKm = *x - stations.back().positionKm;
    pick.timeSeconds = *t;
    pick.uncertainty = *u;
    pick.phase = static_cast<int>(*code);
    stations.back().picks.push_back(pick);
  }
  // Text that runs out before a code -1 line is refused whole.
  return Result<std::vector<StationPicks>>::Failed(
      StringPrintf("%s ends without its closing line (code -1).", path.c_str()));
}

}  // namespace obscut
