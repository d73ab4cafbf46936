// Whether a SEG-Y file is a shot gather: traces that share a shot number (bytes 9-12, other
// than 0, which means none). Picks on such a file are kept per trace, not per shot.
#pragma once

#include <cstdint>
#include <span>

namespace obscut {

bool IsShotGather(std::span<const std::int32_t> shotNumbers);

}  // namespace obscut
