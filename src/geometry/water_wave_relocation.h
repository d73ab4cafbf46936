// Where an ocean-bottom instrument really lies, from the direct water wave. An instrument
// drifts while it sinks, often hundreds of metres to a kilometre from where it was dropped;
// the water wave's travel times from shots at known places fix its position.
//
// The model is a straight ray through water of one mean velocity:
//
//   t = sqrt((y - ys)^2 + (x - xs)^2 + (z - zs)^2) / v + c
//
// for a shot at (ys, xs) and depth zs, solved for the instrument's y, x, depth z, the
// velocity v and a constant time term c (the delay of the shot and the recorder that no
// clock correction removed; it can be held at 0) by damped least squares (Levenberg-
// Marquardt) with each pick weighted by its uncertainty. Outliers are rejected in rounds: a
// pick whose residual lies further from the median residual than 3 robust standard
// deviations (1.4826 times the median absolute deviation) is left out, and the fit repeated
// until the set of picks used no longer changes. The uncertainties come from a bootstrap:
// the picks used are drawn again with replacement, the fit repeated on each draw, and twice
// the standard deviation of the draws' results is reported. The draws come from a seeded
// generator, so a relocation repeats exactly.
//
// The depth and the time term trade off: a station deeper by dz and a time term smaller by
// dz / v give nearly the same times near the station, and only the curvature of the travel-
// time curve and its far asymptote tell them apart. With the time term free, the depth is
// therefore far less certain than the position (for 10 ms of pick noise, 5 km of water and
// shots out to 10 km, about 25 m at one standard deviation, whatever the fit does; held at 0
// or known beforehand it is 2 to 7 m). What is known of the time term (a gun delay measured
// on board, a clock corrected to a few milliseconds) goes in as a prior: a Gaussian of the
// given mean and standard deviation on the time term, added to the least squares as one
// more observation, and drawn again in every bootstrap resample so that its uncertainty is
// carried into the 2-sigma values.
//
// Shots along one straight line fix the instrument's place along the line but not across it:
// a station beside the line at distance d and depth z gives the same times as any other with
// the same d^2 + z^2, on either side. Shots all on one side of the station leave the same
// trade-off. Such a geometry is reported in `ambiguity`, not hidden.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "geometry/profile.h"
#include "geometry/shot_coverage.h"

namespace obscut {

struct WaterPick {
  MapPoint shot;                // the shot's map position (km)
  double shotDepthM = 0.0;      // the source below the sea surface
  double timeS = 0.0;           // the arrival after the shot, not reduced
  double uncertaintyS = 0.0;    // at least the floor; weights the pick by 1 / uncertainty^2
  double waterDepthM = 0.0;     // the sea floor under the shot; 0: not known
  std::string line;             // for the residual table
  std::int32_t shotNumber = 0;  // for the residual table
};

struct DropPosition {
  MapPoint place;       // where the instrument was dropped (km), the fit's start
  double depthM = 0.0;  // the water depth there
};

struct RelocationOptions {
  bool fitTimeTerm = true;  // false holds the time term at 0
  // What is known of the time term beforehand (seconds), when fitted: its expected value
  // and standard deviation; a standard deviation of 0 means nothing is known.
  double timeTermPriorS = 0.0;
  double timeTermPriorSigmaS = 0.0;
  double startVelocityKmS = 1.5;
  double rejectBeyondRobustSigmas = 3.0;
  int bootstrapResamples = 1000;  // 0: no bootstrap, the 2-sigma values are NaN
  std::uint64_t seed = 1;
  int maxIterations = 1000;  // of one damped least-squares fit (a flat valley needs many)
  // No pick is known better than this: a tenth of a sample of the section it was picked on,
  // and never below 0.1 ms. A smaller uncertainty is a slip (a phase's value in the wrong
  // unit, a hand-edited file) and is refused rather than raised: raised to the floor it would
  // still outweigh every honest pick a hundredfold, and nobody would know why.
  double uncertaintyFloorS = 0.0001;
  // The fit is refused when its picks' residuals are, in root mean square, more than this
  // many times their uncertainties: the model does not explain them (not the water wave, or
  // uncertainties that do not say how good the picks are).
  double misfitBeyondUncertainties = 10.0;
};

struct PickResidual {
  double residualS = 0.0;   // observed minus computed at the solution
  double distanceKm = 0.0;  // horizontal, from the solved position to the shot
  bool used = false;        // false: rejected as an outlier
};

struct Relocation {
  MapPoint place;  // km
  double depthM = 0.0;
  double waterVelocityKmS = 0.0;
  double timeTermS = 0.0;  // 0 when not fitted

  // Twice the bootstrap standard deviation of each.
  double y2SigmaM = 0.0;
  double x2SigmaM = 0.0;
  double depth2SigmaM = 0.0;
  double velocity2SigmaKmS = 0.0;
  double timeTerm2SigmaS = 0.0;
  int bootstrapFits = 0;      // draws whose fit converged and count in the 2-sigma values
  int bootstrapFailures = 0;  // draws whose fit did not

  double rmsMs = 0.0;  // of the picks used
  int picksUsed = 0;
  int picksRejected = 0;
  double driftM = 0.0;           // horizontal, from the drop position
  double driftAzimuthDeg = 0.0;  // from the drop position, see AzimuthDegrees

  ShotCoverage coverage;  // the shots used around the solved position: any ambiguity

  std::vector<PickResidual> residuals;  // one per pick, in the order given
};

// Why the bootstrap of `relocation`, asked for `resamples` draws, says nothing of its
// uncertainty, or nothing: most draws did not fit, or the picks do not fit exactly and yet every
// draw gave one place (a 2-sigma value of 0 or none). A fit such a bootstrap would vouch for is
// refused too.
std::optional<std::string> BootstrapCollapse(const Relocation& relocation, int resamples);

// The smallest number of picks a relocation takes: twice the unknowns.
int MinimumWaterPicks(bool fitTimeTerm);

// Fails, with a message that the caller prefixes with the station's name, when there are too
// few picks (before or after the outliers are left out), a pick is not a usable number or its
// uncertainty is below the floor, or the result is no fit: it does not converge to a place in
// the water with a water velocity (1.0 to 2.5 km/s); its residuals lie far beyond the picks'
// uncertainties; its depth is outside what the water depths under the shots allow (a quarter
// of the shallowest to twice the deepest, and at most 11000 m); or its bootstrap collapsed
// (most resamples did not fit, or every one gave the same place).
Result<Relocation> RelocateFromWaterWave(const std::vector<WaterPick>& picks,
                                         const DropPosition& drop,
                                         const RelocationOptions& options = {});

}  // namespace obscut
