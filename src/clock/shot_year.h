// The year of a shot. The shot table gives a day of the year but no year, and the recorder's
// start time a two-digit year, so the clock correction, which works in calendar time, takes
// the year by this rule:
//
//   - the year is the first recorder file's, its two digits 70-99 read as 1970-1999 and
//     00-69 as 2000-2069;
//   - a shot whose day of the year is more than half a year (183 days) before that file's
//     start day falls in the next year: a survey that runs over New Year.
//
// The recorder's own day-of-year count (start_time.h) agrees with the Gregorian calendar for
// every year from 1970 to 2069.
#pragma once

#include <optional>

#include "recorder/shot_table.h"
#include "recorder/start_time.h"  // FullYear and ShotYear: the rule above

namespace obscut {

// The shot's time in UTC seconds since 1970 in `year`: its day of the year (1 January = 1),
// hour, minute and second as the table holds them, whatever their range.
double ShotUtcSeconds(const ShotRecord& shot, int year);

}  // namespace obscut
