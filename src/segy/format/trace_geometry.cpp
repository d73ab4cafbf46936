#include "segy/format/trace_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/byte_order.h"
#include "base/field_layout.h"
#include "base/float_conversion.h"
#include "segy/format/segy_layout.h"

namespace obscut {
namespace {

std::int32_t NativeField(std::span<const std::uint8_t> bytes, FieldSpec field) {
  return static_cast<std::int32_t>(LoadField(bytes, field, ByteOrder::kLittleEndian));
}

// The table's value from a native one truncated at `scale`, counting the ones that stay
// truncated; the result scaled by `factor` into the standard file's unit.
std::int32_t Recovered(std::int32_t truncated, double scale, std::int32_t factor,
                       int& truncatedValues) {
  std::int64_t value = truncated;
  if (const std::optional<std::int64_t> table = TableValueFromTruncated(truncated, scale)) {
    value = *table;
  } else {
    ++truncatedValues;
  }
  return RoundedInt32(static_cast<double>(value) * factor);
}

}  // namespace

std::int32_t RoundedInt32(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) {
    return 0;
  }
  return static_cast<std::int32_t>(RoundHalfAway(std::clamp(value, kLow, kHigh)));
}

std::optional<std::int64_t> TableValueFromTruncated(std::int64_t truncated, double scale) {
  std::optional<std::int64_t> found;
  for (std::int64_t candidate = truncated - 1; candidate <= truncated + 1; ++candidate) {
    const auto single = static_cast<float>(static_cast<double>(candidate) / scale);
    if (TruncateToInt64(static_cast<double>(single) * scale) != truncated) {
      continue;
    }
    if (found) {
      return std::nullopt;  // two table values give the same truncated one
    }
    found = candidate;
  }
  return found;
}

NativeGeometry GeometryFromNative(std::span<const std::uint8_t> nativeTrace,
                                  std::span<const std::uint8_t> nativeBinary) {
  namespace trace = segy_layout::trace;
  namespace binary = segy_layout::binary;
  NativeGeometry native;
  TraceGeometry& geometry = native.geometry;
  int& truncated = native.truncatedValues;
  // A native file holds the shot in the group fields, truncated to the metre.
  geometry.sourceX = Recovered(NativeField(nativeTrace, trace::kGroupX), 1000.0, 10, truncated);
  geometry.sourceY = Recovered(NativeField(nativeTrace, trace::kGroupY), 1000.0, 10, truncated);
  // The station to the decimetre in the binary header.
  geometry.groupX = Recovered(NativeField(nativeBinary, binary::kStationX), 10000.0, 1, truncated);
  geometry.groupY = Recovered(NativeField(nativeBinary, binary::kStationY), 10000.0, 1, truncated);
  geometry.offsetMetres = Recovered(NativeField(nativeTrace, trace::kRange), 1000.0, 1, truncated);
  // Rounded to the metre: no more to be had.
  geometry.sourceWaterDepth = RoundedInt32(NativeField(nativeTrace, trace::kWaterDepth) * 10.0);
  // Line 4 times 1000, truncated: the nearest decimetre is the table's.
  geometry.groupWaterDepth =
      RoundedInt32(NativeField(nativeBinary, binary::kShotTableLine4) / 100.0);
  return native;
}

}  // namespace obscut
