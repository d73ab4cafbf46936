#include "section/segy_section_reader.h"

#include <memory>

#include "platform/file_error.h"
#include "section/segy_file.h"

namespace obscut {

std::variant<SegySection, std::string> ReadSegySection(const std::string& path) {
  try {
    auto opened = SegyFile::Open(path);
    if (!opened.ok()) {
      return opened.message();
    }
    const auto file = std::make_shared<const SegyFile>(std::move(opened).value());
    const SegyTraces& traces = file->traces();
    SegySection section;
    section.path = path;
    section.sampleIntervalSeconds = traces.shape().sampleIntervalSeconds;
    section.samplesPerTrace = traces.shape().samplesPerTrace;
    const std::size_t count = traces.shape().traceCount;
    section.traces.reserve(count);
    // The headers one after the other, letting them go in runs (the pages come in runs).
    constexpr std::size_t kRun = 64;
    for (std::size_t i = 0; i < count; ++i) {
      const SegyTraceHeader header = traces.Header(i);
      section.traces.push_back({header.shotNumber, header.rangeKm, header.waterDepthMetres});
      if ((i + 1) % kRun == 0 || i + 1 == count) {
        const std::size_t first = i / kRun * kRun;
        file->ReleaseTraces(first, i + 1 - first);
      }
    }
    section.readCounts = [file](std::size_t trace, std::span<float> counts) {
      file->traces().ReadSamples(trace, 0, counts);
      file->ReleaseTrace(trace);
    };
    return section;
  } catch (const FileError& error) {
    return std::string(error.what());
  }
}

}  // namespace obscut
