/*
 * Reads the recorder's start time from fixed text fields of its header and puts it on the
 * day-of-year scale. ParseStartTime reads each number through FieldNumber and FieldText and turns
 * the month name into a day of the year with DayOfYear. ParseStartTimeText places copied text in
 * an empty header at the ASCII header's offset, so logs and text headers are parsed the same way.
 * StartUtcMicros builds on ShotYearOriginOf and refuses a date that is not recognised or a year
 * that is not known.
 */
#include "recording/raw/start_time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "base/float_conversion.h"
#include "base/number_scanner.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

// At most `field.width` characters at the field's place, ending early at a NUL byte.
std::string FieldText(const RecorderHeader& header, FieldSpec field) {
  // When the field holds no NUL byte, find gives npos and substr keeps the whole width.
  const auto first = header.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset);
  std::string text(first, first + static_cast<std::ptrdiff_t>(field.width));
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
  // A month name that is not recognised makes fileDay -1, which every caller here treats as a date
  // that is not recognised.
  time.fileDay = DayOfYear(year, day_of_month, FieldText(header, layout::kMonthName));
  time.fileYear = year;
  return time;
}

std::string StartTimeTextShown(const RecorderHeader& header) {
  std::string text;
  // The shown text runs from the ASCII header's first byte to the end of the seconds field, so it
  // covers the whole date and time.
  const std::size_t width = recorder_layout::kSecond.offset + recorder_layout::kSecond.width -
                            recorder_layout::kAsciiHeader.offset;
  for (const std::uint8_t c : header.asciiHeader().first(width)) {
    text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return text;
}

RecorderStartTime ParseStartTimeText(std::span<const std::uint8_t> text) {
  RecorderHeader header;
  const std::size_t at = recorder_layout::kAsciiHeader.offset;
  // Text longer than the room after the offset is cut to fit.
  const std::size_t count = std::min(text.size(), header.bytes.size() - at);
  std::copy_n(text.begin(), count, header.bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return ParseStartTime(header);
}

std::int32_t StartYear(const RecorderHeader& header) {
  // Day 0 is passed because only the origin's year is used here.
  return ShotYearOriginAt(FieldNumber(header, recorder_layout::kYear), 0).year;
}

std::optional<ShotYearOrigin> ShotYearOriginOf(const RecorderStartTime& start) {
  if (start.fileDay < 0) {
    return std::nullopt;
  }
  return ShotYearOriginAt(start.fileYear, start.fileDay);
}

std::optional<std::int64_t> StartUtcMicros(const RecorderStartTime& start) {
  const std::optional<ShotYearOrigin> origin = ShotYearOriginOf(start);
  if (!origin || !origin->yearKnown) {
    return std::nullopt;
  }
  // Day 1 adds no days: 1 January at 00:00:10 gives DaysFromCivil(year, 1, 1) * 86400 + 10
  // seconds.
  const std::int64_t seconds =
      (((DaysFromCivil(origin->year, 1, 1) + start.fileDay - 1) * 24 + start.fileHour) * 60 +
       start.fileMinute) *
          60 +
      start.fileSecond;
  return seconds * kMicrosPerSecond;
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
      // For example, 3 March in a leap year is 3 + 31 + 29 = 63.
      return dayOfMonth + month.days_before + (month.after_february ? february : 0);
    }
  }
  return -1;
}

}  // namespace obscut
