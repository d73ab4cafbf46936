// obscut-relocation-bench: the water-wave relocation on seeded synthetic stations (see
// tests/geometry/synthetic_water_picks.h), seeds 1 to N for each shot layout that fixes a
// position: how far the solution lies from the truth, how often the 2-sigma box covers it,
// how the depth's errors compare with the smallest the picks allow, and what the fits give. Not a
// test: its figures go in README.md.
//
//   obscut-relocation-bench [--trials N] [--resamples R]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/dense_solve.h"
#include "geometry/synthetic_water_picks.h"

namespace {

// Sorts a copy and takes index n / 2, which is the upper middle for an even count: of 4 values it
// takes the third. An empty vector gives 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The Cramer-Rao bound of the depth (m): the smallest standard deviation an unbiased estimate
// from these picks can have, from the Fisher information at the truth (the good picks, the
// station's noise, a known time term's prior).
double DepthBoundM(const obscut::SyntheticStation& station,
                   const obscut::RelocationOptions& options) {
  // The unknowns are y, x and depth (km), velocity, and the time term when it is fitted. Each row
  // holds the travel time slant / v (+ term) differentiated by each of them: for velocity, −slant
  // / v²; for the term, 1.
  const std::size_t n = options.fitTimeTerm ? 5 : 4;
  std::vector<double> information(n * n, 0.0);
  for (std::size_t i = 0; i < station.picks.size(); ++i) {
    // Only the good picks inform the bound; the wild picks are skipped.
    if (std::find(station.outliers.begin(), station.outliers.end(), i) != station.outliers.end()) {
      continue;
    }
    const obscut::WaterPick& pick = station.picks[i];
    const double dy = station.truePlace.yKm - pick.shot.yKm;
    const double dx = station.truePlace.xKm - pick.shot.xKm;
    // Depths are in metres, so the difference is converted to km to match the horizontal offsets.
    const double dz = (station.trueDepthM - pick.shotDepthM) / 1000.0;
    const double slant = std::sqrt(dy * dy + dx * dx + dz * dz);
    const double v = station.velocityKmS;
    const double row[5] = {dy / (slant * v), dx / (slant * v), dz / (slant * v), -slant / (v * v),
                           1.0};
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = 0; b < n; ++b) {
        // Each pick adds its gradient's outer product divided by the noise variance (s²).
        information[a * n + b] += row[a] * row[b] / (station.noiseS * station.noiseS);
      }
    }
  }
  if (options.fitTimeTerm && options.timeTermPriorSigmaS > 0.0) {
    // The prior adds 1 / σ² to the time term's diagonal; with n = 5 that is element 24.
    information[4 * n + 4] += 1.0 / (options.timeTermPriorSigmaS * options.timeTermPriorSigmaS);
  }
  std::vector<double> unit(n, 0.0);
  unit[2] = 1.0;
  // Solving I·c = e₂ gives the depth column of I⁻¹. Its third element is the depth variance in
  // km². For example, 1e-4 km² becomes sqrt × 1000 = 10 m.
  const auto column = obscut::SolveSymmetricPositive(information, unit);
  // A failed solve returns 0, which main treats as having no bound.
  return column.ok() ? 1000.0 * std::sqrt(column.value()[2]) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  int trials = 100;
  int resamples = 1000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--trials") == 0) {
      // atoi gives 0 for text that is not a number. A trailing argument without a value is
      // ignored.
      trials = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--resamples") == 0) {
      resamples = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: obscut-relocation-bench [--trials N] [--resamples R]\n");
      return 2;
    }
  }
  using obscut::ShotLayout;
  using obscut::TimeTermTruth;
  const auto timeTermName = [](TimeTermTruth t) {
    switch (t) {
      case TimeTermTruth::kUnknown:
        return "fitted, unknown";
      case TimeTermTruth::kKnown:
        return "fitted, known to 3 ms";
      case TimeTermTruth::kNone:
        break;
    }
    // kNone falls through to here.
    return "held at 0";
  };
  std::printf(
      "| layout | time term | trials | failed | largest horizontal error | largest depth error "
      "| depth within 15 m | depth error / bound, rms | box y, x, depth covers | y, x box covers | "
      "depth covers | median "
      "2-sigma y / x / depth | outliers rejected / wild picks | largest drift error |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  // Two layouts times three time-term cases give six table rows, each over seeds 1 to trials.
  for (const ShotLayout layout : {ShotLayout::kCrossLines, ShotLayout::kLinesBothSides}) {
    for (const TimeTermTruth timeTerm :
         {TimeTermTruth::kUnknown, TimeTermTruth::kKnown, TimeTermTruth::kNone}) {
      int failed = 0;
      int boxCovers = 0;
      int horizontalCovers = 0;
      int depthCovers = 0;
      int depthWithin15 = 0;
      double boundRatioSquares = 0.0;
      int bounded = 0;
      int wild = 0;
      int wildRejected = 0;
      double worstHorizontal = 0.0;
      double worstDepth = 0.0;
      double worstDrift = 0.0;
      std::vector<double> sigmaY;
      std::vector<double> sigmaX;
      std::vector<double> sigmaZ;
      for (int seed = 1; seed <= trials; ++seed) {
        const auto station =
            obscut::MakeSyntheticStation(static_cast<std::uint64_t>(seed), layout, timeTerm);
        obscut::RelocationOptions options = obscut::OptionsFor(station, timeTerm);
        // The options come from the station and its time-term case; only the resample count is
        // taken from the command line.
        options.bootstrapResamples = resamples;
        const auto result = obscut::RelocateFromWaterWave(station.picks, station.drop, options);
        // A failed relocation is counted and reported, then left out of every other figure. The
        // medians and coverage counts therefore cover only the successful trials.
        if (!result.ok()) {
          ++failed;
          std::fprintf(stderr, "seed %d: %s\n", seed, result.message().c_str());
          continue;
        }
        const obscut::Relocation& r = result.value();
        // Positions are in km and become metres here; depth is already in metres.
        const double errorY = 1000.0 * std::fabs(r.place.yKm - station.truePlace.yKm);
        const double errorX = 1000.0 * std::fabs(r.place.xKm - station.truePlace.xKm);
        const double errorZ = std::fabs(r.depthM - station.trueDepthM);
        worstHorizontal = std::max(worstHorizontal, std::hypot(errorY, errorX));
        worstDepth = std::max(worstDepth, errorZ);
        depthWithin15 += errorZ <= 15.0 ? 1 : 0;
        // The RMS of error / bound is taken over the trials with a positive bound. For ratios of 1
        // and 3 it is sqrt((1 + 9) / 2) ≈ 2.24. Near 1, the depth errors are as small as the picks
        // allow.
        if (const double bound = DepthBoundM(station, options); bound > 0.0) {
          boundRatioSquares += (errorZ / bound) * (errorZ / bound);
          ++bounded;
        }
        // The true drift is the distance from the drop point to the true position, in metres.
        const double trueDrift = 1000.0 * obscut::DistanceKm(station.drop.place, station.truePlace);
        worstDrift = std::max(worstDrift, std::fabs(r.driftM - trueDrift));
        // The box covers the truth only when y, x and depth each lie within their 2-sigma
        // half-widths. The horizontal and depth coverage are also counted on their own.
        const bool horizontal = errorY <= r.y2SigmaM && errorX <= r.x2SigmaM;
        const bool depth = errorZ <= r.depth2SigmaM;
        horizontalCovers += horizontal ? 1 : 0;
        depthCovers += depth ? 1 : 0;
        boxCovers += horizontal && depth ? 1 : 0;
        sigmaY.push_back(r.y2SigmaM);
        sigmaX.push_back(r.x2SigmaM);
        sigmaZ.push_back(r.depth2SigmaM);
        for (const std::size_t i : station.outliers) {
          ++wild;
          // A wild pick counts as rejected when the solution left its residual unused.
          wildRejected += r.residuals[i].used ? 0 : 1;
        }
      }
      // The RMS column prints 0 when no trial had a bound.
      std::printf(
          "| %s | %s | %d | %d | %.1f m | %.1f m | %d | %.2f | %d | %d | %d | %.1f / %.1f / %.1f m "
          "| %d / %d | %.1f m |\n",
          obscut::LayoutName(layout), timeTermName(timeTerm), trials, failed, worstHorizontal,
          worstDepth, depthWithin15, bounded > 0 ? std::sqrt(boundRatioSquares / bounded) : 0.0,
          boxCovers, horizontalCovers, depthCovers, Median(sigmaY), Median(sigmaX), Median(sigmaZ),
          wildRejected, wild, worstDrift);
    }
  }
  return 0;
}
