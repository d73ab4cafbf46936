#include "autopick/phase_tracker.h"

#include <algorithm>
#include <cmath>

#include "autopick/onset_measures.h"

namespace obscut {
namespace {

constexpr std::size_t kTrendPicks = 5;    // the last picks whose line predicts the next
constexpr std::size_t kOnsetOffsets = 9;  // the last onsets' distances from the alignment
constexpr double kKeepReference = 0.8;    // share of the stack kept at each new pick

// The time the last picks predict at offset `x` on a hyperbola about the station (the
// direct water wave's time squared is a straight line in the offset squared), as
// PredictedTime does on a line; none when they fit none.
std::optional<double> PredictedOnHyperbola(const std::vector<double>& trendX,
                                           const std::vector<double>& trendT, double x) {
  if (!std::all_of(trendT.begin(), trendT.end(), [](double t) { return t > 0.0; }))
    return std::nullopt;
  std::vector<double> xx(trendX.size());
  std::vector<double> tt(trendT.size());
  for (std::size_t i = 0; i < xx.size(); ++i) {
    xx[i] = trendX[i] * trendX[i];
    tt[i] = trendT[i] * trendT[i];
  }
  const std::optional<double> slope = FittedSlope(xx, tt);
  const double squared = slope ? tt.back() + *slope * (x * x - xx.back()) : 0.0;
  if (!(squared > 0.0))
    return std::nullopt;
  return std::sqrt(squared);
}

// The time the line of the last picks (offsets `trendX` in walking order, times `trendT`)
// predicts at offset `x`, or the line of `fallbackSlope` through the last pick when they fit
// none. An arrival's time goes with the distance from the station, so a walk that passes the
// station turns with the phase instead of running on past its apex (the water wave's
// hyperbola near the station, the V of the first arrivals): once past it, the line runs over
// the offsets' sizes through the picks on this side and the last one before the station.
double PredictedTime(const std::vector<double>& trendX, const std::vector<double>& trendT, double x,
                     double fallbackSlope) {
  const auto beyond = [x](double offset) { return (offset < 0.0) != (x < 0.0) && offset != 0.0; };
  if (std::none_of(trendX.begin(), trendX.end(), beyond)) {
    return trendT.back() +
           FittedSlope(trendX, trendT).value_or(fallbackSlope) * (x - trendX.back());
  }
  std::vector<double> distances;
  std::vector<double> times;
  for (std::size_t i = 0; i < trendX.size(); ++i) {
    const bool lastBefore = i + 1 < trendX.size() && beyond(trendX[i]) && !beyond(trendX[i + 1]);
    if (!beyond(trendX[i]) || lastBefore || i + 1 == trendX.size()) {
      distances.push_back(std::fabs(trendX[i]));
      times.push_back(trendT[i]);
    }
  }
  std::optional<double> slope = FittedSlope(distances, times);
  if (!slope) {
    distances.resize(trendX.size());
    std::transform(trendX.begin(), trendX.end(), distances.begin(),
                   [](double offset) { return std::fabs(offset); });
    slope = FittedSlope(distances, trendT);
  }
  if (slope)
    return trendT.back() + *slope * (std::fabs(x) - std::fabs(trendX.back()));
  return trendT.back() + fallbackSlope * (x - trendX.back());
}

}  // namespace

std::optional<double> FittedSlope(const std::vector<double>& x, const std::vector<double>& t) {
  const auto n = static_cast<double>(x.size());
  if (x.size() < 2)
    return std::nullopt;
  double mean_x = 0.0;
  double mean_t = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mean_x += x[i] / n;
    mean_t += t[i] / n;
  }
  double sxx = 0.0;
  double sxt = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mean_x) * (x[i] - mean_x);
    sxt += (x[i] - mean_x) * (t[i] - mean_t);
  }
  if (sxx <= 1e-12)
    return std::nullopt;
  return sxt / sxx;
}

double Median(std::vector<double> values) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

bool ReachesStationBeforeShot(double time, double slopeByDistance, double distance) {
  constexpr double kMargin = 1.0;        // s
  constexpr double kMarginPerKm = 0.05;  // s/km
  return time - slopeByDistance * distance < -(kMargin + kMarginPerKm * distance);
}

double PhaseTracker::IndexOf(std::size_t trace, double time) const {
  return (time - section_.traces[trace].firstSampleTime) / section_.sampleInterval;
}

double PhaseTracker::TimeOf(std::size_t trace, double index) const {
  return section_.traces[trace].firstSampleTime + index * section_.sampleInterval;
}

void PhaseTracker::Follow(std::size_t start, int direction, std::vector<double> reference,
                          double slope, bool closeOnPicked) {
  std::vector<std::size_t> walked;  // picked on this walk, in order
  std::vector<double> trend_x{section_.traces[start].offsetKm};
  std::vector<double> trend_t{tracks_[start].alignment};
  std::vector<double> onset_offsets;
  if (tracks_[start].onset)
    onset_offsets.push_back(*tracks_[start].onset - tracks_[start].alignment);

  std::size_t gap = 0;
  const auto count = static_cast<std::ptrdiff_t>(tracks_.size());
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(start) + direction; i >= 0 && i < count;
       i += direction) {
    const auto trace = static_cast<std::size_t>(i);
    TraceTrack& track = tracks_[trace];
    if (track.state == TraceTrack::State::kPicked) {
      if (closeOnPicked)
        Close(trace, walked, reference, trend_x, trend_t);
      break;
    }
    const auto fail = [&] {
      ++gap;
      return gap > limits_.maxGapTraces;
    };
    if (!track.usable) {
      if (fail())
        break;
      continue;
    }

    const double x = section_.traces[trace].offsetKm;
    const double predicted =
        (limits_.hyperbola ? PredictedOnHyperbola(trend_x, trend_t, x) : std::nullopt)
            .value_or(PredictedTime(trend_x, trend_t, x, slope));
    const double onset_offset = onset_offsets.empty() ? 0.0 : Median(onset_offsets);
    const double half = limits_.searchSeconds * static_cast<double>(1 + gap);
    const double lowest = std::max(predicted - half, track.earliest - onset_offset);
    const double highest = std::min(predicted + half, track.latest - onset_offset);
    const std::span<const float> values = section_.traces[trace].values;
    // Of the correlation's peaks near the prediction, the one whose onset stands out most
    // from the noise before it: a wavelet's later cycles correlate too, but have no quiet
    // before them.
    // The water wave near the station is strong: a correlation still rising at the end of
    // the range is its wavelet half missed by a prediction off the curve, no pick (the
    // trace is sought again from a start of its own). Elsewhere such an end keeps weak
    // phases followed.
    const std::vector<Alignment> peaks =
        CorrelationPeaks(values, reference, limits_.shape, IndexOf(trace, lowest),
                         IndexOf(trace, highest), limits_.hyperbola);
    std::optional<Alignment> alignment;
    double onset_index = 0.0;
    double snr = 0.0;
    for (const Alignment& peak : peaks) {
      if (alignment && peak.correlation < limits_.minCorrelation)
        break;
      const double index = std::round(peak.index + onset_offset / section_.sampleInterval);
      const double peak_snr = index > 0.0 ? OnsetSnr(values, static_cast<std::size_t>(index),
                                                     limits_.signalSamples, limits_.noiseSamples)
                                          : 0.0;
      if (!alignment || peak.correlation * peak_snr > alignment->correlation * snr) {
        alignment = peak;
        onset_index = index;
        snr = peak_snr;
      }
    }
    if (!alignment) {
      if (fail())
        break;
      continue;
    }
    // An onset before the trace's first sample is none (whatever the thresholds allow).
    if (alignment->correlation < limits_.minCorrelation || snr < limits_.minSnr ||
        !(onset_index > 0.0)) {
      track.state = TraceTrack::State::kRejected;
      track.reason = NoPickReason::kLowQuality;
      track.snr = snr;
      track.correlation = alignment->correlation;
      if (fail())
        break;
      continue;
    }

    gap = 0;
    track.state = TraceTrack::State::kPicked;
    track.reason = NoPickReason::kNone;
    track.start = tracks_[start].start;
    track.alignment = TimeOf(trace, alignment->index);
    track.snr = snr;
    track.correlation = alignment->correlation;
    if (limits_.refineOnset) {
      const auto index = static_cast<std::size_t>(onset_index);
      const auto onset = AicOnset(values, index - std::min(index, limits_.onsetBefore),
                                  index + limits_.onsetAfter);
      // An onset far from where the aligned wavelet puts it belongs to the noise.
      if (onset && std::fabs(OnsetTimeOf(trace, *onset) - TimeOf(trace, onset_index)) <=
                       limits_.searchSeconds) {
        track.onset = OnsetTimeOf(trace, *onset);
        onset_offsets.push_back(*track.onset - track.alignment);
        if (onset_offsets.size() > kOnsetOffsets)
          onset_offsets.erase(onset_offsets.begin());
      }
    }
    const auto wavelet = CutWavelet(values, alignment->index, limits_.shape);
    BlendInto(reference, wavelet, kKeepReference);
    walked.push_back(trace);
    trend_x.push_back(x);
    trend_t.push_back(track.alignment);
    if (trend_x.size() > kTrendPicks) {
      trend_x.erase(trend_x.begin());
      trend_t.erase(trend_t.begin());
    }
  }
}

void PhaseTracker::Close(std::size_t reached, const std::vector<std::size_t>& walked,
                         const std::vector<double>& reference, const std::vector<double>& trendX,
                         const std::vector<double>& trendT) {
  if (walked.empty())
    return;
  const double x = section_.traces[reached].offsetKm;
  const double predicted =
      (limits_.hyperbola ? PredictedOnHyperbola(trendX, trendT, x) : std::nullopt)
          .value_or(PredictedTime(trendX, trendT, x, 0.0));
  const auto alignment = BestAlignment(section_.traces[reached].values, reference, limits_.shape,
                                       IndexOf(reached, predicted - limits_.searchSeconds),
                                       IndexOf(reached, predicted + limits_.searchSeconds));
  if (!alignment || alignment->correlation < limits_.minCorrelation)
    return;
  // The stack found the reached trace `misclosure` later than it stands: the walk crept by
  // that much on its way, a little at every step.
  const double misclosure = TimeOf(reached, alignment->index) - tracks_[reached].alignment;
  const auto steps = static_cast<double>(walked.size() + 1);
  for (std::size_t k = 0; k < walked.size(); ++k) {
    tracks_[walked[k]].alignment -= misclosure * static_cast<double>(k + 1) / steps;
  }
}

}  // namespace obscut
