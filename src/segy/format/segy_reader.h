// The one reading of a SEG-Y file: what kind of file it is, its byte order and shape, the checks
// that refuse a file and their messages, the fields of its headers in our units, and its samples
// as numbers. The bytes are untrusted. Whoever holds them (mapped or in memory: SegyTraces;
// streamed a trace at a time: SegyFileReader) hands them here through a SegyByteSource.
//
//   KIND           BYTE ORDER            TEXT HEADER            SAMPLES
//   obscut native  little-endian         the recorder's ASCII,  3: the recorder's unsigned
//                                        then zero bytes        16-bit counts
//   standard       told by the sample    EBCDIC or ASCII, and   every format of the table in
//                  format code (bytes    extended text headers  segy_reader.cpp (rev 2 codes)
//                  3225-3226), either    (bytes 3505-3506)
//   Seismic Unix   told by the first     none (no text or       4-byte IEEE floats
//                  trace's sample count  binary header)
//
// The samples per trace and the interval are the binary header's (rev 2: the extended fields
// where it gives them); a trace header's value is used only where the binary header's is 0, as
// segyio and Seismic Unix read a file. Every trace has the same length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
  // obscut-segy standardise: the two dialects obscut writes, 2-byte samples only, every trace
  // header giving the binary header's sample count. A file of headers only is taken (0 traces).
  kObscutDialects,
  // obscut-view, obscut-section, obscut-segy info and dump: any writer's file of the table
  // above; at least one trace and a sample interval.
  kAnyWriter,
};

enum class SegyFileKind { kObscutNative, kStandard, kSeismicUnix };
enum class SegyTextKind { kEbcdic, kAscii, kNone };

struct SegyShape {
  SegyDialect dialect = SegyDialect::kNative;  // native: obscut's own little-endian files
  SegyFileKind kind = SegyFileKind::kObscutNative;
  ByteOrder byteOrder = ByteOrder::kLittleEndian;
  SegyTextKind text = SegyTextKind::kAscii;
  int extendedTextHeaders = 0;
  std::uint16_t revision = 0;  // bytes 3501-3502: major in the high byte
  std::uint16_t sampleFormat = 3;
  std::size_t bytesPerSample = 2;
  std::size_t samplesPerTrace = 0;
  std::uint16_t binaryIntervalMicros = 0;  // bytes 3217-3218 as they stand
  std::uint64_t firstTraceOffset = 3600;   // after the text and binary headers, 0 for SU
  // The interval in seconds; 0 until it is known (kObscutDialects never asks).
  double sampleIntervalSeconds = 0.0;
  std::size_t traceCount = 0;
  // Seconds after the shot of every trace's first sample: a standard file's delay (bytes
  // 109-110 of the first trace, milliseconds, with the rev 2 time scalar of bytes 215-216);
  // 0 in the native dialect, which does not say.
  double firstSampleSeconds = 0.0;
  // Where the file's own headers disagree and the reading chose (said by obscut-segy info).
  std::string note;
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

// Reads up to out.size() bytes from `offset` of a file into `out`; returns how many it read
// (fewer at the file's end).
using SegyByteSource = std::function<std::size_t(std::uint64_t, std::span<std::uint8_t>)>;
// A source over bytes held in memory.
SegyByteSource BytesSource(std::span<const std::uint8_t> bytes);

class SegyReader {
 public:
  // Checks the headers of the file at `path` (named in the messages), `fileLength` bytes long,
  // whose bytes `source` reads: the kind of file, the sample format, the samples per trace,
  // that the rest is whole traces and (kAnyWriter) the interval and delay.
  static Result<SegyReader> Check(std::string path, const SegyByteSource& source,
                                  std::uint64_t fileLength, SegyReadRules rules);

  const std::string& path() const { return path_; }
  const SegyShape& shape() const { return shape_; }
  ByteOrder byteOrder() const { return shape_.byteOrder; }

  // Where trace `trace` (from 0) starts in the file, and its size in bytes with its header.
  std::uint64_t TraceOffset(std::uint64_t trace) const;
  std::size_t TraceBytes() const;

  // Whether the header of trace `trace` (from 0) gives the sample count the file is read by:
  // required of obscut's native files, a note only for other writers'.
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
  // of a standard file. The double form keeps every value of the 4-byte and wider formats.
  void DecodeSamples(std::span<const std::uint8_t> sampleBytes, std::span<float> out) const;
  void DecodeSamples(std::span<const std::uint8_t> sampleBytes, std::span<double> out) const;

  // Sample `k` of `sampleBytes` as text that keeps it exactly: integers whole (8-byte ones
  // too), 4-byte floats to the nine digits that give the same float back, 8-byte ones to 17.
  std::string SampleText(std::span<const std::uint8_t> sampleBytes, std::size_t k) const;

 private:
  SegyReader(std::string path, SegyReadRules rules) : path_(std::move(path)), rules_(rules) {}
  std::string Refusal(const std::string& why) const;
  Status CheckObscutDialects(std::span<const std::uint8_t> head, std::uint64_t fileLength);
  Status CheckStandard(std::span<const std::uint8_t> head, const SegyByteSource& source,
                       std::uint64_t fileLength);
  bool TakeSeismicUnix(const SegyByteSource& source, std::uint64_t fileLength);
  Status TakeFirstTrace(std::span<const std::uint8_t> header);
  Status CountTraces(std::uint64_t fileLength);

  std::string path_;
  SegyReadRules rules_;
  SegyShape shape_;
};

}  // namespace obscut
