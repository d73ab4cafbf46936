// The one reading of a SEG-Y file: its dialect, its shape, the checks that refuse a file and
// their messages, the fields of its headers in our units, and its samples as numbers. The
// bytes are untrusted. Whoever holds them (mapped or in memory: SegyTraces; streamed a trace
// at a time: SegyFileReader) hands them here and only fetches them.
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
#include <span>
#include <string>

#include "base/byte_order.h"
#include "base/field_layout.h"
#include "base/result.h"
#include "segy/format/segy_dialect.h"
#include "segy/format/segy_header_fields.h"

namespace obscut {

// Which files a reader takes, and the words it refuses the others with.
enum class SegyReadRules {
  // obscut-segy: the two dialects obscut writes, 2-byte samples only, every trace header
  // giving the binary header's sample count. A file of headers only is taken (0 traces).
  kObscutDialects,
  // obscut-view and obscut-section: every sample format of the table below in a standard
  // file (any writer's), obscut's counts in a native one; a standard file's trace may leave
  // its sample count at 0; at least one trace and a sample interval.
  kAnyWriter,
};

struct SegyShape {
  SegyDialect dialect = SegyDialect::kNative;
  std::uint16_t sampleFormat = 3;
  std::size_t bytesPerSample = 2;
  std::size_t samplesPerTrace = 0;
  std::uint16_t binaryIntervalMicros = 0;  // bytes 3217-3218 as they stand
  // The interval a record section uses (see SegyReader::TakeFirstTrace); 0 until it is known.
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

// The name of a sample format code of the standard ("4-byte IBM floats"), or nullptr for one
// that is not read.
const char* SampleFormatName(std::uint16_t code);

class SegyReader {
 public:
  // Checks the file headers `head` (the first 3600 bytes of the file, fewer when it is
  // shorter) of the file at `path` (named in the messages), `fileLength` bytes long: the
  // dialect, the sample format, the samples per trace and that the rest is whole traces.
  static Result<SegyReader> Check(std::string path, std::span<const std::uint8_t> head,
                                  std::uint64_t fileLength, SegyReadRules rules);

  const std::string& path() const { return path_; }
  const SegyShape& shape() const { return shape_; }
  ByteOrder byteOrder() const { return DialectByteOrder(shape_.dialect); }

  // Where trace `trace` (from 0) starts in the file, and its size in bytes with its header.
  std::uint64_t TraceOffset(std::uint64_t trace) const;
  std::size_t TraceBytes() const;

  // The first trace's header (at least 240 bytes) gives the interval and the delay. The float
  // of bytes 181-184 keeps the exact interval (7812.5 us at 128 samples per second, where the
  // 16-bit fields say 7812; at 10 per second they cannot hold 100000 at all). obscut always
  // writes it; from another writer those bytes mean something else, so there it counts only
  // when it agrees with the 16-bit field. Fails, under kAnyWriter, when no interval is given.
  Status TakeFirstTrace(std::span<const std::uint8_t> header);

  // Whether the header of trace `trace` (from 0) gives the binary header's sample count.
  Status CheckTrace(std::uint64_t trace, std::span<const std::uint8_t> header) const;

  // A binary or trace header field, in the file's byte order.
  std::uint32_t Field(std::span<const std::uint8_t> record, FieldSpec field) const {
    return LoadField(record, field, byteOrder());
  }
  SegyTraceFields Fields(std::span<const std::uint8_t> header) const {
    return ReadTraceFields(header, byteOrder());
  }
  // The header in a record section's units.
  SegyTraceHeader Header(std::span<const std::uint8_t> header) const;

  // `sampleBytes` (out.size() samples of this file's format) as numbers: the recorder's
  // unsigned counts in the native dialect (0 where no data were recorded), the signed values
  // of a standard file.
  void DecodeSamples(std::span<const std::uint8_t> sampleBytes, std::span<float> out) const;

 private:
  SegyReader(std::string path, SegyReadRules rules) : path_(std::move(path)), rules_(rules) {}
  std::string Refusal(const std::string& why) const;

  std::string path_;
  SegyReadRules rules_;
  SegyShape shape_;
};

}  // namespace obscut
