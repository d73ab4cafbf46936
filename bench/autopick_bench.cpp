// obscut-autopick-bench: the automatic picker's accuracy on many synthetic record sections
// with known arrival times, and its time on one section of 4200 traces. Not a test: its
// figures go in README.md.
//
//   obscut-autopick-bench [--sections N] [--traces N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autopick/auto_picker.h"
#include "synth/seeded_random.h"
#include "synthetic_section/pick_score.h"
#include "synthetic_section/synthetic_section.h"

namespace obscut {
namespace {

// Takes the values by copy, sorts them and returns the element at index floor(fraction × (n − 1)),
// with no interpolation. For five timings and 0.5 that is index 2, the true median. The vector
// must not be empty.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void PrintRow(const char* name, const PickScore& t) {
  // Share of `whole` in per cent, as a double. For example, 40 strong traces picked out of 50
  // gives 80.0.
  const auto percent = [&](std::size_t part, std::size_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  };
  std::printf("| %s | %zu | %zu | %.1f %% | %.2f | %.2f | %.2f %% | %.1f %% |\n", name, t.traces,
              t.strongTraces, percent(t.strongPicked, t.strongTraces), t.MedianError(), t.Error95(),
              percent(t.wrongPicks, t.traces), percent(t.picked, t.traces));
}

// A line with bursts and weak or dead traces placed by the seed.
SyntheticSectionPlan VariedPlan(std::uint64_t seed, std::size_t traces) {
  // Seeded by `seed` alone, so every section can be made again exactly from its seed number.
  SyntheticSectionPlan plan;
  plan.seed = seed;
  plan.traces = traces;
  // The line always spans 160 km whatever the trace count. With 321 traces the step is 160 / 320 =
  // 0.5 km. There must be more than one trace.
  plan.offsetStepKm = 160.0 / static_cast<double>(traces - 1);
  // A seed of 7919 times the section seed gives each section its own sequence of draws.
  SeededRandom random(seed * 7919);
  // An index in [0, n) from the remainder of one draw. Two bursts or two scaled traces may land on
  // the same trace.
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random.Next() % n); };
  // The top 53 bits of a draw scaled by 2^-53 give a double in [0, 1).
  const auto unit = [&] { return static_cast<double>(random.Next() >> 11) * 0x1.0p-53; };
  plan.amplitude = 15.0 + 25.0 * unit();
  // The reflection is 0.5 to 2.5 times as strong as the first arrival, so some sections have it
  // weaker and some stronger.
  plan.reflectionAmplitude = plan.amplitude * (0.5 + 2.0 * unit());
  // With 321 traces this makes 321 / 20 = 16 bursts.
  for (std::size_t k = 0; k < traces / 20; ++k) {
    plan.bursts.push_back({below(traces), 0.5 + 12.0 * unit(), 10.0 + 30.0 * unit()});
  }
  for (std::size_t k = 0; k < traces / 40; ++k) {
    // With 321 traces this makes 8 scaled traces. Draws k = 0, 3 and 6 get a factor of 0, which
    // makes them dead; the rest get 0.2 to 0.5, which makes them weak.
    plan.scaledTraces.emplace_back(below(traces), k % 3 == 0 ? 0.0 : 0.2 + 0.3 * unit());
  }
  return plan;
}

int Run(std::size_t sections, std::size_t traces) {
  AutoPickSettings settings;
  // One setting is used for the first-arrival loop, the guided loop and the timing run at the end,
  // so their figures are comparable.
  settings.window = SearchWindow::Velocities(8.5, 5.5, 0.0, 1.5);

  PickScore first;
  PickScore guided;
  for (std::size_t s = 1; s <= sections; ++s) {
    const SyntheticSectionPlan plan = VariedPlan(s, traces);
    const SyntheticSection made = MakeSyntheticSection(plan);
    // Any refusal by the picker ends the whole benchmark with exit status 1 after printing its
    // message.
    auto picks = PickFirstArrivals(made.section, settings);
    if (!picks.ok()) {
      std::fprintf(stderr, "%s\n", picks.message().c_str());
      return 1;
    }
    // Picks are scored against the known arrival times and each trace's SNR. The sample interval
    // lets errors be reported in samples.
    first.Add(picks.value(), made.firstArrival, made.firstArrivalSnr, plan.sampleInterval);

    // Two seeds on the reflection, a quarter of the line in from either end.
    const std::vector<SeedPick> seeds = {{traces / 4, made.reflection[traces / 4]},
                                         {3 * traces / 4, made.reflection[3 * traces / 4]}};
    // With 321 traces the seeds sit on traces 80 and 240, at their exact reflection times. The
    // picker has to follow the phase outward from them.
    auto followed = PickGuidedPhase(made.section, seeds, settings);
    if (!followed.ok()) {
      std::fprintf(stderr, "%s\n", followed.message().c_str());
      return 1;
    }
    std::vector<double> reflection_snr(traces);
    for (std::size_t i = 0; i < traces; ++i) {
      // The reflection's SNR is taken as the first arrival's SNR scaled by the amplitude ratio.
      // For example, a ratio of 2 turns an SNR of 3 into 6.
      reflection_snr[i] = made.firstArrivalSnr[i] * plan.reflectionAmplitude / plan.amplitude;
    }
    guided.Add(followed.value(), made.reflection, reflection_snr, plan.sampleInterval);
    // The carriage return rewrites one progress line on stderr, leaving stdout holding only the
    // tables.
    std::fprintf(stderr, "\rsection %zu of %zu", s, sections);
  }
  std::fprintf(stderr, "\n");

  std::printf(
      "| phase | traces | SNR >= 3 | of those picked | median error (samples) | "
      "95 %% within (samples) | picked wrong | picked |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  PrintRow("first arrival", first);
  PrintRow("guided reflection", guided);

  // The water wave near the station, for relocation: 3 km of water, shots every 100 m, the
  // traces within 2.5 km, where it comes first.
  std::size_t inside = 0;
  std::size_t within_a_sample = 0;
  std::size_t water_wrong = 0;
  AutoPickSettings water_settings;
  water_settings.window = SearchWindow::Velocities(1.55, 1.45, 0.0, 2.5);
  water_settings.window.maxOffsetKm = 2.5;
  for (std::size_t s = 1; s <= sections; ++s) {
    // Seeds from 1001 upward keep these stations apart from the sections above. There are 201
    // traces at 0.1 km from −10 km, spanning −10 to +10 km, so 51 of them lie within 2.5 km.
    SyntheticSectionPlan plan = VariedPlan(1000 + s, 201);
    plan.firstOffsetKm = -10.0;
    plan.offsetStepKm = 0.1;
    plan.crustIntercept = 2.4;
    plan.mantleIntercept = 4.2;
    plan.waterDepthKm = 3.0;
    plan.waterAmplitude = 1.5 * plan.amplitude;
    const SyntheticSection made = MakeSyntheticSection(plan);
    auto picks = PickFirstArrivals(made.section, water_settings);
    if (!picks.ok())
      return 1;
    for (std::size_t i = 0; i < made.section.traces.size(); ++i) {
      if (std::abs(made.section.traces[i].offsetKm) > 2.5)
        continue;
      // Traces whose water wave is at least 3 times the noise (not the dead or weakest ones).
      double factor = 1.0;
      // If a trace was drawn twice, the last entry in the list wins.
      for (const auto& [trace, by] : plan.scaledTraces)
        factor = trace == i ? by : factor;
      const double distance = std::hypot(made.section.traces[i].offsetKm, plan.waterDepthKm);
      // The expected water-wave amplitude decays with slant distance to the 3 km deep station.
      // Dead traces, with a factor of 0, are always left out.
      if (plan.waterAmplitude * factor / (1.0 + distance / plan.decayKm) < 3.0)
        continue;
      ++inside;
      const auto& time = picks.value()[i].time;
      // A trace with no pick still counts in `inside`, but it counts neither as within a sample
      // nor as wrong.
      if (!time)
        continue;
      const double error = std::abs(*time - made.waterWave[i]) / plan.sampleInterval;
      within_a_sample += error <= 1.0 ? 1 : 0;
      // Errors between 1 and 10 samples count in neither figure.
      water_wrong += error > 10.0 ? 1 : 0;
    }
  }
  std::printf(
      "\nwater wave within 2.5 km, 3 or more times the noise: %zu traces, %.1f %% picked within 1 "
      "sample, %zu "
      "picked wrong\n",
      inside, 100.0 * static_cast<double>(within_a_sample) / static_cast<double>(inside),
      water_wrong);

  // One long section: 4200 traces of 60 s at 250 samples per second.
  SyntheticSectionPlan big = VariedPlan(4200, 4200);
  big.seconds = 60.0;
  const SyntheticSection made = MakeSyntheticSection(big);
  std::vector<double> times;
  // Five rounds are run. Percentile(…, 0.5) then takes the third of the sorted five.
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    // Only the picking is timed; making the section lies outside the clock.
    auto picks = PickFirstArrivals(made.section, settings);
    const auto end = std::chrono::steady_clock::now();
    if (!picks.ok())
      return 1;
    times.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::printf(
      "\n4200 traces x %zu samples, first arrivals: median %.3f s, range %.3f-%.3f s "
      "over %zu rounds\n",
      made.section.traces.front().values.size(), Percentile(times, 0.5),
      *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
      times.size());
  return 0;
}

}  // namespace
}  // namespace obscut

int main(int argc, char** argv) {
  std::size_t sections = 50;
  std::size_t traces = 321;
  // Options are read in pairs, so a trailing argument without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    // Text that is not a number gives 0, which both tests below refuse.
    const auto value = static_cast<std::size_t>(std::strtoul(argv[i + 1], nullptr, 10));
    if (option == "--sections" && value > 0) {
      sections = value;
    } else if (option == "--traces" && value > 2) {
      traces = value;
    } else {
      std::fprintf(stderr, "usage: obscut-autopick-bench [--sections N] [--traces N]\n");
      return 2;
    }
  }
  return obscut::Run(sections, traces);
}
