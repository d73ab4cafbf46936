#include "geometry/model_exports.h"

#include <algorithm>
#include <cmath>

#include "base/string_printf.h"

namespace obscut {
namespace {

// A pick as written: the station's shift added and its code mapped.
struct Written {
  double shotXKm;
  double shotAcrossKm;
  double timeS;
  double uncertaintyS;
  int code;
  PhaseKind kind;
};

struct WrittenStation {
  const ExportStation* station;
  std::vector<Written> picks;  // by shot x
};

bool Finite(double value) {
  return std::isfinite(value);
}

// The stations in profile order with the picks to write, or why there are none.
Result<std::vector<WrittenStation>> Select(const std::vector<ExportStation>& stations,
                                           const ExportOptions& options) {
  if (!Finite(options.gunDepthKm)) {
    return Result<std::vector<WrittenStation>>::Failed("The shots' depth is not a number.");
  }
  std::vector<WrittenStation> selected;
  for (const ExportStation& station : stations) {
    if (!Finite(station.modelXKm) || !Finite(station.acrossKm) || !Finite(station.depthKm) ||
        !Finite(station.staticS)) {
      return Result<std::vector<WrittenStation>>::Failed(
          StringPrintf("Station %s has a position, depth or static shift that is not a number.",
                       station.name.c_str()));
    }
    WrittenStation written{&station, {}};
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
      const auto mapped = options.codes.find(pick.phase);
      written.picks.push_back(
          {pick.shotXKm, pick.shotAcrossKm, pick.timeS + station.staticS, pick.uncertaintyS,
           mapped == options.codes.end() ? pick.code : mapped->second, pick.kind});
    }
    if (written.picks.empty()) {
      continue;
    }
    std::stable_sort(written.picks.begin(), written.picks.end(),
                     [](const Written& a, const Written& b) { return a.shotXKm < b.shotXKm; });
    selected.push_back(std::move(written));
  }
  if (selected.empty()) {
    return Result<std::vector<WrittenStation>>::Failed(
        options.phases.empty() ? "There are no picks to export."
                               : "There are no picks of the chosen phases to export.");
  }
  std::stable_sort(selected.begin(), selected.end(),
                   [](const WrittenStation& a, const WrittenStation& b) {
                     return a.station->modelXKm < b.station->modelXKm;
                   });
  return selected;
}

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
  std::string text = StringPrintf("%zu\n", selected.value().size());
  for (const WrittenStation& written : selected.value()) {
    text += StringPrintf("s %.3f %.3f %zu\n", written.station->modelXKm, written.station->depthKm,
                         written.picks.size());
    for (const Written& pick : written.picks) {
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
    text += FastLine(station.modelXKm, station.acrossKm, station.depthKm, 0.0, 0.0, -1);
    for (const Written& pick : written.picks) {
      text += FastLine(pick.shotXKm, pick.shotAcrossKm, options.gunDepthKm, pick.timeS,
                       pick.uncertaintyS, 1);
    }
  }
  return text;
}

}  // namespace obscut
