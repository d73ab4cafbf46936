/*
 * Turns a run's clock findings into the signed texts that the survey's check, records and summary
 * share.
 */
#include "survey/survey_forecast.h"

#include "base/string_printf.h"

namespace obscut {
namespace {

std::string OffsetText(const std::optional<double>& seconds) {
  return seconds ? StringPrintf("%+.6f s", *seconds) : std::string();
}

}  // namespace

ClockOffsets ClockOffsetsOf(const RunFindings& findings) {
  ClockOffsets offsets;
  // Without a clock correction all three texts stay empty, whatever offsets the findings hold.
  if (!findings.clockCorrected) {
    return offsets;
  }
  offsets.first = OffsetText(findings.clockOffsetFirst);
  offsets.last = OffsetText(findings.clockOffsetLast);
  if (findings.clockDriftPpm) {
    offsets.drift = StringPrintf("%+.3f ppm", *findings.clockDriftPpm);
  }
  return offsets;
}

}  // namespace obscut
