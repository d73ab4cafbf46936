#include "cut/shot_window.h"

#include "platform/file_error.h"
#include "recorder/recorder_messages.h"

namespace obscut {

ShotWindowExtractor::ShotWindowExtractor(const RecorderCatalog& catalog, float minTime,
                                         float maxTime, ChannelBuffers& window,
                                         ShotReceiver& receiver, Placement placement)
    : catalog_(catalog),
      window_(window),
      receiver_(receiver),
      planner_(catalog, minTime, maxTime, placement) {}

const std::string& ShotWindowExtractor::lastFileRead() const {
  static const std::string kNone;
  return open_ ? catalog_[openIndex_].path : kNone;
}

Result<ShotResult> ShotWindowExtractor::ExtractShotWindow(const ShotRecord& shot,
                                                          std::optional<double> clockOffset) {
  planner_.PlanShot(shot, clockOffset, samplesPerTrace_, steps_);

  using Kind = ShotStep::Kind;
  ShotResult result = ShotResult::kNoMatch;
  for (const ShotStep& step : steps_) {
    receiver_.StepReached(step);
    switch (step.kind) {
      case Kind::kLogDateNotRecognised:
      case Kind::kLogStartsBefore:
      case Kind::kLogExtendsBeyond:
      case Kind::kLogMeetsLastFile:
      case Kind::kLogMatched:
      case Kind::kLogAlsoMatched:
        receiver_.LogShotStep(step, shot, catalog_[step.file].path);
        break;
      case Kind::kWriteOutputHeaders:
        samplesPerTrace_ = static_cast<std::uint16_t>(step.count);
        receiver_.WriteOutputHeaders(catalog_[step.file], *samplesPerTrace_);
        break;
      case Kind::kZeros:
        if (Status stored = window_.StoreZeros(step.windowIndex, step.count); !stored.ok()) {
          return stored;
        }
        break;
      case Kind::kFrames:
        if (Status read = ReadFrames(step); !read.ok()) {
          return read;
        }
        break;
      case Kind::kWriteTrace:
        if (Status written = receiver_.WriteTrace(shot, window_); !written.ok()) {
          return written;
        }
        result = ShotResult::kTraceWritten;
        break;
      case Kind::kStop:
        return Status::Failed(step.message);
    }
  }
  return result;
}

Status ShotWindowExtractor::ReadFrames(const ShotStep& step) {
  if (step.count == 0) {
    return Status::Ok();
  }
  const std::string& path = catalog_[step.file].path;
  if (!open_ || openIndex_ != step.file) {
    // Only one recorder file is open at a time.
    open_.reset();
    open_ = RecorderFile::ReadRecorderHeader(path);
    if (!open_) {
      return Status::Failed(recorder_message::HeaderReadWrong(path));
    }
    openIndex_ = step.file;
  }
  open_->SeekFrame(step.firstFrame);
  frameBytes_.resize(kMaxWindowSamples * recorder_layout::kFrameSize);
  const std::span<std::uint8_t> bytes =
      std::span(frameBytes_).first(step.count * recorder_layout::kFrameSize);
  if (open_->ReadFrameBytes(bytes) < bytes.size()) {
    // Its length when the dump pass read it promised these frames.
    throw FileError(path, FileError::Cause::kOther, "the file became shorter during the run");
  }
  return window_.StoreFrames(step.windowIndex, bytes);
}

}  // namespace obscut
