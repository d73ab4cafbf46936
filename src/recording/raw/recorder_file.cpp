/*
 * Maps frame numbers to byte positions and reads whole frames from a file whose header has been
 * read.
 */
#include "recording/raw/recorder_file.h"

#include <utility>

namespace obscut {

std::int64_t FramePosition(std::int16_t bytesPerSample, std::int64_t k) {
  const std::int64_t bytes_per_frame =
      static_cast<std::int64_t>(recorder_layout::kChannelCount) * bytesPerSample;
  // With bytesPerSample 2, frame 10 lies at 512 + 8 * 10 = 592.
  return static_cast<std::int64_t>(recorder_layout::kHeaderSize) + bytes_per_frame * k;
}

std::int64_t FramesFrom(std::int64_t length, std::int64_t position) {
  if (position >= length) {
    return 0;
  }
  return (length - position) / static_cast<std::int64_t>(recorder_layout::kFrameSize);
}

RecorderFile::RecorderFile(BinaryFile file) : file_(std::move(file)) {}

std::optional<RecorderFile> RecorderFile::ReadRecorderHeader(const std::string& path) {
  RecorderFile recorder(BinaryFile::OpenForReading(path));
  // A header shorter than 512 bytes gives nothing, and recorder goes out of scope together with
  // its file.
  if (recorder.file_.Read(recorder.header_.bytes) < recorder_layout::kHeaderSize) {
    return std::nullopt;
  }
  return recorder;
}

void RecorderFile::SeekFrame(std::int64_t k) {
  file_.Seek(FramePosition(header_.bytesPerSample(), k));
}

std::size_t RecorderFile::ReadFrameBytes(std::span<std::uint8_t> out) {
  constexpr std::size_t kFrame = recorder_layout::kFrameSize;
  // The request is cut to whole frames first: a 20-byte span asks for 16 bytes, and a read that
  // gets 13 reports 8.
  const std::size_t got = file_.Read(out.first(out.size() - out.size() % kFrame));
  // A piece of a frame at the end of the data is never delivered.
  return got - got % kFrame;
}

}  // namespace obscut
