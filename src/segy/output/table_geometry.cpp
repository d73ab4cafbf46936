/*
 * Works out one shot's trace geometry for a standard file as 32-bit integers: coordinates and
 * water depths in decimetres, offset in metres. Every value passes through a Fields object made
 * for the call, and Finish comes last. The first value that does not fit is kept, and the rest are
 * still worked out, with 0 in place of any refused. Finish then turns the whole result into a
 * failure naming the shot. The relocated overload starts from the table's geometry and overwrites
 * the receiver's fields and the offset.
 */
#include "segy/output/table_geometry.h"

#include <cmath>
#include <limits>

#include "base/decimal_number.h"
#include "base/float_conversion.h"
#include "base/string_printf.h"

namespace obscut {
namespace {

// Powers of ten for Scaled and FromTable. 1.23456 km at power 4 is 12345.6, rounded to 12346
// decimetres; at power 3 it is 1234.56, rounded to 1235 metres.
constexpr int kKilometresToDecimetres = 4;
constexpr int kKilometresToMetres = 3;
constexpr int kMetresToDecimetres = 1;

// The geometry's values as they are worked out; the first that a 32-bit field cannot hold is
// remembered with what it is, so that it is refused rather than held at the field's end.
class Fields {
 public:
  // `value` scaled by 10^power and rounded, halves away from zero.
  std::int32_t Scaled(const char* what, const char* unit, double value, int power) {
    return Checked(what, unit, value, value * std::pow(10.0, power));
  }
  // From the table's decimal text where it is plain, else from its single-precision value.
  std::int32_t FromTable(const char* what, const char* unit, const DecimalNumber& text, float value,
                         int power) {
    if (!text.valid) {
      return Scaled(what, unit, static_cast<double>(value), power);
    }
    // The text is scaled exactly in 64-bit integers. When that cannot be done, the infinity handed
    // to Checked makes it refuse the value, and the message shows the text's value.
    const std::optional<std::int64_t> exact = ScaledRounded64(text, power);
    return Checked(what, unit, DecimalValueOr(text, value),
                   exact ? static_cast<double>(*exact) : std::numeric_limits<double>::infinity());
  }

  Result<TraceGeometry> Finish(const TraceGeometry& geometry, const ShotRecord& shot) const {
    if (problem_.empty()) {
      return geometry;
    }
    return Result<TraceGeometry>::Failed(
        StringPrintf("Shot %d: %s does not fit a standard SEG-Y header's 32-bit field.",
                     static_cast<int>(shot.shotNumber), problem_.c_str()));
  }

 private:
  // A refused value returns 0 and keeps only the first refusal's description, so the message names
  // the earliest field in the order FromTheTable and the caller work them out. Example: 300000 km
  // at power 4 is 3e9, past 2147483647, so it is refused.
  std::int32_t Checked(const char* what, const char* unit, double value, double scaled) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // Rounding comes before the range test, so 2147483647.4 passes as 2147483647 while
    // 2147483647.5 rounds up and is refused.
    const double rounded = std::isfinite(scaled) ? static_cast<double>(RoundHalfAway(scaled)) : 0.0;
    if (!std::isfinite(scaled) || rounded < kLow || rounded > kHigh) {
      if (problem_.empty()) {
        problem_ = StringPrintf("its %s of %.12g %s", what, value, unit);
      }
      return 0;
    }
    return static_cast<std::int32_t>(rounded);
  }

  std::string problem_;
};

TraceGeometry FromTheTable(Fields& fields, const ShotRecord& shot, const ShotTableHeader& table,
                           const ShotTableDecimals& decimals) {
  TraceGeometry geometry;
  geometry.sourceX =
      fields.FromTable("X", "km", decimals.shotX, shot.shotX, kKilometresToDecimetres);
  geometry.sourceY =
      fields.FromTable("Y", "km", decimals.shotY, shot.shotY, kKilometresToDecimetres);
  geometry.groupX = fields.FromTable("station X", "km", decimals.stationX, table.stationX,
                                     kKilometresToDecimetres);
  geometry.groupY = fields.FromTable("station Y", "km", decimals.stationY, table.stationY,
                                     kKilometresToDecimetres);
  geometry.offsetMetres =
      fields.FromTable("range", "km", decimals.range, shot.range, kKilometresToMetres);
  geometry.sourceWaterDepth = fields.FromTable("water depth", "m", decimals.waterDepth,
                                               shot.waterDepth, kMetresToDecimetres);
  geometry.groupWaterDepth = fields.FromTable("station's water depth (line 4)", "m", decimals.line4,
                                              table.line4Value, kMetresToDecimetres);
  return geometry;
}

}  // namespace

Result<TraceGeometry> TableGeometry(const ShotRecord& shot, const ShotTableHeader& table,
                                    const ShotTableDecimals& decimals) {
  Fields fields;
  const TraceGeometry geometry = FromTheTable(fields, shot, table, decimals);
  return fields.Finish(geometry, shot);
}

Result<TraceGeometry> TableGeometry(const ShotRecord& shot, const ShotTableHeader& table,
                                    const ShotTableDecimals& decimals,
                                    const RelocatedReceiver& receiver) {
  Fields fields;
  // The table's station values are still worked out here, so a table station X, Y or depth that
  // does not fit fails the shot even though the relocation replaces them.
  TraceGeometry geometry = FromTheTable(fields, shot, table, decimals);
  geometry.groupX =
      fields.Scaled("relocated station X", "km", receiver.place.xKm, kKilometresToDecimetres);
  geometry.groupY =
      fields.Scaled("relocated station Y", "km", receiver.place.yKm, kKilometresToDecimetres);
  geometry.groupWaterDepth =
      fields.Scaled("relocated station depth", "m", receiver.depthM, kMetresToDecimetres);
  // The shot where the table's text puts it, not its single-precision value.
  const MapPoint shotPlace{DecimalValueOr(decimals.shotY, shot.shotY),
                           DecimalValueOr(decimals.shotX, shot.shotX)};
  // With a profile, the sign comes from it; without one, the table's range goes to SignedOffsetKm
  // along with the two places.
  const double offsetKm =
      receiver.profile
          ? SignedOffsetKm(*receiver.profile, receiver.place, shotPlace)
          : SignedOffsetKm(receiver.place, shotPlace, DecimalValueOr(decimals.range, shot.range));
  geometry.offsetMetres =
      fields.Scaled("offset from the relocated station", "km", offsetKm, kKilometresToMetres);
  return fields.Finish(geometry, shot);
}

}  // namespace obscut
