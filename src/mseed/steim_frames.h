// What the Steim frames of a record say of themselves, read without decoding them: how many
// differences their control codes announce. A writer codes exactly one difference for each
// sample, so a count above the header's means the header hides samples the record holds.
#pragma once

#include <cstdint>

#include "base/byte_order.h"

namespace obscut::mseed {

// The differences coded in the 64-byte frames of `frames` (a whole number of frames, the
// record's payload from its first sample on), in words of `order`; `steim2` for Steim 2, else
// Steim 1. Codes that mean nothing (Steim 2's reserved nibbles) count none.
std::int64_t SteimDifferenceCount(ByteSpan frames, ByteOrder order, bool steim2);

}  // namespace obscut::mseed
