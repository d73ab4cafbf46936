// The one SEG-Y reader (segy/format/segy_reader.h) on untrusted bytes, by both of its rules:
// as obscut-section and obscut-view read a file (SegyTraces: the dialect told from the byte
// order, the shape, every trace header and every sample, in every sample format read), and
// as obscut-segy reads it (obscut's own dialects, every trace header checked in turn).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "segy/format/segy_layout.h"
#include "segy/format/segy_reader.h"
#include "segy/format/segy_traces.h"

using namespace obscut;

namespace {

void ReadAsTheViewerDoes(std::span<const std::uint8_t> input) {
  const std::size_t size = input.size();
  std::size_t released = 0;
  const auto traces =
      SegyTraces::Parse("fuzz.sgy", input, [&](std::size_t offset, std::size_t length) {
        // What is let go lies within the file.
        if (offset > size || length > size - offset) {
          std::abort();
        }
        released += length;
      });
  if (!traces.ok()) {
    if (traces.message().empty()) {
      std::abort();
    }
    return;
  }
  const SegyShape& shape = traces.value().shape();
  if (shape.traceCount == 0 || shape.samplesPerTrace == 0 || !(shape.sampleIntervalSeconds > 0.0) ||
      traces.value().TraceOffset(shape.traceCount) != size) {
    std::abort();
  }
  std::vector<float> samples(shape.samplesPerTrace);
  for (std::size_t i = 0; i < shape.traceCount; ++i) {
    static_cast<void>(traces.value().Header(i));
    traces.value().ReadSamples(i, 0, samples);
  }
  // A part of the last trace, as a view reads the samples it shows.
  traces.value().ReadSamples(
      shape.traceCount - 1, shape.samplesPerTrace / 2,
      std::span(samples).first(shape.samplesPerTrace - shape.samplesPerTrace / 2));
}

void ReadAsObscutSegyDoes(std::span<const std::uint8_t> input) {
  namespace layout = segy_layout;
  const auto checked = SegyReader::Check("fuzz.sgy", BytesSource(input), input.size(),
                                         SegyReadRules::kObscutDialects);
  if (!checked.ok()) {
    if (checked.message().empty()) {
      std::abort();
    }
    return;
  }
  const SegyReader& reader = checked.value();
  const SegyShape& shape = reader.shape();
  if (shape.sampleFormat != layout::binary::kFormatTwoByteInteger ||
      reader.TraceOffset(shape.traceCount) != input.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < shape.traceCount; ++i) {
    const auto header =
        input.subspan(static_cast<std::size_t>(reader.TraceOffset(i)), layout::kTraceHeaderSize);
    if (!reader.CheckTrace(i, header).ok()) {
      return;
    }
    static_cast<void>(reader.Header(header));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ReadAsTheViewerDoes(input);
  ReadAsObscutSegyDoes(input);
  return 0;
}
