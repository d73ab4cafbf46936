// What the cutting of one shot gives, counted from its steps as they are taken: whether a trace
// is written, whether the window starts early, runs on into later files over a recording gap,
// or is padded after the last file. The conversion counts the steps it carries out and the
// preflight the steps it plans, with this one counter, so that both say the same of a shot.
#pragma once

#include <cstdint>

#include "recording/shot_step.h"
#include "shots/shot_table.h"

namespace obscut {

struct ShotFindings {
  ShotRecord shot;
  bool trace = false;         // a trace is written
  bool leadingZeros = false;  // the window starts before its file's first sample
  // The window runs on into the next file, or (miniSEED) over a gap or overlap between runs
  // of records.
  bool continued = false;
  bool padded = false;  // the window is padded with zeros after the last file
  // Zeros for a recording gap in a continued window (miniSEED: in the channel's trace that
  // gets the most).
  std::int64_t gapZeros = 0;
  // Samples of a later file not taken because earlier samples already fill their place
  // (exact placement; native placement takes them, late by the overlap; miniSEED: in the
  // channel that drops the most).
  std::int64_t overlapSamples = 0;

  // Continued over a recording gap, with fill samples between the files.
  bool overGap() const { return continued && gapZeros > 0; }
};

class ShotFindingsCounter {
 public:
  // A new shot, with nothing counted yet.
  void Start(const ShotRecord& shot);

  // The next step of the shot.
  void Count(const ShotStep& step);

  const ShotFindings& findings() const { return findings_; }

 private:
  ShotFindings findings_;
  bool pastEnd_ = false;      // the window has run past the data of the file that took it
  bool laterFrames_ = false;  // and frames of a later file have been taken
};

}  // namespace obscut
