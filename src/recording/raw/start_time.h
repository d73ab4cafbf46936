// The recorder's start time and the calendar arithmetic that puts it on the shot table's
// time scale (day of the year, hour, minute, second).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "recording/raw/recorder_header.h"
#include "time/shot_year.h"

namespace obscut {

struct RecorderStartTime {
  std::int32_t fileDay = 0;  // day of the year, 1 January = 1; negative: date not recognised
  std::int32_t fileHour = 0;
  std::int32_t fileMinute = 0;
  std::int32_t fileSecond = 0;
  std::int32_t fileYear = 0;  // the two-digit year as the header writes it
};

// Reads "DD Mon YY HH:MM:SS" at header bytes 192-209. Each number is read by atoi's rules
// from at most two characters at its fixed place, so a shorter text moves fields out of
// place rather than being refused; a field without digits gives 0. Never fails: a month
// that is not recognised gives a negative fileDay.
RecorderStartTime ParseStartTime(const RecorderHeader& header);

// The start time text "DD Mon YY HH:MM:SS" as the header holds it, with bytes that would
// upset a terminal shown as '?'.
std::string StartTimeTextShown(const RecorderHeader& header);

// The same from the header's text alone (its bytes from 192 on, as logs and SEG-Y text
// headers copy it); a shorter text counts as ending in NUL bytes.
RecorderStartTime ParseStartTimeText(std::span<const std::uint8_t> text);

// Day of the year of `dayOfMonth` in `monthText` ("Jan" to "Dec", case-sensitive); -1 for any
// other month text. February has 29 days when (year - 92) is divisible by 4, which makes the
// two-digit years 92, 96, 00 and 04 leap years. The day of the month is not range-checked.
std::int32_t DayOfYear(std::int32_t year, std::int32_t dayOfMonth, std::string_view monthText);

// The calendar year of the start time's two-digit year "YY" by the shots' year rule
// (time/shot_year.h; a year without digits gives 2000).
std::int32_t StartYear(const RecorderHeader& header);

// Where the shots' years are counted from when this is the run's first file with a recognised
// date; nothing when its date is not recognised.
std::optional<ShotYearOrigin> ShotYearOriginOf(const RecorderStartTime& start);

// The start as an absolute UTC instant, in microseconds since 1970; nothing when its date is
// not recognised or its year is unknown. The recorder counts days of the year as the
// Gregorian calendar does from 1970 to 2069, the years its two digits stand for.
std::optional<std::int64_t> StartUtcMicros(const RecorderStartTime& start);

}  // namespace obscut
