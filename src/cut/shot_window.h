// Cutting one shot's window out of the recorder files.
//
// ShotPlanner works out from the recorder catalog what the shot does; the extractor carries
// it out: it reads the planned frames in large requests into the channel buffers and hands
// every other step, in the planned order, to a ShotReceiver: the log lines, the output headers
// and the finished window. The recorder file last read stays open for the next shot, which
// mostly reads on in the same file; at most one is open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "cut/channel_buffers.h"
#include "cut/shot_plan.h"
#include "recorder/recorder_catalog.h"
#include "recorder/recorder_file.h"
#include "recorder/shot_table.h"

namespace obscut {

// What becomes of a shot's window; the run implements it with its log and its output files.
class ShotReceiver {
 public:
  virtual ~ShotReceiver() = default;

  // Every step of `shot`'s plan as the extractor comes to it, before it is taken: what the
  // run counts of the shot.
  virtual void StepReached(const ShotStep& step) { (void)step; }

  // A step of `shot` that the log records: one of the ShotStep kinds named kLog...;
  // `filePath` is the path of the step's file.
  virtual void LogShotStep(const ShotStep& step, const ShotRecord& shot,
                           const std::string& filePath) = 0;

  // The first file that a shot gets as far as fixes the output headers, from `file`'s header,
  // for traces of `samplesPerTrace` samples.
  virtual void WriteOutputHeaders(const CataloguedRecorder& file,
                                  std::uint16_t samplesPerTrace) = 0;

  // The window of `shot` is complete in `window`.
  virtual Status WriteTrace(const ShotRecord& shot, const ChannelBuffers& window) = 0;
};

enum class ShotResult {
  kTraceWritten,  // the receiver took the window as a trace
  kNoMatch,       // no file accepted the window; no trace
};

class ShotWindowExtractor {
 public:
  // Everything referred to must outlive the extractor. `catalog` describes the run's
  // recorder files in processing order, as the dump pass read them; the window runs from
  // `minTime` to `maxTime` seconds after each shot, placed as `placement` says.
  ShotWindowExtractor(const RecorderCatalog& catalog, float minTime, float maxTime,
                      ChannelBuffers& window, ShotReceiver& receiver,
                      Placement placement = Placement::kNative);

  // Fails with the message that stops the run. Raises FileError when a recorder file cannot
  // be opened, read or positioned, or has lost data since the dump pass, or the receiver
  // cannot write. `clockOffset`: as ShotPlanner::PlanShot takes it.
  Result<ShotResult> ExtractShotWindow(const ShotRecord& shot,
                                       std::optional<double> clockOffset = std::nullopt);

  // The path of the recorder file last read from; empty before the first.
  const std::string& lastFileRead() const;

 private:
  // Reads the frames of a kFrames step into the window.
  Status ReadFrames(const ShotStep& step);

  const RecorderCatalog& catalog_;
  ChannelBuffers& window_;
  ShotReceiver& receiver_;
  ShotPlanner planner_;
  std::optional<std::uint16_t> samplesPerTrace_;  // fixed with the output headers
  std::vector<ShotStep> steps_;                   // of the current shot, kept to spare allocations
  std::optional<RecorderFile> open_;
  std::size_t openIndex_ = 0;
  std::vector<std::uint8_t> frameBytes_;
};

}  // namespace obscut
