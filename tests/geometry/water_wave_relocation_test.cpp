// The water-wave relocation on seeded synthetic stations (synthetic_water_picks.h): how close
// it comes to the truth, whether its 2-sigma values are honest, the outliers it leaves out,
// the shot layouts that cannot fix a position, and the failures it reports.
#include "geometry/water_wave_relocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/synthetic_water_picks.h"

namespace obscut {
namespace {

double HorizontalErrorM(const Relocation& r, const SyntheticStation& s) {
  return 1000.0 * DistanceKm(r.place, s.truePlace);
}

// A few of the benchmark's trials (bench/relocation_bench.cpp runs seeds 1 to 100): every
// position within 10 m, the depth within 15 m where the time term is held or known to a few
// milliseconds, every error within reach of its 2-sigma value, the truth inside the 2-sigma
// intervals in most trials, and every wild pick left out.
TEST(WaterWaveRelocation, FindsTheDriftedInstrumentFromShotsAroundIt) {
  struct Case {
    ShotLayout layout;
    TimeTermTruth timeTerm;
  };
  const Case cases[] = {{ShotLayout::kCrossLines, TimeTermTruth::kUnknown},
                        {ShotLayout::kCrossLines, TimeTermTruth::kKnown},
                        {ShotLayout::kCrossLines, TimeTermTruth::kNone},
                        {ShotLayout::kLinesBothSides, TimeTermTruth::kUnknown},
                        {ShotLayout::kLinesBothSides, TimeTermTruth::kKnown},
                        {ShotLayout::kLinesBothSides, TimeTermTruth::kNone}};
  int trials = 0;
  int horizontalCovers = 0;
  int depthCovers = 0;
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(LayoutName(c.layout)) + ", time term " +
                   std::to_string(static_cast<int>(c.timeTerm)) + ", seed " + std::to_string(seed));
      const SyntheticStation station = MakeSyntheticStation(seed, c.layout, c.timeTerm);
      const RelocationOptions options = OptionsFor(station, c.timeTerm);
      const bool unknownTimeTerm = c.timeTerm == TimeTermTruth::kUnknown;
      const auto result = RelocateFromWaterWave(station.picks, station.drop, options);
      ASSERT_TRUE(result.ok()) << result.message();
      const Relocation& r = result.value();
      EXPECT_EQ(r.coverage.ambiguity, GeometryAmbiguity::kNone) << r.coverage.message;

      const double depthError = std::fabs(r.depthM - station.trueDepthM);
      EXPECT_LE(HorizontalErrorM(r, station), 10.0);
      // An unknown time term trades off against the depth: only the 2-sigma value bounds it.
      EXPECT_LE(depthError, unknownTimeTerm ? 2.5 * r.depth2SigmaM : 15.0);
      EXPECT_NEAR(r.waterVelocityKmS, station.velocityKmS, 2.5 * r.velocity2SigmaKmS);
      EXPECT_NEAR(r.timeTermS, station.timeTermS,
                  options.fitTimeTerm ? 2.5 * r.timeTerm2SigmaS : 0.0);
      if (c.timeTerm == TimeTermTruth::kKnown) {  // the data add to what was known
        EXPECT_LE(r.timeTerm2SigmaS, 2.0 * 1.15 * kKnownTimeTermSigmaS);
      }
      const double trueDrift = 1000.0 * DistanceKm(station.drop.place, station.truePlace);
      EXPECT_NEAR(r.driftM, trueDrift, 10.0);
      EXPECT_NEAR(r.driftAzimuthDeg, AzimuthDegrees(station.drop.place, station.truePlace),
                  1000.0 * 10.0 / trueDrift * 180.0 / 3.14159);
      EXPECT_EQ(r.bootstrapFits + r.bootstrapFailures, 1000);
      EXPECT_EQ(r.bootstrapFailures, 0);

      ++trials;
      horizontalCovers +=
          std::fabs(r.place.yKm - station.truePlace.yKm) * 1000.0 <= r.y2SigmaM &&
                  std::fabs(r.place.xKm - station.truePlace.xKm) * 1000.0 <= r.x2SigmaM
              ? 1
              : 0;
      depthCovers += depthError <= r.depth2SigmaM ? 1 : 0;

      // Every wild pick is left out, and few good ones with them.
      ASSERT_EQ(r.residuals.size(), station.picks.size());
      for (const std::size_t wild : station.outliers) {
        EXPECT_FALSE(r.residuals[wild].used) << "pick " << wild;
      }
      EXPECT_EQ(r.picksUsed + r.picksRejected, static_cast<int>(station.picks.size()));
      EXPECT_LE(r.picksRejected, static_cast<int>(station.outliers.size()) + 3);
      // The rms of the picks used is the noise's.
      EXPECT_NEAR(r.rmsMs, 1000.0 * station.noiseS, 0.25 * 1000.0 * station.noiseS);
    }
  }
  // Each 2-sigma interval alone holds the truth in about 95 % of trials.
  EXPECT_GE(horizontalCovers, trials * 8 / 10);
  EXPECT_GE(depthCovers, trials * 8 / 10);
}

// Exact times: the solution is the truth, to rounding, and the residuals are zero.
TEST(WaterWaveRelocation, RecoversExactTimesExactly) {
  SyntheticStation station = MakeSyntheticStation(7, ShotLayout::kCrossLines);
  std::vector<WaterPick> exact;
  for (WaterPick pick : station.picks) {
    const double dy = station.truePlace.yKm - pick.shot.yKm;
    const double dx = station.truePlace.xKm - pick.shot.xKm;
    const double dz = (station.trueDepthM - pick.shotDepthM) / 1000.0;
    pick.timeS = std::sqrt(dy * dy + dx * dx + dz * dz) / station.velocityKmS + station.timeTermS;
    exact.push_back(pick);
  }
  RelocationOptions options;
  options.bootstrapResamples = 20;
  const auto result = RelocateFromWaterWave(exact, station.drop, options);
  ASSERT_TRUE(result.ok()) << result.message();
  const Relocation& r = result.value();
  EXPECT_LT(HorizontalErrorM(r, station), 0.001);
  EXPECT_NEAR(r.depthM, station.trueDepthM, 0.001);
  EXPECT_NEAR(r.waterVelocityKmS, station.velocityKmS, 1e-7);
  EXPECT_NEAR(r.timeTermS, station.timeTermS, 1e-7);
  EXPECT_EQ(r.picksRejected, 0);
  EXPECT_LT(r.rmsMs, 1e-4);
}

TEST(WaterWaveRelocation, RepeatsExactlyWithTheSameSeed) {
  const SyntheticStation station = MakeSyntheticStation(3, ShotLayout::kLinesBothSides);
  RelocationOptions options;
  options.bootstrapResamples = 200;
  const auto first = RelocateFromWaterWave(station.picks, station.drop, options);
  const auto second = RelocateFromWaterWave(station.picks, station.drop, options);
  options.seed = 2;
  const auto other = RelocateFromWaterWave(station.picks, station.drop, options);
  ASSERT_TRUE(first.ok() && second.ok() && other.ok());
  EXPECT_EQ(first.value().y2SigmaM, second.value().y2SigmaM);
  EXPECT_EQ(first.value().depth2SigmaM, second.value().depth2SigmaM);
  EXPECT_EQ(first.value().place.xKm, second.value().place.xKm);
  // Another seed draws other resamples around the same solution.
  EXPECT_EQ(first.value().place.xKm, other.value().place.xKm);
  EXPECT_NE(first.value().y2SigmaM, other.value().y2SigmaM);
  EXPECT_NEAR(first.value().y2SigmaM, other.value().y2SigmaM, 0.3 * first.value().y2SigmaM);
}

// Shots along one line, or all to one side, cannot fix the station across them: the result
// says so instead of handing over a position that looks as good as any other.
TEST(WaterWaveRelocation, ReportsTheAlongLineCrossLineAmbiguity) {
  struct Case {
    ShotLayout layout;
    GeometryAmbiguity expected;
  };
  for (const Case& c : {Case{ShotLayout::kOneLine, GeometryAmbiguity::kOneLine},
                        Case{ShotLayout::kOneSide, GeometryAmbiguity::kOneSide}}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(LayoutName(c.layout)) + ", seed " + std::to_string(seed));
      const SyntheticStation station = MakeSyntheticStation(seed, c.layout);
      RelocationOptions options;
      options.bootstrapResamples = 50;
      const auto result = RelocateFromWaterWave(station.picks, station.drop, options);
      ASSERT_TRUE(result.ok()) << result.message();
      EXPECT_EQ(result.value().coverage.ambiguity, c.expected);
      EXPECT_NE(result.value().coverage.message.find("along-line/cross-line ambiguity"),
                std::string::npos)
          << result.value().coverage.message;
    }
  }
  // Shots on one line that does not pass the station: one line, the station on either side.
  SyntheticStation station = MakeSyntheticStation(4, ShotLayout::kOneSide);
  std::erase_if(station.picks, [](const WaterPick& pick) { return pick.line == "L2"; });
  RelocationOptions options;
  options.bootstrapResamples = 0;
  const auto result = RelocateFromWaterWave(station.picks, station.drop, options);
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(result.value().coverage.ambiguity, GeometryAmbiguity::kOneLine);
  EXPECT_TRUE(std::isnan(result.value().y2SigmaM));

  // A fit that gives up in such a geometry says what may be the cause.
  options.maxIterations = 3;
  const auto stopped = RelocateFromWaterWave(station.picks, station.drop, options);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.message().rfind("The water-wave fit did not converge in 3 iterations. The "
                                    "shots lie along one straight line",
                                    0),
            0u)
      << stopped.message();
}

TEST(WaterWaveRelocation, RefusesWhatItCannotSolve) {
  const SyntheticStation station = MakeSyntheticStation(5, ShotLayout::kCrossLines);
  const std::vector<WaterPick> nine(station.picks.begin(), station.picks.begin() + 9);
  const std::vector<WaterPick> seven(station.picks.begin(), station.picks.begin() + 7);
  std::vector<WaterPick> refracted = station.picks;
  for (WaterPick& pick : refracted) {  // a 6 km/s arrival picked as the water wave
    pick.timeS = DistanceKm(pick.shot, station.truePlace) / 6.0 + 1.0;
  }
  std::vector<WaterPick> zeroUncertainty = station.picks;
  zeroUncertainty[4].uncertaintyS = 0.0;
  // One pick claimed exact: it alone would hold the fit at the drop position, 2-sigma 0.
  std::vector<WaterPick> tinyUncertainty = station.picks;
  tinyUncertainty[4].uncertaintyS = 1e-200;
  // Times with a second of scatter, each claimed to 20 ms.
  std::vector<WaterPick> scattered = station.picks;
  for (std::size_t i = 0; i < scattered.size(); ++i) {
    scattered[i].timeS += 0.8 * std::sin(7.3 * static_cast<double>(i)) + 1.0;
  }
  // Shots over a shelf of 150 to 200 m of water, the station's times those of 3 km down.
  std::vector<WaterPick> shelf = station.picks;
  for (std::size_t i = 0; i < shelf.size(); ++i) {
    shelf[i].waterDepthM = i % 2 == 0 ? 150.0 : 200.0;
  }

  struct Case {
    const char* name;
    std::vector<WaterPick> picks;
    bool timeTerm;
    int maxIterations;
    double rejectBeyond;
    std::string message;
  };
  const Case cases[] = {
      {"too few", nine, true, 200, 3.0,
       "9 water-wave picks: a relocation needs at least 10 (twice its 5 unknowns)."},
      {"too few without the time term", seven, false, 200, 3.0,
       "7 water-wave picks: a relocation needs at least 8 (twice its 4 unknowns)."},
      {"not the water wave", refracted, true, 200, 3.0, "outside 1.0 to 2.5 km/s"},
      {"a pick without uncertainty", zeroUncertainty, true, 200, 3.0,
       "The water-wave pick of shot 1004 (line L1) is not usable"},
      {"an uncertainty below the floor", tinyUncertainty, true, 200, 3.0,
       "The water-wave pick of shot 1004 (line L1) has an uncertainty of 1e-200 s, below the "
       "0.0001 s any pick can be known to"},
      {"residuals far beyond the uncertainties", scattered, true, 200, 3.0,
       "times the picks' uncertainties"},
      {"a depth the water under the shots does not allow", shelf, true, 200, 3.0,
       "where the water under its shots is 150.0 to 200.0 m deep"},
      {"no convergence", station.picks, true, 1, 3.0,
       "The water-wave fit did not converge in 1 iterations."},  // nothing more: shots all round
      // Residuals within a hundredth of the robust spread: most picks are outliers.
      {"too few once the outliers are out", station.picks, true, 200, 0.01,
       "water-wave picks are left once the outliers are left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelocationOptions options;
    options.fitTimeTerm = c.timeTerm;
    options.maxIterations = c.maxIterations;
    options.rejectBeyondRobustSigmas = c.rejectBeyond;
    options.bootstrapResamples = 10;
    const auto result = RelocateFromWaterWave(c.picks, station.drop, options);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find(c.message), std::string::npos) << result.message();
  }
}

// A bootstrap that collapsed vouches for nothing: most draws failed, or every draw gave one
// place for picks that are not fitted exactly (one pick of uncertainty 1e-200 held every draw
// at the drop position with 2-sigma 0).
TEST(WaterWaveRelocation, RefusesABootstrapThatCollapsed) {
  struct Case {
    const char* name;
    int fits, failures, resamples;
    double y2Sigma, x2Sigma, depth2Sigma, rmsMs;
    std::string message;  // empty: no collapse
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"a sound bootstrap", 990, 10, 1000, 3.1, 2.7, 20.0, 4.0, ""},
      {"half the draws fitted", 500, 500, 1000, 3.1, 2.7, 20.0, 4.0, ""},
      {"most draws failed", 499, 501, 1000, 3.1, 2.7, 20.0, 4.0,
       "The water-wave fit's bootstrap collapsed: 501 of 1000 resamples of the picks did not fit."},
      {"every draw at one place", 1000, 0, 1000, 0.0, 0.0, 0.0, 2600.0,
       "The water-wave fit's bootstrap collapsed: its 1000 resamples of the picks gave 2-sigma "
       "values of 0, 0 and 0 m; the fit does not move from where it starts."},
      {"one draw fitted", 1, 0, 1, nan, nan, nan, 4.0, ""},
      {"the depth alone stuck", 1000, 0, 1000, 3.1, 2.7, 0.0, 4.0,
       "gave 2-sigma values of 3.1, 2.7 and 0 m"},
      {"exact times, no spread to have", 20, 0, 20, 0.0, 0.0, 0.0, 0.0, ""},
      {"no bootstrap asked for", 0, 0, 0, nan, nan, nan, 4.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relocation r;
    r.bootstrapFits = c.fits;
    r.bootstrapFailures = c.failures;
    r.y2SigmaM = c.y2Sigma;
    r.x2SigmaM = c.x2Sigma;
    r.depth2SigmaM = c.depth2Sigma;
    r.rmsMs = c.rmsMs;
    const std::optional<std::string> collapsed = BootstrapCollapse(r, c.resamples);
    if (c.message.empty()) {
      EXPECT_FALSE(collapsed.has_value()) << *collapsed;
    } else {
      ASSERT_TRUE(collapsed.has_value());
      EXPECT_NE(collapsed->find(c.message), std::string::npos) << *collapsed;
    }
  }
}

}  // namespace
}  // namespace obscut
