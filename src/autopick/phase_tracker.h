// Following one phase from a picked trace to its neighbours, one trace at a time: the
// step shared by first-arrival and guided picking.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "autopick/auto_pick.h"
#include "autopick/pick_section.h"
#include "autopick/wavelet_alignment.h"

namespace obscut {

// What the picking knows about one trace.
struct TraceTrack {
  enum class State { kUnvisited, kPicked, kRejected };
  State state = State::kUnvisited;
  bool usable = true;  // inside the window, finite values
  NoPickReason reason = NoPickReason::kNoArrival;
  // Times within which the phase's onset may lie on this trace, seconds after the shot.
  double earliest = 0.0;
  double latest = 0.0;
  // The trace whose wavelet started the stack this trace was aligned with: alignment points
  // compare only between traces of one start.
  std::size_t start = 0;
  double alignment = 0.0;       // the wavelet's alignment point, seconds (when picked)
  std::optional<double> onset;  // the trace's own onset by the information criterion
  double snr = 0.0;
  double correlation = 0.0;
};

// Sample lengths and thresholds, from the settings and the sample interval.
struct TrackerLimits {
  WaveletShape shape;
  std::size_t signalSamples = 1;
  std::size_t noiseSamples = 1;
  // The information criterion's range around an expected onset.
  std::size_t onsetBefore = 1;
  std::size_t onsetAfter = 1;
  double searchSeconds = 0.0;
  double minSnr = 0.0;
  double minCorrelation = 0.0;
  std::size_t maxGapTraces = 0;
  bool refineOnset = true;  // measure each picked trace's own onset
  // Predict the next trace on a hyperbola about the station rather than a line: for the
  // direct water wave near the station, whose curve steepens from trace to trace there.
  bool hyperbola = false;
};

class PhaseTracker {
 public:
  PhaseTracker(const PickSection& section, const TrackerLimits& limits,
               std::vector<TraceTrack>& tracks)
      : section_(section), limits_(limits), tracks_(tracks) {}

  // From the picked trace `start`, towards higher indices (`direction` +1) or lower (-1),
  // until the section ends, a picked trace is reached or the phase is lost. `reference` is
  // the start's wavelet (unit length, of limits.shape); `slope` (seconds per km of signed
  // offset) predicts the first step. With `closeOnPicked`, a walk that reaches a picked
  // trace measures there how far its stack has crept from that trace's time and spreads the
  // correction over the traces it picked.
  void Follow(std::size_t start, int direction, std::vector<double> reference, double slope,
              bool closeOnPicked = false);

  // The sample index nearest to `time` on trace `trace` (may lie outside its samples).
  double IndexOf(std::size_t trace, double time) const;
  double TimeOf(std::size_t trace, double index) const;
  // The time of an onset that the information criterion puts at `index`: the noise ends
  // between the sample before it and it, so half a sample earlier.
  double OnsetTimeOf(std::size_t trace, std::size_t index) const {
    return TimeOf(trace, static_cast<double>(index) - 0.5);
  }

 private:
  void Close(std::size_t reached, const std::vector<std::size_t>& walked,
             const std::vector<double>& reference, const std::vector<double>& trendX,
             const std::vector<double>& trendT);

  const PickSection& section_;
  const TrackerLimits& limits_;
  std::vector<TraceTrack>& tracks_;
};

// The slope of a least-squares line through (x, t); none when the x do not differ.
std::optional<double> FittedSlope(const std::vector<double>& x, const std::vector<double>& t);

double Median(std::vector<double> values);

// Whether a line through an onset at `time` seconds, `distance` km from the station, with
// `slopeByDistance` seconds per km, reaches the station before the shot: then the onset
// belongs to no arrival of this shot, most often the previous shot's water wave still
// arriving. A first arrival's time bends towards faster velocities with distance, so every
// line touching it reaches the station after the shot; the margin (1 s and 0.05 s per km)
// allows for slopes measured over a few traces of an uneven sea floor.
bool ReachesStationBeforeShot(double time, double slopeByDistance, double distance);

}  // namespace obscut
