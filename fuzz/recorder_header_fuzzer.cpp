// The recorder header and its start time: the fields of the 512-byte header, the start time
// text "DD Mon YY HH:MM:SS" with its calendar, and the frames behind the header.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/float_conversion.h"
#include "cut/channel_buffers.h"
#include "recording/raw/frame_decoding.h"
#include "recording/raw/recorder_header.h"
#include "recording/raw/start_time.h"

using namespace obscut;

namespace {

// Frames decoded into the window from sample `index` on, as a shot window takes them.
obscut::Status StoreFrames(obscut::ChannelBuffers& buffers, std::size_t index,
                           std::span<const std::uint8_t> frames) {
  const auto into = buffers.Receive(index, frames.size() / obscut::recorder_layout::kFrameSize);
  if (!into.ok()) {
    return into.status();
  }
  obscut::DecodeFrames(frames, into.value());
  return obscut::Status::Ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  RecorderHeader header;
  const auto header_bytes = input.first(std::min(input.size(), header.bytes.size()));
  std::copy(header_bytes.begin(), header_bytes.end(), header.bytes.begin());

  const RecorderStartTime start = ParseStartTime(header);
  // Every number is read from two characters at most (-9 to 99), and a recognised month adds
  // at most 335 days; an unrecognised one gives -1.
  const auto two_characters = [](std::int32_t v) { return v >= -9 && v <= 99; };
  if (!two_characters(start.fileHour) || !two_characters(start.fileMinute) ||
      !two_characters(start.fileSecond) || start.fileDay < -9 || start.fileDay > 99 + 335) {
    std::abort();
  }

  static_cast<void>(header.bytesPerSample());
  const float rate = header.sampleRate();
  // The first sample index of a window, as the shot search forms it from the rate.
  static_cast<void>(RoundHalfAway(static_cast<double>(rate) * (start.fileSecond + 0.5)));
  static_cast<void>(header.asciiHeader());

  // The whole frames behind the header, decoded into the channel buffers as a shot window
  // takes them, must give every big-endian sample back in its channel.
  constexpr std::size_t kFrame = recorder_layout::kFrameSize;
  const auto after_header = input.subspan(header_bytes.size());
  const auto frames = after_header.first(after_header.size() - after_header.size() % kFrame);
  const std::size_t count = std::min(frames.size() / kFrame, kMaxWindowSamples);
  static ChannelBuffers buffers(recorder_layout::kChannelCount);  // made once
  // Stored from the window's end backwards, so that the last sample of a trace is reached.
  const std::size_t at = kMaxWindowSamples - count;
  if (!StoreFrames(buffers, at, frames.first(count * kFrame)).ok()) {
    std::abort();
  }
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t c = 0; c < recorder_layout::kChannelCount; ++c) {
      const std::uint8_t* sample = frames.data() + kFrame * k + 2 * c;
      if (buffers.Channel(c)[at + k] != ((sample[0] << 8) | sample[1])) {
        std::abort();
      }
    }
  }
  // One frame more than the window has room for is refused.
  if (count > 0 && StoreFrames(buffers, at + 1, frames.first(count * kFrame)).ok()) {
    std::abort();
  }
  return 0;
}
