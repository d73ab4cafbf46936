/*
 * Reads the recorder header's start date and time from fixed fields and puts them on a day-of-year
 * scale. ParseStartTime reads each field through FieldText and FieldNumber at the places
 * recorder_layout gives and computes the day with DayOfYear. StartYear and ShotYear turn the
 * two-digit year, and shot days that carry no year, into calendar years, and StartYear uses
 * FullYear for this.
 */
#include "recorder/start_time.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "base/float_conversion.h"
#include "base/number_scanner.h"

namespace obscut {
namespace {

// At most `field.width` characters at the field's place, ending early at a NUL byte.
std::string FieldText(const RecorderHeader& header, FieldSpec field) {
  const auto first = header.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset);
  std::string text(first, first + static_cast<std::ptrdiff_t>(field.width));
  // find returns npos when there is no NUL, and substr then keeps the whole field.
  return text.substr(0, text.find('\0'));
}

std::int32_t FieldNumber(const RecorderHeader& header, FieldSpec field) {
  // Two characters hold at most a sign and a digit or two digits: always in range.
  return static_cast<std::int32_t>(AtoiValue(FieldText(header, field)));
}

}  // namespace

RecorderStartTime ParseStartTime(const RecorderHeader& header) {
  namespace layout = recorder_layout;
  const std::int32_t day_of_month = FieldNumber(header, layout::kDayOfMonth);
  const std::int32_t year = FieldNumber(header, layout::kYear);
  RecorderStartTime time;
  time.fileHour = FieldNumber(header, layout::kHour);
  time.fileMinute = FieldNumber(header, layout::kMinute);
  time.fileSecond = FieldNumber(header, layout::kSecond);
  // The day is worked out from the two-digit year as written, which decides February's length.
  time.fileDay = DayOfYear(year, day_of_month, FieldText(header, layout::kMonthName));
  time.fileYear = year;
  return time;
}

std::optional<std::int32_t> FullYear(std::int32_t twoDigitYear) {
  if (twoDigitYear < 0 || twoDigitYear > 99) {
    return std::nullopt;
  }
  // For example, 69 gives 2069 and 70 gives 1970.
  return twoDigitYear >= 70 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

std::int32_t StartYear(const RecorderHeader& header) {
  const std::int32_t year = FieldNumber(header, recorder_layout::kYear);
  if (year < 0) {
    return 2000;  // "-5" is no year
  }
  // A year above 99 falls back to 2000 + year.
  return FullYear(year).value_or(2000 + year);
}

std::int32_t ShotYear(std::int32_t shotDay, std::int32_t startYear, std::int32_t startDay) {
  constexpr std::int32_t kHalfYear = 183;
  // With a start on day 360 and a shot on day 5, 360 - 5 = 355 ≥ 183, so the shot falls in the
  // next year. A shot on day 200 after a start on day 10 gives a negative difference, so it stays
  // in the start year.
  return startDay - shotDay >= kHalfYear ? startYear + 1 : startYear;
}

std::int32_t DayOfYear(std::int32_t year, std::int32_t dayOfMonth, std::string_view monthText) {
  // C++ remainder takes the sign of the dividend, so 88 and 84 count as leap years too.
  const std::int32_t february = (year - 92) % 4 == 0 ? 29 : 28;
  struct Month {
    std::string_view name;
    std::int32_t days_before;  // without February's length
    bool after_february;
  };
  static constexpr std::array<Month, 12> kMonths{{
      {"Jan", 0, false},
      {"Feb", 31, false},
      {"Mar", 31, true},
      {"Apr", 62, true},
      {"May", 92, true},
      {"Jun", 123, true},
      {"Jul", 153, true},
      {"Aug", 184, true},
      {"Sep", 215, true},
      {"Oct", 245, true},
      {"Nov", 276, true},
      {"Dec", 306, true},
  }};
  for (const Month& month : kMonths) {
    if (monthText == month.name) {
      // For example, 1 Mar in a leap year gives 1 + 31 + 29 = 61.
      return dayOfMonth + month.days_before + (month.after_february ? february : 0);
    }
  }
  return -1;
}

std::int64_t RoundHalfAway(double x) {
  // Half is added away from zero and the value truncated toward zero: 2.5 becomes 3.0, then 3;
  // -2.5 becomes -3.0, then -3.
  return TruncateToInt64(x > 0 ? x + 0.5 : x - 0.5);
}

}  // namespace obscut
