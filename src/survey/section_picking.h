// The automatic picker over a record section's traces, as obscut-survey pick and obscut-view
// both run it: the traces filtered as the section shows them, the default windows, the
// picker's results turned into automatic picks of a phase and filed beside the hand picks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "autopick/auto_picker.h"
#include "autopick/pick_section.h"
#include "base/result.h"
#include "picks/automatic_picks.h"
#include "picks/pick_set.h"
#include "section/prepared_section.h"
#include "section/segy_section.h"

namespace obscut {

enum class PickMode { kFirstArrival, kGuided };

// The first arrival's window when none is given: no faster than 8.5 km/s, and no later than
// the direct water wave through `deepestWaterKm` of water (at 1.45 km/s), with half a second
// to spare.
SearchWindow DefaultFirstArrivalWindow(double deepestWaterKm);

// The traces [firstTrace, endTrace) of `filtered` (their values before gain and clip) as the
// picker takes them, each starting `firstSampleTime` after its shot. With `keepWindow`, each
// trace keeps only the samples that window needs with `marginSeconds` before and after it, so
// that a long section stays small.
struct SectionForPicking {
  PickSection section;
  std::vector<std::int32_t> shots;  // each trace's shot number, as its header keeps it
  double deepestWaterKm = 0.0;      // the deepest water under a trace's shot, by the headers
};
SectionForPicking MakePickSection(const SegySection& segy, const PreparedSection& filtered,
                                  double firstSampleTime, std::size_t firstTrace,
                                  std::size_t endTrace,
                                  const std::optional<SearchWindow>& keepWindow,
                                  double marginSeconds);

struct SectionPickRequest {
  PickMode mode = PickMode::kFirstArrival;
  Phase phase;  // the picks are filed under its code; its uncertainty where none is measured
  // First arrivals: where they are sought; nothing: DefaultFirstArrivalWindow of
  // `deepestWaterKm`, or of the deepest water in the picked traces' headers.
  std::optional<SearchWindow> window;
  std::optional<double> deepestWaterKm;
  std::optional<double> maxOffsetKm;
  std::optional<double> minSnr;
  std::optional<double> minCorrelation;
  // The traces picked, [firstTrace, endTrace) in section order. The phase's automatic picks
  // on the section's other traces stay as they are unless the whole section is picked.
  std::size_t firstTrace = 0;
  std::size_t endTrace = std::numeric_limits<std::size_t>::max();
};

struct SectionPickOutcome {
  std::vector<Pick> picks;  // every pick of the set after the run, hand picks as they were
  // The run's own automatic picks, and the shots of the traces it picked over (all: empty
  // when the whole section was), for FileSectionPicks.
  std::vector<Pick> automatic;
  std::vector<std::int32_t> pickedShots;
  std::size_t traces = 0;     // traces picked over
  std::size_t picked = 0;     // automatic picks filed on them
  std::size_t rejected = 0;   // arrivals found but below the quality thresholds
  std::size_t noArrival = 0;  // outside the window, nothing found, phase lost
  std::size_t handKept = 0;   // traces whose hand pick of the phase stays
  std::string skipped;        // why nothing was picked (too few hand picks to follow)
  std::vector<std::string> warnings;
};

// Files a run's automatic picks of `phase` in `set`: the phase's earlier automatic picks on
// the shots of `pickedShots` (every one when it is empty) are replaced, its automatic picks on
// other shots stay, and no hand pick is ever replaced (MergeAutomaticPicks). A front end that
// let the user edit picks while the picker ran files the outcome into the set as it is now.
AutomaticPickMerge FileSectionPicks(PickSet& set, int phase, std::vector<Pick> automatic,
                                    const std::vector<std::int32_t>& pickedShots);

// The settings the picker runs with for `request`, before the traces are read: the window,
// the thresholds. The window needs the deepest water when none is given.
AutoPickSettings SectionPickSettings(const SectionPickRequest& request, double deepestWaterKm);

// Picks `request`'s traces of `segy` on the values `filtered` makes of them and files the
// results in a copy of `picks` (MergeAutomaticPicks: no hand pick is ever replaced). Guided
// picking follows the hand picks of the phase on the traces picked. Fails on unusable
// settings, an empty range of traces or a picker's failure, with its message.
Result<SectionPickOutcome> PickSectionTracesInto(const SegySection& segy,
                                                 const PreparedSection& filtered,
                                                 double firstSampleTime, const PickSet& picks,
                                                 const SectionPickRequest& request);

}  // namespace obscut
