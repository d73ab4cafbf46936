/*
 * Checks a file's clock synchronisations and turns them into an offset at any covered reference
 * time. Make refuses the list at the first synchronisation whose offset is too large, and only
 * after every offset has passed does it check order and drift, pair by pair. OffsetAt then picks
 * the segment that holds the time and interpolates along it. LoadClockCorrection chains
 * ReadClockSyncs and Make, and returns the first failure of either.
 */
#include "clock/clock_correction.h"

#include <algorithm>
#include <cmath>

#include "clock/clock_messages.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

std::int64_t OffsetMicros(const ClockSync& sync) {
  return sync.instrumentMicros - sync.referenceMicros;
}

double Seconds(std::int64_t micros) {
  return static_cast<double>(micros) / static_cast<double>(kMicrosPerSecond);
}

// Example: the offset goes from 0 to 1 s (1e6 µs) over one day (86 400e6 µs), which gives 1e6 / 86
// 400e6 × 1e6 ≈ 11.6 ppm. Make only calls this once it has checked that `to` comes strictly after
// `from`, so the span is positive.
double DriftPpm(const ClockSync& from, const ClockSync& to) {
  // In double: the differences of two far-apart times, times a million, may pass 64 bits.
  const double offsetChange =
      static_cast<double>(OffsetMicros(to)) - static_cast<double>(OffsetMicros(from));
  const double span = static_cast<double>(to.referenceMicros - from.referenceMicros);
  return offsetChange / span * 1e6;
}

}  // namespace

Result<ClockCorrection> ClockCorrection::Make(std::string path, std::vector<ClockSync> syncs,
                                              double maxOffsetSeconds) {
  // The test is written negated, so a NaN maxOffsetSeconds refuses every synchronisation. Because
  // this loop runs first, an offset fault on a late line is reported before an order fault on an
  // earlier line.
  for (const ClockSync& sync : syncs) {
    const double offset = Seconds(OffsetMicros(sync));
    if (!(std::fabs(offset) <= maxOffsetSeconds)) {
      return Status::Failed(clock_message::AtLine(
          path, sync.line,
          StringPrintf("the offset %+.6f s is beyond the %.0f s a drifting clock can reach: is "
                       "the year, the day or the time zone of one of the times wrong? "
                       "(--max-clock-offset allows more)",
                       offset, maxOffsetSeconds)));
    }
  }
  for (std::size_t i = 1; i < syncs.size(); ++i) {
    const ClockSync& before = syncs[i - 1];
    const ClockSync& sync = syncs[i];
    if (sync.referenceMicros <= before.referenceMicros) {
      return Status::Failed(clock_message::AtLine(
          path, sync.line,
          StringPrintf("reference time %s is not after %s on line %d: the synchronisations "
                       "must be in increasing time order",
                       FormatUtcMicros(sync.referenceMicros).c_str(),
                       FormatUtcMicros(before.referenceMicros).c_str(), before.line)));
    }
    const double drift = DriftPpm(before, sync);
    if (!(std::fabs(drift) <= kMaxPlausibleDriftPpm)) {
      return Status::Failed(clock_message::AtLine(
          path, sync.line,
          StringPrintf("the offset goes from %.6f s on line %d to %.6f s, a drift of %.0f ppm "
                       "(at most %.0f ppm is plausible): are the columns in the order the column "
                       "line gives, and the days and hours right?",
                       Seconds(OffsetMicros(before)), before.line, Seconds(OffsetMicros(sync)),
                       drift, kMaxPlausibleDriftPpm)));
    }
  }
  // No check here refuses an empty list. OffsetAt, SpanText and MeanDriftPpm read front() and
  // back(), so the caller must pass at least one synchronisation.
  return ClockCorrection(std::move(path), std::move(syncs));
}

std::optional<double> ClockCorrection::OffsetAt(double referenceSeconds) const {
  if (!std::isfinite(referenceSeconds)) {
    return std::nullopt;
  }
  // A single synchronisation answers for any finite time, even one far from it.
  if (constant()) {
    return Seconds(OffsetMicros(syncs_.front()));
  }
  const double micros = referenceSeconds * static_cast<double>(kMicrosPerSecond);
  // Both ends are inside the span: a time equal to the first or the last reference time gets an
  // offset.
  if (micros < static_cast<double>(syncs_.front().referenceMicros) ||
      micros > static_cast<double>(syncs_.back().referenceMicros)) {
    return std::nullopt;
  }
  // The first synchronisation after the time, or the last one; the segment ends there.
  auto after = std::upper_bound(syncs_.begin() + 1, syncs_.end() - 1, micros,
                                [](double time, const ClockSync& sync) {
                                  // Only the inner synchronisations are searched, so after - 1 is
                                  // never before begin and after is never past the last. With
                                  // references at 0, 10 and 20 s, a time of 5 s gives the segment
                                  // 0 to 10, while 10 s and 20 s give the segment 10 to 20. With
                                  // only two synchronisations, the searched range is empty and the
                                  // segment is always the first to the second.
                                  return time < static_cast<double>(sync.referenceMicros);
                                });
  const ClockSync& from = *(after - 1);
  const ClockSync& to = *after;
  // Within the segment in microseconds from its start, which keeps the fraction's precision.
  const double along = micros - static_cast<double>(from.referenceMicros);
  const double length = static_cast<double>(to.referenceMicros - from.referenceMicros);
  const double change = static_cast<double>(OffsetMicros(to) - OffsetMicros(from));
  // Example: the offset is 0.5 s at `from` and 0.5004 s at `to` (a change of 400 µs). Halfway
  // along, this gives 0.5 + 400 × 0.5 / 1e6 = 0.5002 s.
  return Seconds(OffsetMicros(from)) + change * (along / length) / 1e6;
}

std::string ClockCorrection::SpanText() const {
  if (constant()) {
    return "all times";
  }
  return FormatUtcMicros(syncs_.front().referenceMicros) + " to " +
         FormatUtcMicros(syncs_.back().referenceMicros);
}

double ClockCorrection::MeanDriftPpm() const {
  // The slope of the straight line from the first to the last synchronisation; the
  // synchronisations in between do not change it.
  return constant() ? 0.0 : DriftPpm(syncs_.front(), syncs_.back());
}

Result<ClockCorrection> LoadClockCorrection(const std::string& path, double maxOffsetSeconds) {
  Result<std::vector<ClockSync>> syncs = ReadClockSyncs(path);
  if (!syncs.ok()) {
    return syncs.status();
  }
  return ClockCorrection::Make(path, std::move(syncs).value(), maxOffsetSeconds);
}

}  // namespace obscut
