#include "segy/output/trace_fits.h"

#include "recording/window_length.h"

namespace obscut {

Status CheckTraceFits(SegyDialect dialect, float minTime, float maxTime, float sampleRate,
                      LimitAdvice advice) {
  // Every dialect keeps the trace length rule; a window it refuses is refused with its message.
  const Result<std::uint16_t> length = TraceLength(minTime, maxTime, sampleRate);
  if (!length.ok()) {
    return length.status();
  }
  if (dialect == SegyDialect::kNative) {
    return Status::Ok();
  }
  return CheckStandardLimits(length.value(), 1000000.0 / static_cast<double>(sampleRate), minTime,
                             advice);
}

}  // namespace obscut
