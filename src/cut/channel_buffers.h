// The samples of one shot window, one buffer per channel of the recording.
//
// A buffer holds each sample as the recording gives it, a 32-bit integer (the raw recorder's
// unsigned 16-bit counts, 0 to 65535, among them), or 0 where the window has no data. Which
// samples hold recorded data is kept alongside, as a zero is also a recorded value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "recording/recording.h"
#include "recording/window_length.h"

namespace obscut {

class ChannelBuffers {
 public:
  // `channelCount` buffers of kMaxWindowSamples samples; buffer k holds channel k.
  explicit ChannelBuffers(std::size_t channelCount);

  std::size_t ChannelCount() const { return channels_.size(); }

  // Where a recording puts samples `index` to `index + count - 1` of every channel; they count
  // as recorded from now on. Fails, marking nothing, when they would pass the end of the
  // buffers.
  Result<ChannelSpans> Receive(std::size_t index, std::size_t count);

  // Zero in every channel for samples `index` to `index + count - 1`, where the window has no
  // recorded data. Fails as Receive does.
  Status StoreZeros(std::size_t index, std::size_t count);

  // `channel` counts from 0 and is below ChannelCount().
  std::span<const std::int32_t> Channel(std::size_t channel) const { return channels_[channel]; }

  // 1 for each sample that Receive handed out last, 0 for one that StoreZeros zeroed.
  std::span<const std::uint8_t> Recorded() const { return recorded_; }

 private:
  std::vector<std::vector<std::int32_t>> channels_;
  std::vector<std::span<std::int32_t>> received_;  // what Receive hands out, kept for the run
  std::vector<std::uint8_t> recorded_;
};

}  // namespace obscut
