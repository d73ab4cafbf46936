#include "survey/survey_forecast.h"

#include "base/string_printf.h"

namespace obscut {
namespace {

std::string OffsetText(const std::optional<ShotClockOffset>& offset) {
  return offset ? StringPrintf("%+.6f s", offset->seconds) : std::string();
}

}  // namespace

ClockOffsets ClockOffsetsOf(const PreflightFindings& findings) {
  ClockOffsets offsets;
  if (!findings.clock) {
    return offsets;
  }
  offsets.first = OffsetText(findings.clockScan.first);
  offsets.last = OffsetText(findings.clockScan.last);
  const ClockCorrection& correction = findings.clock->correction();
  if (!correction.constant()) {
    offsets.drift = StringPrintf("%+.3f ppm", correction.MeanDriftPpm());
  }
  return offsets;
}

}  // namespace obscut
