// The recorder's sample frames decoded into channels.
#pragma once

#include <cstdint>
#include <span>

#include "recording/recording.h"

namespace obscut {

// Decodes whole 8-byte frames (one unsigned big-endian 16-bit sample per channel, channel 1
// first) into `channels`: four spans of as many samples as there are whole frames.
void DecodeFrames(std::span<const std::uint8_t> frameBytes, ChannelSpans channels);

}  // namespace obscut
