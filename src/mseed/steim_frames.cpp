#include "mseed/steim_frames.h"

#include <array>

namespace obscut::mseed {
namespace {

constexpr std::size_t kFrameBytes = 64;
constexpr std::size_t kWordsPerFrame = 16;

// Differences in a word by its 2-bit control code (word 0 of a frame holds the codes).
constexpr std::array<int, 4> kSteim1Differences = {0, 4, 2, 1};
// Steim 2, codes 2 and 3: by the word's own top two bits (its "dnib").
constexpr std::array<int, 4> kSteim2Code2 = {0, 1, 2, 3};
constexpr std::array<int, 4> kSteim2Code3 = {5, 6, 7, 0};

std::uint32_t Word(ByteSpan frames, std::size_t at, ByteOrder order) {
  return order == ByteOrder::kBigEndian ? LoadBE32(frames, at) : LoadLE32(frames, at);
}

}  // namespace

std::int64_t SteimDifferenceCount(ByteSpan frames, ByteOrder order, bool steim2) {
  std::int64_t count = 0;
  for (std::size_t frame = 0; frame + kFrameBytes <= frames.size(); frame += kFrameBytes) {
    const std::uint32_t codes = Word(frames, frame, order);
    for (std::size_t word = 1; word < kWordsPerFrame; ++word) {
      const std::uint32_t code = (codes >> (30 - 2 * word)) & 3u;
      if (!steim2 || code < 2) {
        count += kSteim1Differences[code];  // codes 0 and 1 mean the same in Steim 2
        continue;
      }
      const std::uint32_t dnib = Word(frames, frame + 4 * word, order) >> 30;
      count += code == 2 ? kSteim2Code2[dnib] : kSteim2Code3[dnib];
    }
  }
  return count;
}

}  // namespace obscut::mseed
