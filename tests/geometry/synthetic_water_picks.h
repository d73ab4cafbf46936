// Water-wave picks of a made-up station, for the relocation's tests and its benchmark: an
// instrument that drifted 300 to 1000 m from its drop point while it sank, shots along lines
// laid out over the drop point with a ship's wander about them, straight-ray arrival times
// through water of one velocity plus a time term, Gaussian pick noise of 2 to 10 ms and a
// few wild picks. The time term is none, unknown (-50 to 50 ms), or known beforehand to 3 ms
// (a nominal value of -50 to 50 ms, the truth off it by Gaussian noise of that standard
// deviation, as a gun delay measured on board). Everything follows from the seed, the same on every
// platform.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/water_wave_relocation.h"

namespace obscut {

enum class ShotLayout {
  kCrossLines,      // two lines crossing at the drop point
  kLinesBothSides,  // two parallel lines 2 km either side of the drop point
  kOneLine,         // one line over the drop point
  kOneSide,         // two parallel lines 2 and 4 km to one side of the drop point
};

enum class TimeTermTruth {
  kNone,     // 0
  kUnknown,  // -50 to 50 ms, nothing known
  kKnown,    // a nominal value of -50 to 50 ms is known, the truth within 3 ms of it
};

inline constexpr double kKnownTimeTermSigmaS = 0.003;

struct SyntheticStation {
  DropPosition drop;
  MapPoint truePlace;
  double trueDepthM = 0.0;
  double velocityKmS = 0.0;
  double timeTermS = 0.0;
  double nominalTimeTermS = 0.0;  // kKnown: what is known beforehand (else the truth)
  double noiseS = 0.0;            // the standard deviation of the pick noise
  std::vector<WaterPick> picks;
  std::vector<std::size_t> outliers;  // indices of the wild picks
};

SyntheticStation MakeSyntheticStation(std::uint64_t seed, ShotLayout layout,
                                      TimeTermTruth timeTerm = TimeTermTruth::kUnknown);

// The relocation's settings for what is known of the station's time term.
RelocationOptions OptionsFor(const SyntheticStation& station, TimeTermTruth timeTerm);

const char* LayoutName(ShotLayout layout);

}  // namespace obscut
