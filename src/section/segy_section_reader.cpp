#include "section/segy_section_reader.h"

#include <algorithm>
#include <memory>

#include "platform/file_error.h"
#include "section/segy_file.h"

namespace obscut {

namespace {

// The longest run of traces whose pages are kept while they are read (about 2 MB of
// traces of a minute at 250 samples per second).
constexpr std::size_t kRunTraces = 64;

}  // namespace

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
    section.firstSampleSeconds = traces.shape().firstSampleSeconds;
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
    // Traces read near one another share the pages the system maps together: they are let
    // go as a run, once the run is long or a trace elsewhere is read.
    struct Run {
      std::size_t first = 0;
      std::size_t last = 0;
      bool any = false;
    };
    auto run = std::make_shared<Run>();
    section.readCounts = [file, run](std::size_t trace, std::span<float> counts) {
      file->traces().ReadSamples(trace, 0, counts);
      const std::size_t first = std::min(run->first, trace);
      const std::size_t last = std::max(run->last, trace);
      if (run->any && last - first < kRunTraces) {
        run->first = first;
        run->last = last;
        return;
      }
      if (run->any) {
        file->ReleaseTraces(run->first, run->last - run->first + 1);
      }
      *run = {trace, trace, true};
    };
    return section;
  } catch (const FileError& error) {
    return std::string(error.what());
  }
}

}  // namespace obscut
