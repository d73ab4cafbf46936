/*
 * Builds a synthetic record section from a plan, one trace at a time. Each trace starts as
 * smoothed Gaussian noise with a root mean square of 1. The arrivals and bursts are then added as
 * wavelets at their computed onsets: the first arrival, the reflection, the water wave, the
 * previous shot's water wave and any bursts. A single NormalNoise stream, seeded by the plan, runs
 * through all the traces in order, so the same plan always gives the same values. The known onsets
 * and the first arrival's peak over the noise are returned alongside the section, for scoring the
 * picker.
 */
#include "synthetic_section/synthetic_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/seeded_random.h"

namespace obscut {
namespace {

constexpr double kBurstHz = 14.0;       // bursts ring higher than the arrivals
constexpr double kWaterVelocity = 1.5;  // km/s

// Normal deviates by the Box-Muller transform over the seeded sequence.
class NormalNoise {
 public:
  explicit NormalNoise(std::uint64_t seed) : random_(seed) {}
  double Next() {
    // The top 53 bits of each draw become a fraction. Adding 1 keeps u1 in (0, 1], so log(u1)
    // stays finite, while u2 lies in [0, 1).
    const double u1 = (static_cast<double>(random_.Next() >> 11) + 1.0) * 0x1.0p-53;
    const double u2 = static_cast<double>(random_.Next() >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  SeededRandom random_;
};

double RawWavelet(double t, double hz) {
  // The wavelet is causal: it is zero before the onset and after three periods, which is beyond
  // 0.375 s at 8 Hz.
  if (t < 0.0 || t > 3.0 / hz)
    return 0.0;
  return std::sin(2.0 * std::numbers::pi * hz * t) * std::exp(-2.5 * hz * t);
}

// The raw wavelet's peak, the same for every frequency: at hz t = atan(2 pi / 2.5) / (2 pi).
double RawPeak() {
  // The derivative of sin(2 pi x) exp(-2.5 x) is zero where tan(2 pi x) = 2 pi / 2.5. The peak
  // value therefore depends only on this phase.
  const double phase = std::atan(2.0 * std::numbers::pi / 2.5);
  return std::sin(phase) * std::exp(-2.5 * phase / (2.0 * std::numbers::pi));
}

// A Ricker wavelet of peak 1 whose peak lies a period after `onset`, nothing outside two
// periods: zero-phase, with no sharp first break.
double RickerAfter(double secondsAfterOnset, double hz) {
  if (secondsAfterOnset < 0.0 || secondsAfterOnset > 2.0 / hz)
    return 0.0;
  // The value a is zero one period after the onset, where the wavelet peaks at 1. At the
  // two-period cut, a is pi and the value is about -0.001.
  const double a = std::numbers::pi * hz * (secondsAfterOnset - 1.0 / hz);
  return (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

void AddWavelet(std::vector<float>& values, double firstSampleTime, double interval, double onset,
                double amplitude, double hz, bool zeroPhase) {
  // The range runs from the sample at or before the onset, clamped at 0, to the sample at or after
  // three periods later. For example, an onset of 1.0 s with an interval of 0.004 s gives k from
  // 250 to 344. Samples past the wavelet's end add zero.
  const double start = std::max(0.0, std::floor((onset - firstSampleTime) / interval));
  const double end = std::ceil((onset + 3.0 / hz - firstSampleTime) / interval);
  // Samples beyond the end of the trace are skipped, so late arrivals are clipped.
  for (double k = start; k <= end && k < static_cast<double>(values.size()); k += 1.0) {
    const double t = firstSampleTime + k * interval;
    const double wavelet = zeroPhase ? RickerAfter(t - onset, hz) : SyntheticWavelet(t - onset, hz);
    values[static_cast<std::size_t>(k)] += static_cast<float>(amplitude * wavelet);
  }
}

}  // namespace

double SyntheticWavelet(double secondsAfterOnset, double peakHz) {
  return RawWavelet(secondsAfterOnset, peakHz) / RawPeak();
}

SyntheticSection MakeSyntheticSection(const SyntheticSectionPlan& plan) {
  SyntheticSection made;
  made.section.sampleInterval = plan.sampleInterval;
  // For example, 16 s at 0.004 s gives 4000 samples.
  const auto samples = static_cast<std::size_t>(std::lround(plan.seconds / plan.sampleInterval));
  NormalNoise noise(plan.seed);
  for (std::size_t i = 0; i < plan.traces; ++i) {
    PickTrace trace;
    trace.offsetKm = plan.firstOffsetKm + static_cast<double>(i) * plan.offsetStepKm;
    trace.firstSampleTime = plan.firstSampleTime;
    const double distance = std::fabs(trace.offsetKm);

    // Noise smoothed by a 1-2-1 filter, scaled back to a root mean square of 1.
    std::vector<double> white(samples + 2);
    // Two extra values let the filter read white[k] to white[k+2] for every output sample.
    for (double& v : white)
      v = noise.Next();
    trace.values.resize(samples);
    // The 1-2-1 mean of independent values with unit variance has a variance of 0.25² + 0.5² +
    // 0.25² = 0.375.
    const double scale = 1.0 / std::sqrt(0.375);
    for (std::size_t k = 0; k < samples; ++k) {
      trace.values[k] =
          static_cast<float>(scale * (0.25 * white[k] + 0.5 * white[k + 1] + 0.25 * white[k + 2]));
    }

    double factor = 1.0;
    // A trace listed more than once takes its last factor.
    for (const auto& [scaled, by] : plan.scaledTraces) {
      if (scaled == i)
        factor = by;
    }
    const double decay = 1.0 / (1.0 + distance / plan.decayKm);
    // At 30 km the crust branch gives 5.8 s and the mantle branch gives 6.35 s. With the defaults
    // the two cross at 43.2 km.
    const double first = std::min(distance / plan.crustVelocity + plan.crustIntercept,
                                  distance / plan.mantleVelocity + plan.mantleIntercept);
    // Because the noise's root mean square is 1, this peak is also the reported SNR, including the
    // factor. A trace scaled by 0 therefore reports 0.
    const double first_peak = plan.amplitude * decay * factor;
    AddWavelet(trace.values, trace.firstSampleTime, plan.sampleInterval, first, first_peak,
               plan.peakHz, plan.zeroPhase);
    // The onset is computed even when no reflection is added, so every trace has a time.
    const double reflection = std::hypot(plan.reflectionTime, distance / plan.reflectionVelocity);
    if (plan.reflectionAmplitude > 0.0) {
      AddWavelet(trace.values, trace.firstSampleTime, plan.sampleInterval, reflection,
                 plan.reflectionAmplitude * decay * factor, plan.peakHz, plan.zeroPhase);
    }
    // The slope uses the signed offset. With a depth of 2 km and a slope of 0.01 at +10 km, the
    // result is hypot(10, 2.1) / 1.5 ≈ 6.81 s.
    const double water =
        std::hypot(distance, plan.waterDepthKm + plan.waterDepthSlope * trace.offsetKm) /
        kWaterVelocity;
    if (plan.waterDepthKm > 0.0) {
      AddWavelet(trace.values, trace.firstSampleTime, plan.sampleInterval, water,
                 plan.waterAmplitude * decay * factor, plan.peakHz, plan.zeroPhase);
      if (plan.previousShotSeconds > 0.0) {
        AddWavelet(trace.values, trace.firstSampleTime, plan.sampleInterval,
                   water - plan.previousShotSeconds, plan.waterAmplitude * decay * factor,
                   plan.peakHz, plan.zeroPhase);
      }
    }
    for (const SyntheticBurst& burst : plan.bursts) {
      if (burst.trace == i) {
        // Bursts use the causal wavelet at their own amplitude and are not scaled by decay or
        // factor.
        AddWavelet(trace.values, trace.firstSampleTime, plan.sampleInterval, burst.time,
                   burst.amplitude, kBurstHz, false);
      }
    }
    made.firstArrival.push_back(first);
    made.firstArrivalSnr.push_back(first_peak);
    made.reflection.push_back(reflection);
    made.waterWave.push_back(water);
    made.section.traces.push_back(std::move(trace));
  }
  return made;
}

}  // namespace obscut
