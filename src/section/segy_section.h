// The traces of one SEG-Y file as a record section needs them: where each trace was shot,
// and a way to read its samples when it is drawn, so that a section of thousands of long
// traces never holds more than the traces in hand.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "segy/format/trace_offsets.h"

namespace obscut {

struct SectionTrace {
  std::int32_t shotNumber = 0;
  double rangeKm = 0.0;  // signed, as the shot table gives it
  double waterDepthMetres = 0.0;
};

// Fills `counts` (samplesPerTrace of them, or fewer: the trace's first samples) with trace
// `trace`'s samples: the recorder's unsigned counts of a native file (0 to 65535, exactly 0
// where obscut wrote no data: before the first recording, in a gap between files, after the
// last recording), or the signed values of a standard file (0 where there are no data).
using CountReader = std::function<void(std::size_t trace, std::span<float> counts)>;

struct SegySection {
  std::string path;
  double sampleIntervalSeconds = 0.0;
  std::size_t samplesPerTrace = 0;
  // Seconds after the shot of every trace's first sample, as far as the file says (see
  // SegyShape::firstSampleSeconds).
  double firstSampleSeconds = 0.0;
  std::vector<SectionTrace> traces;  // in file order, never empty
  // Where the traces' ranges come from (segy/format/trace_offsets.h): by trace order, each
  // range is the trace's number in metres, and a section is drawn by order.
  OffsetSource offsetSource = OffsetSource::kOffsetField;
  // Whether its traces share shot numbers (segy/format/shot_gather.h): then picks are keyed
  // by trace, see PickTraceKey.
  bool shotGather = false;
  CountReader readCounts;
  // Whether the file at `path` is no longer the one these traces were read from: another
  // file now has its name, its length changed, or a trace could not be read whole (then its
  // samples came as zeros). Cheap enough to ask before every picture.
  std::function<bool()> fileChanged = [] { return false; };

  std::vector<float> Counts(std::size_t trace) const {
    std::vector<float> counts(samplesPerTrace);
    readCounts(trace, counts);
    return counts;
  }
};

// What keys a pick on trace `trace` (from 0) with its shot and phase: its place in a shot
// gather, from 1, or 0 where the shot number alone tells the traces apart (Pick::trace).
inline std::int32_t PickTraceKey(const SegySection& section, std::size_t trace) {
  return section.shotGather ? static_cast<std::int32_t>(trace + 1) : 0;
}

}  // namespace obscut
