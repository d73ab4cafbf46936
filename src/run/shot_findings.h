// What the cutting of one shot gives, counted from its steps as they are taken: whether a trace
// is written, whether the window starts early, runs on into later files over a recording gap,
// or is padded after the last file. The conversion counts the steps it carries out and the
// preflight the steps it plans, with this one counter, so that both say the same of a shot.
#pragma once

#include <cstdint>
#include <vector>

#include "recording/shot_step.h"
#include "run/missing_samples.h"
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

  // The samples of the written trace, and those of them without data: in every channel (the
  // window's zeros) and, for a recording that places each channel on its own (miniSEED), in
  // each channel.
  std::int64_t windowSamples = 0;
  MissingSamples missing;
  struct ChannelMissing {
    std::size_t channel = 0;
    MissingSamples missing;
  };
  std::vector<ChannelMissing> channelMissing;  // by channel; none for the recorder's files

  // Continued over a recording gap, with fill samples between the files.
  bool overGap() const { return continued && gapZeros > 0; }
  // The samples of `channel` without data.
  MissingSamples MissingIn(std::size_t channel) const;
  // Whether `channel` has no data at all in the written trace.
  bool NoDataIn(std::size_t channel) const {
    return trace && windowSamples > 0 && MissingIn(channel).Total() >= windowSamples;
  }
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
  SampleStretches windowZeros_;
  std::vector<SampleStretches> channelZeros_;  // by channel, for kChannelZeros steps
  bool pastEnd_ = false;      // the window has run past the data of the file that took it
  bool laterFrames_ = false;  // and frames of a later file have been taken
};

}  // namespace obscut
