// The header of one miniSEED 2 data record, read from its bytes: the fixed section and the
// blockettes that say how long the record is, how its samples are coded (1000), the exact
// rate (100) and the start time's microseconds (1001).
//
// Only these bytes are read, never the samples, so a file can be indexed without reading its
// data. Every offset a header names is checked against the record before it is followed, so
// hostile bytes give a message, never a read outside the buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/byte_order.h"
#include "base/result.h"

namespace obscut::mseed {

// How a record's samples are coded (the encoding code of blockette 1000).
enum class Encoding : std::uint8_t {
  kText = 0,
  kInt16 = 1,
  kInt24 = 2,
  kInt32 = 3,
  kFloat32 = 4,
  kFloat64 = 5,
  kSteim1 = 10,
  kSteim2 = 11,
};

// "Steim 2", "32-bit integers", ... for logs and text headers; "encoding <code>" for a code
// this reader does not decode.
std::string EncodingName(std::uint8_t code);
// Whether the decoder takes samples of this code.
bool IsDecodedEncoding(std::uint8_t code);
// Whether samples of this code are floating point (else 32-bit integers).
bool IsFloatEncoding(std::uint8_t code);

struct RecordHeader {
  std::string network;  // trailing spaces removed
  std::string station;
  std::string location;  // may be empty
  std::string channel;
  char quality = 'D';  // data quality indicator: D, R, Q or M
  // The first sample's time in microseconds since 1970-01-01 00:00:00 UTC, with the
  // microseconds of blockette 1001 and the time correction added unless the header says it
  // has been applied already (activity flag bit 1), as libmseed does.
  std::int64_t start_us = 0;
  std::int32_t sample_count = 0;
  double sample_rate = 0.0;  // samples per second; blockette 100's when present
  std::uint8_t encoding = 0;
  ByteOrder data_order = ByteOrder::kBigEndian;  // of the samples (blockette 1000)
  std::int32_t record_length = 0;                // bytes, a power of two 128..1048576
  std::int32_t data_offset = 0;                  // where the samples begin
  std::int32_t blockettes_end = 0;               // the byte after the last blockette

  // "NET.STA.LOC.CHA", the name of the record's channel.
  std::string SourceId() const;
};

// The fixed section's length; a record is never shorter than this.
inline constexpr std::size_t kFixedHeaderLength = 48;
// Enough bytes to hold every blockette of a usual record (they follow the fixed section).
inline constexpr std::size_t kUsualHeaderLength = 256;
inline constexpr std::int32_t kMinRecordLength = 128;
inline constexpr std::int32_t kMaxRecordLength = 1 << 20;

// Whether `first_bytes`, the start of a file, is a miniSEED data record's fixed header: a
// sequence number of digits or spaces, a quality indicator, a plausible start time in either
// byte order. It tells miniSEED from other files by content; it does not promise the file is
// sound (IndexMiniseedFile does).
bool LooksLikeMiniseed(ByteSpan first_bytes);

// Whether `bytes` begin a noise record: a sequence number of digits or NULs and spaces for the
// rest of the fixed section, which SEED writers use as filler between data records. A reader
// passes over it (libmseed does) to the next data record.
bool IsNoiseRecord(ByteSpan bytes);

// Where the first data record of a file whose first bytes are `first_bytes` begins: 0 when
// LooksLikeMiniseed(first_bytes); past leading noise records, the first 128-byte step (the
// shortest record) at which a data record's fixed header looks right; nothing otherwise.
std::optional<std::size_t> FirstDataRecordOffset(ByteSpan first_bytes);

// Whether `first_bytes` begin a full SEED volume: a volume control header (a sequence number
// and the record type 'V'), whose data records lie behind the station and response headers.
bool LooksLikeSeedVolume(ByteSpan first_bytes);

// Reads the header of the record whose bytes start at `bytes[0]`. `bytes` may hold less than
// the whole record; the message asks for `more` bytes when a blockette lies beyond them
// (ParseRecordHeader sets `needed` then and returns a failure). The message names neither the
// file nor the offset: the caller adds them.
struct HeaderParse {
  Result<RecordHeader> header;
  // When non-zero, the header could be read with this many bytes, which is more than given.
  std::size_t needed = 0;
};
HeaderParse ParseRecordHeader(ByteSpan bytes);

}  // namespace obscut::mseed
