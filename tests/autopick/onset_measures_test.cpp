// The measures on one trace the picker is built from: the energy-ratio trigger, the onset by
// the information criterion, the signal-to-noise ratio and the alignment of wavelets.
#include "autopick/onset_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autopick/wavelet_alignment.h"
#include "synthetic_section/synthetic_section.h"

namespace obscut {
namespace {

// At 0.004 s a sample, the 8 Hz wavelet spans a few dozen samples, so sub-sample onsets below are
// fractions of 4 ms.
constexpr double kInterval = 0.004;
constexpr double kHz = 8.0;

// Noise-free apart from a small deterministic ripple, with the wavelet from `onset` samples.
std::vector<float> QuietTraceWithWavelet(std::size_t samples, double onset, double amplitude) {
  std::vector<float> values(samples);
  for (std::size_t k = 0; k < samples; ++k) {
    const double t = static_cast<double>(k) * kInterval;
    // The sin(37k) ripple of amplitude 0.1 stands in for noise but repeats exactly on each run,
    // and the wavelet starts at onset times the interval, so a fractional onset falls between
    // samples.
    values[k] = static_cast<float>(0.1 * std::sin(37.0 * static_cast<double>(k)) +
                                   amplitude * SyntheticWavelet(t - onset * kInterval, kHz));
  }
  return values;
}

// The wavelet starts at sample 500 of 1000: the second case's range stops at 450, before it, and
// the third case's amplitude of 0.05 is below the 0.1 ripple.
TEST(EnergyRatioTrigger, FiresAtTheArrivalAndNotOnNoise) {
  const struct {
    const char* name;
    double amplitude;
    std::size_t first, last;
    bool fires;
  } cases[] = {
      {"strong arrival inside the range", 20.0, 100, 900, true},
      {"range ends before the arrival", 20.0, 100, 450, false},
      {"arrival too weak for the ratio", 0.05, 100, 900, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> values = QuietTraceWithWavelet(1000, 500.0, c.amplitude);
    const auto trigger = EnergyRatioTrigger(values, c.first, c.last, 12, 125, 6.0);
    ASSERT_EQ(trigger.has_value(), c.fires);
    if (c.fires) {
      // A trigger is accepted from 10 samples before to 12 after the wavelet's start.
      EXPECT_GE(*trigger, 490u);
      EXPECT_LE(*trigger, 512u);
    }
  }
}

TEST(EnergyRatioTrigger, NeedsSamplesBeforeItForTheLongAverage) {
  const std::vector<float> values = QuietTraceWithWavelet(200, 2.0, 20.0);
  // With the wavelet at sample 2 and the range from 0, there are not 125 samples before the
  // arrival; the second call gives none with 0 as its fourth argument.
  EXPECT_FALSE(EnergyRatioTrigger(values, 0, 200, 12, 125, 6.0).has_value());
  EXPECT_FALSE(EnergyRatioTrigger(values, 0, 200, 0, 125, 6.0).has_value());
}

TEST(AicOnset, FindsTheSampleWhereTheNoiseEnds) {
  for (const double onset : {300.0, 300.5, 301.0, 310.25}) {
    SCOPED_TRACE(onset);
    const std::vector<float> values = QuietTraceWithWavelet(600, onset, 10.0);
    const auto found = AicOnset(values, 250, 350);
    ASSERT_TRUE(found.has_value());
    // The first sample after the onset that carries the wavelet, or the one after it.
    EXPECT_GE(static_cast<double>(*found), std::ceil(onset));
    EXPECT_LE(static_cast<double>(*found), std::ceil(onset) + 1.0);
  }
}

TEST(AicOnset, NoneOnTooFewSamplesAndFiniteOnZeros) {
  const std::vector<float> values = QuietTraceWithWavelet(600, 300.0, 10.0);
  // A range of 7 samples, and one starting 2 samples before the end of the trace, both give no
  // onset.
  EXPECT_FALSE(AicOnset(values, 10, 17).has_value());
  EXPECT_FALSE(AicOnset(values, 598, 700).has_value());
  std::vector<float> zeros_then_signal(100, 0.0f);
  for (std::size_t k = 60; k < 100; ++k)
    zeros_then_signal[k] = (k % 2 == 0) ? 1.0f : -1.0f;
  const auto found = AicOnset(zeros_then_signal, 0, 100);
  ASSERT_TRUE(found.has_value());
  // Exact zeros before sample 60 still yield the onset at 60.
  EXPECT_EQ(*found, 60u);
}

TEST(OnsetSnr, RatioOfRootMeanSquares) {
  std::vector<float> values(200);
  for (std::size_t k = 0; k < 200; ++k)
    values[k] = (k % 2 == 0 ? 1.0f : -1.0f) * (k < 100 ? 1.0f : 4.0f);
  const struct {
    std::size_t onset;
    double expected;
  } cases[] = {{100, 4.0}, {0, 0.0}, {200, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onset);
    EXPECT_NEAR(OnsetSnr(values, c.onset, 50, 50), c.expected, 1e-9);
  }
  std::vector<float> silent_before(200, 0.0f);
  silent_before[150] = 1.0f;
  // All-zero noise before a single 1 still gives a finite ratio above 1e5.
  EXPECT_GT(OnsetSnr(silent_before, 100, 100, 100), 1e5);
  EXPECT_TRUE(std::isfinite(OnsetSnr(silent_before, 100, 100, 100)));
}

TEST(WaveletAlignment, RecoversAShiftBetweenSamples) {
  // The cut reference is 25 + 75 = 100 samples long around the given index.
  const WaveletShape shape{25, 75};
  const std::vector<float> model = QuietTraceWithWavelet(800, 300.0, 10.0);
  const std::vector<double> reference = CutWavelet(model, 300.0, shape);
  ASSERT_EQ(reference.size(), 100u);
  for (const double shift : {0.0, 0.25, 0.5, 7.75, -12.4}) {
    SCOPED_TRACE(shift);
    const std::vector<float> shifted = QuietTraceWithWavelet(800, 300.0 + shift, 10.0);
    // Shift -12.4 puts the wavelet at 287.6, still inside the 280 to 320 search.
    const auto alignment = BestAlignment(shifted, reference, shape, 280.0, 320.0);
    ASSERT_TRUE(alignment.has_value());
    EXPECT_NEAR(alignment->index, 300.0 + shift, 0.2);
    EXPECT_GT(alignment->correlation, 0.95);
  }
}

TEST(WaveletAlignment, NothingWhereTheWaveletLeavesTheTrace) {
  const WaveletShape shape{25, 75};
  const std::vector<float> values = QuietTraceWithWavelet(200, 100.0, 10.0);
  // 10 - 25 falls before the trace and 130 + 75 runs past its 200 samples, so both cuts are empty.
  EXPECT_TRUE(CutWavelet(values, 10.0, shape).empty());
  EXPECT_TRUE(CutWavelet(values, 130.0, shape).empty());
  const std::vector<double> reference = CutWavelet(values, 100.0, shape);
  EXPECT_FALSE(BestAlignment(values, reference, shape, 130.0, 190.0).has_value());
  // A 20-sample shape against the 100-sample reference finds no alignment.
  EXPECT_FALSE(BestAlignment(values, reference, WaveletShape{10, 10}, 50.0, 100.0).has_value());
}

}  // namespace
}  // namespace obscut
