/*
 * Reads each trace's offset and positions from its header and turns them into signed offsets in
 * metres, choosing one source for the whole file. The offset field is used if any trace gives a
 * non-zero offset. Otherwise coordinates are used if any trace has source and receiver apart.
 * Failing both, every offset is 0 and traces go by their order. OffsetSourceName words each
 * choice.
 */
#include "segy/format/trace_offsets.h"

#include <algorithm>
#include <cmath>

#include "base/field_layout.h"
#include "segy/format/segy_header_fields.h"
#include "segy/format/segy_layout.h"

namespace obscut {

std::string OffsetSourceName(OffsetSource source) {
  switch (source) {
    case OffsetSource::kOffsetField:
      return "the offsets of bytes 37-40";
    case OffsetSource::kCoordinates:
      return "source and receiver coordinates (bytes 73-88, scalar 71-72)";
    case OffsetSource::kTraceOrder:
      // kTraceOrder, and any value outside the enum, reach the return below.
      break;
  }
  return "trace order (the file gives no offsets and no coordinates)";
}

TracePlace ReadTracePlace(ByteSpan header, ByteOrder order) {
  namespace field = segy_layout::trace;
  const auto value = [&](FieldSpec at) {
    return static_cast<std::int32_t>(LoadField(header, at, order));
  };
  // A single scalar, read once, is applied to all four positions.
  const auto scalar =
      static_cast<std::int16_t>(LoadField(header, segy_layout::read::kCoordinateScalar, order));
  TracePlace place;
  place.offset = value(field::kRange);
  place.sourceX = ScaledValue(value(field::kSourceX), scalar);
  place.sourceY = ScaledValue(value(field::kSourceY), scalar);
  place.groupX = ScaledValue(value(field::kGroupX), scalar);
  place.groupY = ScaledValue(value(field::kGroupY), scalar);
  return place;
}

TraceOffsets OffsetsOfTraces(std::span<const TracePlace> places) {
  TraceOffsets out;
  const auto anyOffset = [](const TracePlace& p) { return p.offset != 0; };
  const auto apart = [](const TracePlace& p) {
    return p.sourceX != p.groupX || p.sourceY != p.groupY;
  };
  // One non-zero offset is enough; traces with 0 keep 0.
  if (std::any_of(places.begin(), places.end(), anyOffset)) {
    out.source = OffsetSource::kOffsetField;
    for (const TracePlace& p : places) {
      out.metres.push_back(p.offset);
    }
    return out;
  }
  if (std::any_of(places.begin(), places.end(), apart)) {
    out.source = OffsetSource::kCoordinates;
    // The line's direction: from the first receiver to the last (where they coincide, the
    // x axis).
    double dx = places.back().groupX - places.front().groupX;
    double dy = places.back().groupY - places.front().groupY;
    // With receivers from x = 0 to x = 1000, a source at 500 and a receiver at 200, ex = -300 and
    // the dot product is negative, giving -300.
    if (dx == 0.0 && dy == 0.0) {
      dx = 1.0;
    }
    for (const TracePlace& p : places) {
      const double ex = p.groupX - p.sourceX;
      const double ey = p.groupY - p.sourceY;
      const double distance = std::hypot(ex, ey);
      out.metres.push_back(ex * dx + ey * dy < 0.0 ? -distance : distance);
    }
    return out;
  }
  out.source = OffsetSource::kTraceOrder;
  // No trace says where it lies, so each offset is 0.
  out.metres.assign(places.size(), 0.0);
  return out;
}

}  // namespace obscut
