// Whole synthetic sections picked against their known times: first arrivals through noise,
// noise bursts, weak and dead traces and a later reflection; a phase followed from seeds;
// the window, the checks of the input and the reasons for traces without a pick.
#include "autopick/auto_picker.h"
#include "autopick/earlier_arrival_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "synthetic_section/pick_score.h"
#include "synthetic_section/synthetic_section.h"

namespace obscut {
namespace {

AutoPickSettings FirstArrivalSettings() {
  AutoPickSettings settings;
  settings.window = SearchWindow::Velocities(8.5, 5.5, 0.0, 1.5);
  return settings;
}

// A refraction line of 80 km each side of the station, with bursts before and after the
// first arrival, a weak trace between strong neighbours and a dead one.
SyntheticSectionPlan LinePlan(std::uint64_t seed) {
  SyntheticSectionPlan plan;
  plan.seed = seed;
  plan.traces = 321;
  plan.firstOffsetKm = -80.0;
  plan.bursts = {{100, 3.0, 20.0}, {150, 2.0, 30.0}, {200, 5.0, 15.0}, {120, 3.4, 25.0}};
  plan.scaledTraces = {{170, 0.25}, {230, 0.0}};
  return plan;
}

std::vector<AutoPick> PickOrFail(const PickSection& section, const AutoPickSettings& settings) {
  auto picks = PickFirstArrivals(section, settings);
  EXPECT_TRUE(picks.ok()) << (picks.ok() ? "" : picks.message());
  return picks.ok() ? picks.value() : std::vector<AutoPick>(section.traces.size());
}

double ErrorSamples(const AutoPick& pick, double known, double interval) {
  return pick.time ? std::fabs(*pick.time - known) / interval
                   : std::numeric_limits<double>::infinity();
}

void ExpectAccurate(const PickScore& score, std::size_t traces) {
  EXPECT_GE(static_cast<double>(score.strongPicked), 0.9 * static_cast<double>(score.strongTraces));
  EXPECT_LE(score.MedianError(), 1.0);
  EXPECT_LE(score.Error95(), 3.0);
  EXPECT_LT(static_cast<double>(score.wrongPicks), 0.02 * static_cast<double>(traces));
}

TEST(FirstArrivals, AccurateOnRefractionLinesOfEverySeed) {
  const struct {
    const char* name;
    std::uint64_t seed;
    double reflection;  // the later reflection's amplitude against the first arrival's 25
    double step;        // km between traces
  } cases[] = {
      {"usual line", 1, 25.0, 0.5},
      {"another noise", 7, 25.0, 0.5},
      {"reflection three times stronger", 3, 75.0, 0.5},
      {"no reflection", 4, 0.0, 0.5},
      {"dense shots", 5, 25.0, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticSectionPlan plan = LinePlan(c.seed);
    plan.reflectionAmplitude = c.reflection;
    plan.offsetStepKm = c.step;
    plan.traces = static_cast<std::size_t>(160.0 / c.step) + 1;
    plan.bursts.clear();
    const SyntheticSection made = MakeSyntheticSection(plan);
    const auto picks = PickOrFail(made.section, FirstArrivalSettings());
    ExpectAccurate(ScorePicks(picks, made.firstArrival, made.firstArrivalSnr, plan.sampleInterval),
                   plan.traces);
  }
}

// Shots every 20 s over 3 km of water: the direct water wave comes first within a few km of
// the station, and from about 30 to 50 km the previous shot's water wave, stronger than the
// first arrival, comes before it. The water wave's picks near the station do not keep the
// refraction beyond from being picked (its line, drawn about the hyperbola's apex, is no
// bound there); the previous shot's wave reaches the station before the shot, so it starts
// no phase, and the first arrival behind it is picked on most traces.
TEST(FirstArrivals, ThroughTheWaterWavesOfThisShotAndThePreviousOne) {
  for (const std::uint64_t seed : {1, 2, 3}) {
    SyntheticSectionPlan plan;
    plan.seed = seed;
    plan.traces = 321;
    plan.firstOffsetKm = -80.0;
    plan.amplitude = 40.0;
    plan.crustIntercept = 2.4;
    plan.mantleIntercept = 4.2;
    plan.waterDepthKm = 3.0;
    plan.waterAmplitude = 80.0;
    plan.previousShotSeconds = 20.0;
    plan.seconds = 25.0;
    const SyntheticSection made = MakeSyntheticSection(plan);
    // The window of obscut-survey pick: from 8.5 km/s to the water wave.
    AutoPickSettings settings;
    settings.window = SearchWindow::Velocities(8.5, 1.45, 0.0, 2.6);
    std::vector<AutoPick> picks = PickOrFail(made.section, settings);
    WithdrawLaterArrivals(made.section, settings, picks);
    std::vector<double> first(made.firstArrival.size());
    for (std::size_t i = 0; i < first.size(); ++i)
      first[i] = std::min(made.firstArrival[i], made.waterWave[i]);
    const PickScore score = ScorePicks(picks, first, made.firstArrivalSnr, plan.sampleInterval);
    SCOPED_TRACE(seed);
    // Fewer of the strong traces are picked than on lines without water: the crossovers with
    // the water waves cost a few on either side.
    EXPECT_GE(static_cast<double>(score.strongPicked),
              0.75 * static_cast<double>(score.strongTraces));
    EXPECT_LE(score.MedianError(), 1.0);
    EXPECT_LE(score.Error95(), 3.0);
    EXPECT_LT(static_cast<double>(score.wrongPicks), 0.02 * static_cast<double>(plan.traces));
    // Where the previous shot's wave comes first, the first arrival is picked all the same.
    std::size_t behind = 0;
    std::size_t pickedBehind = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
      if (made.waterWave[i] - plan.previousShotSeconds >
              settings.window.Earliest(made.section.traces[i].offsetKm) &&
          made.waterWave[i] - plan.previousShotSeconds < first[i] &&
          made.firstArrivalSnr[i] >= 3.0) {
        ++behind;
        pickedBehind += ErrorSamples(picks[i], first[i], plan.sampleInterval) <= 3.0 ? 1 : 0;
      }
    }
    EXPECT_GE(behind, 16u);
    EXPECT_GE(static_cast<double>(pickedBehind), 0.5 * static_cast<double>(behind));
  }
}

// A zero-phase wavelet at 100 samples per second, as obscut-synth's, has no sharp first
// break: a weak one emerges from the noise later than a strong one. Dead traces from 30.5 to
// 34 km on both sides cut the phase, and beyond them every arrival is weaker than 8 times
// the noise, so the phases begun there have no strong trace of their own. Their picks must
// stand on the same point of the wavelet as the strong picks near the station: within a
// sample or so of the strong picks' distance from the arrival.
TEST(FirstArrivals, PhasesBegunOnWeakTracesBeyondAGap) {
  for (const std::uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    SyntheticSectionPlan plan = LinePlan(seed);
    plan.sampleInterval = 0.01;
    plan.zeroPhase = true;
    plan.amplitude = 40.0;
    plan.reflectionAmplitude = 0.0;
    plan.bursts.clear();
    plan.scaledTraces.clear();
    for (std::size_t i = 0; i < plan.traces; ++i) {
      const double distance =
          std::fabs(plan.firstOffsetKm + plan.offsetStepKm * static_cast<double>(i));
      if (distance > 30.0 && distance <= 34.0)
        plan.scaledTraces.emplace_back(i, 0.0);
    }
    const SyntheticSection made = MakeSyntheticSection(plan);
    const std::vector<AutoPick> picks = PickOrFail(made.section, FirstArrivalSettings());
    std::vector<double> strongOffsets;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (picks[i].time && made.firstArrivalSnr[i] >= 15.0)
        strongOffsets.push_back(*picks[i].time - made.firstArrival[i]);
    }
    ASSERT_GE(strongOffsets.size(), 20u);
    std::sort(strongOffsets.begin(), strongOffsets.end());
    const double offset = strongOffsets[strongOffsets.size() / 2];
    std::vector<AutoPick> beyond;
    std::vector<double> known;
    std::vector<double> snr;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (std::fabs(made.section.traces[i].offsetKm) > 34.0) {
        beyond.push_back(picks[i]);
        known.push_back(made.firstArrival[i] + offset);
        snr.push_back(made.firstArrivalSnr[i]);
      }
    }
    const PickScore score = ScorePicks(beyond, known, snr, plan.sampleInterval);
    EXPECT_GE(score.strongPicked, score.strongTraces / 3);
    EXPECT_LE(score.MedianError(), 1.0);
    EXPECT_LE(score.Error95(), 3.0);
    EXPECT_EQ(score.wrongPicks, 0u);
  }
}

TEST(FirstArrivals, BurstsWeakAndDeadTraces) {
  const SyntheticSectionPlan plan = LinePlan(2);
  const SyntheticSection made = MakeSyntheticSection(plan);
  const auto picks = PickOrFail(made.section, FirstArrivalSettings());
  ExpectAccurate(ScorePicks(picks, made.firstArrival, made.firstArrivalSnr, plan.sampleInterval),
                 plan.traces);

  // A burst before the arrival (100, 120) or after it (150, 200) is not picked; the arrival is.
  for (const SyntheticBurst& burst : plan.bursts) {
    SCOPED_TRACE(burst.trace);
    EXPECT_LE(ErrorSamples(picks[burst.trace], made.firstArrival[burst.trace], plan.sampleInterval),
              3.0);
  }
  // A trace at a quarter of its neighbours' amplitude, too weak to trigger on its own, is
  // picked from their continuity.
  EXPECT_LE(ErrorSamples(picks[170], made.firstArrival[170], plan.sampleInterval), 3.0);
  // A trace of noise only between picked neighbours gets no pick, for its quality.
  EXPECT_FALSE(picks[230].time.has_value());
  EXPECT_EQ(picks[230].reason, NoPickReason::kLowQuality);
  EXPECT_TRUE(picks[229].time.has_value());
  EXPECT_TRUE(picks[231].time.has_value());
}

TEST(FirstArrivals, NoPicksOnNoiseAlone) {
  SyntheticSectionPlan plan = LinePlan(11);
  plan.amplitude = 0.0;
  plan.reflectionAmplitude = 0.0;
  const SyntheticSection made = MakeSyntheticSection(plan);
  const auto picks = PickOrFail(made.section, FirstArrivalSettings());
  const auto picked = std::count_if(picks.begin(), picks.end(),
                                    [](const AutoPick& p) { return p.time.has_value(); });
  // Bursts may stand out of the noise, but nothing continues them.
  EXPECT_EQ(picked, 0);
}

TEST(FirstArrivals, SameTimesWhicheverWayTheSectionRuns) {
  const SyntheticSectionPlan plan = LinePlan(6);
  const SyntheticSection made = MakeSyntheticSection(plan);
  PickSection reversed = made.section;
  std::reverse(reversed.traces.begin(), reversed.traces.end());
  const auto forward = PickOrFail(made.section, FirstArrivalSettings());
  auto backward = PickOrFail(reversed, FirstArrivalSettings());
  std::reverse(backward.begin(), backward.end());
  std::size_t clear = 0;  // traces whose arrival stands out clearly
  std::size_t both = 0;
  for (std::size_t i = 0; i < forward.size(); ++i) {
    clear += made.firstArrivalSnr[i] >= 4.0 ? 1 : 0;
    if (!forward[i].time || !backward[i].time)
      continue;
    both += made.firstArrivalSnr[i] >= 4.0 ? 1 : 0;
    EXPECT_LE(std::fabs(*forward[i].time - *backward[i].time), 3.0 * plan.sampleInterval) << i;
  }
  EXPECT_GE(static_cast<double>(both), 0.95 * static_cast<double>(clear));
}

TEST(FirstArrivals, UncertaintyFollowsTheError) {
  const SyntheticSectionPlan plan = LinePlan(8);
  const SyntheticSection made = MakeSyntheticSection(plan);
  const auto picks = PickOrFail(made.section, FirstArrivalSettings());
  std::size_t picked = 0;
  std::size_t within = 0;
  double strong_sigma = 0.0;
  double weak_sigma = 0.0;
  std::size_t strong = 0;
  std::size_t weak = 0;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    const AutoPick& pick = picks[i];
    if (!pick.time) {
      EXPECT_EQ(pick.uncertainty, 0.0);
      continue;
    }
    ++picked;
    EXPECT_GE(pick.uncertainty, 0.5 * plan.sampleInterval);
    EXPECT_GT(pick.snr, 0.0);
    EXPECT_GT(pick.correlation, 0.0);
    // Within three standard deviations and the half sample the times are rounded to.
    if (std::fabs(*pick.time - made.firstArrival[i]) <=
        3.0 * pick.uncertainty + 0.5 * plan.sampleInterval) {
      ++within;
    }
    if (made.firstArrivalSnr[i] >= 10.0) {
      strong_sigma += pick.uncertainty;
      ++strong;
    } else if (made.firstArrivalSnr[i] < 4.0) {
      weak_sigma += pick.uncertainty;
      ++weak;
    }
  }
  ASSERT_GT(strong, 0u);
  ASSERT_GT(weak, 0u);
  EXPECT_GE(static_cast<double>(within), 0.9 * static_cast<double>(picked));
  EXPECT_GT(weak_sigma / static_cast<double>(weak),
            1.5 * strong_sigma / static_cast<double>(strong));
}

TEST(FirstArrivals, WindowAndBadValuesGiveTheirReasons) {
  SyntheticSectionPlan plan = LinePlan(9);
  plan.bursts.clear();
  plan.scaledTraces.clear();
  SyntheticSection made = MakeSyntheticSection(plan);
  made.section.traces[150].values[1000] = std::numeric_limits<float>::quiet_NaN();
  made.section.traces[151].values.clear();
  AutoPickSettings settings = FirstArrivalSettings();
  settings.window.maxOffsetKm = 40.0;
  const auto picks = PickOrFail(made.section, settings);
  for (std::size_t i = 0; i < picks.size(); ++i) {
    SCOPED_TRACE(i);
    const double offset = std::fabs(made.section.traces[i].offsetKm);
    if (i == 150) {
      EXPECT_EQ(picks[i].reason, NoPickReason::kBadValues);
    } else if (i == 151 || offset > 40.0) {
      EXPECT_EQ(picks[i].reason, NoPickReason::kOutsideWindow);
    } else {
      EXPECT_LE(ErrorSamples(picks[i], made.firstArrival[i], plan.sampleInterval), 4.0);
    }
    if (picks[i].reason != NoPickReason::kNone) {
      EXPECT_FALSE(picks[i].time.has_value());
    }
  }

  // A reduced-time window that misses the arrival: nothing is picked inside it wrongly.
  settings.window = SearchWindow::ReducedTime(6.0, 3.0, 4.0);
  settings.window.maxOffsetKm.reset();
  const auto missed = PickOrFail(made.section, settings);
  for (std::size_t i = 0; i < missed.size(); ++i) {
    if (!missed[i].time)
      continue;
    EXPECT_LE(ErrorSamples(missed[i], made.reflection[i], plan.sampleInterval), 10.0) << i;
  }
}

TEST(FirstArrivals, WaterWaveNearTheStation) {
  // 3 km of water over a crust whose intercept includes the water's delay: within about
  // 3 km of the station the direct water wave comes first.
  const struct {
    const char* name;
    std::uint64_t seed;
    double step;
    double depthSlope = 0.0;
    double interval = 0.004;
    double firstOffset = -10.0;
    bool zeroPhase = false;
  } cases[] = {{"shots every 100 m", 12, 0.1},
               {"shots every 50 m", 13, 0.05},
               // Few traces: the walk turns at the apex and follows the curve's steepening.
               {"shots every 333 m", 14, 1.0 / 3.0},
               {"shots every 333 m, another noise", 15, 1.0 / 3.0},
               // The sea floor under the shots deepens along the line: the curve steepens
               // faster past the apex than before it, no hyperbola about the station (as on
               // obscut-synth's surveys: its wavelet, 100 samples per second, no shot above
               // the station).
               {"shots every 333 m, sea floor sloping", 16, 1.0 / 3.0, 0.1, 0.01, -9.83, true},
               {"shots every 333 m, sea floor sloping the other way", 17, 1.0 / 3.0, -0.1, 0.01,
                -9.83, true},
               {"shots every 333 m, sea floor sloping, another noise", 18, 1.0 / 3.0, 0.12, 0.01,
                -9.83, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticSectionPlan plan;
    plan.seed = c.seed;
    plan.offsetStepKm = c.step;
    plan.sampleInterval = c.interval;
    plan.firstOffsetKm = c.firstOffset;
    plan.traces = static_cast<std::size_t>(20.0 / c.step) + 1;
    plan.crustIntercept = 2.4;
    plan.mantleIntercept = 4.2;
    plan.waterDepthKm = 3.0;
    plan.waterDepthSlope = c.depthSlope;
    plan.zeroPhase = c.zeroPhase;
    AutoPickSettings settings;
    settings.window = SearchWindow::Velocities(1.55, 1.45, 0.0, 2.5);
    settings.window.maxOffsetKm = 2.5;
    const SyntheticSection made = MakeSyntheticSection(plan);
    const auto picks = PickOrFail(made.section, settings);
    // A zero-phase wavelet is picked at its onset, a fixed time before the time it peaks at:
    // the median of the picks' distances from it.
    std::vector<double> late;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (c.zeroPhase && picks[i].time)
        late.push_back(*picks[i].time - made.waterWave[i]);
    }
    std::sort(late.begin(), late.end());
    const double onset = late.empty() ? 0.0 : late[late.size() / 2];
    std::size_t inside = 0;
    std::size_t within_a_sample = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (std::fabs(made.section.traces[i].offsetKm) > 2.5) {
        EXPECT_EQ(picks[i].reason, NoPickReason::kOutsideWindow);
        continue;
      }
      ASSERT_LT(made.waterWave[i], made.firstArrival[i]);
      ++inside;
      within_a_sample +=
          ErrorSamples(picks[i], made.waterWave[i] + onset, plan.sampleInterval) <= 1.0;
    }
    EXPECT_GE(static_cast<double>(within_a_sample), 0.99 * static_cast<double>(inside));
  }
}

// Every threshold as lax as it goes, on traces cut short, empty or starting late: the picker
// stays inside each trace's samples (the sanitizer build checks the reads).
TEST(FirstArrivals, LaxThresholdsAndOddTracesStayInsideTheSamples) {
  SyntheticSectionPlan plan = LinePlan(10);
  plan.traces = 121;
  plan.firstOffsetKm = -30.0;
  SyntheticSection made = MakeSyntheticSection(plan);
  for (std::size_t i = 0; i < made.section.traces.size(); i += 7) {
    PickTrace& trace = made.section.traces[i];
    switch (i % 4) {
      case 0:
        trace.values.resize(i % 3 == 0 ? 0 : 5);
        break;
      case 1:  // starts just after the arrival
        trace.values.erase(
            trace.values.begin(),
            trace.values.begin() +
                static_cast<std::ptrdiff_t>(made.firstArrival[i] / plan.sampleInterval) + 3);
        trace.firstSampleTime = made.firstArrival[i] + 3 * plan.sampleInterval;
        break;
      default:  // ends just after the arrival
        trace.values.resize(static_cast<std::size_t>(made.firstArrival[i] / plan.sampleInterval) +
                            2);
        break;
    }
  }
  AutoPickSettings settings = FirstArrivalSettings();
  settings.minSnr = 0.0;
  settings.minSeedSnr = 0.0;
  settings.minCorrelation = -1.0;
  settings.triggerRatio = 1e-9;
  settings.maxGapTraces = 1000;
  for (const bool guided : {false, true}) {
    SCOPED_TRACE(guided ? "guided" : "first arrivals");
    const std::vector<SeedPick> seeds = {{60, made.firstArrival[60]}, {90, made.firstArrival[90]}};
    const auto picks = guided ? PickGuidedPhase(made.section, seeds, settings)
                              : PickFirstArrivals(made.section, settings);
    ASSERT_TRUE(picks.ok()) << picks.message();
    for (std::size_t i = 0; i < picks.value().size(); ++i) {
      const AutoPick& pick = picks.value()[i];
      if (!pick.time)
        continue;
      const PickTrace& trace = made.section.traces[i];
      EXPECT_GE(*pick.time, trace.firstSampleTime - plan.sampleInterval) << i;
      EXPECT_LE(*pick.time, trace.firstSampleTime +
                                static_cast<double>(trace.values.size()) * plan.sampleInterval)
          << i;
      EXPECT_TRUE(std::isfinite(pick.uncertainty));
    }
  }
}

TEST(FirstArrivals, WindowLines) {
  const SearchWindow velocities = SearchWindow::Velocities(8.0, 5.0, 0.5, 1.0);
  EXPECT_DOUBLE_EQ(velocities.Earliest(-40.0), 0.5 + 5.0);
  EXPECT_DOUBLE_EQ(velocities.Latest(40.0), 1.5 + 8.0);
  const SearchWindow reduced = SearchWindow::ReducedTime(8.0, -1.0, 2.0);
  EXPECT_DOUBLE_EQ(reduced.Earliest(16.0), 1.0);
  EXPECT_DOUBLE_EQ(reduced.Latest(-16.0), 4.0);
}

TEST(GuidedPhase, FollowsALaterReflectionFromTwoSeeds) {
  const struct {
    const char* name;
    std::uint64_t seed;
    std::vector<std::size_t> seedTraces;
  } cases[] = {
      {"seeds on either side of the station", 1, {60, 250}},
      {"seeds on one side", 2, {180, 230}},
      {"three seeds", 3, {40, 160, 280}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticSectionPlan plan = LinePlan(c.seed);
    plan.bursts.clear();
    plan.scaledTraces.clear();
    const SyntheticSection made = MakeSyntheticSection(plan);
    std::vector<SeedPick> seeds;
    for (const std::size_t trace : c.seedTraces)
      seeds.push_back({trace, made.reflection[trace]});
    const auto picks = PickGuidedPhase(made.section, seeds, AutoPickSettings());
    ASSERT_TRUE(picks.ok()) << picks.message();
    for (const SeedPick& seed : seeds) {
      ASSERT_TRUE(picks.value()[seed.trace].time.has_value());
      EXPECT_EQ(*picks.value()[seed.trace].time, seed.time);
    }
    const PickScore score =
        ScorePicks(picks.value(), made.reflection, made.firstArrivalSnr, plan.sampleInterval);
    EXPECT_GE(static_cast<double>(score.strongPicked),
              0.7 * static_cast<double>(score.strongTraces));
    EXPECT_LE(score.MedianError(), 1.5);
    EXPECT_LE(score.Error95(), 3.0);
    EXPECT_LT(static_cast<double>(score.wrongPicks), 0.02 * static_cast<double>(plan.traces));
  }
}

TEST(GuidedPhase, PassesOverATraceOfBadValues) {
  SyntheticSectionPlan plan = LinePlan(4);
  plan.bursts.clear();
  plan.scaledTraces.clear();
  SyntheticSection made = MakeSyntheticSection(plan);
  made.section.traces[200].values[10] = std::numeric_limits<float>::infinity();
  made.section.traces[240].values[10] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<SeedPick> seeds = {{180, made.reflection[180]}, {240, made.reflection[240]}};
  const auto picks = PickGuidedPhase(made.section, seeds, AutoPickSettings());
  ASSERT_TRUE(picks.ok()) << picks.message();
  EXPECT_EQ(picks.value()[200].reason, NoPickReason::kBadValues);
  EXPECT_FALSE(picks.value()[200].time.has_value());
  // The seed on the bad trace keeps its time; the phase is followed past the bad trace.
  EXPECT_EQ(picks.value()[240].time, made.reflection[240]);
  for (const std::size_t trace : {199, 201, 220}) {
    SCOPED_TRACE(trace);
    EXPECT_LE(ErrorSamples(picks.value()[trace], made.reflection[trace], plan.sampleInterval), 3.0);
  }
}

TEST(GuidedPhase, RefusesSeedsItCannotFollow) {
  const SyntheticSection made = MakeSyntheticSection(LinePlan(1));
  const struct {
    const char* name;
    std::vector<SeedPick> seeds;
    const char* message;
  } cases[] = {
      {"one seed", {{10, 5.0}}, "A phase is followed from two or more picks; 1 given."},
      {"seed off the section",
       {{10, 5.0}, {321, 5.0}},
       "The pick on trace 322 lies off the section of 321 traces."},
      {"two seeds on one trace", {{10, 5.0}, {10, 6.0}}, "Trace 11 has two of the picks."},
      {"seed before the trace",
       {{10, 5.0}, {20, -1.0}},
       "The pick at -1 s lies outside trace 21's samples."},
      {"seed not a time",
       {{10, 5.0}, {20, std::numeric_limits<double>::quiet_NaN()}},
       "The pick at nan s lies outside trace 21's samples."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picks = PickGuidedPhase(made.section, c.seeds, AutoPickSettings());
    ASSERT_FALSE(picks.ok());
    EXPECT_EQ(picks.message(), c.message);
  }
}

TEST(Settings, RefusedWithTheirNameAndValue) {
  const struct {
    const char* name;
    void (*spoil)(AutoPickSettings&);
    const char* message;
  } cases[] = {
      {"short average", [](AutoPickSettings& s) { s.shortSeconds = 0.0; },
       "The short average 0 is not a positive number."},
      {"wavelet", [](AutoPickSettings& s) { s.waveletSeconds = -0.1; },
       "The wavelet length -0.1 is not a positive number."},
      {"search", [](AutoPickSettings& s) { s.searchSeconds = std::nan(""); },
       "The search range nan is not a positive number."},
      {"snr", [](AutoPickSettings& s) { s.minSnr = -1.0; },
       "The least signal-to-noise ratios -1 (pick) and 4 (seed) must be 0 or more."},
      {"correlation", [](AutoPickSettings& s) { s.minCorrelation = 1.5; },
       "The least correlation 1.5 lies outside -1 to 1."},
      {"window", [](AutoPickSettings& s) { s.window = SearchWindow::Velocities(0.0, 5.0, 0.0); },
       "The search window has a bound that is not a number."},
      {"offset", [](AutoPickSettings& s) { s.window.maxOffsetKm = -3.0; },
       "The largest offset -3 km is not 0 or more."},
  };
  const SyntheticSection made = MakeSyntheticSection(LinePlan(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoPickSettings settings = FirstArrivalSettings();
    c.spoil(settings);
    const Status checked = CheckAutoPickSettings(settings);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.message(), c.message);
    const auto first = PickFirstArrivals(made.section, settings);
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.message(), c.message);
  }
  EXPECT_TRUE(CheckAutoPickSettings(FirstArrivalSettings()).ok());

  PickSection no_interval = made.section;
  no_interval.sampleInterval = 0.0;
  const auto picks = PickFirstArrivals(no_interval, FirstArrivalSettings());
  ASSERT_FALSE(picks.ok());
  EXPECT_EQ(picks.message(), "The sample interval 0 s is not a positive time.");
}

TEST(Settings, EmptySectionGivesNoResults) {
  const auto picks = PickFirstArrivals(PickSection{0.004, {}}, FirstArrivalSettings());
  ASSERT_TRUE(picks.ok());
  EXPECT_TRUE(picks.value().empty());
}

TEST(NoPickReasons, ReadableTexts) {
  EXPECT_EQ(NoPickReasonText(NoPickReason::kLowQuality), "low quality");
  EXPECT_EQ(NoPickReasonText(NoPickReason::kLaterPhase), "later phase");
  EXPECT_EQ(NoPickReasonText(NoPickReason::kOutsideWindow), "outside the window");
}

}  // namespace
}  // namespace obscut
