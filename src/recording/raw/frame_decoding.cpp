#include "recording/raw/frame_decoding.h"

#include <cassert>

#include "recording/raw/recorder_header.h"

// Keeps the decoding loop a function of its own: inlined into its caller, the compiler no
// longer knows that the buffers do not overlap, and leaves the loop scalar.
#if defined(__GNUC__)
#define OBSCUT_NOINLINE [[gnu::noinline]]
#else
#define OBSCUT_NOINLINE
#endif

namespace obscut {
namespace {

// Frame i's four big-endian samples into c1[i] to c4[i]. The frames go in blocks of a fixed
// count, a loop the compiler turns into vector shuffles at the usual optimisation level; the
// rest go one by one. The buffers never overlap the frames (__restrict says so).
OBSCUT_NOINLINE void DecodeFrameBlocks(const std::uint8_t* __restrict in, std::size_t count,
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

}  // namespace

void DecodeFrames(std::span<const std::uint8_t> frameBytes, ChannelSpans channels) {
  static_assert(recorder_layout::kChannelCount == 4, "the decoder writes four channels");
  const std::size_t count = frameBytes.size() / recorder_layout::kFrameSize;
  assert(channels.size() == recorder_layout::kChannelCount);
  assert(channels[0].size() == count);
  DecodeFrameBlocks(frameBytes.data(), count, channels[0].data(), channels[1].data(),
                    channels[2].data(), channels[3].data());
}

}  // namespace obscut
