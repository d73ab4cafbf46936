#include "recording/raw/frame_decoding.h"

#include <cassert>

#include "recording/raw/frame_decoding_loops.h"
#include "recording/raw/recorder_header.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Keeps the decoding loop a function of its own: inlined into its caller, the compiler no
// longer knows that the buffers do not overlap, and leaves the loop scalar.
#if defined(__GNUC__)
#define OBSCUT_NOINLINE [[gnu::noinline]]
#else
#define OBSCUT_NOINLINE
#endif

namespace obscut {
namespace frame_loops {

// Frame i's four big-endian samples into c1[i] to c4[i]. The frames go in blocks of a fixed
// count, a loop the compiler turns into vector shuffles at the usual optimisation level; the
// rest go one by one. The buffers never overlap the frames (__restrict says so).
OBSCUT_NOINLINE void DecodePortable(const std::uint8_t* __restrict in, std::size_t count,
                                    std::int32_t* __restrict c1, std::int32_t* __restrict c2,
                                    std::int32_t* __restrict c3, std::int32_t* __restrict c4) {
  constexpr std::size_t kFrame = recorder_layout::kFrameSize;
  constexpr std::size_t kBlock = 16;
  const std::size_t blocks = count / kBlock;
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t k = 0; k < kBlock; ++k) {
      const std::size_t j = b * kBlock + k;
      const std::uint8_t* f = in + kFrame * j;
      c1[j] = (f[0] << 8) | f[1];
      c2[j] = (f[2] << 8) | f[3];
      c3[j] = (f[4] << 8) | f[5];
      c4[j] = (f[6] << 8) | f[7];
    }
  }
  for (std::size_t i = blocks * kBlock; i < count; ++i) {
    const std::uint8_t* f = in + kFrame * i;
    c1[i] = (f[0] << 8) | f[1];
    c2[i] = (f[2] << 8) | f[3];
    c3[i] = (f[4] << 8) | f[5];
    c4[i] = (f[6] << 8) | f[7];
  }
}

#if defined(__SSE2__)
// The compiler's shuffles for the loop above cost a fifth more than the 16-bit decoding did;
// this takes eight frames (four registers of two frames each) a step. Three rounds of
// unpacking transpose the 8 x 8 bytes (frame by byte of the frame) into eight rows of one
// byte of the frame across the frames: each channel's high bytes beside its low bytes. The
// fourth interleaves a channel's low and high bytes into 16-bit lanes, which swaps them for
// free, and unpacking with zero widens the lanes, as the samples are unsigned. The
// intrinsics' loads and stores take unaligned addresses through their own pointer type.
void DecodeSse2(const std::uint8_t* __restrict in, std::size_t count, std::int32_t* __restrict c1,
                std::int32_t* __restrict c2, std::int32_t* __restrict c3,
                std::int32_t* __restrict c4) {
  constexpr std::size_t kFrame = recorder_layout::kFrameSize;
  constexpr std::size_t kStep = 8;
  const __m128i zero = _mm_setzero_si128();
  const auto load = [](const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  // `rows` holds a channel's high bytes of frames 0-7, then its low bytes.
  const auto store = [zero](std::int32_t* to, __m128i rows) {
    const __m128i samples = _mm_unpacklo_epi8(_mm_srli_si128(rows, 8), rows);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(samples, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(samples, zero));
  };
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    const std::uint8_t* f = in + kFrame * i;
    // Bytes "frame.byte": a = 0.0 0.1 ... 0.7 1.0 ... 1.7, b frames 2-3, c 4-5, d 6-7.
    const __m128i a = load(f);
    const __m128i b = load(f + 16);
    const __m128i c = load(f + 32);
    const __m128i d = load(f + 48);
    // ab0 = 0.0 2.0 0.1 2.1 ... 0.7 2.7, ab1 the same of frames 1 and 3.
    const __m128i ab0 = _mm_unpacklo_epi8(a, b);
    const __m128i ab1 = _mm_unpackhi_epi8(a, b);
    const __m128i cd0 = _mm_unpacklo_epi8(c, d);
    const __m128i cd1 = _mm_unpackhi_epi8(c, d);
    // Bytes 0-3 of frames 0-3 (0.0 1.0 2.0 3.0 0.1 ...), bytes 4-7; then of frames 4-7.
    const __m128i first03 = _mm_unpacklo_epi8(ab0, ab1);
    const __m128i first47 = _mm_unpackhi_epi8(ab0, ab1);
    const __m128i last03 = _mm_unpacklo_epi8(cd0, cd1);
    const __m128i last47 = _mm_unpackhi_epi8(cd0, cd1);
    // Byte 0 of frames 0-7, then byte 1 (channel 1); bytes 2 and 3 (channel 2); ...
    store(c1 + i, _mm_unpacklo_epi32(first03, last03));
    store(c2 + i, _mm_unpackhi_epi32(first03, last03));
    store(c3 + i, _mm_unpacklo_epi32(first47, last47));
    store(c4 + i, _mm_unpackhi_epi32(first47, last47));
  }
  DecodePortable(in + kFrame * i, count - i, c1 + i, c2 + i, c3 + i, c4 + i);
}
#endif

}  // namespace frame_loops

void DecodeFrames(std::span<const std::uint8_t> frameBytes, ChannelSpans channels) {
  static_assert(recorder_layout::kChannelCount == 4, "the decoder writes four channels");
  const std::size_t count = frameBytes.size() / recorder_layout::kFrameSize;
  assert(channels.size() == recorder_layout::kChannelCount);
  assert(channels[0].size() == count);
#if defined(__SSE2__)
  frame_loops::DecodeSse2(
#else
  frame_loops::DecodePortable(
#endif
      frameBytes.data(), count, channels[0].data(), channels[1].data(), channels[2].data(),
      channels[3].data());
}

}  // namespace obscut
