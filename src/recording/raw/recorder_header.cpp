/*
 * Reads header fields at the recorder_layout offsets: bytesPerSample and sampleRate as
 * little-endian values, and the 320 text bytes from offset 192 as a view into bytes, valid only
 * while the header lives.
 */
#include "recording/raw/recorder_header.h"

#include "base/byte_order.h"

namespace obscut {

std::int16_t RecorderHeader::bytesPerSample() const {
  return static_cast<std::int16_t>(LoadLE16(bytes, recorder_layout::kBytesPerSample.offset));
}

float RecorderHeader::sampleRate() const {
  return LoadLEFloat32(bytes, recorder_layout::kSampleRate.offset);
}

std::span<const std::uint8_t> RecorderHeader::asciiHeader() const {
  return std::span<const std::uint8_t>(bytes).subspan(recorder_layout::kAsciiHeader.offset,
                                                      recorder_layout::kAsciiHeader.width);
}

}  // namespace obscut
