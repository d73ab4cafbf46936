/*
 * Gives each shot of a table, which holds only a day of the year, a calendar year and a UTC time.
 * An origin comes from a two-digit year and start day or from a UTC start, ShotYear puts each shot
 * day in the origin's year or the next, and ShotUtcMicros counts from 1 January of the year it is
 * given.
 */
#include "time/shot_year.h"

#include "time/utc_time.h"

namespace obscut {

std::optional<std::int32_t> FullYear(std::int32_t twoDigitYear) {
  if (twoDigitYear < 0 || twoDigitYear > 99) {
    return std::nullopt;
  }
  return twoDigitYear >= 70 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

std::int32_t ShotYear(std::int32_t shotDay, std::int32_t startYear, std::int32_t startDay) {
  constexpr std::int32_t kHalfYear = 183;
  // Shot day 5 against a start on day 350 of 2023: 350 - 5 = 345 >= 183, so 2024; shot day 340
  // gives 10, so 2023; a day after the start gives a negative difference and stays in the start
  // year.
  return startDay - shotDay >= kHalfYear ? startYear + 1 : startYear;
}

ShotYearOrigin ShotYearOriginAt(std::int32_t twoDigitYear, std::int32_t startDay) {
  const std::optional<std::int32_t> year = FullYear(twoDigitYear);
  // A two-character field holds at most 99, so only a negative "year" ("-5") is unknown.
  return {year.value_or(2000), startDay, year.has_value()};
}

ShotYearOrigin ShotYearOriginAtUtc(std::int64_t utcMicros) {
  constexpr std::int64_t kMicrosPerDay = 86'400'000'000;
  std::int64_t days = utcMicros / kMicrosPerDay;
  if (utcMicros % kMicrosPerDay < 0) {
    --days;
  }
  // For days after 1970 this guess is never later than the true year, and the loops correct it.
  // Day 19552 gives 1970 + 53 = 2023, whose 1 January is day 19358, so startDay is 195.
  auto year = static_cast<std::int32_t>(1970 + days / 366);
  while (DaysFromCivil(year + 1, 1, 1) <= days) {
    ++year;
  }
  while (DaysFromCivil(year, 1, 1) > days) {
    --year;
  }
  return {year, static_cast<std::int32_t>(days - DaysFromCivil(year, 1, 1) + 1), true};
}

double ShotUtcMicros(const ShotRecord& shot, int year) {
  const std::int64_t wholeSeconds =
      ((DaysFromCivil(year, 1, 1) + shot.shotDay - 1) * 24 + shot.shotHour) * 3600 +
      std::int64_t{shot.shotMinute} * 60;
  return static_cast<double>(wholeSeconds * 1'000'000) + ShotSecondMicros(shot);
}

double ShotUtcSeconds(const ShotRecord& shot, int year) {
  return ShotUtcMicros(shot, year) / 1e6;
}

}  // namespace obscut
