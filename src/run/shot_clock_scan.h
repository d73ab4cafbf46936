// The clock correction's look at the whole shot table before the run writes anything: the
// offsets at the first and the last shot, their range, and every shot the synchronisations do
// not cover, so that such a shot stops the run before its log is created rather than halfway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/shot_clock.h"
#include "shots/shot_table.h"
#include "shots/shot_table_source.h"

namespace obscut {

struct ShotClockOffset {
  ShotRecord shot;
  double seconds = 0.0;  // the clock's offset at the shot
};

struct ShotClockScan {
  std::int64_t shotLines = 0;  // read, up to the end of the table or its first bad line
  std::optional<ShotClockOffset> first;
  std::optional<ShotClockOffset> last;
  std::optional<double> smallest;  // over the shots whose time is a finite number
  std::optional<double> largest;
  std::vector<ShotRecord> uncovered;  // in table order
  std::string firstUncoveredMessage;  // why the first of them stops the run
};

// Reads the shot table from `shotTable` and works out every shot's offset. A table that
// cannot be opened or is short of its header lines gives an empty scan: the run's own step
// reports it in its place. Raises FileError when the system reports a read error.
ShotClockScan ScanShotClock(const ShotClock& clock, ShotTableSource& shotTable);

}  // namespace obscut
