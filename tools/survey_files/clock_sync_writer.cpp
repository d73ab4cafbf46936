/*
 * Converts times on a survey's clock scale to UTC microseconds and builds the text of clock
 * synchronisation files.
 */
#include "survey_files/clock_sync_writer.h"

#include <cmath>

#include "time/shot_year.h"
#include "time/utc_time.h"

namespace obscut {

std::int64_t ScaleSecondsToUtcMicros(int twoDigitYear, double scaleSeconds) {
  // Day 1 of the scale is 1 January.
  const std::int64_t dayZero = DaysFromCivil(FullYear(twoDigitYear).value_or(1970), 1, 1) - 1;
  // A year that FullYear cannot resolve counts as 1970. Since day 0 is the day before 1 January, a
  // scaleSeconds of 86400 lands on 1 January 00:00.
  return dayZero * kSecondsPerUtcDay * kMicrosPerSecond + std::llround(scaleSeconds * 1e6);
}

std::string FormatClockSyncFile(const std::string& comment, const std::vector<ClockSync>& syncs) {
  std::string text = comment.empty() ? "" : "# " + comment + "\n";
  text += "reference instrument\n";
  for (const ClockSync& sync : syncs) {
    text += FormatUtcMicros(sync.referenceMicros) + "  " + FormatUtcMicros(sync.instrumentMicros) +
            "\n";
  }
  return text;
}

}  // namespace obscut
