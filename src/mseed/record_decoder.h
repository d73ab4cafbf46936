// The samples of one miniSEED record, decoded by libmseed: Steim 1 and 2, 16- and 32-bit
// integers as 32-bit integers, 32- and 64-bit floats as doubles, in either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/result.h"
#include "mseed/record_index.h"

namespace obscut::mseed {

struct DecodedRecord {
  bool floating = false;
  std::vector<std::int32_t> integers;  // when !floating
  std::vector<double> floats;          // when floating
  std::size_t size() const { return floating ? floats.size() : integers.size(); }
  // Set when the samples decode but a Steim record's frames hold more samples than its header
  // gives, or its last sample differs from the record's own check value (its reverse
  // integration constant): a sample count or differences that lie. libmseed only warns about
  // this, and some loggers write the check value wrong, so it is a warning.
  std::string warning;
};

// Decodes `bytes`, the whole record that the index describes as `expected`. Fails when the
// header no longer says what the index read (the file changed), when the encoding is one we
// do not decode, or when libmseed decodes another number of samples than the header gives.
// The message names neither file nor offset; the caller adds them.
[[nodiscard]] Result<DecodedRecord> DecodeRecord(ByteSpan bytes, const IndexedRecord& expected);

}  // namespace obscut::mseed
