/*
 * Names the two dialects and parses a dialect name. Before writing, it checks that a window fits a
 * standard file's signed 16-bit fields: the sample count, the sample interval in whole
 * microseconds and the window start in milliseconds.
 */
#include "segy/segy_dialect.h"

#include <cmath>

#include "base/string_printf.h"
#include "cut/window_length.h"
#include "recorder/start_time.h"

namespace obscut {
namespace {

// The largest value of a signed 16-bit header field of a standard file.
constexpr std::int64_t kMaxSigned16 = 32767;

}  // namespace

std::string_view DialectName(SegyDialect dialect) {
  return dialect == SegyDialect::kStandard ? "standard" : "native";
}

// Matching is exact and case-sensitive; any other name gives no dialect.
std::optional<SegyDialect> DialectNamed(std::string_view name) {
  if (name == "native") {
    return SegyDialect::kNative;
  }
  if (name == "standard") {
    return SegyDialect::kStandard;
  }
  return std::nullopt;
}

std::int64_t WindowStartMilliseconds(float minTime) {
  // 1.5 s becomes 1500 ms; -0.0005 s rounds away from zero to -1 ms.
  return RoundHalfAway(static_cast<double>(minTime) * 1000.0);
}

Status CheckTraceFits(SegyDialect dialect, float minTime, float maxTime, float sampleRate) {
  // Every dialect keeps the trace length rule; a window it refuses is refused with its message.
  const Result<std::uint16_t> length = TraceLength(minTime, maxTime, sampleRate);
  if (!length.ok()) {
    return length.status();
  }
  if (dialect == SegyDialect::kNative) {
    return Status::Ok();
  }
  if (length.value() > kMaxSigned16) {
    return Status::Failed(StringPrintf(
        "Traces of %d samples do not fit a standard SEG-Y file (at most %lld): shorten the "
        "window or use --segy-format native",
        static_cast<int>(length.value()), static_cast<long long>(kMaxSigned16)));
  }
  // The interval is truncated, not rounded. 250 samples/s gives 4000 microseconds, and 3 samples/s
  // gives 333333, which is past the limit and refused. Rates above 1000000 give 0 and are refused.
  const double interval = std::trunc(1000000.0 / static_cast<double>(sampleRate));
  if (interval < 1.0 || interval > static_cast<double>(kMaxSigned16)) {
    return Status::Failed(StringPrintf(
        "A sample interval of %.0f microseconds (%g samples/s) does not fit a standard SEG-Y "
        "file (1 to %lld): use --segy-format native",
        interval, static_cast<double>(sampleRate), static_cast<long long>(kMaxSigned16)));
  }
  const std::int64_t delay = WindowStartMilliseconds(minTime);
  // The encoder writes this same rounded start into each standard trace header's delay, so the
  // check and the header agree; 40 s is 40000 ms and is refused.
  if (delay < -kMaxSigned16 || delay > kMaxSigned16) {
    return Status::Failed(StringPrintf(
        "A window starting %g s after the shot does not fit a standard SEG-Y file (at most "
        "32.767 s either side): move the window or use --segy-format native",
        static_cast<double>(minTime)));
  }
  return Status::Ok();
}

}  // namespace obscut
