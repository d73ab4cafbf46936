/*
 * Reads the shot table once from its source, asks the clock correction for each shot's offset, and
 * gathers the first and last offsets, their range and the uncovered shots.
 */
#include "run/shot_clock_scan.h"

#include <algorithm>
#include <cmath>

namespace obscut {

ShotClockScan ScanShotClock(const ShotClock& clock, ShotTableSource& shotTable) {
  ShotClockScan scan;
  Result<ShotTable> opened = shotTable.Open();
  if (!opened.ok()) {
    return scan;
  }
  ShotTable& table = opened.value();
  if (table.ReadShotTableHeader() != ShotTable::HeaderResult::kRead) {
    return scan;
  }
  // Any result other than a shot, the table's end or a bad line, ends the count.
  while (table.ReadShotRecord() == ShotTable::ReadResult::kShot) {
    ++scan.shotLines;
    const ShotRecord& shot = table.shot();
    const Result<double> offset = clock.OffsetFor(shot);
    if (!offset.ok()) {
      // Only the first uncovered shot's reason is kept.
      if (scan.uncovered.empty()) {
        scan.firstUncoveredMessage = offset.message();
      }
      scan.uncovered.push_back(shot);
      continue;
    }
    const ShotClockOffset found{shot, offset.value()};
    if (!scan.first) {
      scan.first = found;
    }
    scan.last = found;
    // A non-finite offset still becomes first or last, but stays out of the range.
    if (std::isfinite(found.seconds)) {
      scan.smallest = std::min(scan.smallest.value_or(found.seconds), found.seconds);
      scan.largest = std::max(scan.largest.value_or(found.seconds), found.seconds);
    }
  }
  table.Close();
  return scan;
}

}  // namespace obscut
