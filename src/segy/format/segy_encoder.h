// The bytes of a SEG-Y file in a dialect, made from the native ones.
//
// The native file's headers are the source of every header value: a run builds them (see
// segy_headers.h) and hands them here, and a native file converted later is read and handed
// here the same way, so both give the same bytes. The native dialect passes them through; the
// standard dialect turns every native field to big-endian in its place and sets the fields of
// segy_layout::standard.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_order.h"
#include "segy/format/segy_dialect.h"
#include "segy/format/segy_layout.h"
#include "segy/format/trace_geometry.h"

namespace obscut {

class SegyEncoder {
 public:
  explicit SegyEncoder(SegyOutputOptions options);

  SegyDialect dialect() const { return options_.dialect; }
  const SegyOutputOptions& options() const { return options_; }
  ByteOrder byteOrder() const;

  BinaryHeaderBytes BinaryHeader(const BinaryHeaderBytes& native) const;

  // The header of trace `traceIndex` (from 0) into `out`, 240 bytes. A standard header takes
  // its positions, offset and depths from `geometry`, and `wholeShotNumber`, when given, in
  // place of the native field's 16 bits; a native one passes `native` through.
  void TraceHeader(const TraceHeaderBytes& native, std::uint32_t traceIndex,
                   const TraceGeometry& geometry, std::span<std::uint8_t> out,
                   std::optional<std::int32_t> wholeShotNumber = std::nullopt) const;

  // The bytes of one sample, and of one trace with its header.
  std::size_t BytesPerSample() const;
  std::size_t TraceBytes(std::size_t samplesPerTrace) const;

  // The samples of one trace into `out` (BytesPerSample() each): `values` are the recording's
  // (the recorder's unsigned counts), `recorded` is 0 where the window has no data, else 1.
  // A native file holds each value's low 16 bits; a standard one the value less the options'
  // `zeroValue` in its sample format, and 0 where there are no data.
  void Samples(std::span<const std::int32_t> values, std::span<const std::uint8_t> recorded,
               std::span<std::uint8_t> out) const;

  // The trace count field, bytes 3213-3214.
  std::array<std::uint8_t, 2> TraceCount(std::uint16_t count) const;

 private:
  SegyOutputOptions options_;
};

}  // namespace obscut
