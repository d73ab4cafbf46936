/*
 * Runs the automatic picker over a range of a SEG-Y section's traces and files its results beside
 * the hand picks. PickSectionTracesInto clamps the range and builds settings from the deepest
 * water under it. It cuts the filtered traces with MakePickSection and picks first arrivals
 * (withdrawing later ones) or follows the phase's hand picks, which GuideSeeds gathers. Each timed
 * result within the offset limit becomes an automatic Pick. FileSectionPicks merges these into a
 * copy of the set; after a partial range, the phase's automatic picks elsewhere are passed back in
 * so they stay.
 */
#include "survey/section_picking.h"

#include <algorithm>
#include <cmath>

#include "autopick/earlier_arrival_check.h"
#include "picks/pick_csv.h"

namespace obscut {
namespace {

// The detector's and the wavelet's reach around a window, and a second to spare.
double WindowMargin(const AutoPickSettings& settings) {
  // For example, settings of 2, 1 and 0.5 s give 4.5 s kept on each side of a trace's window.
  return settings.longSeconds + settings.noiseSeconds + settings.waveletSeconds + 1.0;
}

// The hand picks of `phase` in `picks` on the traces of `shots`, as the guide's seeds, in
// trace order; with `warnings`, a pick whose shot has no trace is named there.
std::vector<SeedPick> GuideSeeds(const std::vector<Pick>& picks, int phase,
                                 const std::vector<std::int32_t>& shots,
                                 std::vector<std::string>* warnings) {
  std::vector<SeedPick> seeds;
  for (const Pick& pick : picks) {
    if (pick.phase != phase || pick.automatic) {
      continue;
    }
    // The seed's trace is an index into the picked range, not into the whole section; a shot
    // number found twice gives its first trace.
    const auto at = std::find(shots.begin(), shots.end(), pick.shot);
    if (at != shots.end()) {
      seeds.push_back({static_cast<std::size_t>(at - shots.begin()), pick.timeSeconds});
    } else if (warnings != nullptr) {
      warnings->push_back("the hand pick of shot " + std::to_string(pick.shot) +
                          " has no trace in the SEG-Y file; not followed");
    }
  }
  // Hand picks come in the set's order, so the seeds are sorted into trace order here.
  std::sort(seeds.begin(), seeds.end(),
            [](const SeedPick& a, const SeedPick& b) { return a.trace < b.trace; });
  return seeds;
}

}  // namespace

SearchWindow DefaultFirstArrivalWindow(double deepestWaterKm) {
  constexpr double kSlowestWater = 1.45;  // km/s
  // For example, 4.35 km of water gives a latest time of 4.35 / 1.45 + 0.5 = 3.5 s.
  return SearchWindow::Velocities(8.5, kSlowestWater, 0.0, deepestWaterKm / kSlowestWater + 0.5);
}

SectionForPicking MakePickSection(const SegySection& segy, const PreparedSection& filtered,
                                  double firstSampleTime, std::size_t firstTrace,
                                  std::size_t endTrace,
                                  const std::optional<SearchWindow>& keepWindow,
                                  double marginSeconds) {
  const double interval = segy.sampleIntervalSeconds;
  // Only the end is clamped; a firstTrace at or past it gives an empty section.
  endTrace = std::min(endTrace, segy.traces.size());
  SectionForPicking out;
  out.section.sampleInterval = interval;
  for (std::size_t i = firstTrace; i < endTrace; ++i) {
    const SectionTrace& header = segy.traces[i];
    out.shots.push_back(header.shotNumber);
    out.deepestWaterKm = std::max(out.deepestWaterKm, header.waterDepthMetres / 1000.0);
    const std::vector<double> values = filtered.Filtered(i);
    std::size_t first = 0;
    std::size_t last = values.size();
    if (keepWindow) {
      // Times are counted from the trace's first sample, not from the shot.
      const double from = keepWindow->Earliest(header.rangeKm) - marginSeconds - firstSampleTime;
      const double to = keepWindow->Latest(header.rangeKm) + marginSeconds - firstSampleTime;
      // Whole samples, clamped to [0, size]; for example, 1.002 s at 0.004 s gives floor(250.5) =
      // 250.
      const auto index = [&](double seconds) {
        return static_cast<std::size_t>(
            std::clamp(std::floor(seconds / interval), 0.0, static_cast<double>(values.size())));
      };
      first = index(from);
      // One past `to`'s sample, capped at the trace's length and never before `first`, so the
      // slice is never reversed.
      last = std::max(first, index(to) + 1 > values.size() ? values.size() : index(to) + 1);
    }
    PickTrace trace;
    trace.offsetKm = header.rangeKm;
    // The slice's start time moves by the dropped samples, so picked times stay counted from the
    // shot.
    trace.firstSampleTime = firstSampleTime + static_cast<double>(first) * interval;
    trace.values.assign(values.begin() + static_cast<std::ptrdiff_t>(first),
                        values.begin() + static_cast<std::ptrdiff_t>(last));
    out.section.traces.push_back(std::move(trace));
  }
  return out;
}

AutomaticPickMerge FileSectionPicks(PickSet& set, int phase, std::vector<Pick> automatic,
                                    const std::vector<std::int32_t>& pickedShots) {
  const std::size_t fresh = automatic.size();
  // With a partial range, the phase's automatic picks on shots outside it are added to the run's,
  // so the merge, which replaces the phase's automatic picks, keeps them.
  if (!pickedShots.empty()) {
    std::vector<std::int32_t> shots = pickedShots;
    std::sort(shots.begin(), shots.end());
    for (const Pick& pick : set.picks()) {
      if (pick.phase == phase && pick.automatic &&
          !std::binary_search(shots.begin(), shots.end(), pick.shot)) {
        automatic.push_back(pick);
      }
    }
  }
  AutomaticPickMerge merge = MergeAutomaticPicks(set, phase, automatic);
  // For example, 40 fresh picks plus 60 kept ones, with 95 filed, leave 35 filed by this run.
  merge.filed -= automatic.size() - fresh;  // those that stay are not filed by this run
  return merge;
}

AutoPickSettings SectionPickSettings(const SectionPickRequest& request, double deepestWaterKm) {
  AutoPickSettings settings;
  // Only first arrivals get a window here; guided picking keeps the default settings' window.
  if (request.mode == PickMode::kFirstArrival) {
    settings.window = request.window.value_or(
        DefaultFirstArrivalWindow(request.deepestWaterKm.value_or(deepestWaterKm)));
    settings.window.maxOffsetKm = request.maxOffsetKm;
  }
  // A threshold left unset keeps AutoPickSettings' default.
  settings.minSnr = request.minSnr.value_or(settings.minSnr);
  settings.minCorrelation = request.minCorrelation.value_or(settings.minCorrelation);
  return settings;
}

Result<SectionPickOutcome> PickSectionTracesInto(const SegySection& segy,
                                                 const PreparedSection& filtered,
                                                 double firstSampleTime, const PickSet& picks,
                                                 const SectionPickRequest& request) {
  // For example, on 50 traces, firstTrace 10 and the default endTrace give [10, 50); a firstTrace
  // of 60 gives [50, 50), which fails.
  const std::size_t first = std::min(request.firstTrace, segy.traces.size());
  const std::size_t end = std::clamp(request.endTrace, first, segy.traces.size());
  if (first == end) {
    return Status::Failed("no traces to pick");
  }
  double deepest = 0.0;
  for (std::size_t i = first; i < end; ++i) {
    deepest = std::max(deepest, segy.traces[i].waterDepthMetres / 1000.0);
  }
  const AutoPickSettings settings = SectionPickSettings(request, deepest);
  if (Status usable = CheckAutoPickSettings(settings); !usable.ok()) {
    return Status::Failed(usable.message());
  }
  const bool firstArrival = request.mode == PickMode::kFirstArrival;
  // Only first-arrival picking cuts the traces to its window; guided picking gets whole traces.
  const SectionForPicking traces = MakePickSection(
      segy, filtered, firstSampleTime, first, end,
      firstArrival ? std::optional(settings.window) : std::nullopt, WindowMargin(settings));
  SectionPickOutcome outcome;
  outcome.traces = traces.section.traces.size();
  // Set now so that the early return for too few seeds carries the set unchanged.
  outcome.picks = picks.picks();

  const bool wholeSection = first == 0 && end == segy.traces.size();
  Result<std::vector<AutoPick>> found = std::vector<AutoPick>{};
  if (!firstArrival) {
    // Missing traces are named only for the whole section; a partial range lacks the other picks'
    // traces as a matter of course.
    const std::vector<SeedPick> seeds = GuideSeeds(picks.picks(), request.phase.code, traces.shots,
                                                   wholeSection ? &outcome.warnings : nullptr);
    // The run still succeeds, with nothing filed and the reason in `skipped`.
    if (seeds.size() < 2) {
      outcome.skipped = "fewer than two hand picks of " + request.phase.name + " to follow";
      return outcome;
    }
    found = PickGuidedPhase(traces.section, seeds, settings);
  } else {
    found = PickFirstArrivals(traces.section, settings);
    if (found.ok()) {
      WithdrawLaterArrivals(traces.section, settings, found.value());
    }
  }
  if (!found.ok()) {
    return Status::Failed(found.message());
  }

  std::vector<Pick> automatic;
  for (std::size_t i = 0; i < found.value().size(); ++i) {
    const AutoPick& result = found.value()[i];
    const PickTrace& trace = traces.section.traces[i];
    // The offset limit is applied after picking; a trace beyond it, or with no time, is counted by
    // its reason: low quality as rejected, anything else as no arrival.
    const bool near = !request.maxOffsetKm || std::fabs(trace.offsetKm) <= *request.maxOffsetKm;
    if (!result.time || !near) {
      (result.reason == NoPickReason::kLowQuality ? outcome.rejected : outcome.noArrival) += 1;
      continue;
    }
    Pick pick;
    pick.shot = traces.shots[i];
    pick.offsetKm = trace.offsetKm;
    pick.timeSeconds = *result.time;
    // The picker's own uncertainty when it gave one above zero, otherwise the phase's.
    pick.uncertainty = result.uncertainty > 0.0 ? result.uncertainty : request.phase.uncertainty;
    pick.phase = request.phase.code;
    pick.automatic = true;
    pick.snr = result.snr;
    pick.correlation = result.correlation;
    automatic.push_back(AsPickCsvKeepsIt(pick));  // what the picks file will say
  }
  // Left empty for the whole section, which FileSectionPicks takes as every shot.
  if (!wholeSection) {
    outcome.pickedShots = traces.shots;
  }
  // The merge works on a copy, so `picks` is left as it was.
  PickSet merged = picks;
  const AutomaticPickMerge merge =
      FileSectionPicks(merged, request.phase.code, automatic, outcome.pickedShots);
  outcome.picked = merge.filed;
  outcome.handKept = merge.handKept;
  outcome.picks = merged.picks();
  outcome.automatic = std::move(automatic);
  return outcome;
}

}  // namespace obscut
