/*
 * Writes picks in the text formats of three modelling programs. Each writer first calls Select,
 * which checks every number for finiteness and column width and drops picks of unchosen phases.
 * Select also adds each station's static shift, maps phase codes, drops stations left without
 * picks and orders stations and picks by model x. Each writer then only formats that result.
 * Failures name the station or pick at fault, and the first failure ends the export.
 */
#include "geometry/model_exports.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "base/fixed_column.h"
#include "base/string_printf.h"

namespace obscut {
namespace {

// A pick as written: the station's shift added and its code mapped.
struct Written {
  double shotXKm;
  double shotAcrossKm;
  // This time already includes the station's static shift.
  double timeS;
  double uncertaintyS;
  // The code mapped by the options when they name the phase, otherwise the pick's own code.
  int code;
  PhaseKind kind;
};

struct WrittenStation {
  // Points into the caller's stations vector, which must outlive the selection.
  const ExportStation* station;
  std::vector<Written> picks;  // by shot x
};

bool Finite(double value) {
  return std::isfinite(value);
}

// Every number the three files write, in tx.in's and FAST's columns of 10 characters with 3
// decimals (TOMO2D's free columns take the same): from -99999.999 to 999999.999.
constexpr int kColumnWidth = 10;
constexpr int kColumnDecimals = 3;

struct ColumnValue {
  const char* what;
  double value;
  const char* unit;
};

// Why one of `values` does not fit a column, or nothing.
std::optional<std::string> WiderThanColumn(const std::string& whose,
                                           std::initializer_list<ColumnValue> values) {
  for (const ColumnValue& v : values) {
    // FitsFixedColumn decides the range; only the first value that fails is reported, in the order
    // listed.
    if (!FitsFixedColumn(v.value, kColumnWidth, kColumnDecimals)) {
      return StringPrintf(
          "%s: its %s of %g %s does not fit a column of the model files (%d characters with %d "
          "decimals: -99999.999 to 999999.999).",
          whose.c_str(), v.what, v.value, v.unit, kColumnWidth, kColumnDecimals);
    }
  }
  return std::nullopt;
}

// The stations in profile order with the picks to write, or why there are none.
Result<std::vector<WrittenStation>> Select(const std::vector<ExportStation>& stations,
                                           const ExportOptions& options) {
  // This is checked before any station, so a bad gun depth fails even when no pick would be
  // written.
  if (!Finite(options.gunDepthKm)) {
    return Result<std::vector<WrittenStation>>::Failed("The shots' depth is not a number.");
  }
  if (auto wide = WiderThanColumn("The shots", {{"depth", options.gunDepthKm, "km"}})) {
    return Result<std::vector<WrittenStation>>::Failed(*wide);
  }
  std::vector<WrittenStation> selected;
  for (const ExportStation& station : stations) {
    if (!Finite(station.modelXKm) || !Finite(station.acrossKm) || !Finite(station.depthKm) ||
        !Finite(station.staticS)) {
      return Result<std::vector<WrittenStation>>::Failed(
          StringPrintf("Station %s has a position, depth or static shift that is not a number.",
                       station.name.c_str()));
    }
    // A depth of exactly 0 is accepted. The message gives the depth in metres, so -0.0025 km
    // prints as -2.5 m.
    if (station.depthKm < 0.0) {
      return Result<std::vector<WrittenStation>>::Failed(StringPrintf(
          "Station %s has a depth of %.1f m, above the sea surface: a station's depth is 0 or "
          "more.",
          station.name.c_str(), station.depthKm * 1000.0));
    }
    if (auto wide = WiderThanColumn("Station " + station.name,
                                    {{"model x", station.modelXKm, "km"},
                                     {"distance off the profile", station.acrossKm, "km"},
                                     {"depth", station.depthKm, "km"}})) {
      return Result<std::vector<WrittenStation>>::Failed(*wide);
    }
    WrittenStation written{&station, {}};
    // The phase filter runs before the finiteness check, so a non-finite pick of an unchosen phase
    // is passed over without failing.
    for (const ExportPick& pick : station.picks) {
      if (!options.phases.empty() && std::find(options.phases.begin(), options.phases.end(),
                                               pick.phase) == options.phases.end()) {
        continue;
      }
      if (!Finite(pick.shotXKm) || !Finite(pick.shotAcrossKm) || !Finite(pick.timeS) ||
          !Finite(pick.uncertaintyS)) {
        return Result<std::vector<WrittenStation>>::Failed(StringPrintf(
            "Station %s has a %s pick whose position, time or uncertainty is not a number.",
            station.name.c_str(), pick.phase.c_str()));
      }
      if (auto wide = WiderThanColumn(
              StringPrintf("Station %s, a %s pick", station.name.c_str(), pick.phase.c_str()),
              {{"shot's model x", pick.shotXKm, "km"},
               {"shot's distance off the profile", pick.shotAcrossKm, "km"},
               {"time (with the station's static shift)", pick.timeS + station.staticS, "s"},
               {"uncertainty", pick.uncertaintyS, "s"}})) {
        return Result<std::vector<WrittenStation>>::Failed(*wide);
      }
      const auto mapped = options.codes.find(pick.phase);
      written.picks.push_back(
          {pick.shotXKm, pick.shotAcrossKm, pick.timeS + station.staticS, pick.uncertaintyS,
           mapped == options.codes.end() ? pick.code : mapped->second, pick.kind});
    }
    // A station whose picks were all filtered out is left out rather than written as an empty
    // block.
    if (written.picks.empty()) {
      continue;
    }
    // The stable sort keeps picks with equal shot x in the order the station gave them.
    std::stable_sort(written.picks.begin(), written.picks.end(),
                     [](const Written& a, const Written& b) { return a.shotXKm < b.shotXKm; });
    selected.push_back(std::move(written));
  }
  if (selected.empty()) {
    return Result<std::vector<WrittenStation>>::Failed(
        options.phases.empty() ? "There are no picks to export."
                               : "There are no picks of the chosen phases to export.");
  }
  // Stations are sorted after filtering, also stably, so two at the same model x keep their input
  // order.
  std::stable_sort(selected.begin(), selected.end(),
                   [](const WrittenStation& a, const WrittenStation& b) {
                     return a.station->modelXKm < b.station->modelXKm;
                   });
  return selected;
}

// Each field is 10 characters wide; values that Select has checked never spill into the next
// column.
std::string TxInLine(double x, double t, double u, int code) {
  return StringPrintf("%10.3f%10.3f%10.3f%10d\n", x, t, u, code);
}

std::string FastLine(double x, double y, double z, double t, double u, int code) {
  return StringPrintf("%10.3f%10.3f%10.3f%10.3f%10.3f%10d\n", x, y, z, t, u, code);
}

}  // namespace

Result<std::string> ExportTxIn(const std::vector<ExportStation>& stations,
                               const ExportOptions& options) {
  auto selected = Select(stations, options);
  if (!selected.ok()) {
    return selected.status();
  }
  std::string text;
  for (const WrittenStation& written : selected.value()) {
    const double stationX = written.station->modelXKm;
    std::vector<Written> left;
    std::vector<Written> right;
    for (const Written& pick : written.picks) {
      // The code is checked after mapping, so a pick coded 0 passes once the options map its phase
      // to 1 or more.
      if (pick.code < 1) {
        return Result<std::string>::Failed(StringPrintf(
            "Station %s has a pick with code %d; tx.in needs codes of 1 or more (0 and -1 "
            "mark its station and closing lines): map the phase to another code.",
            written.station->name.c_str(), pick.code));
      }
      (pick.shotXKm < stationX ? left : right).push_back(pick);
    }
    // Outward from the station on each side: the left picks were sorted by x, so reversed.
    std::reverse(left.begin(), left.end());
    // A shot at exactly the station's x goes right, by the < test above. For a station at 20 with
    // shots at 17.5, 20 and 22, the left side holds 17.5 and the right side holds 20 then 22. Left
    // picks are written first under a -1 line, and a side with no picks gets no header line.
    for (const auto& [side, picks] : {std::pair{-1.0, &left}, std::pair{1.0, &right}}) {
      if (picks->empty()) {
        continue;
      }
      text += TxInLine(stationX, side, 0.0, 0);
      for (const Written& pick : *picks) {
        text += TxInLine(pick.shotXKm, pick.timeS, pick.uncertaintyS, pick.code);
      }
    }
  }
  // Select has already failed when no pick is left, so the closing line always follows at least
  // one header.
  return text + TxInLine(0.0, 0.0, 0.0, -1);
}

Result<std::string> ExportTomo2d(const std::vector<ExportStation>& stations,
                                 const ExportOptions& options) {
  auto selected = Select(stations, options);
  if (!selected.ok()) {
    return selected.status();
  }
  // TOMO2D divides by the uncertainty; the smallest the file's three decimals hold.
  constexpr double kSmallestUncertaintyS = 0.001;
  // The first line counts stations after Select, so stations without picks are not counted.
  std::string text = StringPrintf("%zu\n", selected.value().size());
  for (const WrittenStation& written : selected.value()) {
    text += StringPrintf("s %.3f %.3f %zu\n", written.station->modelXKm, written.station->depthKm,
                         written.picks.size());
    for (const Written& pick : written.picks) {
      // Every pick is written at the options' gun depth, and the pick codes and their mapping are
      // not used here. Only kReflection writes code 1, while water and refraction both write 0. An
      // uncertainty is raised to 0.001, so 0.0004 s becomes 0.001.
      text += StringPrintf("r %.3f %.3f %d %.3f %.3f\n", pick.shotXKm, options.gunDepthKm,
                           pick.kind == PhaseKind::kReflection ? 1 : 0, pick.timeS,
                           std::max(pick.uncertaintyS, kSmallestUncertaintyS));
    }
  }
  return text;
}

Result<std::string> ExportFast(const std::vector<ExportStation>& stations,
                               const ExportOptions& options) {
  auto selected = Select(stations, options);
  if (!selected.ok()) {
    return selected.status();
  }
  std::string text;
  for (const WrittenStation& written : selected.value()) {
    const ExportStation& station = *written.station;
    // Each station block opens with the station line coded -1, with zero time and uncertainty.
    // Every pick line is coded 1 whatever its phase code, with the shot at the gun depth.
    text += FastLine(station.modelXKm, station.acrossKm, station.depthKm, 0.0, 0.0, -1);
    for (const Written& pick : written.picks) {
      text += FastLine(pick.shotXKm, pick.shotAcrossKm, options.gunDepthKm, pick.timeS,
                       pick.uncertaintyS, 1);
    }
  }
  return text;
}

}  // namespace obscut
