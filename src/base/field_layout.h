// A field of a fixed binary layout: where it starts and how many bytes it spans.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_order.h"

namespace obscut {

struct FieldSpec {
  std::size_t offset;  // from the start of the record, counting from 0
  std::size_t width;   // in bytes
};

// A field that holds the same value in every record of a layout.
struct FixedField {
  FieldSpec field;
  std::int32_t value;
};

// Stores `value` little-endian into a 2- or 4-byte field of `record`; a 2-byte field keeps the
// low 16 bits.
inline void StoreLEField(MutableByteSpan record, FieldSpec field, std::uint32_t value) {
  if (field.width == 2) {
    StoreLE16(record, field.offset, static_cast<std::uint16_t>(value));
  } else {
    StoreLE32(record, field.offset, value);
  }
}

// The same in either byte order.
inline void StoreField(MutableByteSpan record, FieldSpec field, std::uint32_t value,
                       ByteOrder order) {
  if (order == ByteOrder::kLittleEndian) {
    StoreLEField(record, field, value);
  } else if (field.width == 2) {
    StoreBE16(record, field.offset, static_cast<std::uint16_t>(value));
  } else {
    StoreBE32(record, field.offset, value);
  }
}

// The unsigned value of a 2- or 4-byte field of `record`.
inline std::uint32_t LoadField(ByteSpan record, FieldSpec field, ByteOrder order) {
  if (field.width == 2) {
    return order == ByteOrder::kLittleEndian ? LoadLE16(record, field.offset)
                                             : LoadBE16(record, field.offset);
  }
  return order == ByteOrder::kLittleEndian ? LoadLE32(record, field.offset)
                                           : LoadBE32(record, field.offset);
}

}  // namespace obscut
