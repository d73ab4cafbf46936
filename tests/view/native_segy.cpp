/*
 * Builds in-memory SEG-Y images for viewer tests: a zeroed text header, a binary header made from
 * a default shot table, then one header and little-endian 16-bit samples per trace. SpikeTraces
 * supplies a three-trace fixture with one spike.
 */
#include "native_segy.h"

#include <cmath>

#include "segy/output/segy_headers.h"
#include "shots/shot_table.h"

namespace obscut::testing {

std::vector<std::uint8_t> NativeSegyBytes(const std::vector<NativeTrace>& traces,
                                          float sampleRate) {
  // The traces must not be empty, and every trace is assumed to have as many samples as the first.
  const auto samples = static_cast<std::uint16_t>(traces.front().counts.size());
  const std::uint16_t interval = SampleIntervalMicroseconds(sampleRate);
  std::vector<std::uint8_t> bytes(segy_layout::kTextHeaderSize, 0);
  const ShotTableHeader table;
  const auto binary = MakeBinaryHeader(table, samples, interval);
  bytes.insert(bytes.end(), binary.begin(), binary.end());
  TraceHeaderBytes header{};
  // The run fields are set once; each trace only rewrites the shot fields of this reused header.
  SetTraceHeaderRunFields(header, samples, interval, sampleRate);
  for (std::size_t i = 0; i < traces.size(); ++i) {
    ShotRecord shot;
    shot.shotNumber = static_cast<std::int16_t>(traces[i].shot);
    shot.range = static_cast<float>(traces[i].rangeKm);
    shot.waterDepth = 1500.0f;
    SetTraceHeaderShotFields(header, static_cast<std::uint16_t>(i), shot, table);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (std::uint16_t count : traces[i].counts) {
      // Low byte first: 32778 (0x800A) becomes 0x0A, 0x80.
      bytes.push_back(static_cast<std::uint8_t>(count));
      bytes.push_back(static_cast<std::uint8_t>(count >> 8));
    }
  }
  return bytes;
}

std::vector<NativeTrace> SpikeTraces() {
  std::vector<NativeTrace> traces;
  for (int i = 0; i < 3; ++i) {
    traces.push_back({7 + i, -10.0 + 10.0 * i, std::vector<std::uint16_t>(401, kResting)});
  }
  traces[2].counts[150] = kSpike;
  return traces;
}

}  // namespace obscut::testing
