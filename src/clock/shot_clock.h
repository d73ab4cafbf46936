// The clock correction of one run, applied to the shots of its table: a shot at reference
// time t is looked for at the instrument's time t + offset(t).
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "clock/clock_correction.h"
#include "shots/shot_table.h"
#include "time/shot_year.h"

namespace obscut {

class ShotClock {
 public:
  // The shots' year is counted from `firstFile`, the start of the run's first recording
  // (time/shot_year.h), nothing when its date is not recognised; fails then, or when its year
  // is unknown. `firstFilePath` names the file in that message.
  static Result<ShotClock> Make(ClockCorrection correction,
                                const std::optional<ShotYearOrigin>& firstFile,
                                const std::string& firstFilePath);

  // The shot's reference time in UTC seconds since 1970.
  double ReferenceSeconds(const ShotRecord& shot) const;

  // Seconds to add to the shot's time to get the instrument's. A shot whose time is not a
  // finite number gets NaN, which places its window nowhere, as without a correction. Fails,
  // naming the shot and the covered span, for a shot outside the synchronisations.
  Result<double> OffsetFor(const ShotRecord& shot) const;

  const ClockCorrection& correction() const { return correction_; }

 private:
  ShotClock(ClockCorrection correction, ShotYearOrigin years)
      : correction_(std::move(correction)), years_(years) {}

  ClockCorrection correction_;
  ShotYearOrigin years_;
};

}  // namespace obscut
