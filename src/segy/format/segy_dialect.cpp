/*
 * Names and parses the two dialects, sizes samples, and checks that options and trace shapes fit
 * the file to be written. CheckSampleFormat rejects samples wider than 2 bytes in a native file.
 * CheckStandardLimits tests the samples per trace, then the interval, then the window start
 * against the signed 16-bit field bound. It returns the first failure, with advice that Advice
 * picks for the kind of run.
 */
#include "segy/format/segy_dialect.h"

#include <cmath>

#include "base/float_conversion.h"
#include "base/string_printf.h"

namespace obscut {
std::string_view DialectName(SegyDialect dialect) {
  // Any value other than kStandard is named "native".
  return dialect == SegyDialect::kStandard ? "standard" : "native";
}

std::optional<SegyDialect> DialectNamed(std::string_view name) {
  if (name == "native") {
    return SegyDialect::kNative;
  }
  if (name == "standard") {
    return SegyDialect::kStandard;
  }
  return std::nullopt;
}

std::size_t BytesPerSample(SegySampleFormat format) {
  // kInt32 and kIeeeFloat take 4 bytes, and so does any other value that is not kInt16.
  return format == SegySampleFormat::kInt16 ? 2 : 4;
}

Status CheckSampleFormat(const SegyOutputOptions& options) {
  if (options.dialect == SegyDialect::kNative && options.sampleFormat != SegySampleFormat::kInt16) {
    return Status::Failed(StringPrintf(
        "A native SEG-Y file holds 2-byte samples only (format 3, not %u): write a standard file",
        static_cast<unsigned>(options.sampleFormat)));
  }
  return Status::Ok();
}

std::int64_t WindowStartMilliseconds(float minTime) {
  // A window starting at 2.0 s gives 2000, and halves round away from zero in either direction.
  return RoundHalfAway(static_cast<double>(minTime) * 1000.0);
}

namespace {

// What to do about a limit: `run` for a run of recorder files, `miniseed` for a run of miniSEED
// recordings, which writes standard files only, `conversion` for obscut-segy standardise.
const char* Advice(LimitAdvice advice, const char* run, const char* miniseed,
                   const char* conversion) {
  switch (advice) {
    case LimitAdvice::kRun:
      return run;
    case LimitAdvice::kMiniseedRun:
      return miniseed;
    case LimitAdvice::kConversion:
      // Falls through to the shared return, which also serves any value outside the three.
      break;
  }
  return conversion;
}

}  // namespace

Status CheckStandardLimits(std::int64_t samples, double intervalUs, float minTime,
                           LimitAdvice advice) {
  if (samples > kMaxSigned16Field) {
    return Status::Failed(
        StringPrintf("Traces of %lld samples do not fit a standard SEG-Y file (at most %lld): %s",
                     static_cast<long long>(samples), static_cast<long long>(kMaxSigned16Field),
                     Advice(advice, "shorten the window or use --segy-format native",
                            "shorten the window", "keep the native file")));
  }
  // The header holds whole microseconds, so 4000.9 passes as 4000 and 0.5 becomes 0 and fails,
  // while the message's rate still uses the untruncated interval.
  const double interval = std::trunc(intervalUs);
  // Written as a negation so that a NaN interval also fails, since every comparison with NaN is
  // false.
  if (!(interval >= 1.0 && interval <= static_cast<double>(kMaxSigned16Field))) {
    return Status::Failed(StringPrintf(
        "A sample interval of %.0f microseconds (%g samples/s) does not fit a standard SEG-Y "
        "file (1 to %lld): %s",
        interval, 1000000.0 / intervalUs, static_cast<long long>(kMaxSigned16Field),
        Advice(advice, "use --segy-format native",
               "miniSEED is written as standard SEG-Y only, so convert channels recorded at 31 "
               "samples/s or more (choose them with --channels, or channels in the survey "
               "file's station)",
               "keep the native file")));
  }
  const std::int64_t delay = WindowStartMilliseconds(minTime);
  // The bound is symmetric, so the accepted delays run from -32767 to 32767 ms.
  if (delay < -kMaxSigned16Field || delay > kMaxSigned16Field) {
    return Status::Failed(StringPrintf(
        "A window starting %g s after the shot does not fit a standard SEG-Y file (at most "
        "32.767 s either side): %s",
        static_cast<double>(minTime),
        Advice(advice, "move the window or use --segy-format native", "move the window",
               "give the --min-time it was cut with, or keep the native file")));
  }
  return Status::Ok();
}

}  // namespace obscut
