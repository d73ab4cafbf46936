/*
 * Wraps a SEG-Y file's bytes held in memory: Parse hands them to SegyReader::Check through a
 * memory source, then checks every trace header and keeps the reader with a view of the bytes.
 * Header, Place and ReadSamples each find a trace by the reader's offset and read from that view.
 * Nothing works until Parse has succeeded.
 */
#include "segy/format/segy_traces.h"

#include <algorithm>

#include "segy/format/segy_layout.h"

namespace obscut {

std::span<const std::uint8_t> SegyTraces::HeaderBytes(std::size_t trace) const {
  return bytes_.subspan(TraceOffset(trace), segy_layout::kTraceHeaderSize);
}

Result<SegyTraces> SegyTraces::Parse(const std::string& path, std::span<const std::uint8_t> bytes,
                                     const DoneWith& doneWith) {
  Result<SegyReader> checked =
      SegyReader::Check(path, BytesSource(bytes), bytes.size(), SegyReadRules::kAnyWriter);
  if (!checked.ok()) {
    return checked.status();
  }
  SegyTraces traces(bytes, std::move(checked).value());
  const std::size_t count = traces.shape().traceCount;
  // After trace 255 (i = 255), the bytes from trace 0 up to the start of trace 256 are reported;
  // after trace 511, those of traces 256 to 511.
  constexpr std::size_t kReleaseEvery = 256;
  for (std::size_t i = 0; i < count; ++i) {
    if (Status trace = traces.reader_.CheckTrace(i, traces.HeaderBytes(i)); !trace.ok()) {
      return trace;
    }
    if (doneWith && (i + 1) % kReleaseEvery == 0) {
      const std::size_t from = traces.TraceOffset(i + 1 - kReleaseEvery);
      doneWith(from, traces.TraceOffset(i + 1) - from);
    }
  }
  // This final call covers everything from the first trace to the end, overlapping the blocks
  // already reported, so a last partial block is released too.
  if (doneWith) {
    const std::size_t from = traces.TraceOffset(0);
    doneWith(from, bytes.size() - from);
  }
  return traces;
}

std::size_t SegyTraces::TraceOffset(std::size_t trace) const {
  return static_cast<std::size_t>(reader_.TraceOffset(trace));
}

SegyTraceHeader SegyTraces::Header(std::size_t trace) const {
  return reader_.Header(HeaderBytes(trace));
}

TracePlace SegyTraces::Place(std::size_t trace) const {
  return ReadTracePlace(HeaderBytes(trace), reader_.byteOrder());
}

void SegyTraces::ReadSamples(std::size_t trace, std::size_t first, std::span<float> out) const {
  const std::size_t width = shape().bytesPerSample;
  reader_.DecodeSamples(
      bytes_.subspan(TraceOffset(trace) + segy_layout::kTraceHeaderSize + first * width,
                     out.size() * width),
      out);
}

}  // namespace obscut
