/*
 * Pairs a clock correction with the year origin of the run's first recording, refusing to build
 * one without a known year. It then gives each shot its reference UTC seconds and the instrument
 * offset at that time.
 */
#include "clock/shot_clock.h"

#include <cmath>
#include <limits>

#include "base/string_printf.h"
#include "time/shot_year.h"
#include "time/utc_time.h"

namespace obscut {

Result<ShotClock> ShotClock::Make(ClockCorrection correction,
                                  const std::optional<ShotYearOrigin>& firstFile,
                                  const std::string& firstFilePath) {
  if (!firstFile || !firstFile->yearKnown) {
    return Status::Failed("File " + firstFilePath +
                          " has no recognised start date, from which the clock correction takes "
                          "the year of the shots");
  }
  return ShotClock(std::move(correction), *firstFile);
}

double ShotClock::ReferenceSeconds(const ShotRecord& shot) const {
  return ShotUtcSeconds(shot, years_.YearOf(shot.shotDay));
}

Result<double> ShotClock::OffsetFor(const ShotRecord& shot) const {
  const double time = ReferenceSeconds(shot);
  // A NaN or infinite time returns NaN as a success, so the shot is not refused here and OffsetAt
  // is not asked about it.
  if (!std::isfinite(time)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const std::optional<double> offset = correction_.OffsetAt(time);
  if (!offset) {
    return Status::Failed(StringPrintf("Shot %d at %s is outside the clock synchronisations of ",
                                       shot.shotNumber, FormatUtcSeconds(time).c_str()) +
                          correction_.path() + ", which cover " + correction_.SpanText());
  }
  return *offset;
}

}  // namespace obscut
