// Record sections made up to try the automatic picker on: a first arrival along a refraction
// line (a crustal branch and a faster mantle branch beyond their crossover), a later
// wide-angle reflection, noise of a known level, noise bursts and weak traces, all at known
// times and from a seed, so that every run makes the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "autopick/pick_section.h"

namespace obscut {

struct SyntheticBurst {
  std::size_t trace = 0;
  double time = 0.0;       // seconds after the shot, where the burst starts
  double amplitude = 0.0;  // peak, in units of the noise's root mean square
};

struct SyntheticSectionPlan {
  std::uint64_t seed = 1;
  std::size_t traces = 241;
  double firstOffsetKm = -60.0;
  double offsetStepKm = 0.5;
  double sampleInterval = 0.004;  // seconds
  double firstSampleTime = 0.0;   // seconds after the shot
  double seconds = 16.0;          // trace length

  // First arrival (onset): min(|x| / crustVelocity + crustIntercept, |x| / mantleVelocity +
  // mantleIntercept).
  double crustVelocity = 6.0;
  double crustIntercept = 0.8;
  double mantleVelocity = 8.0;
  double mantleIntercept = 2.6;
  // Its peak amplitude, in units of the noise's root mean square: amplitude / (1 + |x| /
  // decayKm). This is the first arrival's signal-to-noise ratio.
  double amplitude = 25.0;
  double decayKm = 8.0;
  double peakHz = 8.0;  // the wavelet's frequency
  // Arrivals as a zero-phase Ricker wavelet peaking a period after the times below (as
  // obscut-synth's), instead of a wavelet with a sharp first break at them.
  bool zeroPhase = false;

  // The later reflection: sqrt(reflectionTime^2 + (x / reflectionVelocity)^2), with a peak
  // of reflectionAmplitude / (1 + |x| / decayKm); none when reflectionAmplitude is 0.
  double reflectionTime = 5.0;
  double reflectionVelocity = 6.3;
  double reflectionAmplitude = 25.0;

  // The direct wave through the water, sqrt(x^2 + waterDepthKm^2) / 1.5 km/s, with a peak of
  // waterAmplitude / (1 + distance / decayKm); none when waterDepthKm is 0. Near the station
  // it comes first when the crust's intercept includes the water's delay.
  double waterDepthKm = 0.0;
  double waterAmplitude = 40.0;
  // The water depth of each trace's path changes by this many km per km of signed offset (a
  // sea floor sloping under the shots, as obscut-synth takes the depth under each shot), so
  // that the water wave's curve is steeper on one side of the station than on the other.
  double waterDepthSlope = 0.0;
  // The previous shot's direct water wave, this many seconds earlier (as where shots follow
  // one another faster than the water wave crosses the line), with this shot's water wave's
  // amplitude; none when 0 or without water.
  double previousShotSeconds = 0.0;

  std::vector<SyntheticBurst> bursts;
  // Traces whose arrivals are scaled by a factor (0 leaves noise only).
  std::vector<std::pair<std::size_t, double>> scaledTraces;
};

struct SyntheticSection {
  PickSection section;
  std::vector<double> firstArrival;     // the refracted wave's onset, seconds after the shot
  std::vector<double> firstArrivalSnr;  // peak amplitude over the noise's root mean square
  std::vector<double> reflection;       // onset, per trace
  std::vector<double> waterWave;        // onset, per trace (when there is one)
};

// The wavelet, causal: sin(2 pi f t) exp(-2.5 f t) from the onset t = 0 for three periods,
// with a peak of 1.
double SyntheticWavelet(double secondsAfterOnset, double peakHz);

SyntheticSection MakeSyntheticSection(const SyntheticSectionPlan& plan);

}  // namespace obscut
