/*
 * Serves the recorder files as a recording's segments. Names, rates, start times and descriptions
 * come from the catalog without opening a file, and shot placement goes to the planner built on
 * the same catalog. ReadSamples keeps one file open between calls, seeks to the requested frame
 * and decodes whole frames into the four channel spans.
 */
#include "recording/raw/raw_recording.h"

#include "platform/file_error.h"
#include "recording/raw/frame_decoding.h"
#include "recording/raw/recorder_messages.h"
#include "recording/raw/start_time.h"
#include "recording/window_length.h"

namespace obscut {

RawRecording::RawRecording(const RecorderCatalog& catalog, float minTime, float maxTime,
                           Placement placement)
    : catalog_(catalog), planner_(catalog, minTime, maxTime, placement) {}

std::size_t RawRecording::Channels() {
  return recorder_layout::kChannelCount;
}

std::string RawRecording::ChannelName(std::size_t channel) const {
  // Channel names count from one, so channel 0 is "1".
  return std::to_string(channel + 1);
}

std::optional<std::int64_t> RawRecording::StartMicros(std::size_t segment) const {
  return StartUtcMicros(catalog_[segment].start);
}

void RawRecording::PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                            std::optional<std::uint16_t> samplesPerTrace,
                            std::vector<ShotStep>& steps) const {
  planner_.PlanShot(shot, clockOffset, samplesPerTrace, steps);
}

Status RawRecording::ReadSamples(std::size_t segment, std::int64_t firstSample,
                                 ChannelSpans channels) {
  const std::string& path = catalog_[segment].path;
  // A file is reopened only when the segment changes, and the old one is closed first. After a
  // failed header read open_ stays empty, so the next call tries again.
  if (!open_ || openIndex_ != segment) {
    open_.reset();
    open_ = RecorderFile::ReadRecorderHeader(path);
    if (!open_) {
      return Status::Failed(recorder_message::HeaderReadWrong(path));
    }
    openIndex_ = segment;
  }
  open_->SeekFrame(firstSample);
  const std::size_t count = channels.empty() ? 0 : channels[0].size();
  // The buffer is sized for the longest window, so it grows only once; count must not exceed
  // kMaxWindowSamples for first() to stay in range.
  frameBytes_.resize(kMaxWindowSamples * recorder_layout::kFrameSize);
  const std::span<std::uint8_t> bytes =
      std::span(frameBytes_).first(count * recorder_layout::kFrameSize);
  if (open_->ReadFrameBytes(bytes) < bytes.size()) {
    // Its length when the header pass read it promised these frames.
    throw FileError(path, FileError::Cause::kOther, "the file became shorter during the run");
  }
  DecodeFrames(bytes, channels);
  return Status::Ok();
}

}  // namespace obscut
