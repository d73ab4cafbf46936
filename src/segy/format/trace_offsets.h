// Where each trace of a SEG-Y file lies along its line, from what the file holds: the one rule
// the viewer, obscut-section, picking and the model export share.
//
//   1. the offset of bytes 37-40, where any trace gives one;
//   2. else the distance from the source (bytes 73-80) to the receiver group (bytes 81-88), both
//      scaled by bytes 71-72, where any trace's coordinates differ: negative for the receivers
//      before the source in the order the file's receivers run, positive after it;
//   3. else none: every offset 0, and the traces drawn in their order, said as such.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/byte_order.h"

namespace obscut {

enum class OffsetSource { kOffsetField, kCoordinates, kTraceOrder };

// What the offsets of a file's traces come from, in a few words ("bytes 37-40").
std::string OffsetSourceName(OffsetSource source);

// What one trace header gives for the rule above, read once per trace.
struct TracePlace {
  std::int32_t offset = 0;  // bytes 37-40
  double sourceX = 0.0;     // scaled by bytes 71-72
  double sourceY = 0.0;
  double groupX = 0.0;
  double groupY = 0.0;
};
TracePlace ReadTracePlace(ByteSpan header, ByteOrder order);

struct TraceOffsets {
  OffsetSource source = OffsetSource::kTraceOrder;
  std::vector<double> metres;  // one per trace, signed; 0 for kTraceOrder
};

TraceOffsets OffsetsOfTraces(std::span<const TracePlace> places);

}  // namespace obscut
