// The traces of a SEG-Y file held in memory (a mapped file, or bytes a test or a fuzzer
// gives): in obscut's native dialect or as a standard reader expects it, told apart by the
// byte order of the binary header. Nothing is copied: headers and samples are read from the
// bytes when asked for.
//
//   DIALECT    BYTE ORDER     TEXT HEADER  SAMPLE FORMATS (bytes 3225-3226)
//   native     little-endian  ASCII        3: the recorder's unsigned 16-bit counts
//   standard   big-endian     EBCDIC       1 IBM float, 2 int32, 3 int16, 5 IEEE float, 8 int8
//
// The fields read, by their byte position in the standard:
//   binary header   3217-3218 interval (us)   3221-3222 samples per trace   3225-3226 format
//   trace header    9-12 shot (field record)  37-40 offset (m)  61-64 water depth (m)
//                   69-70 scalar of the depth  109-110 delay (ms, standard files)
//                   115-116 samples  117-118 interval (us)
//                   181-184 float interval (us), written by obscut
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/byte_order.h"
#include "base/result.h"
#include "segy/segy_dialect.h"
#include "segy/segy_header_fields.h"

namespace obscut {

struct SegyShape {
  SegyDialect dialect = SegyDialect::kNative;
  std::uint16_t sampleFormat = 3;
  std::size_t bytesPerSample = 2;
  std::size_t samplesPerTrace = 0;
  double sampleIntervalSeconds = 0.0;
  std::size_t traceCount = 0;
  // Seconds after the shot of every trace's first sample: a standard file's delay (bytes
  // 109-110 of the first trace, milliseconds); 0 in the native dialect, which does not say.
  double firstSampleSeconds = 0.0;
};

// What a record section needs of one trace header.
struct SegyTraceHeader {
  std::int32_t shotNumber = 0;
  double rangeKm = 0.0;           // signed offset, to the metre the shot table gives where the
                                  // file allows (see TableValueFromTruncated)
  double waterDepthMetres = 0.0;  // 0 when the header does not give it
};

class SegyTraces {
 public:
  // Checks the headers and the size of `bytes`, the whole content of the file at `path`
  // (named in the messages): at least one trace, all of the same length, in a sample format
  // that is read. The bytes must outlive the result. Every trace header is looked at once;
  // `doneWith` (offset, length), when given, hears of the bytes no longer needed, so that a
  // mapped file can let them go.
  using DoneWith = std::function<void(std::size_t, std::size_t)>;
  static Result<SegyTraces> Parse(const std::string& path, std::span<const std::uint8_t> bytes,
                                  const DoneWith& doneWith = {});

  const SegyShape& shape() const { return shape_; }

  // Where trace `trace` (from 0) starts in the file, and its size in bytes with its header.
  std::size_t TraceOffset(std::size_t trace) const;
  std::size_t TraceBytes() const;

  SegyTraceHeader Header(std::size_t trace) const;

  // Samples [first, first + out.size()) of trace `trace` as numbers: the recorder's unsigned
  // counts in the native dialect (0 where no data were recorded), the signed values of a
  // standard file. The range must lie within the trace.
  void ReadSamples(std::size_t trace, std::size_t first, std::span<float> out) const;

  // The same for samples whose bytes were read elsewhere: `sampleBytes` holds out.size()
  // samples of this file's format.
  void DecodeSamples(std::span<const std::uint8_t> sampleBytes, std::span<float> out) const;

 private:
  SegyTraces(std::span<const std::uint8_t> bytes, SegyShape shape) : bytes_(bytes), shape_(shape) {}
  SegyTraceFields TraceFields(std::size_t trace) const;

  std::span<const std::uint8_t> bytes_;
  SegyShape shape_;
};

}  // namespace obscut
