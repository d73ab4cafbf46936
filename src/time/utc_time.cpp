/*
 * Converts between ISO 8601 UTC text and microseconds since 1970 on the proleptic Gregorian
 * calendar. DaysFromCivil and CivilFromDays map dates to day counts and back, and ParseUtcMicros
 * checks and reads text. ImpossibleUtcTime explains a text that is well formed but names no real
 * date or time. The formatters write a count back out with floor division, so times before 1970
 * come out right.
 */
#include "time/utc_time.h"

#include <cmath>

#include "base/string_printf.h"

namespace obscut {
namespace {

// Digits only, exactly `text.size()` of them.
std::optional<int> DigitsValue(std::string_view text) {
  // An empty text gives 0. Every caller here passes at most six digits, so the int cannot
  // overflow.
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1 to 12, as it indexes kDays; callers check the month range before calling.
  return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

// The inverse of DaysFromCivil (H. Hinnant's days-to-civil algorithm).
CivilDate CivilFromDays(std::int64_t days) {
  // Moves day 0 to 0000-03-01, so each 400-year era of 146097 days starts on a March. Day 0
  // becomes 719468, which is era 4, day of era 135080, year of era 369, and comes out as 369 +
  // 1600 + 1 = 1970, month 1, day 1.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // March = 0
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // Rounds toward minus infinity where / truncates: FloorDiv(-1, 1000000) is -1, not 0.
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

bool IsGregorianLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // H. Hinnant's civil-to-days algorithm: years start in March, so February comes last.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // March is month 0 of the shifted year and January is 10. For 1970-01-01, year becomes 1969, the
  // day of the year is (153 * 10 + 2) / 5 = 306, and 4 * 146097 + 135080 - 719468 = 0.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::optional<std::int64_t> ParseUtcMicros(std::string_view text) {
  // 2023-07-14T06:00:00
  // 0123456789012345678
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto year = DigitsValue(text.substr(0, 4));
  const auto month = DigitsValue(text.substr(5, 2));
  const auto day = DigitsValue(text.substr(8, 2));
  const auto hour = DigitsValue(text.substr(11, 2));
  const auto minute = DigitsValue(text.substr(14, 2));
  const auto second = DigitsValue(text.substr(17, 2));
  // The order of the || terms matters: the month range is tested before DaysInMonth indexes its
  // table with the month.
  if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
      *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(19);
  std::int64_t micros = 0;
  if (!rest.empty() && rest.front() == '.') {
    // Counts the digits after the point. ".2450Z" gives 4, and 2450 is scaled by 10 twice to
    // 245000 microseconds; a bare point or seven digits is refused.
    const std::size_t digits = rest.find_first_not_of("0123456789", 1);
    const std::size_t count = (digits == std::string_view::npos ? rest.size() : digits) - 1;
    if (count < 1 || count > 6) {
      return std::nullopt;
    }
    micros = *DigitsValue(rest.substr(1, count));
    for (std::size_t i = count; i < 6; ++i) {
      micros *= 10;
    }
    rest.remove_prefix(count + 1);
  }
  // Only a lone "Z" is dropped, so text after it, or any other suffix, leaves `rest` non-empty and
  // fails.
  if (rest == "Z") {
    rest.remove_prefix(1);
  }
  if (!rest.empty()) {
    return std::nullopt;
  }
  const std::int64_t seconds = DaysFromCivil(*year, *month, *day) * kSecondsPerUtcDay +
                               (std::int64_t{*hour} * 60 + *minute) * 60 + *second;
  return seconds * kMicrosPerSecond + micros;
}

std::string ImpossibleUtcTime(std::string_view text) {
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || ParseUtcMicros(text)) {
    return {};
  }
  const auto year = DigitsValue(text.substr(0, 4));
  const auto month = DigitsValue(text.substr(5, 2));
  const auto day = DigitsValue(text.substr(8, 2));
  const auto hour = DigitsValue(text.substr(11, 2));
  const auto minute = DigitsValue(text.substr(14, 2));
  const auto second = DigitsValue(text.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) {
    return {};
  }
  // The rest must have the form, so that only the values are at fault: a good time's rest.
  std::string good(text);
  // Puts a valid date and time in front of the text's own rest. If this still fails, the rest is
  // malformed and the text does not have the form, whatever its values.
  good.replace(0, 19, "2000-01-01T00:00:00");
  if (!ParseUtcMicros(good)) {
    return {};
  }
  const std::string date(text.substr(0, 10));
  if (*month < 1 || *month > 12) {
    return date + " is not a date: there is no month " + std::to_string(*month);
  }
  if (*day < 1 || *day > DaysInMonth(*year, *month)) {
    // 2100-02-29 reports that 2100 is not a leap year; 2024-02-30 reports that month 2 has 29
    // days.
    if (*month == 2 && *day == 29) {
      return date + " is not a date: " + std::to_string(*year) + " is not a leap year";
    }
    return date + " is not a date: month " + std::to_string(*month) + " has " +
           std::to_string(DaysInMonth(*year, *month)) + " days";
  }
  // The form, the rest and the date are all good, yet parsing failed, so the hour, minute or
  // second is out of range.
  return std::string(text.substr(11, 8)) + " is not a time of day";
}

std::string FormatUtcMicros(std::int64_t micros) {
  const std::int64_t seconds = FloorDiv(micros, kMicrosPerSecond);
  const std::int64_t days = FloorDiv(seconds, kSecondsPerUtcDay);
  // micros = -1 gives seconds -1, days -1 and ofDay 86399, which is 1969-12-31T23:59:59.999999Z;
  // the fraction printed is never negative.
  const std::int64_t ofDay = seconds - days * kSecondsPerUtcDay;
  const CivilDate date = CivilFromDays(days);
  return StringPrintf("%04lld-%02d-%02dT%02d:%02d:%02d.%06lldZ", static_cast<long long>(date.year),
                      date.month, date.day, static_cast<int>(ofDay / 3600),
                      static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60),
                      static_cast<long long>(micros - seconds * kMicrosPerSecond));
}

std::string FormatUtcSeconds(double seconds) {
  if (!std::isfinite(seconds)) {
    return std::isnan(seconds) ? "nan" : "inf";
  }
  // Rounded to the millisecond, far enough inside the 64-bit range for any shot table.
  const double millis = std::round(seconds * 1000.0);
  if (std::fabs(millis) > 1e17) {
    return StringPrintf("%.0f s", seconds);
  }
  // 1.2456 s rounds to 1246 ms, which is 1246000 microseconds and 1970-01-01T00:00:01.246000Z
  // before the cut.
  const std::string full = FormatUtcMicros(static_cast<std::int64_t>(millis) * 1000);
  // Drop the last three fraction digits: "...00.245000Z" -> "...00.245Z".
  return full.substr(0, full.size() - 4) + "Z";
}

}  // namespace obscut
