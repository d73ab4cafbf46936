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
    section.traces.reserve(traces.shape().traceCount);
    for (std::size_t i = 0; i < traces.shape().traceCount; ++i) {
      const SegyTraceHeader header = traces.Header(i);
      section.traces.push_back({header.shotNumber, header.rangeKm, header.waterDepthMetres});
      file->ReleaseTrace(i);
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
