/*
 * Reads the few binary and trace header fields the SEG-Y reader needs, and builds the refusal text
 * that its checks share. ReadBinaryFields settles the dialect first and then reads the other
 * fields in that dialect's byte order. ReadTraceFields takes its byte order from the caller, and
 * ScaledValue applies a SEG-Y scalar to a field read this way.
 */
#include "segy/format/segy_header_fields.h"

#include <bit>

#include "base/field_layout.h"
#include "segy/format/segy_layout.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

// Format codes 1 to 16 are the standard's (revision 2 uses the most); a binary header whose
// field reads as one of them in this byte order is in this byte order.
bool IsFormatCode(std::uint32_t code) {
  return code >= 1 && code <= 16;
}

}  // namespace

ByteOrder DialectByteOrder(SegyDialect dialect) {
  return dialect == SegyDialect::kStandard ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
}

std::string NotWrittenByObscut(const std::string& path, const std::string& why) {
  return path + " is not a SEG-Y file written by obscut: " + why;
}

SegyBinaryFields ReadBinaryFields(ByteSpan binary) {
  namespace field = layout::binary;
  SegyBinaryFields out;
  // Only the big-endian reading is tried. Code 3 written little-endian reads big-endian as 0x0300
  // = 768, which is outside 1 to 16, so the file is taken as native. A code of 0 is also taken as
  // native.
  out.dialect = IsFormatCode(LoadField(binary, field::kSampleFormat, ByteOrder::kBigEndian))
                    ? SegyDialect::kStandard
                    : SegyDialect::kNative;
  const ByteOrder order = DialectByteOrder(out.dialect);
  out.sampleFormat = static_cast<std::uint16_t>(LoadField(binary, field::kSampleFormat, order));
  out.samplesPerTrace =
      static_cast<std::uint16_t>(LoadField(binary, field::kSamplesPerTrace, order));
  out.sampleIntervalMicros =
      static_cast<std::uint16_t>(LoadField(binary, field::kSampleInterval, order));
  return out;
}

double ScaledValue(double value, std::int16_t scalar) {
  // Example: a scalar of 10 turns 1234 into 12340, and a scalar of -10 turns it into 123.4.
  if (scalar > 0) {
    return value * scalar;
  }
  if (scalar < 0) {
    // The divisor is the scalar's magnitude, taken as a double before it is negated.
    return value / -static_cast<double>(scalar);
  }
  return value;
}

SegyTraceFields ReadTraceFields(ByteSpan header, ByteOrder order) {
  namespace field = layout::trace;
  const auto load = [&](FieldSpec field) { return LoadField(header, field, order); };
  SegyTraceFields out;
  out.shotNumber = static_cast<std::int32_t>(load(field::kFieldRecord));
  out.rangeMetres = static_cast<std::int32_t>(load(field::kRange));
  out.waterDepth = static_cast<std::int32_t>(load(field::kWaterDepth));
  out.depthScalar = static_cast<std::int16_t>(load(field::kDepthScalar));
  out.delayMs = static_cast<std::int16_t>(load(field::kDelay));
  out.sampleCount = static_cast<std::uint16_t>(load(field::kSampleCount));
  out.sampleIntervalMicros = static_cast<std::uint16_t>(load(field::kSampleInterval));
  // The four bytes are reinterpreted rather than converted: the native file stores the float's bit
  // pattern in this field.
  out.sampleIntervalFloat = std::bit_cast<float>(load(field::kSampleIntervalFloat));
  return out;
}

}  // namespace obscut
