/*
 * Runs one shot's plan: the recording fills steps_, and each step goes first to the receiver's
 * StepReached and is then dispatched. Log kinds go to LogShotStep, and the header step fixes
 * samplesPerTrace_ for later plans. Zero and frame steps fill the channel buffers, the trace step
 * hands the window to the receiver, and a stop step ends with its message. A failing step returns
 * at once, and the steps after it are not taken.
 */
#include "cut/shot_window.h"

namespace obscut {

ShotWindowExtractor::ShotWindowExtractor(Recording& recording, ChannelBuffers& window,
                                         ShotReceiver& receiver)
    : recording_(recording), window_(window), receiver_(receiver) {}

const std::string& ShotWindowExtractor::lastFileRead() const {
  static const std::string kNone;
  // kNone is static, so the returned reference stays valid after the call.
  return lastRead_ ? recording_.SegmentName(*lastRead_) : kNone;
}

Result<ShotResult> ShotWindowExtractor::ExtractShotWindow(const ShotRecord& shot,
                                                          std::optional<double> clockOffset) {
  // samplesPerTrace_ stays empty until a kWriteOutputHeaders step sets it, and from then on it is
  // passed to every later plan.
  recording_.PlanShot(shot, clockOffset, samplesPerTrace_, steps_);

  using Kind = ShotStep::Kind;
  // A shot whose plan reaches no kWriteTrace step ends as kNoMatch.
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
      case Kind::kLogAlsoMatchedBeside:
      case Kind::kLogNote:
      case Kind::kReadWarning:
        receiver_.LogShotStep(step, shot, recording_.SegmentName(step.file));
        break;
      case Kind::kWriteOutputHeaders:
        samplesPerTrace_ = static_cast<std::uint16_t>(step.count);
        receiver_.WriteOutputHeaders(recording_, step.file, *samplesPerTrace_);
        break;
      case Kind::kZeros:
        if (Status stored = window_.StoreZeros(step.windowIndex, step.count); !stored.ok()) {
          return stored;
        }
        break;
      case Kind::kFrames:
        if (Status read = ReadSamples(step, shot); !read.ok()) {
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
      case Kind::kGapFilled:
      case Kind::kOverlapSkipped:
      case Kind::kPaddedAfterData:
      case Kind::kChannelZeros:
        break;  // for the receiver's count only
    }
  }
  return result;
}

Status ShotWindowExtractor::ReadSamples(const ShotStep& step, const ShotRecord& shot) {
  // An empty frame step marks no samples and leaves lastRead_ as it was.
  if (step.count == 0) {
    return Status::Ok();
  }
  const Result<ChannelSpans> into = window_.Receive(step.windowIndex, step.count);
  if (!into.ok()) {
    return into.status();
  }
  // lastRead_ is set before the read, so after a failed read lastFileRead still names the segment
  // that failed.
  lastRead_ = step.file;
  if (Status read = recording_.ReadSamples(step.file, step.firstFrame, into.value()); !read.ok()) {
    return read;
  }
  // Each warning becomes a kReadWarning step that passes through StepReached and LogShotStep like
  // a planned one.
  for (std::string& warning : recording_.TakeReadWarnings()) {
    const ShotStep warned{ShotStep::Kind::kReadWarning, step.file, 0, 0, 0, std::move(warning)};
    receiver_.StepReached(warned);
    receiver_.LogShotStep(warned, shot, recording_.SegmentName(step.file));
  }
  return Status::Ok();
}

}  // namespace obscut
