/*
 * Judges whether a set of shots can fix a station's position, from two measures. One is the shots'
 * standard deviation across their main direction, taken from the smaller eigenvalue of their 2x2
 * covariance. The other is the widest sector of azimuths around the station that holds no shot.
 * JudgeShotCoverage tests the line case first, so shots that are both on one line and on one side
 * are reported as one line. Both measures are filled in whenever there are shots, even when no
 * ambiguity is found.
 */
#include "geometry/shot_coverage.h"

#include <algorithm>
#include <cmath>

#include "base/string_printf.h"

namespace obscut {
namespace {

// The smaller variance of the points about their centre: across their main direction.
double AcrossVariance(const std::vector<MapPoint>& shots) {
  // The caller returns early on no shots, so n is at least 1 here.
  const double n = static_cast<double>(shots.size());
  double meanY = 0.0;
  double meanX = 0.0;
  for (const MapPoint& shot : shots) {
    meanY += shot.yKm / n;
    meanX += shot.xKm / n;
  }
  double yy = 0.0;
  double xx = 0.0;
  double yx = 0.0;
  for (const MapPoint& shot : shots) {
    yy += (shot.yKm - meanY) * (shot.yKm - meanY) / n;
    xx += (shot.xKm - meanX) * (shot.xKm - meanX) / n;
    yx += (shot.yKm - meanY) * (shot.xKm - meanX) / n;
  }
  // The smaller eigenvalue of the symmetric matrix [[yy, yx], [yx, xx]] is half its trace less the
  // root. For shots (0,0) and (0,2): the means are (0,1), yy = 0, xx = 1 and yx = 0, so half is
  // 0.5, root is 0.5 and the variance across is 0.
  const double half = 0.5 * (yy + xx);
  const double root = std::sqrt(0.25 * (yy - xx) * (yy - xx) + yx * yx);
  // Clamped at 0 because rounding can push half - root slightly below zero for collinear shots.
  return std::max(0.0, half - root);
}

double LargestGapDegrees(const std::vector<MapPoint>& shots, MapPoint station) {
  std::vector<double> azimuths;
  for (const MapPoint& shot : shots) {
    // Shots within 10 m of the station are left out.
    if (DistanceKm(station, shot) > 0.010) {
      azimuths.push_back(AzimuthDegrees(station, shot));
    }
  }
  if (azimuths.empty()) {
    // With no shot left, the whole circle is empty, which counts as one side.
    return 360.0;
  }
  std::sort(azimuths.begin(), azimuths.end());
  // Starts with the gap that wraps through north. For azimuths 10, 100 and 200 the wrap gap is 10
  // + 360 - 200 = 170 and the others are 90 and 100, so the result is 170. A single azimuth gives
  // 360.
  double gap = azimuths.front() + 360.0 - azimuths.back();
  for (std::size_t i = 1; i < azimuths.size(); ++i) {
    gap = std::max(gap, azimuths[i] - azimuths[i - 1]);
  }
  return gap;
}

}  // namespace

ShotCoverage JudgeShotCoverage(const std::vector<MapPoint>& shots, MapPoint station,
                               double depthBelowShotsKm) {
  ShotCoverage coverage;
  if (shots.empty()) {
    // No shots give kNone, with zero spread and gap.
    return coverage;
  }
  const double across = std::sqrt(AcrossVariance(shots));
  coverage.acrossSpreadM = across * 1000.0;
  coverage.largestGapDeg = LargestGapDegrees(shots, station);
  // For a station 2 km below the shots, the threshold is a 100 m standard deviation.
  if (across < 0.1 * depthBelowShotsKm) {
    coverage.ambiguity = GeometryAmbiguity::kOneLine;
    coverage.message = StringPrintf(
        "The shots lie along one straight line (%.0f m across it, against %.0f m of water), "
        "so the station's distance across the line trades off against its depth and it may "
        "lie on either side: the along-line/cross-line ambiguity. Picks from a cross line or "
        "from a line on the station's other side resolve it.",
        coverage.acrossSpreadM, depthBelowShotsKm * 1000.0);
  } else if (coverage.largestGapDeg > 180.0) {
    coverage.ambiguity = GeometryAmbiguity::kOneSide;
    coverage.message = StringPrintf(
        "The shots all lie on one side of the station (none in a sector of %.0f degrees around "
        "it), so its distance towards them trades off against its depth: the along-line/"
        "cross-line ambiguity. Picks from shots on the station's other side resolve it.",
        coverage.largestGapDeg);
  }
  return coverage;
}

}  // namespace obscut
