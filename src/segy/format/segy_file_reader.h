// Reads a SEG-Y file of either dialect we write, one trace at a time, by the rules of
// SegyReader (segy_reader.h) for obscut's own dialects.
//
// The bytes are untrusted: a file that is too short, whose sample format is not ours, or whose
// length is not the file headers and whole traces, is refused with a message naming it. Only
// the file headers and one trace are held at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/byte_order.h"
#include "base/result.h"
#include "platform/binary_file.h"
#include "segy/format/segy_dialect.h"
#include "segy/format/segy_header_fields.h"
#include "segy/format/segy_layout.h"
#include "segy/format/segy_reader.h"

namespace obscut {

class SegyFileReader {
 public:
  // Opens `path` and reads its file headers. Fails with a message naming the file when `rules`
  // do not take it; raises FileError when it cannot be read. A Seismic Unix file's text and
  // binary headers read as zero bytes.
  static Result<SegyFileReader> Open(const std::string& path,
                                     SegyReadRules rules = SegyReadRules::kObscutDialects);

  const std::string& path() const { return file_.path(); }
  SegyDialect dialect() const { return reader_.shape().dialect; }
  ByteOrder byteOrder() const { return reader_.byteOrder(); }
  std::span<const std::uint8_t> textHeader() const { return textHeader_; }
  const BinaryHeaderBytes& binaryHeader() const { return binaryHeader_; }
  std::size_t samplesPerTrace() const { return reader_.shape().samplesPerTrace; }
  std::size_t traceBytes() const { return reader_.TraceBytes(); }
  std::int64_t traceCount() const { return static_cast<std::int64_t>(reader_.shape().traceCount); }
  const SegyReader& reader() const { return reader_; }

  // The value of a binary or trace header field, in the file's byte order.
  std::uint32_t Field(ByteSpan record, FieldSpec field) const {
    return reader_.Field(record, field);
  }

  // Reads trace `index` (from 0, below traceCount) into `trace`, traceBytes() long, or only its
  // header when `trace` is 240 bytes. Fails, naming the trace, when its sample count is not the
  // binary header's where the rules require it. Raises FileError when the file cannot be read.
  Status ReadTrace(std::int64_t index, std::span<std::uint8_t> trace);

 private:
  SegyFileReader(BinaryFile file, SegyReader reader)
      : file_(std::move(file)), reader_(std::move(reader)) {}

  BinaryFile file_;
  SegyReader reader_;
  std::array<std::uint8_t, segy_layout::kTextHeaderSize> textHeader_{};
  BinaryHeaderBytes binaryHeader_{};
};

}  // namespace obscut
