// Automatic picking of a record section: each trace's first arrival, or a phase followed
// from the user's seed picks. Both find a trace's arrival near its picked neighbours' by
// cross-correlating the wavelets, so that a weak trace is picked from its neighbours'
// continuity and a noise burst away from the phase is not; a trace whose arrival is too
// poor gets no pick rather than a wrong one.
//
// First arrivals, in four steps:
//  1. on every trace, inside the search window, an energy ratio (short-term average after
//     an index over long-term average before it) triggers, and the minimum of Akaike's
//     information criterion around the trigger gives an onset and its signal-to-noise ratio;
//  2. the strongest onset that its neighbours' onsets continue in a straight line seeds a
//     phase;
//  3. from the seed the phase is followed trace by trace in both directions: the next
//     trace's wavelet is sought near the time the last picks predict, by cross-correlation
//     with a running stack of the picked wavelets, and kept when both its correlation and its
//     signal-to-noise ratio reach the thresholds; after too many traces in a row without a
//     pick the phase is lost. Later seeds start on traces not yet reached, unless they lie
//     later than the phase already picked continues (a later phase);
//  4. each picked trace's time is its aligned wavelet plus the onset's distance from the
//     alignment point, the median over the own onsets of every trace aligned from the same
//     seed, weighted by their signal-to-noise ratio, so that a weak trace's onset is as good
//     as its strong fellows' (a weak wavelet emerges from the noise late).
// A guided phase is step 3 from the user's seeds, with the seeds' own times kept; a walk
// that reaches the next seed spreads the difference between where its stack finds that seed
// and the seed's time over the traces it picked, so the stack's slow creep does not remain.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "autopick/auto_pick.h"
#include "autopick/pick_section.h"
#include "base/result.h"

namespace obscut {

struct AutoPickSettings {
  // First arrivals only: where the arrival is sought; also bounds the picks' times.
  SearchWindow window = SearchWindow::Velocities(8.5, 5.5, 0.0, 0.5);

  // The detector: short and long averages and the ratio of their mean energies that
  // triggers it.
  double shortSeconds = 0.05;
  double longSeconds = 0.5;
  double triggerRatio = 6.0;

  // The wavelet correlated between traces and measured for the signal-to-noise ratio
  // starts a third of its length before the alignment point.
  double waveletSeconds = 0.3;
  // The noise measured before an onset.
  double noiseSeconds = 0.5;
  // How far a trace's arrival may lie from the time its picked neighbours predict; widened
  // by the same amount for every trace passed without a pick.
  double searchSeconds = 0.04;
  // Neither pick nor seed below these (see AutoPick).
  double minSnr = 1.5;
  double minCorrelation = 0.6;
  // A seed needs at least this signal-to-noise ratio.
  double minSeedSnr = 4.0;
  // Traces in a row without a pick after which a phase is lost.
  std::size_t maxGapTraces = 5;
};

// The settings' faults, in words naming the setting and its value; ok when usable.
Status CheckAutoPickSettings(const AutoPickSettings& settings);

// One result per trace of `section`, in its order. Fails on unusable settings or a section
// without a positive sample interval; a trace that cannot be picked has a reason instead.
Result<std::vector<AutoPick>> PickFirstArrivals(const PickSection& section,
                                                const AutoPickSettings& settings);

struct SeedPick {
  std::size_t trace = 0;  // index in the section
  double time = 0.0;      // seconds after the shot
};

// The phase through `seeds` (two or more, on different traces) followed across the section.
// The seeds' traces keep the seeds' times. The search window is not used: the phase is
// sought wherever the seeds lead. Fails on fewer than two seeds, a seed off the section or
// outside its trace's samples, or two seeds on one trace.
Result<std::vector<AutoPick>> PickGuidedPhase(const PickSection& section,
                                              std::span<const SeedPick> seeds,
                                              const AutoPickSettings& settings);

}  // namespace obscut
