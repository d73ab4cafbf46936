#include "section/segy_section_reader.h"

#include "segy/format/shot_gather.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/binary_file.h"
#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "platform/system.h"
#include "section/segy_file.h"
#include "segy/format/segy_layout.h"

namespace obscut {

namespace {

// The samples of a shown file are read through a file handle, not through the mapping: a
// mapped page of a file that another program has since shortened (the same line converted
// again into the same output, a truncation) would end the viewer with SIGBUS when touched,
// where a read simply comes back short.
struct SampleSource {
  BinaryFile file;
  std::vector<std::uint8_t> bytes;
  std::optional<FileIdentity> identity;
  std::uintmax_t length = 0;
  bool shortRead = false;
};

std::uintmax_t LengthOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  return error ? 0 : length;
}

}  // namespace

std::variant<SegySection, std::string> ReadSegySection(const std::string& path) {
  // A FIFO would hang the open, a device would map as endless bytes.
  if (const auto problem = NotARegularFile(path)) {
    return *problem;
  }
  try {
    // Opened before the mapping, so that both see the same file.
    auto source = std::make_shared<SampleSource>(
        SampleSource{BinaryFile::OpenForReading(path), {}, IdentifyFile(path), LengthOf(path)});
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
    std::vector<TracePlace> places;
    places.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const SegyTraceHeader header = traces.Header(i);
      section.traces.push_back({header.shotNumber, header.rangeKm, header.waterDepthMetres});
      places.push_back(traces.Place(i));
      if ((i + 1) % kRun == 0 || i + 1 == count) {
        const std::size_t first = i / kRun * kRun;
        file->ReleaseTraces(first, i + 1 - first);
      }
    }
    // The offsets of bytes 37-40 as the header gives them (a native file's to the table's
    // metre); where the file has none, from its coordinates.
    std::vector<std::int32_t> shots;
    for (const SectionTrace& trace : section.traces) {
      shots.push_back(trace.shotNumber);
    }
    section.shotGather = IsShotGather(shots);
    const TraceOffsets offsets = OffsetsOfTraces(places);
    section.offsetSource = offsets.source;
    if (offsets.source == OffsetSource::kCoordinates) {
      for (std::size_t i = 0; i < count; ++i) {
        section.traces[i].rangeKm = offsets.metres[i] / 1000.0;
      }
    }
    source->bytes.resize(traces.shape().samplesPerTrace * traces.shape().bytesPerSample);
    section.readCounts = [file, source](std::size_t trace, std::span<float> counts) {
      const SegyTraces& all = file->traces();
      std::span<std::uint8_t> bytes(source->bytes);
      bytes = bytes.first(std::min(bytes.size(), counts.size() * all.shape().bytesPerSample));
      std::size_t got = 0;
      try {
        source->file.Seek(
            static_cast<std::int64_t>(all.TraceOffset(trace) + segy_layout::kTraceHeaderSize));
        got = source->file.Read(bytes);
      } catch (const FileError&) {
        got = 0;
      }
      if (got < bytes.size()) {
        source->shortRead = true;
        std::fill(counts.begin(), counts.end(), 0.0f);
        return;
      }
      all.DecodeSamples(bytes, counts);
    };
    section.fileChanged = [source, path] {
      return source->shortRead || IdentifyFile(path) != source->identity ||
             LengthOf(path) != source->length;
    };
    return section;
  } catch (const FileError& error) {
    return std::string(error.what());
  }
}

}  // namespace obscut
