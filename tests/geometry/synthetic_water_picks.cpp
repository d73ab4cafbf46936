/*
 * Builds a synthetic ocean-bottom station: a random drop point and depth, and a true place 0.3 to
 * 1 km away. It also draws a water velocity, an optional time term, pick noise, and shot lines
 * laid out by ShotLayout. Each pick time is the straight slant through the water to the true
 * place. Roughly one pick in thirty is moved by 60 to 300 ms and its index kept in outliers. All
 * numbers come from one mt19937_64 in a fixed order, so equal seed, layout and time-term truth
 * give equal stations; OptionsFor sets relocation options to match that truth.
 */
#include "geometry/synthetic_water_picks.h"

#include <cmath>
#include <numbers>
#include <random>

namespace obscut {
namespace {

// Uniform and normal numbers from the generator's own output, whose sequence the standard
// fixes (its distributions it does not).
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : generator_(seed) {}
  double Uniform(double low, double high) {
    // The top 53 bits of each 64-bit output, times 2^-53, give a value in [0, 1) that a double
    // holds exactly; this is then scaled to [low, high).
    return low + (high - low) * static_cast<double>(generator_() >> 11) * 0x1.0p-53;
  }
  double Normal() {  // Box-Muller
    // The low bound of 2^-53 keeps u1 above 0, so the log stays finite.
    const double u1 = Uniform(0x1.0p-53, 1.0);
    const double u2 = Uniform(0.0, 1.0);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  std::mt19937_64 generator_;
};

// Each line runs from -10 to 9.95 km along with a shot every 150 m, 134 shots in all. The 1e-9 in
// the loop bound absorbs rounding in the summed steps.
constexpr double kShotSpacingKm = 0.15;
constexpr double kHalfLengthKm = 10.0;
constexpr double kGunDepthM = 8.0;
constexpr double kWanderKm = 0.02;

}  // namespace

const char* LayoutName(ShotLayout layout) {
  switch (layout) {
    case ShotLayout::kCrossLines:
      return "cross lines";
    case ShotLayout::kLinesBothSides:
      return "lines on both sides";
    case ShotLayout::kOneLine:
      return "one line";
    case ShotLayout::kOneSide:
      return "one side";
  }
  return "";
}

RelocationOptions OptionsFor(const SyntheticStation& station, TimeTermTruth timeTerm) {
  RelocationOptions options;
  options.fitTimeTerm = timeTerm != TimeTermTruth::kNone;
  if (timeTerm == TimeTermTruth::kKnown) {
    // The prior sits at the nominal time term; the true one differs from it by
    // kKnownTimeTermSigmaS times a normal draw.
    options.timeTermPriorS = station.nominalTimeTermS;
    options.timeTermPriorSigmaS = kKnownTimeTermSigmaS;
  }
  return options;
}

SyntheticStation MakeSyntheticStation(std::uint64_t seed, ShotLayout layout,
                                      TimeTermTruth timeTerm) {
  Draws draws(seed);
  SyntheticStation station;
  station.drop.place = {draws.Uniform(-40.0, 40.0), draws.Uniform(-40.0, 40.0)};
  station.drop.depthM = draws.Uniform(1500.0, 5000.0);
  const double drift = draws.Uniform(0.3, 1.0);
  const double driftAzimuth = draws.Uniform(0.0, 2.0 * std::numbers::pi);
  station.truePlace = {station.drop.place.yKm + drift * std::cos(driftAzimuth),
                       station.drop.place.xKm + drift * std::sin(driftAzimuth)};
  // The sea floor under the true place is not as deep as under the drop point.
  station.trueDepthM = station.drop.depthM + draws.Uniform(-100.0, 100.0);
  station.velocityKmS = draws.Uniform(1.47, 1.53);
  // With no time term this draw is skipped, so all later numbers differ from a run that has one.
  station.timeTermS = timeTerm != TimeTermTruth::kNone ? draws.Uniform(-0.05, 0.05) : 0.0;
  station.nominalTimeTermS = station.timeTermS;
  if (timeTerm == TimeTermTruth::kKnown) {
    station.timeTermS += kKnownTimeTermSigmaS * draws.Normal();
  }
  station.noiseS = draws.Uniform(0.002, 0.010);

  // Lines along `heading` at the given distances across it from the drop point.
  const double heading = draws.Uniform(0.0, std::numbers::pi);
  struct Line {
    const char* name;
    double headingRad;
    double acrossKm;
  };
  std::vector<Line> lines;
  switch (layout) {
    case ShotLayout::kCrossLines:
      lines = {{"L1", heading, 0.0}, {"L2", heading + std::numbers::pi / 2.0, 0.0}};
      break;
    case ShotLayout::kLinesBothSides:
      lines = {{"L1", heading, -2.0}, {"L2", heading, 2.0}};
      break;
    case ShotLayout::kOneLine:
      lines = {{"L1", heading, 0.0}};
      break;
    case ShotLayout::kOneSide:
      lines = {{"L1", heading, 2.0}, {"L2", heading, 4.0}};
      break;
  }
  std::int32_t shotNumber = 1000;
  for (const Line& line : lines) {
    const double alongY = std::cos(line.headingRad);
    const double alongX = std::sin(line.headingRad);
    for (double along = -kHalfLengthKm; along <= kHalfLengthKm + 1e-9; along += kShotSpacingKm) {
      const double across = line.acrossKm + draws.Uniform(-kWanderKm, kWanderKm);
      WaterPick pick;
      // The shot moves along the heading (cos on y, sin on x) plus across at a quarter turn to it.
      // At heading 0, a positive across moves the shot towards +x.
      pick.shot = {station.drop.place.yKm + along * alongY - across * alongX,
                   station.drop.place.xKm + along * alongX + across * alongY};
      pick.shotDepthM = kGunDepthM;
      const double dy = station.truePlace.yKm - pick.shot.yKm;
      const double dx = station.truePlace.xKm - pick.shot.xKm;
      const double dz = (station.trueDepthM - kGunDepthM) / 1000.0;
      pick.timeS = std::sqrt(dy * dy + dx * dx + dz * dz) / station.velocityKmS +
                   station.timeTermS + station.noiseS * draws.Normal();
      // The stated uncertainty stays 20 ms whatever noise, 2 to 10 ms, was drawn.
      pick.uncertaintyS = 0.02;
      pick.line = line.name;
      pick.shotNumber = shotNumber++;
      // One pick in thirty on a wrong cycle or a noise burst.
      if (draws.Uniform(0.0, 1.0) < 1.0 / 30.0) {
        const double wild = draws.Uniform(0.06, 0.3);
        pick.timeS += draws.Uniform(0.0, 1.0) < 0.5 ? -wild : wild;
        // The index is recorded before the push, so it is this pick's own index.
        station.outliers.push_back(station.picks.size());
      }
      station.picks.push_back(pick);
    }
  }
  return station;
}

}  // namespace obscut
