/*
 * Relocates a sea-floor station from direct water-wave picks. It uses a damped least-squares fit
 * of y, x, depth, water velocity and, optionally, a time term, with each pick weighted by its
 * uncertainty and an optional Gaussian prior on the time term. RelocateFromWaterWave first checks
 * the inputs. It then refits with outliers dropped, by median absolute deviation, until the kept
 * set stops changing. It rejects fits with an implausible velocity, misfit or depth. Finally it
 * bootstraps the kept picks with a seeded generator to get 2-sigma values. Each failure after the
 * checks gains a note on the shot geometry when JudgeShotCoverage finds an ambiguity.
 */
#include "geometry/water_wave_relocation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>

#include "base/string_printf.h"
#include "geometry/dense_solve.h"

namespace obscut {
namespace {

// The unknowns, in km, km/s and s: y, x, depth, velocity, time term.
using Unknowns = std::array<double, 5>;
// The time term sits last, so a fit without it solves over the first four unknowns only.
constexpr std::size_t kY = 0;
constexpr std::size_t kX = 1;
constexpr std::size_t kZ = 2;
constexpr std::size_t kV = 3;
constexpr std::size_t kC = 4;

// These bounds apply both to the starting velocity in the options and to the fitted velocity.
constexpr double kMinVelocityKmS = 1.0;
constexpr double kMaxVelocityKmS = 2.5;
// A robust spread below half a millisecond is rounding, not the picks' scatter.
constexpr double kSpreadFloorS = 0.0005;

// Station depth u[kZ] is in km below the sea surface, and the shot depth is converted from m, so
// dz is the vertical separation.
double SlantKm(const Unknowns& u, const WaterPick& pick) {
  const double dy = u[kY] - pick.shot.yKm;
  const double dx = u[kX] - pick.shot.xKm;
  const double dz = u[kZ] - pick.shotDepthM / 1000.0;
  return std::sqrt(dy * dy + dx * dx + dz * dz);
}

double Predicted(const Unknowns& u, const WaterPick& pick) {
  return SlantKm(u, pick) / u[kV] + u[kC];
}

// What is known of the time term beforehand, as one more observation of it.
struct TimeTermPrior {
  double centreS = 0.0;
  double sigmaS = 0.0;  // 0: nothing known
  bool active() const { return sigmaS > 0.0; }
};

// The sum of squared residuals in units of each pick's uncertainty, plus the prior's squared pull
// on the time term when the prior is active.
double WeightedCost(const std::vector<const WaterPick*>& picks, const Unknowns& u,
                    const TimeTermPrior& prior) {
  double cost = 0.0;
  for (const WaterPick* pick : picks) {
    const double r = (pick->timeS - Predicted(u, *pick)) / pick->uncertaintyS;
    cost += r * r;
  }
  if (prior.active()) {
    const double r = (prior.centreS - u[kC]) / prior.sigmaS;
    cost += r * r;
  }
  return cost;
}

// The shallowest a station may lie: just below the deepest shot.
double FloorKm(const std::vector<const WaterPick*>& picks) {
  // Starting at 0 keeps the floor at 1 m or deeper, even if every shot depth is 0 or negative.
  double deepest = 0.0;
  for (const WaterPick* pick : picks) {
    deepest = std::max(deepest, pick->shotDepthM / 1000.0);
  }
  return deepest + 0.001;
}

// One damped least-squares fit from `start`; fails when it does not converge.
// `prior` counts only when the time term is fitted.
Result<Unknowns> Fit(const std::vector<const WaterPick*>& picks, Unknowns start, bool fitTimeTerm,
                     const TimeTermPrior& givenPrior, int maxIterations) {
  // With n = 4 the kC entries of the system are never touched, so u[kC] stays at the 0 set below.
  const std::size_t n = fitTimeTerm ? 5 : 4;
  // Dropping the prior without a time term matters for two reasons. It would add a constant to the
  // cost, and its entries at kC would fall outside the 4x4 normal matrix.
  const TimeTermPrior prior = fitTimeTerm ? givenPrior : TimeTermPrior{};
  const double floorKm = FloorKm(picks);
  Unknowns u = start;
  if (!fitTimeTerm) {
    u[kC] = 0.0;
  }
  double cost = WeightedCost(picks, u, prior);
  // Damping grows tenfold after each rejected step and shrinks tenfold after each accepted one,
  // and never goes below 1e-12.
  double damping = 1e-3;
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    std::vector<double> normal(n * n, 0.0);
    std::vector<double> gradient(n, 0.0);
    for (const WaterPick* pick : picks) {
      // The clamp avoids dividing by zero when the station sits exactly at a shot.
      const double slant = std::max(SlantKm(u, *pick), 1e-9);
      const double w = 1.0 / pick->uncertaintyS;
      // The row is the weight 1/sigma times the derivatives of slant/v + c. For y, x and z these
      // are the offset over (slant v), for v it is -slant/v², and for c it is 1. The residual
      // below carries the same weight, so normal is JᵀJ and gradient is Jᵀr.
      const double row[5] = {
          w * (u[kY] - pick->shot.yKm) / (slant * u[kV]),
          w * (u[kX] - pick->shot.xKm) / (slant * u[kV]),
          w * (u[kZ] - pick->shotDepthM / 1000.0) / (slant * u[kV]),
          -w * slant / (u[kV] * u[kV]),
          w,
      };
      const double r = w * (pick->timeS - (slant / u[kV] + u[kC]));
      for (std::size_t i = 0; i < n; ++i) {
        gradient[i] += row[i] * r;
        for (std::size_t j = 0; j < n; ++j) {
          normal[i * n + j] += row[i] * row[j];
        }
      }
    }
    if (prior.active()) {
      // The prior adds 1/sigma² to the time term's diagonal and its pull to the gradient, the same
      // term that WeightedCost adds.
      normal[kC * n + kC] += 1.0 / (prior.sigmaS * prior.sigmaS);
      gradient[kC] += (prior.centreS - u[kC]) / (prior.sigmaS * prior.sigmaS);
    }
    bool accepted = false;
    while (!accepted) {
      if (damping > 1e12) {
        // No step lowers the misfit any more: this is its minimum, to rounding.
        return u;
      }
      std::vector<double> damped = normal;
      for (std::size_t i = 0; i < n; ++i) {
        // Each diagonal entry is scaled by its own size, floored at 1e-12, so an unknown with no
        // sensitivity is still damped.
        damped[i * n + i] += damping * std::max(normal[i * n + i], 1e-12);
      }
      const auto step = SolveSymmetricPositive(damped, gradient);
      // A failed solve gets more damping, which makes the diagonal dominate until the system
      // solves.
      if (!step.ok()) {
        damping *= 10.0;
        continue;
      }
      Unknowns trial = u;
      for (std::size_t i = 0; i < n; ++i) {
        trial[i] += step.value()[i];
      }
      // A trial that lifts the station to the floor or below, or takes the velocity to 0.1 km/s or
      // below, gets an infinite cost and is refused.
      const double trialCost = trial[kZ] > floorKm && trial[kV] > 0.1
                                   ? WeightedCost(picks, trial, prior)
                                   : std::numeric_limits<double>::infinity();
      // Written as a negation so that a NaN cost is refused too.
      if (!(trialCost < cost)) {
        damping *= 10.0;
        continue;
      }
      accepted = true;
      const double change = cost - trialCost;
      const Unknowns before = u;
      u = trial;
      cost = trialCost;
      damping = std::max(damping / 10.0, 1e-12);
      // The thresholds are 0.1 mm in position and depth (1e-7 km), and 1e-8 in velocity and time
      // term.
      const bool tinyStep =
          std::fabs(u[kY] - before[kY]) < 1e-7 && std::fabs(u[kX] - before[kX]) < 1e-7 &&
          std::fabs(u[kZ] - before[kZ]) < 1e-7 && std::fabs(u[kV] - before[kV]) < 1e-8 &&
          std::fabs(u[kC] - before[kC]) < 1e-8;
      if (tinyStep || change <= 1e-10 * cost) {
        return u;
      }
    }
  }
  // Each outer iteration ends only on an accepted step or a return, so this fails after
  // maxIterations accepted steps that never met the stopping test.
  return Result<Unknowns>::Failed(
      StringPrintf("The water-wave fit did not converge in %d iterations.", maxIterations));
}

// Takes its argument by value because nth_element reorders it. For an even count it averages the
// middle element with the largest one placed before it. For {4, 1, 3, 2}, upper is 3 and the
// largest of the lower two is 2, giving 2.5.
double Median(std::vector<double> values) {
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) {
    return upper;
  }
  return 0.5 * (upper + *std::max_element(values.begin(),
                                          values.begin() + static_cast<std::ptrdiff_t>(middle)));
}

// An index in [0, count) from the generator, the same on every platform (the standard's
// distributions are not).
std::size_t DrawIndex(std::mt19937_64& generator, std::size_t count) {
  // limit is the largest multiple of range that fits in 64 bits, and draws at or above it are
  // thrown away so each remainder is equally likely. Callers pass at least the minimum pick count,
  // so range is never 0.
  const std::uint64_t range = static_cast<std::uint64_t>(count);
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  std::uint64_t value = generator();
  while (value >= limit) {
    value = generator();
  }
  return static_cast<std::size_t>(value % range);
}

// A standard normal number from the generator by Box-Muller, the same on every platform.
double DrawNormal(std::mt19937_64& generator) {
  // Takes the top 53 bits as a fraction. Adding 1 keeps u1 above 0 so the log is finite, while u2
  // lies in [0, 1).
  const double u1 = (static_cast<double>(generator() >> 11) + 1.0) * 0x1.0p-53;  // (0, 1]
  const double u2 = static_cast<double>(generator() >> 11) * 0x1.0p-53;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

// Sample standard deviation with n - 1. It is NaN below two values, so a bootstrap with fewer than
// two fits reports NaN 2-sigma values.
double TwiceStandardDeviation(const std::vector<double>& values) {
  if (values.size() < 2) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  double mean = 0.0;
  for (double value : values) {
    mean += value;
  }
  mean /= static_cast<double>(values.size());
  double sum = 0.0;
  for (double value : values) {
    sum += (value - mean) * (value - mean);
  }
  return 2.0 * std::sqrt(sum / static_cast<double>(values.size() - 1));
}

// The root mean square of the picks' residuals in units of their uncertainties: about 1 where
// the uncertainties say how good the picks are.
double MisfitInUncertainties(const std::vector<const WaterPick*>& picks, const Unknowns& u) {
  double sum = 0.0;
  for (const WaterPick* pick : picks) {
    const double r = (pick->timeS - Predicted(u, *pick)) / pick->uncertaintyS;
    sum += r * r;
  }
  // picks is never empty here, since callers pass at least the minimum pick count.
  return std::sqrt(sum / static_cast<double>(picks.size()));
}

double RmsS(const std::vector<const WaterPick*>& picks, const Unknowns& u) {
  double sum = 0.0;
  for (const WaterPick* pick : picks) {
    const double r = pick->timeS - Predicted(u, *pick);
    sum += r * r;
  }
  return std::sqrt(sum / static_cast<double>(picks.size()));
}

constexpr double kDeepestSeaM = 11000.0;

// Why a station `depthM` deep cannot lie under these shots, or nothing: it lies on the sea
// floor, which is nowhere near as shallow as a quarter of the shallowest water under the
// shots, nor twice as deep as the deepest (generous bounds: a seamount's top, a trench).
std::optional<std::string> DepthOutsideWater(const std::vector<const WaterPick*>& picks,
                                             double depthM) {
  // Picks whose water depth is 0, negative or not finite do not count. If none remain, only the
  // 11000 m ceiling applies.
  double shallowest = std::numeric_limits<double>::infinity();
  double deepest = 0.0;
  for (const WaterPick* pick : picks) {
    if (pick->waterDepthM > 0.0 && std::isfinite(pick->waterDepthM)) {
      shallowest = std::min(shallowest, pick->waterDepthM);
      deepest = std::max(deepest, pick->waterDepthM);
    }
  }
  const bool known = deepest > 0.0;
  // With water from 2000 to 3000 m, a station may lie from 500 to 6000 m. With 8000 m deepest, the
  // ceiling stays at 11000 m.
  const double low = known ? 0.25 * shallowest : 0.0;
  const double high = known ? std::min(2.0 * deepest, kDeepestSeaM) : kDeepestSeaM;
  if (depthM >= low && depthM <= high) {
    return std::nullopt;
  }
  if (!known) {
    return StringPrintf("The water-wave fit puts the station %.1f m deep, deeper than any sea.",
                        depthM);
  }
  return StringPrintf(
      "The water-wave fit puts the station %.1f m deep, where the water under its shots is "
      "%.1f to %.1f m deep (a station lies from %.1f to %.1f m): the picks do not fix its depth; "
      "are they of the direct water wave?",
      depthM, shallowest, deepest, low, high);
}

Status CheckPicks(const std::vector<WaterPick>& picks, const DropPosition& drop,
                  const RelocationOptions& options) {
  // Requires 10 picks with a time term and 8 without, twice the unknowns, which is why the message
  // halves it.
  const int minimum = MinimumWaterPicks(options.fitTimeTerm);
  if (static_cast<int>(picks.size()) < minimum) {
    return Status::Failed(StringPrintf(
        "%zu water-wave pick%s: a relocation needs at least %d (twice its %d unknowns).",
        picks.size(), picks.size() == 1 ? "" : "s", minimum, minimum / 2));
  }
  for (std::size_t i = 0; i < picks.size(); ++i) {
    const WaterPick& p = picks[i];
    // The first pick with any non-finite field, or with a time or uncertainty not above 0, is
    // reported.
    if (!std::isfinite(p.shot.yKm) || !std::isfinite(p.shot.xKm) || !std::isfinite(p.shotDepthM) ||
        !std::isfinite(p.timeS) || !(p.timeS > 0.0) || !std::isfinite(p.uncertaintyS) ||
        !(p.uncertaintyS > 0.0)) {
      return Status::Failed(StringPrintf(
          "The water-wave pick of shot %d (line %s) is not usable: time %g s, uncertainty "
          "%g s, shot at (%g, %g) km, %g m deep; the time and the uncertainty must be above 0.",
          static_cast<int>(p.shotNumber), p.line.c_str(), p.timeS, p.uncertaintyS, p.shot.yKm,
          p.shot.xKm, p.shotDepthM));
    }
  }
  for (const WaterPick& p : picks) {
    // Runs after every pick has passed the finiteness checks, so a broken pick is reported before
    // a merely over-precise one.
    if (p.uncertaintyS < options.uncertaintyFloorS) {
      return Status::Failed(StringPrintf(
          "The water-wave pick of shot %d (line %s) has an uncertainty of %g s, below the "
          "%g s any pick can be known to: correct it in the picks file, or the phase's "
          "uncertainty in the survey file.",
          static_cast<int>(p.shotNumber), p.line.c_str(), p.uncertaintyS,
          options.uncertaintyFloorS));
    }
  }
  if (!std::isfinite(drop.place.yKm) || !std::isfinite(drop.place.xKm) ||
      !std::isfinite(drop.depthM) || !(drop.depthM > 0.0)) {
    return Status::Failed(StringPrintf("The drop position (%g, %g) km, %g m deep, is not usable.",
                                       drop.place.yKm, drop.place.xKm, drop.depthM));
  }
  // Written with negations so that NaN settings fail too. The starting velocity must lie within
  // the same bounds the fitted one must meet.
  if (!(options.startVelocityKmS >= kMinVelocityKmS &&
        options.startVelocityKmS <= kMaxVelocityKmS) ||
      !(options.rejectBeyondRobustSigmas > 0.0) || options.bootstrapResamples < 0 ||
      options.maxIterations < 1 || !std::isfinite(options.timeTermPriorS) ||
      !(options.uncertaintyFloorS > 0.0) || !(options.misfitBeyondUncertainties > 0.0) ||
      !(options.timeTermPriorSigmaS >= 0.0 && std::isfinite(options.timeTermPriorSigmaS))) {
    return Status::Failed("The relocation's settings are out of range.");
  }
  return Status::Ok();
}

}  // namespace

// Reports a bootstrap that failed, or nothing. Fewer than half the resamples fitting is a
// collapse: 49 fits of 100 gives 98 < 100. With at least two fits and a residual above 0, any
// 2-sigma value that is not above 0 is a collapse too.
std::optional<std::string> BootstrapCollapse(const Relocation& relocation, int resamples) {
  if (resamples < 1) {
    return std::nullopt;  // no bootstrap asked for: the 2-sigma values are NaN, as documented
  }
  if (relocation.bootstrapFits * 2 < resamples) {
    return StringPrintf(
        "The water-wave fit's bootstrap collapsed: %d of %d resamples of the picks did not fit.",
        relocation.bootstrapFailures, resamples);
  }
  // Picks that are not fitted exactly move every resample's solution a little; one place for
  // every draw means the fit does not move from where it starts.
  const bool spread =
      relocation.y2SigmaM > 0.0 && relocation.x2SigmaM > 0.0 && relocation.depth2SigmaM > 0.0;
  // The rms test leaves out picks that are fitted exactly, where every resample rightly returns
  // the same place.
  if (relocation.bootstrapFits > 1 && relocation.rmsMs > 0.0 && !spread) {
    return StringPrintf(
        "The water-wave fit's bootstrap collapsed: its %d resamples of the picks gave 2-sigma "
        "values of %g, %g and %g m; the fit does not move from where it starts.",
        relocation.bootstrapFits, relocation.y2SigmaM, relocation.x2SigmaM,
        relocation.depth2SigmaM);
  }
  return std::nullopt;
}

int MinimumWaterPicks(bool fitTimeTerm) {
  return fitTimeTerm ? 10 : 8;
}

Result<Relocation> RelocateFromWaterWave(const std::vector<WaterPick>& picks,
                                         const DropPosition& drop,
                                         const RelocationOptions& options) {
  if (Status checked = CheckPicks(picks, drop, options); !checked.ok()) {
    return checked;
  }
  const int minimum = MinimumWaterPicks(options.fitTimeTerm);
  // A fit that fails in a geometry that cannot fix the station says why it may have.
  const auto withGeometry = [&](const Status& failure) {
    std::vector<MapPoint> shots;
    double meanShotDepthKm = 0.0;
    for (const WaterPick& pick : picks) {
      shots.push_back(pick.shot);
      meanShotDepthKm += pick.shotDepthM / 1000.0 / static_cast<double>(picks.size());
    }
    const ShotCoverage coverage =
        JudgeShotCoverage(shots, drop.place, drop.depthM / 1000.0 - meanShotDepthKm);
    return coverage.ambiguity == GeometryAmbiguity::kNone
               ? failure
               : Status::Failed(failure.message() + " " + coverage.message);
  };

  // Fit, judge every pick by the fit, and fit again without the outliers until the picks
  // used stay the same.
  std::vector<bool> used(picks.size(), true);
  // The prior's centre also starts the time term when the prior is active.
  const TimeTermPrior prior{options.timeTermPriorS, options.timeTermPriorSigmaS};
  Unknowns solution = {drop.place.yKm, drop.place.xKm, drop.depthM / 1000.0,
                       options.startVelocityKmS, prior.active() ? prior.centreS : 0.0};
  constexpr int kMaxRounds = 20;
  for (int round = 0; round < kMaxRounds; ++round) {
    std::vector<const WaterPick*> kept;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (used[i]) {
        kept.push_back(&picks[i]);
      }
    }
    if (static_cast<int>(kept.size()) < minimum) {
      return Result<Relocation>::Failed(StringPrintf(
          "%zu of %zu water-wave picks are left once the outliers are left out: a relocation "
          "needs at least %d.",
          kept.size(), picks.size(), minimum));
    }
    // Each round starts from the previous round's solution, which speeds the refits.
    auto fitted = Fit(kept, solution, options.fitTimeTerm, prior, options.maxIterations);
    if (!fitted.ok()) {
      return withGeometry(fitted.status());
    }
    solution = fitted.value();
    std::vector<double> residuals;
    residuals.reserve(picks.size());
    // Residuals are taken for every pick, not only the kept ones, so a pick rejected earlier comes
    // back if the new fit explains it.
    for (const WaterPick& pick : picks) {
      residuals.push_back(pick.timeS - Predicted(solution, pick));
    }
    const double centre = Median(residuals);
    std::vector<double> deviations;
    deviations.reserve(residuals.size());
    for (double r : residuals) {
      deviations.push_back(std::fabs(r - centre));
    }
    // 1.4826 times the median absolute deviation estimates a normal standard deviation. With a
    // median absolute deviation of 1 ms and a threshold of 3, spread is 1.48 ms and picks beyond
    // 4.45 ms from the median are dropped.
    const double spread = std::max(1.4826 * Median(deviations), kSpreadFloorS);
    std::vector<bool> next(picks.size());
    for (std::size_t i = 0; i < picks.size(); ++i) {
      next[i] = deviations[i] <= options.rejectBeyondRobustSigmas * spread;
    }
    // The last round keeps the picks its fit used, so the solution and the set agree.
    if (next == used || round + 1 == kMaxRounds) {
      break;
    }
    used = std::move(next);
  }

  // Negated so that a NaN velocity also fails.
  if (!(solution[kV] >= kMinVelocityKmS && solution[kV] <= kMaxVelocityKmS)) {
    return withGeometry(Status::Failed(StringPrintf(
        "The water-wave fit converged to a water velocity of %.3f km/s, outside %.1f to "
        "%.1f km/s: are these picks of the direct water wave?",
        solution[kV], kMinVelocityKmS, kMaxVelocityKmS)));
  }

  // Rebuilt from the final set, which is the set the solution was fitted to.
  std::vector<const WaterPick*> kept;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    if (used[i]) {
      kept.push_back(&picks[i]);
    }
  }
  // Negated so that a NaN misfit also fails.
  if (const double misfit = MisfitInUncertainties(kept, solution);
      !(misfit <= options.misfitBeyondUncertainties)) {
    return withGeometry(Status::Failed(StringPrintf(
        "The water-wave fit leaves residuals of %.0f times the picks' uncertainties (rms "
        "%.2f ms): the picks are not explained by one water wave, or their uncertainties are far "
        "too small.",
        misfit, 1000.0 * RmsS(kept, solution))));
  }
  if (const auto outside = DepthOutsideWater(kept, solution[kZ] * 1000.0)) {
    return withGeometry(Status::Failed(*outside));
  }

  Relocation relocation;
  // One residual per input pick, in order, with its distance from the relocated place and whether
  // the fit used it.
  for (std::size_t i = 0; i < picks.size(); ++i) {
    relocation.residuals.push_back({picks[i].timeS - Predicted(solution, picks[i]),
                                    DistanceKm({solution[kY], solution[kX]}, picks[i].shot),
                                    used[i]});
  }
  relocation.place = {solution[kY], solution[kX]};
  relocation.depthM = solution[kZ] * 1000.0;
  relocation.waterVelocityKmS = solution[kV];
  relocation.timeTermS = solution[kC];
  relocation.picksUsed = static_cast<int>(kept.size());
  relocation.picksRejected = static_cast<int>(picks.size() - kept.size());
  relocation.rmsMs = 1000.0 * RmsS(kept, solution);
  relocation.driftM = 1000.0 * DistanceKm(drop.place, relocation.place);
  relocation.driftAzimuthDeg = AzimuthDegrees(drop.place, relocation.place);

  std::vector<MapPoint> shots;
  double meanShotDepthKm = 0.0;
  for (const WaterPick* pick : kept) {
    shots.push_back(pick->shot);
    meanShotDepthKm += pick->shotDepthM / 1000.0 / static_cast<double>(kept.size());
  }
  // Stored with the relocation without failing it. It is judged from the kept shots at the fitted
  // place, with the fitted depth taken below their mean shot depth.
  relocation.coverage = JudgeShotCoverage(shots, relocation.place, solution[kZ] - meanShotDepthKm);

  // The bootstrap: the same number of picks drawn from those used, with replacement (pairs
  // of shot and time, not residuals, so that picks of uneven quality or a model that fits
  // some distances worse than others widen the spread as they should). A prior's value is
  // drawn again from its own distribution, so its uncertainty enters the spread too.
  std::array<std::vector<double>, 5> draws;
  // Seeded from the options, and with the platform-independent draws above, the same seed gives
  // the same 2-sigma values everywhere.
  std::mt19937_64 generator(options.seed);
  std::vector<const WaterPick*> drawn(kept.size());
  for (int resample = 0; resample < options.bootstrapResamples; ++resample) {
    for (const WaterPick*& pick : drawn) {
      // Draws as many picks as were kept, with replacement.
      pick = kept[DrawIndex(generator, kept.size())];
    }
    TimeTermPrior drawnPrior = prior;
    if (prior.active() && options.fitTimeTerm) {
      drawnPrior.centreS += prior.sigmaS * DrawNormal(generator);
    }
    // Every resample starts from the final solution. A failed resample is counted and adds no
    // draw.
    const auto fitted =
        Fit(drawn, solution, options.fitTimeTerm, drawnPrior, options.maxIterations);
    if (!fitted.ok()) {
      ++relocation.bootstrapFailures;
      continue;
    }
    // Without a time term, Fit holds u[kC] at 0, so every kC draw is 0 and its 2-sigma value is 0.
    for (std::size_t i = 0; i < draws.size(); ++i) {
      draws[i].push_back(fitted.value()[i]);
    }
  }
  relocation.bootstrapFits = static_cast<int>(draws[kY].size());

  // Position and depth spreads are converted from km to m, while velocity and time term keep their
  // units.
  relocation.y2SigmaM = 1000.0 * TwiceStandardDeviation(draws[kY]);
  relocation.x2SigmaM = 1000.0 * TwiceStandardDeviation(draws[kX]);
  relocation.depth2SigmaM = 1000.0 * TwiceStandardDeviation(draws[kZ]);
  relocation.velocity2SigmaKmS = TwiceStandardDeviation(draws[kV]);
  relocation.timeTerm2SigmaS = TwiceStandardDeviation(draws[kC]);
  // A collapsed bootstrap fails the whole relocation, with the geometry note when there is one.
  if (const auto collapsed = BootstrapCollapse(relocation, options.bootstrapResamples)) {
    return withGeometry(Status::Failed(*collapsed));
  }
  return relocation;
}

}  // namespace obscut
