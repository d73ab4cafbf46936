// Cutting one shot's window out of a recording.
//
// The recording's planner works out what the shot does (recording.h); the extractor carries
// it out: it has the planned samples read into the channel buffers and hands every other
// step, in the planned order, to a ShotReceiver: the log lines, the output headers and the
// finished window. It knows no recording format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "cut/channel_buffers.h"
#include "recording/recording.h"
#include "recording/shot_step.h"
#include "shots/shot_table.h"

namespace obscut {

// What becomes of a shot's window; the run implements it with its log and its output files.
class ShotReceiver {
 public:
  virtual ~ShotReceiver() = default;

  // Every step of `shot`'s plan as the extractor comes to it, before it is taken: what the
  // run counts of the shot.
  virtual void StepReached(const ShotStep& step) { (void)step; }

  // A step of `shot` that the log records: one of the ShotStep kinds named kLog...;
  // `filePath` names the step's segment (SegmentName).
  virtual void LogShotStep(const ShotStep& step, const ShotRecord& shot,
                           const std::string& filePath) = 0;

  // The first segment that a shot gets as far as fixes the output headers, from `segment` of
  // `recording` (its description and rate), for traces of `samplesPerTrace` samples.
  virtual void WriteOutputHeaders(const Recording& recording, std::size_t segment,
                                  std::uint16_t samplesPerTrace) = 0;

  // The window of `shot` is complete in `window`.
  virtual Status WriteTrace(const ShotRecord& shot, const ChannelBuffers& window) = 0;
};

enum class ShotResult {
  kTraceWritten,  // the receiver took the window as a trace
  kNoMatch,       // no segment accepted the window; no trace
};

class ShotWindowExtractor {
 public:
  // Everything referred to must outlive the extractor; `window` has a buffer for each of the
  // recording's channels.
  ShotWindowExtractor(Recording& recording, ChannelBuffers& window, ShotReceiver& receiver);

  // Fails with the message that stops the run. Raises FileError when the recording cannot be
  // read or has lost data since it was opened, or the receiver cannot write. `clockOffset`:
  // as Recording::PlanShot takes it.
  Result<ShotResult> ExtractShotWindow(const ShotRecord& shot,
                                       std::optional<double> clockOffset = std::nullopt);

  // The name of the segment last read from; empty before the first.
  const std::string& lastFileRead() const;

 private:
  // Reads the samples of a kFrames step of `shot` into the window, and hands on what the read
  // warned of as kReadWarning steps.
  Status ReadSamples(const ShotStep& step, const ShotRecord& shot);

  Recording& recording_;
  ChannelBuffers& window_;
  ShotReceiver& receiver_;
  std::optional<std::uint16_t> samplesPerTrace_;  // fixed with the output headers
  std::vector<ShotStep> steps_;                   // of the current shot, kept to spare allocations
  std::optional<std::size_t> lastRead_;
};

}  // namespace obscut
