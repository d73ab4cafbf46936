// Keeping the low bits of an integer, as the fixed-width fields of our formats do: 40000 kept
// in 16 bits reads back as -25536 when the field is signed.
#pragma once

#include <cstdint>

namespace obscut {

inline std::uint16_t Low16(std::int64_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value));
}

}  // namespace obscut
