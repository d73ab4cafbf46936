#include "segy/output/table_geometry.h"

#include <cmath>

#include "base/decimal_number.h"

namespace obscut {
namespace {

constexpr int kKilometresToDecimetres = 4;
constexpr int kKilometresToMetres = 3;
constexpr int kMetresToDecimetres = 1;

std::int32_t FromTable(const DecimalNumber& text, float value, int power) {
  if (const std::optional<std::int32_t> exact = ScaledRounded(text, power)) {
    return *exact;
  }
  return RoundedInt32(static_cast<double>(value) * std::pow(10.0, power));
}

}  // namespace

TraceGeometry TableGeometry(const ShotRecord& shot, const ShotTableHeader& table,
                            const ShotTableDecimals& decimals) {
  TraceGeometry geometry;
  geometry.sourceX = FromTable(decimals.shotX, shot.shotX, kKilometresToDecimetres);
  geometry.sourceY = FromTable(decimals.shotY, shot.shotY, kKilometresToDecimetres);
  geometry.groupX = FromTable(decimals.stationX, table.stationX, kKilometresToDecimetres);
  geometry.groupY = FromTable(decimals.stationY, table.stationY, kKilometresToDecimetres);
  geometry.offsetMetres = FromTable(decimals.range, shot.range, kKilometresToMetres);
  geometry.sourceWaterDepth = FromTable(decimals.waterDepth, shot.waterDepth, kMetresToDecimetres);
  geometry.groupWaterDepth = FromTable(decimals.line4, table.line4Value, kMetresToDecimetres);
  return geometry;
}

TraceGeometry TableGeometry(const ShotRecord& shot, const ShotTableHeader& table,
                            const ShotTableDecimals& decimals, const RelocatedReceiver& receiver) {
  TraceGeometry geometry = TableGeometry(shot, table, decimals);
  const double kmToDm = std::pow(10.0, kKilometresToDecimetres);
  geometry.groupX = RoundedInt32(receiver.place.xKm * kmToDm);
  geometry.groupY = RoundedInt32(receiver.place.yKm * kmToDm);
  geometry.groupWaterDepth = RoundedInt32(receiver.depthM * std::pow(10.0, kMetresToDecimetres));
  // The shot where the table's text puts it, not its single-precision value.
  const MapPoint shotPlace{DecimalValueOr(decimals.shotY, shot.shotY),
                           DecimalValueOr(decimals.shotX, shot.shotX)};
  const double offsetKm =
      receiver.profile
          ? SignedOffsetKm(*receiver.profile, receiver.place, shotPlace)
          : SignedOffsetKm(receiver.place, shotPlace, DecimalValueOr(decimals.range, shot.range));
  geometry.offsetMetres = RoundedInt32(offsetKm * std::pow(10.0, kKilometresToMetres));
  return geometry;
}

}  // namespace obscut
