/*
 * Prints SEG-Y traces as text for the dump command. DumpSegyFile opens the file under
 * SegyReadRules::kAnyWriter and checks the requested range against the trace count. Each trace
 * then gets a '#' line with its number and WriteHeader's lines for its non-zero fields from
 * TraceHeaderFields(). Unless only headers were asked for, one line per sample follows, giving its
 * time and the reader's text for the sample.
 */
#include "segy_tool/trace_dump.h"

#include <cinttypes>
#include <vector>

#include "base/string_printf.h"
#include "segy/format/segy_file_reader.h"
#include "segy/format/trace_header_table.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

// Elevation fields take the depth scalar; every other scaled field takes the coordinate scalar.
// Casting to 16 bits keeps the scalar's sign.
std::int16_t ScalarAt(const SegyFileReader& reader, ByteSpan header, HeaderScalar scalar) {
  const FieldSpec at = scalar == HeaderScalar::kElevation ? layout::trace::kDepthScalar
                                                          : layout::read::kCoordinateScalar;
  return static_cast<std::int16_t>(reader.Field(header, at));
}

// "# offset 37-40 = 4806 m", with the raw value and the scalar where one applies.
void WriteHeader(const SegyFileReader& reader, ByteSpan header, std::FILE* out) {
  for (const TraceHeaderField& entry : TraceHeaderFields()) {
    const std::uint32_t bits = reader.Field(header, entry.field);
    if (bits == 0) {
      continue;
    }
    // Unsigned fields print their raw bits. Signed ones are reinterpreted by width, so a 2-byte
    // 0xFFFE prints as -2.
    long long raw = bits;
    if (entry.isSigned) {
      raw = entry.field.width == 2 ? static_cast<std::int16_t>(bits)
                                   : static_cast<std::int32_t>(bits);
    }
    // Byte positions are printed 1-based and inclusive: offset 36 with width 4 prints 37-40.
    const std::size_t from = entry.field.offset + 1;
    const std::size_t to = entry.field.offset + entry.field.width;
    const char* space = entry.unit[0] != '\0' ? " " : "";
    if (entry.scalar == HeaderScalar::kNone) {
      std::fprintf(out, "# %s %zu-%zu = %lld%s%s\n", entry.name, from, to, raw, space, entry.unit);
      continue;
    }
    const std::int16_t scalar = ScalarAt(reader, header, entry.scalar);
    // Scalars 0 and 1 leave the value as it is, so it is printed without the scalar.
    if (scalar == 0 || scalar == 1) {
      std::fprintf(out, "# %s %zu-%zu = %lld%s%s\n", entry.name, from, to, raw, space, entry.unit);
      continue;
    }
    std::fprintf(out, "# %s %zu-%zu = %.10g%s%s (%lld, scalar %d)\n", entry.name, from, to,
                 ScaledValue(static_cast<double>(raw), scalar), space, entry.unit, raw, scalar);
  }
}

}  // namespace

Status DumpSegyFile(const DumpRequest& request, std::FILE* out) {
  Result<SegyFileReader> opened = SegyFileReader::Open(request.path, SegyReadRules::kAnyWriter);
  if (!opened.ok()) {
    return opened.status();
  }
  SegyFileReader& reader = opened.value();
  const SegyShape& shape = reader.reader().shape();
  const std::size_t count = shape.traceCount;
  // With no range every trace is dumped. An empty file has count 0, so the default first of 1
  // fails the check and the message reads "there is no trace 1".
  const std::size_t first = request.first.value_or(1);
  const std::size_t last = request.last.value_or(count);
  if (first < 1 || first > count || last < first || last > count) {
    // Names the first trace number when that one is out of range, otherwise the last.
    const std::size_t wrong = first < 1 || first > count ? first : last;
    return Status::Failed(StringPrintf("%s has traces 1 to %zu: there is no trace %zu",
                                       request.path.c_str(), count, wrong));
  }
  // With --headers-only the buffer is only header-sized.
  std::vector<std::uint8_t> trace(request.headersOnly ? layout::kTraceHeaderSize
                                                      : reader.traceBytes());
  for (std::size_t number = first; number <= last; ++number) {
    if (Status read = reader.ReadTrace(static_cast<std::int64_t>(number - 1), trace); !read.ok()) {
      return read;
    }
    std::fprintf(out, "# trace %zu of %zu\n", number, count);
    const ByteSpan header = ByteSpan(trace).first(layout::kTraceHeaderSize);
    WriteHeader(reader, header, out);
    if (request.headersOnly) {
      continue;
    }
    const ByteSpan samples = ByteSpan(trace).subspan(layout::kTraceHeaderSize);
    for (std::size_t k = 0; k < shape.samplesPerTrace; ++k) {
      // Each time is computed from k rather than summed: a first sample at 0.5 s with a 0.004 s
      // interval gives 0.512 for k = 3.
      const double time =
          shape.firstSampleSeconds + static_cast<double>(k) * shape.sampleIntervalSeconds;
      std::fprintf(out, "%.10g %s\n", time, reader.reader().SampleText(samples, k).c_str());
    }
  }
  return Status::Ok();
}

}  // namespace obscut
