// UTC times as the clock synchronisation file writes them, ISO 8601 with an optional fraction
// of up to microseconds and an optional "Z": 2023-07-14T06:00:00.2450Z.
//
// A time is held as whole microseconds since 1970-01-01T00:00:00Z, exact, on the proleptic
// Gregorian calendar. Leap seconds are not counted, as in every civil clock program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace obscut {

inline constexpr std::int64_t kMicrosPerSecond = 1000000;
inline constexpr std::int64_t kSecondsPerUtcDay = 86400;

// Days from 1970-01-01 to the given date (negative before it); `month` 1 to 12, `day` 1 to 31.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// Whether `year` is a leap year of the Gregorian calendar.
bool IsGregorianLeapYear(std::int64_t year);

// Reads "YYYY-MM-DDTHH:MM:SS[.f...][Z]" strictly: four-digit year, a real date, hours 0-23,
// minutes and seconds 0-59, 1 to 6 fraction digits. Nothing when the text is anything else.
std::optional<std::int64_t> ParseUtcMicros(std::string_view text);

// For a text of ParseUtcMicros's form whose date or time does not exist, what is wrong with
// it: "1997-02-29 is not a date: 1997 is not a leap year", "2023-04-31 is not a date: month
// 4 has 30 days", "24:00:00 is not a time of day". Empty for any other text, a good time too.
std::string ImpossibleUtcTime(std::string_view text);

// "2023-07-14T06:00:00.245000Z", always with six fraction digits.
std::string FormatUtcMicros(std::int64_t micros);

// Seconds since 1970 (fractions allowed) as "2023-07-14T06:00:00.245Z", to the millisecond;
// a value that is not finite as "nan" or "inf".
std::string FormatUtcSeconds(double seconds);

}  // namespace obscut
