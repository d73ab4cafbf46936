// The year of a shot: the one rule, used by the clock correction, the standard SEG-Y year
// field and every later user. The shot table gives a day of the year but no year, and a
// recording's start a two-digit year, so the year is taken this way:
//
//   - the year is that of the start of the run's first recording with a recognised date, its
//     two digits 70-99 read as 1970-1999 and 00-69 as 2000-2069;
//   - a shot whose day of the year is more than half a year (183 days) before that start
//     day falls in the next year: a survey that runs over New Year.
//
// The clock correction refuses a run whose first file has no recognised date or an unknown
// year (ShotYearOrigin::yearKnown), as its offsets would be a year off; the year field of a
// standard file, which has always been written, counts from the first file with a recognised
// date and from 2000 when its year is unknown. Wherever the clock accepts a run, both count
// from the same file and give the same year.
//
// The recorder's own day-of-year count agrees with the Gregorian calendar for every year from
// 1970 to 2069.
#pragma once

#include <cstdint>
#include <optional>

#include "shots/shot_table.h"

namespace obscut {

// The calendar year of a two-digit year: 70 to 99 are 19YY, 00 to 69 20YY; nothing for any
// other number.
std::optional<std::int32_t> FullYear(std::int32_t twoDigitYear);

// The calendar year of a shot on day `shotDay` of the year, for a recording that starts on
// day `startDay` of `startYear`: a shot day more than half a year (183 days or more) before
// the start day is taken to fall in the next year.
std::int32_t ShotYear(std::int32_t shotDay, std::int32_t startYear, std::int32_t startDay);

// Where the shots' years are counted from: a recording's start.
struct ShotYearOrigin {
  std::int32_t year = 0;      // the calendar year; 2000 when the start's year is unknown
  std::int32_t startDay = 0;  // day of the year, 1 January = 1
  // Whether the start's two-digit year was one FullYear reads. A clock correction needs it;
  // the year field of a standard file has always been written with 2000 in its place.
  bool yearKnown = false;

  std::int32_t YearOf(std::int32_t shotDay) const { return ShotYear(shotDay, year, startDay); }
};

// The origin of a start on day `startDay` (1 January = 1) of two-digit year `twoDigitYear`.
ShotYearOrigin ShotYearOriginAt(std::int32_t twoDigitYear, std::int32_t startDay);

// The origin of a recording that starts at `utcMicros` (microseconds since 1970), whose
// calendar year is known.
ShotYearOrigin ShotYearOriginAtUtc(std::int64_t utcMicros);

// The shot's time in UTC microseconds since 1970 in `year`: its day of the year (1 January =
// 1), hour, minute and second as the table holds them, whatever their range. A whole number
// (exact) where the table's second was written to the microsecond or coarser.
double ShotUtcMicros(const ShotRecord& shot, int year);

// The same in seconds.
double ShotUtcSeconds(const ShotRecord& shot, int year);

}  // namespace obscut
