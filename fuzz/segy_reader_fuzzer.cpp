// The SEG-Y reader of obscut-section and obscut-view: the dialect told from the byte order,
// the shape of the file, every trace header and every sample, in either dialect and every
// sample format read.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "section/segy_traces.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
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
    return 0;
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
  return 0;
}
