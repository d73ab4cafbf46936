// What one shot does under exact placement, worked out from the recorder catalog alone.
//
// The files whose dates are recognised are taken in time order. The window's first sample is
// the sample of the first file whose data run past the window's start that lies nearest to
// that start, computed in double precision; a window that starts in a gap, or before the
// first recording, goes to the next file with leading zeros. Every later file's first sample
// goes to the window sample nearest its own time (its start less the first file's start, times
// the first file's rate), so touching files join with no fill, a gap of 2 s at 500 samples/s
// is 1000 zeros, and where files overlap in time the earlier file's samples are kept and the
// later file continues with its first sample after them. The window runs through as many
// files as it spans and is padded with zeros after the last one.
//
// The log gets the lines of native placement: the starts-before line of the file that takes
// the window, an extends-beyond line for every file whose data end inside it, then either the
// matched-to line, the also-matched-to line naming the file that completed it, or one
// meets-the-last-datafile line per zero padded after the last file. The output headers come
// from the earliest file at the first shot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "recording/raw/recorder_catalog.h"
#include "recording/shot_step.h"
#include "shots/shot_table.h"

namespace obscut {

class ExactShotPlanner {
 public:
  // `catalog` must outlive the planner and not change while it is used.
  ExactShotPlanner(const RecorderCatalog& catalog, float minTime, float maxTime);

  // As ShotPlanner::PlanShot; `clockOffset` moves the shot onto the recorder's clock.
  void PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                std::optional<std::uint16_t> samplesPerTrace, std::vector<ShotStep>& steps) const;

 private:
  // Fills the window taken by file `order_[position]` from its sample `first` on.
  void PlanFill(std::size_t position, std::int64_t first, std::size_t samplesPerTrace,
                std::vector<ShotStep>& steps) const;

  const RecorderCatalog& catalog_;
  float minTime_;
  float maxTime_;
  std::vector<std::size_t> order_;  // catalog indices of the dated files, earliest start first
};

}  // namespace obscut
