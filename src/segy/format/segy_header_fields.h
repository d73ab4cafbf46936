// What the SEG-Y reader (segy_reader.h) takes from the binary and trace headers, read in the
// byte order of the file's dialect, and the words it refuses a file with.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_order.h"
#include "segy/format/segy_dialect.h"

namespace obscut {

// Little-endian for the native dialect, big-endian for the standard one.
ByteOrder DialectByteOrder(SegyDialect dialect);

// "<path> is not a SEG-Y file written by obscut: <why>", the start of every refusal.
std::string NotWrittenByObscut(const std::string& path, const std::string& why);

struct SegyBinaryFields {
  SegyDialect dialect = SegyDialect::kNative;
  std::uint16_t sampleFormat = 0;  // bytes 3225-3226, in the dialect's byte order
  std::uint16_t samplesPerTrace = 0;
  std::uint16_t sampleIntervalMicros = 0;
};

// The binary header's fields (the 400 bytes from file offset 3200). The dialect is told by the
// byte order of the sample format code: a file whose code read big-endian is one of the
// standard's (1 to 16) is a standard file, any other a native one. Which codes a reader
// accepts is the reader's choice.
SegyBinaryFields ReadBinaryFields(ByteSpan binary);

struct SegyTraceFields {
  std::int32_t shotNumber = 0;             // 9-12, the field record
  std::int32_t rangeMetres = 0;            // 37-40, the signed offset
  std::int32_t waterDepth = 0;             // 61-64, to be scaled by depthScalar
  std::int16_t depthScalar = 0;            // 69-70: multiply (> 0) or divide (< 0); 0 from obscut
  std::int16_t delayMs = 0;                // 109-110
  std::uint16_t sampleCount = 0;           // 115-116
  std::uint16_t sampleIntervalMicros = 0;  // 117-118
  float sampleIntervalFloat = 0.0f;        // 181-184: the unrounded interval in a native file
};

// `value` times the SEG-Y scalar `scalar`: multiplied by a positive one, divided by the size of
// a negative one, unchanged by 0.
double ScaledValue(double value, std::int16_t scalar);

// The fields of a trace header (its first 240 bytes) in `order`.
SegyTraceFields ReadTraceFields(ByteSpan header, ByteOrder order);

}  // namespace obscut
