// The frame decoding's inner loops, declared apart so that a test can hold the vector loop to
// the portable one: frames[i]'s four big-endian samples into c1[i] to c4[i].
#pragma once

#include <cstddef>
#include <cstdint>

namespace obscut::frame_loops {

// Any target.
void DecodePortable(const std::uint8_t* __restrict frames, std::size_t count,
                    std::int32_t* __restrict c1, std::int32_t* __restrict c2,
                    std::int32_t* __restrict c3, std::int32_t* __restrict c4);

#if defined(__SSE2__)
// x86-64 (where SSE2 is always there): eight frames a step, the rest by the portable loop.
void DecodeSse2(const std::uint8_t* __restrict frames, std::size_t count,
                std::int32_t* __restrict c1, std::int32_t* __restrict c2,
                std::int32_t* __restrict c3, std::int32_t* __restrict c4);
#endif

}  // namespace obscut::frame_loops
