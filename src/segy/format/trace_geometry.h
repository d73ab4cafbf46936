// Where a standard file puts the shot, the station, the offset and the water depths, at the
// resolution the shot table gives them.
//
// The shot table gives positions and ranges in kilometres and depths in metres, positions to
// 0.1 m. A standard file holds positions in decimetres (coordinate scalar -10, units metres:
// 10,000 km of UTM northing is 10^8 dm, well inside 32 bits), depths in decimetres (scalar -10)
// and the offset in whole metres. The source is the shot and the receiver the station, as
// readers of standard files expect; a native file has them the other way round.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace obscut {

struct TraceGeometry {
  std::int32_t sourceX = 0;  // the shot's position, decimetres
  std::int32_t sourceY = 0;
  std::int32_t groupX = 0;  // the station's, decimetres
  std::int32_t groupY = 0;
  std::int32_t offsetMetres = 0;      // the signed range
  std::int32_t sourceWaterDepth = 0;  // at the shot, decimetres
  std::int32_t groupWaterDepth = 0;   // at the station (line 4 of the table), decimetres
};

// `value` rounded half away from zero, held at the nearest end of the 32-bit range; 0 for NaN.
std::int32_t RoundedInt32(double value);

// What a native file's headers keep of the same values, `nativeTrace` and `nativeBinary` in
// its byte order: positions and the offset that were truncated to the metre (the station's
// position to the decimetre in the binary header), and the water depth rounded to the metre.
// Where a value truncated from single precision can only be one value of the table's
// resolution, that value is taken; `truncatedValues` counts the values that could be two,
// which keep the native file's truncated value.
struct NativeGeometry {
  TraceGeometry geometry;
  int truncatedValues = 0;
};
NativeGeometry GeometryFromNative(std::span<const std::uint8_t> nativeTrace,
                                  std::span<const std::uint8_t> nativeBinary);

// The value n of a table written at a resolution of 1/`scale` (metres: 1000 a kilometre) whose
// single-precision value, times `scale` and truncated toward zero, gave `truncated`: n where
// only one value can have given it, else nothing.
std::optional<std::int64_t> TableValueFromTruncated(std::int64_t truncated, double scale);

}  // namespace obscut
