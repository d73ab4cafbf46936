/*
 * Holds one buffer of kMaxWindowSamples samples per channel, plus a recorded flag for each sample.
 * Receive hands out subspans of every channel at one offset and sets their flags; StoreZeros
 * zeroes those samples and clears their flags. Both check the range first, so a failure touches
 * nothing.
 */
#include "cut/channel_buffers.h"

#include <algorithm>

#include "base/string_printf.h"

namespace obscut {
namespace {

Status CheckRange(std::size_t index, std::size_t count) {
  // The test is written as count > max - index, after index has been checked, so index + count
  // cannot overflow size_t; for example, index 10 with count SIZE_MAX passes the first test and
  // fails the second.
  if (index > kMaxWindowSamples || count > kMaxWindowSamples - index) {
    return Status::Failed(StringPrintf("Window samples %zu to %zu lie beyond the %zu of a trace",
                                       index, index + count, kMaxWindowSamples));
  }
  return Status::Ok();
}

}  // namespace

ChannelBuffers::ChannelBuffers(std::size_t channelCount)
    : channels_(channelCount, std::vector<std::int32_t>(kMaxWindowSamples)),
      received_(channelCount),
      recorded_(kMaxWindowSamples) {}

Result<ChannelSpans> ChannelBuffers::Receive(std::size_t index, std::size_t count) {
  if (Status range = CheckRange(index, count); !range.ok()) {
    return range;
  }
  for (std::size_t k = 0; k < channels_.size(); ++k) {
    received_[k] = std::span(channels_[k]).subspan(index, count);
  }
  std::fill_n(recorded_.begin() + static_cast<std::ptrdiff_t>(index), count, std::uint8_t{1});
  return ChannelSpans(received_);
}

Status ChannelBuffers::StoreZeros(std::size_t index, std::size_t count) {
  if (Status range = CheckRange(index, count); !range.ok()) {
    return range;
  }
  for (std::vector<std::int32_t>& channel : channels_) {
    std::fill_n(channel.begin() + static_cast<std::ptrdiff_t>(index), count, std::int32_t{0});
  }
  std::fill_n(recorded_.begin() + static_cast<std::ptrdiff_t>(index), count, std::uint8_t{0});
  return Status::Ok();
}

}  // namespace obscut
