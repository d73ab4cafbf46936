// The recorder's clock offset, instrument time minus reference time, at any reference time
// the synchronisations cover: one synchronisation gives a constant offset for every time; two
// or more give an offset interpolated linearly between the neighbouring synchronisations, and
// cover the span from the first to the last, ends included.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "clock/clock_syncs.h"

namespace obscut {

// A recorder clock drifts by a few parts per million; a thousand times that means swapped
// columns, a wrong day or a wrong hour, never a clock.
inline constexpr double kMaxPlausibleDriftPpm = 1000.0;
// No drifting clock gets a day away from the reference: an offset beyond that is a wrong
// year, day or time zone in the file. A run may allow more (obscut-batch --max-clock-offset).
inline constexpr double kMaxPlausibleOffsetSeconds = 86400.0;

class ClockCorrection {
 public:
  // Fails, naming `path` and the line, when reference times do not strictly increase, a
  // synchronisation's offset is beyond `maxOffsetSeconds` either way, or two neighbouring
  // synchronisations imply a drift above kMaxPlausibleDriftPpm. `syncs` holds at least one
  // synchronisation.
  static Result<ClockCorrection> Make(std::string path, std::vector<ClockSync> syncs,
                                      double maxOffsetSeconds = kMaxPlausibleOffsetSeconds);

  // Seconds to add to the reference time `referenceSeconds` (since 1970, UTC) to get the
  // instrument's time; nothing outside the covered span or for a time that is not finite.
  std::optional<double> OffsetAt(double referenceSeconds) const;

  // Whether one offset holds for every time (a single synchronisation).
  bool constant() const { return syncs_.size() == 1; }
  // The covered span, "2023-07-14T06:00:00.000000Z to 2023-07-29T18:30:00.000000Z", or
  // "all times" for a constant offset.
  std::string SpanText() const;
  // The mean drift from the first to the last synchronisation in parts per million (positive:
  // the instrument's clock runs fast); 0 for a constant offset.
  double MeanDriftPpm() const;

  const std::string& path() const { return path_; }
  const std::vector<ClockSync>& syncs() const { return syncs_; }

 private:
  ClockCorrection(std::string path, std::vector<ClockSync> syncs)
      : path_(std::move(path)), syncs_(std::move(syncs)) {}

  std::string path_;
  std::vector<ClockSync> syncs_;
};

// Reads the file at `path` and checks its synchronisations: ReadClockSyncs, then
// ClockCorrection::Make. Raises FileError when the system reports a read error.
Result<ClockCorrection> LoadClockCorrection(const std::string& path,
                                            double maxOffsetSeconds = kMaxPlausibleOffsetSeconds);

}  // namespace obscut
