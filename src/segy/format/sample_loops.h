// The inner loops that write 16-bit trace samples, declared apart so that a test can hold the
// vector loops to the portable ones.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace obscut::sample_loops {

// Each value's low 16 bits, least significant byte first (the native dialect).
void StoreLow16Portable(const std::int32_t* __restrict values, std::size_t count,
                        std::uint8_t* __restrict out);

// Each recorded value less `zero`, low 16 bits, most significant byte first; an unrecorded
// one (recorded[i] == 0) as 0 (the standard dialect).
void EncodeStandardPortable(const std::int32_t* __restrict values,
                            const std::uint8_t* __restrict recorded, std::uint16_t zero,
                            std::size_t count, std::uint8_t* __restrict out);

#if defined(__SSE2__)
// x86-64 (where SSE2 is always there): sixteen values a step, the rest by the portable loops.
void StoreLow16Sse2(const std::int32_t* __restrict values, std::size_t count,
                    std::uint8_t* __restrict out);
void EncodeStandardSse2(const std::int32_t* __restrict values,
                        const std::uint8_t* __restrict recorded, std::uint16_t zero,
                        std::size_t count, std::uint8_t* __restrict out);

// Eight 32-bit values from `at` as eight 16-bit lanes holding each value's low 16 bits. The
// shifts sign-extend those bits within each 32-bit lane, so the saturating pack keeps them
// exactly.
inline __m128i LoadLow16(const std::int32_t* at) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4));
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(first, 16), 16),
                         _mm_srai_epi32(_mm_slli_epi32(second, 16), 16));
}

// x86 stores lanes least significant byte first: as the native dialect wants, and with each
// lane's bytes swapped (two shifts) as the standard dialect wants.
inline void StoreLanes(std::uint8_t* at, __m128i lanes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), lanes);
}
inline __m128i SwapLaneBytes(__m128i lanes) {
  return _mm_or_si128(_mm_slli_epi16(lanes, 8), _mm_srli_epi16(lanes, 8));
}
#endif

}  // namespace obscut::sample_loops
