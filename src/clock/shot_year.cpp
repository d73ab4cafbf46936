/*
 * Adds the day of the year less one to the year's 1 January, then the hour, minute and second, in
 * seconds.
 */
#include "clock/shot_year.h"

#include "clock/utc_time.h"

namespace obscut {

double ShotUtcSeconds(const ShotRecord& shot, int year) {
  const std::int64_t wholeSeconds =
      ((DaysFromCivil(year, 1, 1) + shot.shotDay - 1) * 24 + shot.shotHour) * 3600 +
      std::int64_t{shot.shotMinute} * 60;
  return static_cast<double>(wholeSeconds) + static_cast<double>(shot.shotSecond);
}

}  // namespace obscut
