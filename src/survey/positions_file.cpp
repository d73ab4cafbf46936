/*
 * Reads, writes and merges the table of relocated station positions. ReadPositionsFile parses each
 * row and checks its y, x and depth against what a station can hold. It keeps both the row's text
 * and its parsed position, keyed by station. UpdatePositionsFile rereads the file under a lock
 * file, lays the new rows over it and writes the whole text back, so rows of stations it was not
 * given stay as they were read.
 */
#include "survey/positions_file.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "base/string_printf.h"
#include "picks/pick_text.h"
#include "platform/bounded_text.h"
#include "survey/whole_file.h"

namespace obscut {
namespace {

constexpr char kHeader[] =
    "station,y_km,x_km,depth_m,water_velocity_km_s,time_term_s,y_2sigma_m,x_2sigma_m,"
    "depth_2sigma_m,rms_ms,picks_used,picks_rejected,drift_m,drift_azimuth_deg";
// This is the number of fields in kHeader; a row with any other count is rejected before its
// numbers are parsed.
constexpr std::size_t kColumns = 14;

// The largest coordinate a standard file's header holds: decimetres in 32 bits.
constexpr double kLargestCoordinateKm = 214748.3647;
// This is the deepest depth_m accepted; a depth of exactly 11000 m still passes.
constexpr double kDeepestSeaM = 11000.0;

// Why a row's position cannot be a station's, naming the column and its text, or nothing: a
// coordinate the receiver's header fields cannot hold (never held at their ends), a depth above
// the sea surface or below the deepest sea.
std::optional<std::string> PositionOutOfRange(const std::vector<std::string>& fields,
                                              const StationPosition& position) {
  for (const auto& [column, value] :
       {std::pair{1, position.place.yKm}, std::pair{2, position.place.xKm}}) {
    // The test is a negated <=, so a NaN coordinate, which compares false, is also reported as out
    // of range; 214748.3647 itself passes.
    if (!(std::fabs(value) <= kLargestCoordinateKm)) {
      return StringPrintf(
          "%s %s is out of range: a coordinate is at most %.4f km either side of 0 (what the "
          "SEG-Y headers hold to the decimetre).",
          column == 1 ? "y_km" : "x_km", fields[column].c_str(), kLargestCoordinateKm);
    }
  }
  // This uses the same NaN-rejecting form: 0 m and 11000 m are accepted, but -0.1 m or NaN are
  // not.
  if (!(position.depthM >= 0.0 && position.depthM <= kDeepestSeaM)) {
    return StringPrintf(
        "depth_m %s is out of range: a station lies from 0 to %.0f m below the sea surface.",
        fields[3].c_str(), kDeepestSeaM);
  }
  return std::nullopt;
}

}  // namespace

std::string PositionsFilePath(const Survey& survey) {
  return (std::filesystem::path(survey.outputFolder) / "positions.csv").string();
}

std::string PositionsHeader() {
  return kHeader;
}

std::string PositionsRow(const std::string& station, const Relocation& r) {
  // A metre's thousandth in km keeps the table's resolution; 2-sigma values to the decimetre.
  return StringPrintf("%s,%.4f,%.4f,%.1f,%.4f,%.4f,%.1f,%.1f,%.1f,%.2f,%d,%d,%.1f,%.1f",
                      station.c_str(), r.place.yKm, r.place.xKm, r.depthM, r.waterVelocityKmS,
                      r.timeTermS, r.y2SigmaM, r.x2SigmaM, r.depth2SigmaM, r.rmsMs, r.picksUsed,
                      r.picksRejected, r.driftM, r.driftAzimuthDeg);
}

Result<PositionsFile> ReadPositionsFile(const std::string& path) {
  PositionsFile file;
  // A missing file, or one whose existence cannot be checked, reads as an empty table, so the
  // first relocation starts from no rows.
  if (std::error_code error; !std::filesystem::exists(path, error)) {
    return file;
  }
  const Result<std::string> text = ReadBoundedText(path);
  if (!text.ok()) {
    return text.status();
  }
  int number = 0;
  for (const std::string_view line : TextLines(WithoutByteOrderMark(text.value()))) {
    ++number;
    std::string_view trimmed = line;
    // Carriage returns are stripped so that a file saved with CRLF line ends still matches kHeader
    // and splits into clean fields.
    while (trimmed.ends_with('\r')) {
      trimmed.remove_suffix(1);
    }
    // The header is skipped wherever it appears, not only on the first line.
    if (trimmed.empty() || trimmed == kHeader) {
      continue;
    }
    const std::vector<std::string> fields = SplitFields(trimmed, ',');
    // Only y, x and depth are parsed; the other columns are kept unchecked, as text inside the
    // row.
    const auto y = fields.size() == kColumns ? ParseDecimal(fields[1]) : std::nullopt;
    const auto x = fields.size() == kColumns ? ParseDecimal(fields[2]) : std::nullopt;
    const auto depth = fields.size() == kColumns ? ParseDecimal(fields[3]) : std::nullopt;
    if (!y || !x || !depth || fields[0].empty()) {
      // The quoted row is cut to 200 characters, so a long unreadable line does not flood the
      // message.
      return Status::Failed(StringPrintf(
          "%s, line %d: \"%.*s\" is not a row of %s.", path.c_str(), number,
          static_cast<int>(std::min<std::size_t>(trimmed.size(), 200)), trimmed.data(), kHeader));
    }
    const StationPosition position{{*y, *x}, *depth, PositionSource::kRelocated};
    if (const std::optional<std::string> wrong = PositionOutOfRange(fields, position)) {
      return Status::Failed(StringPrintf("%s, line %d: %s", path.c_str(), number, wrong->c_str()));
    }
    // If a station appears more than once, it keeps its last row and position.
    file.rows[fields[0]] = std::string(trimmed);
    file.positions[fields[0]] = position;
  }
  return file;
}

std::string PositionsText(const PositionsFile& file) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [station, row] : file.rows) {
    text += row + "\n";
  }
  return text;
}

Status UpdatePositionsFile(const Survey& survey, const std::map<std::string, std::string>& rows,
                           const LockWaiting* waiting) {
  const std::string path = PositionsFilePath(survey);
  std::error_code error;
  // The error code is dropped, so a folder that cannot be made does not stop anything at this
  // step.
  std::filesystem::create_directories(survey.outputFolder, error);
  // Read, changed and written under the lock: the read-modify-write of another relocate waits.
  const Result<FileLock> lock =
      FileLock::Wait((std::filesystem::path(survey.outputFolder) / ".positions.csv.lock").string(),
                     "obscut-survey relocate", waiting);
  if (!lock.ok()) {
    return lock.status();
  }
  Result<PositionsFile> positions = ReadPositionsFile(path);
  if (!positions.ok()) {
    return positions.status();
  }
  // Only the rows are replaced; the merged file's positions map is not updated, because only the
  // rows' text is written.
  for (const auto& [station, row] : rows) {
    positions.value().rows[station] = row;
  }
  return WriteWholeFile(path, PositionsText(positions.value()));
}

std::optional<StationPosition> RelocatedPosition(const PositionsFile& file,
                                                 const std::string& station) {
  const auto found = file.positions.find(station);
  if (found == file.positions.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace obscut
