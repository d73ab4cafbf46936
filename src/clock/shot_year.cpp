#include "clock/shot_year.h"

#include "clock/utc_time.h"

namespace obscut {

std::optional<int> FullYear(int twoDigitYear) {
  if (twoDigitYear < 0 || twoDigitYear > 99) {
    return std::nullopt;
  }
  return twoDigitYear >= 70 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

int ShotYear(int recordingYear, int recordingStartDay, int shotDay) {
  return recordingStartDay - shotDay > kHalfYearDays ? recordingYear + 1 : recordingYear;
}

double ShotUtcSeconds(const ShotRecord& shot, int year) {
  const std::int64_t wholeSeconds =
      ((DaysFromCivil(year, 1, 1) + shot.shotDay - 1) * 24 + shot.shotHour) * 3600 +
      std::int64_t{shot.shotMinute} * 60;
  return static_cast<double>(wholeSeconds) + static_cast<double>(shot.shotSecond);
}

}  // namespace obscut
