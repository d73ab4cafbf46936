/*
 * Reads and rewrites the one comment line that records a station's position among a picks file's
 * comments; every other comment passes through unchanged and in order.
 */
#include "picks/station_note.h"

#include <cmath>
#include <string_view>

#include "base/string_printf.h"
#include "picks/pick_text.h"

namespace obscut {
namespace {

constexpr std::string_view kPrefix = "# station at ";
constexpr std::string_view kSuffix = " km along the profile";

// The prefix and suffix must match exactly, and ParseDecimal trims nothing, so an extra space
// around the number means the line is not a note.
std::optional<double> NoteKm(std::string_view line) {
  if (!line.starts_with(kPrefix) || !line.ends_with(kSuffix)) {
    return std::nullopt;
  }
  line.remove_prefix(kPrefix.size());
  line.remove_suffix(kSuffix.size());
  const auto km = ParseDecimal(line);
  return km && std::isfinite(*km) ? km : std::nullopt;
}

}  // namespace

std::optional<double> StationNoteKm(const std::vector<std::string>& comments) {
  std::optional<double> km;
  for (const std::string& line : comments) {
    // Each match overwrites the previous one, so the last note wins.
    if (const auto found = NoteKm(line)) {
      km = found;
    }
  }
  return km;
}

std::vector<std::string> WithStationNote(const std::vector<std::string>& comments,
                                         std::optional<double> km) {
  std::vector<std::string> kept;
  for (const std::string& line : comments) {
    if (!NoteKm(line)) {
      kept.push_back(line);
    }
  }
  // All old notes have already been dropped; a position of 12.3456 is written as "12.346".
  if (km) {
    // To the metre, as tx.in keeps it.
    kept.push_back(std::string(kPrefix) + StringPrintf("%.3f", *km) + std::string(kSuffix));
  }
  return kept;
}

}  // namespace obscut
