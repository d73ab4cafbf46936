// The recorder's start time and the calendar arithmetic that puts it on the shot table's
// time scale (day of the year, hour, minute, second).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "recorder/recorder_header.h"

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

// Day of the year of `dayOfMonth` in `monthText` ("Jan" to "Dec", case-sensitive); -1 for any
// other month text. February has 29 days when (year - 92) is divisible by 4, which makes the
// two-digit years 92, 96, 00 and 04 leap years. The day of the month is not range-checked.
std::int32_t DayOfYear(std::int32_t year, std::int32_t dayOfMonth, std::string_view monthText);

// The calendar year of a two-digit year: 70 to 99 are 19YY, 00 to 69 20YY; nothing for any
// other number.
std::optional<std::int32_t> FullYear(std::int32_t twoDigitYear);

// The calendar year of the start time's two-digit year "YY" by FullYear (a year without
// digits gives 2000).
std::int32_t StartYear(const RecorderHeader& header);

// The calendar year of a shot on day `shotDay` of the year, for a recording that starts on
// day `startDay` of `startYear`: the shot table gives no year, so a shot day more than half a
// year (183 days or more) before the start day is taken to fall in the next year.
std::int32_t ShotYear(std::int32_t shotDay, std::int32_t startYear, std::int32_t startDay);

// Nearest integer with halves going away from zero: 2.5 -> 3, -2.5 -> -3, 2.4 -> 2.
// Sample indices days into a recording need more than 32 bits, so the result has 64; values
// beyond that range saturate, and NaN gives 0.
std::int64_t RoundHalfAway(double x);

}  // namespace obscut
