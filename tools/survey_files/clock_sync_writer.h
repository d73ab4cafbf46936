// Writes clock synchronisation files, as obscut-batch --clock-syncs reads them: a comment, the
// column line "reference instrument", then one synchronisation per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clock/clock_syncs.h"

namespace obscut {

// A time on a survey's clock scale (seconds since the start of day 0 of `twoDigitYear`, as
// survey_calendar.h counts them) in UTC microseconds since 1970, the year read as the
// converter reads it (clock/shot_year.h).
std::int64_t ScaleSecondsToUtcMicros(int twoDigitYear, double scaleSeconds);

// The file's text: `comment` as a "#" line (left out when empty), the column line and each
// synchronisation's times with six fraction digits.
std::string FormatClockSyncFile(const std::string& comment, const std::vector<ClockSync>& syncs);

}  // namespace obscut
