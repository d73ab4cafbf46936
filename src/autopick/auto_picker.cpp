#include "autopick/auto_picker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "autopick/onset_measures.h"
#include "autopick/phase_tracker.h"
#include "base/string_printf.h"

namespace obscut {
namespace {

constexpr std::ptrdiff_t kSeedNeighbours = 4;  // each side, for a seed's continuity
constexpr std::size_t kSeedAgreeing = 3;       // neighbours that must continue a seed
constexpr std::size_t kPhaseTrendPicks = 5;    // picks whose line a later seed is held to
constexpr double kNearStationKm = 5.0;         // where the water wave's time is a hyperbola
// A start with a pick this strong measures its onsets' distance itself; a weaker one takes
// it from the strong starts through its stacked wavelet.
constexpr double kStrongOnsetSnr = 10.0;

std::size_t Samples(double seconds, double interval) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds / interval)));
}

TrackerLimits LimitsOf(const AutoPickSettings& settings, double interval, bool refineOnset) {
  TrackerLimits limits;
  const std::size_t wavelet = Samples(settings.waveletSeconds, interval);
  limits.shape = {std::max<std::size_t>(1, wavelet / 3), std::max<std::size_t>(2, wavelet)};
  limits.signalSamples = std::max<std::size_t>(1, wavelet / 2);
  limits.noiseSamples = Samples(settings.noiseSeconds, interval);
  limits.onsetBefore = std::max<std::size_t>(8, wavelet / 2);
  limits.onsetAfter = std::max<std::size_t>(8, wavelet / 3);
  limits.searchSeconds = settings.searchSeconds;
  limits.minSnr = settings.minSnr;
  limits.minCorrelation = settings.minCorrelation;
  limits.maxGapTraces = settings.maxGapTraces;
  limits.refineOnset = refineOnset;
  // A window that ends within a few km of the station seeks the direct water wave there
  // (the first arrival near the station in any but shallow water).
  limits.hyperbola = settings.window.maxOffsetKm && *settings.window.maxOffsetKm <= kNearStationKm;
  return limits;
}

bool AllFinite(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

Status CheckSection(const PickSection& section) {
  if (!std::isfinite(section.sampleInterval) || section.sampleInterval <= 0.0) {
    return Status::Failed(
        StringPrintf("The sample interval %g s is not a positive time.", section.sampleInterval));
  }
  return Status::Ok();
}

// The trace's typical period: twice the wavelet's length over its zero crossings after the
// pick, or the wavelet's length when it has none.
double PeriodAfter(const PickTrace& trace, double index, std::size_t length, double interval) {
  if (index < 0.0)
    return static_cast<double>(length) * interval;
  const auto first = static_cast<std::size_t>(index);
  const std::size_t last = std::min(trace.values.size(), first + length);
  std::size_t crossings = 0;
  for (std::size_t i = first + 1; i < last; ++i) {
    if ((trace.values[i - 1] < 0.0f) != (trace.values[i] < 0.0f))
      ++crossings;
  }
  const double span = static_cast<double>(last > first ? last - first : length) * interval;
  return crossings > 0 ? 2.0 * span / static_cast<double>(crossings) : span;
}

// One standard deviation of a pick: a period over 2 pi times the ratio of the signal's
// amplitude (the measured ratio less the noise's share) to the noise, divided by the
// correlation, and never less than half a sample.
double Uncertainty(double period, double snr, double correlation, double interval) {
  const double signal = std::sqrt(std::max(snr * snr - 1.0, 0.01));
  const double spread = period / (2.0 * std::numbers::pi * signal * std::max(correlation, 0.1));
  return std::max(spread, 0.5 * interval);
}

// The correlation of a trace that started a phase: with the nearest picked neighbour.
double SeedCorrelation(const PickSection& section, const PhaseTracker& tracker,
                       const std::vector<TraceTrack>& tracks, std::size_t seed,
                       WaveletShape shape) {
  const auto cut = [&](std::size_t trace) {
    return CutWavelet(section.traces[trace].values, tracker.IndexOf(trace, tracks[trace].alignment),
                      shape);
  };
  const std::vector<double> own = cut(seed);
  for (std::size_t distance = 1; distance < tracks.size(); ++distance) {
    for (const std::size_t other : {seed + distance, seed - distance}) {
      if (other >= tracks.size() || tracks[other].state != TraceTrack::State::kPicked)
        continue;
      const std::vector<double> theirs = cut(other);
      if (own.empty() || theirs.size() != own.size())
        return 0.0;
      double product = 0.0;
      for (std::size_t i = 0; i < own.size(); ++i)
        product += own[i] * theirs[i];
      return product;
    }
  }
  return 0.0;
}

// The results from the tracks: the picked traces' times by `time`, each with its quality.
template <typename PickTime>
std::vector<AutoPick> Results(const PickSection& section, const std::vector<TraceTrack>& tracks,
                              const TrackerLimits& limits, PickTime time) {
  std::vector<AutoPick> picks(tracks.size());
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const TraceTrack& track = tracks[i];
    AutoPick& pick = picks[i];
    pick.snr = track.snr;
    pick.correlation = track.correlation;
    if (track.state != TraceTrack::State::kPicked) {
      pick.reason = track.reason;
      continue;
    }
    const double t = time(i);
    pick.time = t;
    const double index =
        std::round((t - section.traces[i].firstSampleTime) / section.sampleInterval);
    const double period =
        PeriodAfter(section.traces[i], index, 2 * limits.signalSamples, section.sampleInterval);
    pick.uncertainty = Uncertainty(period, track.snr, track.correlation, section.sampleInterval);
  }
  return picks;
}

struct Detection {
  std::size_t trace = 0;
  double onset = 0.0;  // seconds
  double snr = 0.0;
  // Of the neighbours' onsets through it, seconds per km: towards lower and towards higher
  // trace indices (they differ where the section passes the station).
  double slopeDown = 0.0;
  double slopeUp = 0.0;
  // Of the agreeing neighbours' onsets and its own, seconds per km of distance from the
  // station.
  double slopeByDistance = 0.0;
};

// The trace's own first onset inside its window, if the detector triggers.
std::optional<Detection> Detect(const PickSection& section, const PhaseTracker& tracker,
                                const TraceTrack& track, std::size_t trace,
                                const AutoPickSettings& settings, const TrackerLimits& limits) {
  const std::span<const float> values = section.traces[trace].values;
  const double first = std::max(0.0, std::ceil(tracker.IndexOf(trace, track.earliest)));
  const double last = std::floor(tracker.IndexOf(trace, track.latest));
  if (last < first)
    return std::nullopt;
  const double interval = section.sampleInterval;
  const auto trigger = EnergyRatioTrigger(
      values, static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1,
      Samples(settings.shortSeconds, interval), Samples(settings.longSeconds, interval),
      settings.triggerRatio);
  if (!trigger)
    return std::nullopt;
  const auto onset = AicOnset(values, *trigger - std::min(*trigger, limits.onsetBefore),
                              *trigger + limits.onsetAfter);
  if (!onset || static_cast<double>(*onset) < first || static_cast<double>(*onset) > last) {
    return std::nullopt;
  }
  Detection detection;
  detection.trace = trace;
  detection.onset = tracker.OnsetTimeOf(trace, *onset);
  detection.snr = OnsetSnr(values, *onset, limits.signalSamples, limits.noiseSamples);
  return detection;
}

// Whether `detection` is continued in a straight line by enough of its neighbours' own
// onsets; sets its slope.
bool ContinuedByNeighbours(const PickSection& section,
                           const std::vector<std::optional<Detection>>& detections,
                           Detection& detection, double tolerance) {
  const auto centre = static_cast<std::ptrdiff_t>(detection.trace);
  const double x = section.traces[detection.trace].offsetKm;
  std::vector<std::pair<double, double>> neighbours;  // (dx, dt)
  for (std::ptrdiff_t j = centre - kSeedNeighbours; j <= centre + kSeedNeighbours; ++j) {
    if (j < 0 || j == centre || j >= static_cast<std::ptrdiff_t>(detections.size()))
      continue;
    const auto& other = detections[static_cast<std::size_t>(j)];
    if (!other)
      continue;
    const double dx = section.traces[other->trace].offsetKm - x;
    if (std::fabs(dx) < 1e-9)
      continue;
    neighbours.emplace_back(dx, other->onset - detection.onset);
  }
  if (neighbours.size() < kSeedAgreeing)
    return false;
  // Each side's own line, so that a seed next to the station sees both branches.
  std::vector<double> down;
  std::vector<double> up;
  for (const auto& [dx, dt] : neighbours)
    (dx < 0.0 ? down : up).push_back(dt / dx);
  std::vector<double> all = down;
  all.insert(all.end(), up.begin(), up.end());
  detection.slopeDown = down.empty() ? Median(all) : Median(down);
  detection.slopeUp = up.empty() ? Median(all) : Median(up);
  // The agreeing neighbours, and the seed, by distance from the station.
  std::vector<double> distances{std::fabs(x)};
  std::vector<double> onsets{detection.onset};
  for (const auto& [dx, dt] : neighbours) {
    const double slope = dx < 0.0 ? detection.slopeDown : detection.slopeUp;
    if (std::fabs(dt - slope * dx) <= tolerance) {
      distances.push_back(std::fabs(x + dx));
      onsets.push_back(detection.onset + dt);
    }
  }
  detection.slopeByDistance = FittedSlope(distances, onsets).value_or(0.0);
  return distances.size() - 1 >= kSeedAgreeing;
}

// Whether `detection`'s line reaches the station before the shot (ReachesStationBeforeShot).
bool ComesBeforeTheShot(const PickSection& section, const Detection& detection) {
  return ReachesStationBeforeShot(detection.onset, detection.slopeByDistance,
                                  std::fabs(section.traces[detection.trace].offsetKm));
}

// Whether `detection` lies later than a first arrival already picked continues to it. A
// first arrival's time over distance from the station bends towards faster velocities, so
// it stays below every straight line that touches it: the line through the picks nearest to
// the detection, on either side, is a bound that only a later phase exceeds.
bool LaterThanPickedPhase(const PickSection& section, const std::vector<TraceTrack>& tracks,
                          const Detection& detection, double tolerance) {
  const double distance = std::fabs(section.traces[detection.trace].offsetKm);
  for (const int direction : {-1, 1}) {
    std::vector<double> x;
    std::vector<double> t;
    for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(detection.trace) + direction;
         j >= 0 && j < static_cast<std::ptrdiff_t>(tracks.size()) && x.size() < kPhaseTrendPicks;
         j += direction) {
      const TraceTrack& track = tracks[static_cast<std::size_t>(j)];
      if (track.state != TraceTrack::State::kPicked)
        continue;
      x.push_back(std::fabs(section.traces[static_cast<std::size_t>(j)].offsetKm));
      t.push_back(track.onset.value_or(track.alignment));
    }
    if (x.empty())
      continue;
    const double slope = FittedSlope(x, t).value_or(0.0);
    // Near the station the direct water wave's time bends the other way (a hyperbola about
    // its apex), so its line says nothing about a slower-looking phase farther out.
    const bool nearStation =
        std::all_of(x.begin(), x.end(), [](double d) { return d < kNearStationKm; });
    if (nearStation && distance > x.front() && slope < detection.slopeByDistance)
      continue;
    if (detection.onset > t.front() + slope * (distance - x.front()) + tolerance)
      return true;
  }
  return false;
}

// The median of `values` (value, weight), each counted by its weight; none when the weights
// sum to nothing.
std::optional<double> WeightedMedian(std::vector<std::pair<double, double>> values) {
  std::sort(values.begin(), values.end());
  double total = 0.0;
  for (const auto& [value, weight] : values)
    total += weight;
  if (!(total > 0.0))
    return std::nullopt;
  double running = 0.0;
  for (const auto& [value, weight] : values) {
    running += weight;
    if (running >= 0.5 * total)
      return value;
  }
  return values.back().first;
}

// The weight of a pick's own onset: a wavelet emerges from the noise later the weaker it is.
double OnsetWeight(double snr) {
  return std::pow(std::max(snr * snr - 1.0, 0.0), 2.0);
}

// Where the stack of a start's aligned wavelets peaks, in seconds from the alignment point,
// between samples by a parabola; none when it has no picks or only flat ones.
std::optional<double> StackPeak(const PickSection& section, const PhaseTracker& tracker,
                                const std::vector<TraceTrack>& tracks,
                                const std::vector<std::size_t>& members, WaveletShape shape) {
  std::vector<double> stack;
  for (const std::size_t i : members) {
    const std::vector<double> cut =
        CutWavelet(section.traces[i].values, tracker.IndexOf(i, tracks[i].alignment), shape);
    if (cut.empty())
      continue;
    if (stack.empty())
      stack.assign(cut.size(), 0.0);
    for (std::size_t k = 0; k < cut.size(); ++k)
      stack[k] += cut[k];
  }
  if (stack.size() < 3)
    return std::nullopt;
  std::size_t best = 0;
  for (std::size_t k = 1; k < stack.size(); ++k) {
    if (std::fabs(stack[k]) > std::fabs(stack[best]))
      best = k;
  }
  if (!(std::fabs(stack[best]) > 0.0))
    return std::nullopt;
  double index = static_cast<double>(best);
  if (best > 0 && best + 1 < stack.size()) {
    const double a = stack[best - 1];
    const double b = stack[best];
    const double c = stack[best + 1];
    const double curvature = a - 2.0 * b + c;
    if (std::fabs(curvature) > 1e-12)
      index += std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
  }
  return (index - static_cast<double>(shape.before)) * section.sampleInterval;
}

// Each start's onset distance from its picks' alignment points, indexed by start. A weak
// trace's own onset comes late (the wavelet emerges from the noise late), so the distance is
// measured on the strong traces: within a start, the median of its picks' onsets weighted by
// their signal-to-noise ratio. A start without a strong pick (a phase begun on weak traces
// only, beyond a gap) would still come late; it takes the distance from the other starts
// through the peak of its stacked wavelets, which lies on the same point of the wavelet
// whatever the noise: its peak plus the weighted median of every onset's distance from its
// own start's peak.
std::vector<double> OnsetOffsets(const PickSection& section, const PhaseTracker& tracker,
                                 const std::vector<TraceTrack>& tracks, WaveletShape shape) {
  std::vector<std::vector<std::size_t>> members(tracks.size());
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].state == TraceTrack::State::kPicked)
      members[tracks[i].start].push_back(i);
  }
  std::vector<double> offsets(tracks.size(), 0.0);
  std::vector<std::optional<double>> peaks(tracks.size());
  std::vector<std::pair<double, double>> onsetFromPeak;  // (onset - peak, weight), every start
  for (std::size_t start = 0; start < tracks.size(); ++start) {
    if (members[start].empty())
      continue;
    std::vector<std::pair<double, double>> own;
    for (const std::size_t i : members[start]) {
      if (tracks[i].onset)
        own.emplace_back(*tracks[i].onset - tracks[i].alignment, OnsetWeight(tracks[i].snr));
    }
    // Onsets all too weak to weigh anything: the earliest.
    offsets[start] = WeightedMedian(own).value_or(
        own.empty() ? 0.0 : std::min_element(own.begin(), own.end())->first);
    peaks[start] = StackPeak(section, tracker, tracks, members[start], shape);
    if (peaks[start]) {
      for (const auto& [offset, weight] : own)
        onsetFromPeak.emplace_back(offset - *peaks[start], weight);
    }
  }
  const std::optional<double> carried = WeightedMedian(onsetFromPeak);
  if (!carried)
    return offsets;
  for (std::size_t start = 0; start < tracks.size(); ++start) {
    double strongest = 0.0;
    for (const std::size_t i : members[start])
      strongest = std::max(strongest, tracks[i].onset ? tracks[i].snr : 0.0);
    if (peaks[start] && strongest < kStrongOnsetSnr)
      offsets[start] = *peaks[start] + *carried;
  }
  return offsets;
}
}  // namespace

Status CheckAutoPickSettings(const AutoPickSettings& settings) {
  const struct {
    const char* name;
    double value;
  } positive[] = {
      {"short average", settings.shortSeconds}, {"long average", settings.longSeconds},
      {"trigger ratio", settings.triggerRatio}, {"wavelet length", settings.waveletSeconds},
      {"noise length", settings.noiseSeconds},  {"search range", settings.searchSeconds}};
  for (const auto& [name, value] : positive) {
    if (!std::isfinite(value) || value <= 0.0) {
      return Status::Failed(StringPrintf("The %s %g is not a positive number.", name, value));
    }
  }
  if (!std::isfinite(settings.minSnr) || settings.minSnr < 0.0 ||
      !std::isfinite(settings.minSeedSnr) || settings.minSeedSnr < 0.0) {
    return Status::Failed(
        StringPrintf("The least signal-to-noise ratios %g (pick) and %g (seed) must be 0 or more.",
                     settings.minSnr, settings.minSeedSnr));
  }
  if (!(settings.minCorrelation >= -1.0 && settings.minCorrelation <= 1.0)) {
    return Status::Failed(
        StringPrintf("The least correlation %g lies outside -1 to 1.", settings.minCorrelation));
  }
  const SearchWindow& w = settings.window;
  for (const double value :
       {w.earliestIntercept, w.earliestSlowness, w.latestIntercept, w.latestSlowness}) {
    if (!std::isfinite(value)) {
      return Status::Failed("The search window has a bound that is not a number.");
    }
  }
  if (w.maxOffsetKm && !(*w.maxOffsetKm >= 0.0)) {
    return Status::Failed(
        StringPrintf("The largest offset %g km is not 0 or more.", *w.maxOffsetKm));
  }
  return Status::Ok();
}

Result<std::vector<AutoPick>> PickFirstArrivals(const PickSection& section,
                                                const AutoPickSettings& settings) {
  if (Status checked = CheckAutoPickSettings(settings); !checked.ok())
    return checked;
  if (Status checked = CheckSection(section); !checked.ok())
    return checked;

  const double interval = section.sampleInterval;
  const TrackerLimits limits = LimitsOf(settings, interval, true);
  std::vector<TraceTrack> tracks(section.traces.size());
  PhaseTracker tracker(section, limits, tracks);

  std::vector<std::optional<Detection>> detections(tracks.size());
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const PickTrace& trace = section.traces[i];
    TraceTrack& track = tracks[i];
    track.earliest = settings.window.Earliest(trace.offsetKm);
    track.latest = settings.window.Latest(trace.offsetKm);
    const double first = tracker.IndexOf(i, track.earliest);
    const double last = tracker.IndexOf(i, track.latest);
    const bool in_range =
        !settings.window.maxOffsetKm || std::fabs(trace.offsetKm) <= *settings.window.maxOffsetKm;
    if (!in_range || last < 0.0 || first > static_cast<double>(trace.values.size()) - 1.0 ||
        last < first) {
      track.usable = false;
      track.reason = NoPickReason::kOutsideWindow;
    } else if (!AllFinite(trace.values)) {
      track.usable = false;
      track.reason = NoPickReason::kBadValues;
    } else {
      detections[i] = Detect(section, tracker, track, i, settings, limits);
    }
  }

  const double tolerance = std::max(settings.searchSeconds, 3.0 * interval);
  std::vector<Detection> seeds;
  for (auto& detection : detections) {
    if (detection && detection->snr >= settings.minSeedSnr &&
        ContinuedByNeighbours(section, detections, *detection, tolerance) &&
        !ComesBeforeTheShot(section, *detection)) {
      seeds.push_back(*detection);
    }
  }
  std::stable_sort(seeds.begin(), seeds.end(),
                   [](const Detection& a, const Detection& b) { return a.snr > b.snr; });

  std::vector<std::size_t> started;
  for (const Detection& seed : seeds) {
    TraceTrack& track = tracks[seed.trace];
    // Near the station a trace that a walk passed without a pick may still start the water
    // wave: a walk is lost there where its prediction runs off the curve (over a sloping sea
    // floor the wave steepens faster on one side of the station than on the other), and the
    // strong arrival it missed deserves its own start. Farther out a passed trace stays
    // passed: what a walk rejects there is more often the previous shot's water wave.
    if (track.state == TraceTrack::State::kPicked ||
        (track.state == TraceTrack::State::kRejected && !limits.hyperbola)) {
      continue;
    }
    if (LaterThanPickedPhase(section, tracks, seed, tolerance)) {
      track.reason = NoPickReason::kLaterPhase;
      continue;
    }
    std::vector<double> reference = CutWavelet(
        section.traces[seed.trace].values, tracker.IndexOf(seed.trace, seed.onset), limits.shape);
    if (reference.empty())
      continue;
    track.state = TraceTrack::State::kPicked;
    track.reason = NoPickReason::kNone;
    track.start = seed.trace;
    track.alignment = seed.onset;
    track.onset = seed.onset;
    track.snr = seed.snr;
    started.push_back(seed.trace);
    // Slopes by offset: the side of lower offsets is the side of lower indices when the
    // section runs by increasing offset, and the other side when it runs the other way.
    const bool increasing =
        seed.trace + 1 >= tracks.size() ||
        section.traces[seed.trace + 1].offsetKm >= section.traces[seed.trace].offsetKm;
    tracker.Follow(seed.trace, 1, reference, increasing ? seed.slopeUp : seed.slopeDown);
    tracker.Follow(seed.trace, -1, reference, increasing ? seed.slopeDown : seed.slopeUp);
  }
  for (const std::size_t seed : started) {
    tracks[seed].correlation = SeedCorrelation(section, tracker, tracks, seed, limits.shape);
  }

  const std::vector<double> startOffset = OnsetOffsets(section, tracker, tracks, limits.shape);
  return Results(section, tracks, limits,
                 [&](std::size_t i) { return tracks[i].alignment + startOffset[tracks[i].start]; });
}

Result<std::vector<AutoPick>> PickGuidedPhase(const PickSection& section,
                                              std::span<const SeedPick> seeds,
                                              const AutoPickSettings& settings) {
  if (Status checked = CheckAutoPickSettings(settings); !checked.ok())
    return checked;
  if (Status checked = CheckSection(section); !checked.ok())
    return checked;
  if (seeds.size() < 2) {
    return Status::Failed(
        StringPrintf("A phase is followed from two or more picks; %zu given.", seeds.size()));
  }
  std::vector<SeedPick> sorted(seeds.begin(), seeds.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const SeedPick& a, const SeedPick& b) { return a.trace < b.trace; });
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const SeedPick& seed = sorted[k];
    if (seed.trace >= section.traces.size()) {
      return Status::Failed(
          StringPrintf("The pick on trace %zu lies off the section of %zu traces.", seed.trace + 1,
                       section.traces.size()));
    }
    if (k > 0 && sorted[k - 1].trace == seed.trace) {
      return Status::Failed(StringPrintf("Trace %zu has two of the picks.", seed.trace + 1));
    }
  }

  const double interval = section.sampleInterval;
  const TrackerLimits limits = LimitsOf(settings, interval, false);
  std::vector<TraceTrack> tracks(section.traces.size());
  PhaseTracker tracker(section, limits, tracks);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    TraceTrack& track = tracks[i];
    track.reason = NoPickReason::kLostTrack;
    track.earliest = -HUGE_VAL;
    track.latest = HUGE_VAL;
    if (!AllFinite(section.traces[i].values)) {
      track.usable = false;
      track.reason = NoPickReason::kBadValues;
    }
  }

  std::vector<std::vector<double>> references;
  for (const SeedPick& seed : sorted) {
    const double index = std::round(tracker.IndexOf(seed.trace, seed.time));
    const auto size = static_cast<double>(section.traces[seed.trace].values.size());
    if (!std::isfinite(seed.time) || index < 0.0 || index >= size) {
      return Status::Failed(StringPrintf("The pick at %g s lies outside trace %zu's samples.",
                                         seed.time, seed.trace + 1));
    }
    TraceTrack& track = tracks[seed.trace];
    // A seed on a trace of values that are not numbers keeps its time but leads nowhere.
    references.push_back(track.usable
                             ? CutWavelet(section.traces[seed.trace].values,
                                          tracker.IndexOf(seed.trace, seed.time), limits.shape)
                             : std::vector<double>{});
    track.state = TraceTrack::State::kPicked;
    track.reason = NoPickReason::kNone;
    track.start = seed.trace;
    track.alignment = seed.time;
    if (track.usable) {
      track.snr = OnsetSnr(section.traces[seed.trace].values, static_cast<std::size_t>(index),
                           limits.signalSamples, limits.noiseSamples);
    }
  }

  // Each seed leads along the line to its neighbouring seed, drawn against the distance
  // from the station so that two seeds on either side of it give the phase's slope too, and
  // past the outer seeds along the line of the outer two.
  const auto distance = [&](std::size_t k) {
    return std::fabs(section.traces[sorted[k].trace].offsetKm);
  };
  const auto slope_from = [&](std::size_t k, std::size_t a) {
    const double dx = distance(a + 1) - distance(a);
    const double by_distance =
        std::fabs(dx) > 1e-9 ? (sorted[a + 1].time - sorted[a].time) / dx : 0.0;
    return section.traces[sorted[k].trace].offsetKm < 0.0 ? -by_distance : by_distance;
  };
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    if (references[k].empty())
      continue;
    const std::size_t right = std::min(k, sorted.size() - 2);
    const std::size_t left = std::max<std::size_t>(k, 1) - 1;
    tracker.Follow(sorted[k].trace, 1, references[k], slope_from(k, right), true);
    tracker.Follow(sorted[k].trace, -1, references[k], slope_from(k, left), true);
  }
  for (const SeedPick& seed : sorted) {
    tracks[seed.trace].correlation =
        SeedCorrelation(section, tracker, tracks, seed.trace, limits.shape);
  }
  return Results(section, tracks, limits, [&](std::size_t i) { return tracks[i].alignment; });
}

}  // namespace obscut
