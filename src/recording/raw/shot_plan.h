// What one shot does, worked out from the recorder catalog alone: which file takes its window,
// where the window's samples come from, which lines the log gets, and where the run stops.
//
// For every shot the search starts again at the first file of the processing order. A file
// whose date is not recognised is passed over with a log line; one whose start day is after
// the shot's day is passed over quietly. The first file that gets further fixes the output
// headers (and with them the trace length) if they are still pending, whether or not it then
// takes the window. The first file whose data hold part of the window accepts it. A window
// that begins before that file's first sample gets leading zeros; one that runs past its data
// continues into the next file (zeros for a recording gap, then that file's frames from its
// first one) or, at the last file, is padded with zeros.
//
// That is native placement. A planner made for exact placement, or given a clock offset,
// leaves the shot to ExactShotPlanner (exact_shot_plan.h).
//
// Planning reads and writes nothing, so a preview of a run can use it as the run does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording/placement.h"
#include "recording/raw/exact_shot_plan.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/shot_step.h"
#include "shots/shot_table.h"

namespace obscut {

class ShotPlanner {
 public:
  // `catalog` must outlive the planner and not change while it is used.
  ShotPlanner(const RecorderCatalog& catalog, float minTime, float maxTime,
              Placement placement = Placement::kNative);

  // Replaces `steps` with what `shot` does, in order. `clockOffset` is the seconds the
  // recorder's clock is ahead of the shot table's at the shot (window_placement.h), nothing
  // without a clock correction. `samplesPerTrace` is the run's trace length, or nothing while
  // the output headers are still pending. A shot that gets no trace and does not stop the run
  // ends without a kWriteTrace step. A clock offset implies exact placement.
  void PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                std::optional<std::uint16_t> samplesPerTrace, std::vector<ShotStep>& steps) const;
  void PlanShot(const ShotRecord& shot, std::optional<std::uint16_t> samplesPerTrace,
                std::vector<ShotStep>& steps) const {
    PlanShot(shot, std::nullopt, samplesPerTrace, steps);
  }

 private:
  enum class Fill { kDone, kSearchOn };

  Fill PlanFill(const ShotRecord& shot, std::optional<double> clockOffset, std::size_t index,
                std::int64_t firstSampleIndex, std::size_t samplesPerTrace,
                std::vector<ShotStep>& steps) const;
  Fill PlanContinuation(const ShotRecord& shot, std::optional<double> clockOffset,
                        std::size_t index, std::size_t filled, std::size_t samplesPerTrace,
                        std::vector<ShotStep>& steps) const;

  const RecorderCatalog& catalog_;
  float minTime_;
  float maxTime_;
  Placement placement_;
  ExactShotPlanner exact_;
};

}  // namespace obscut
