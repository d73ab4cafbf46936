// The samples of one shot window, one buffer per recorder channel.
//
// A buffer holds each sample as the recorder's unsigned 16-bit value (0 to 65535) or 0 where
// the window has no data. Every such value is exact as a float, and its float truncated to
// 32 bits and cut to its low 16 gives the value back, so the trace samples are these values
// themselves and no float is needed on the way. Which samples hold recorded data is kept
// alongside, as a zero count is also a recorder value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "cut/window_length.h"
#include "recorder/recorder_header.h"

namespace obscut {

class ChannelBuffers {
 public:
  // Buffer k holds recorder channel k + 1, kMaxWindowSamples samples.
  ChannelBuffers();

  // Decodes whole 8-byte frames (big-endian samples, channel 1 first) into samples `index`
  // on. Fails, storing nothing, when they would pass the end of the buffers.
  Status StoreFrames(std::size_t index, std::span<const std::uint8_t> frameBytes);

  // Zero in every channel for samples `index` to `index + count - 1`, where the window has no
  // recorded data. Fails as StoreFrames does.
  Status StoreZeros(std::size_t index, std::size_t count);

  // `channel` counts from 0 and is below recorder_layout::kChannelCount.
  std::span<const std::uint16_t> Channel(std::size_t channel) const { return channels_[channel]; }

  // 1 for each sample that StoreFrames stored last, 0 for one that StoreZeros did.
  std::span<const std::uint8_t> Recorded() const { return recorded_; }

 private:
  std::array<std::vector<std::uint16_t>, recorder_layout::kChannelCount> channels_;
  std::vector<std::uint8_t> recorded_;
};

}  // namespace obscut
