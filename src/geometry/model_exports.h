// The pick files of the modelling programs, written from plain values: every station of a
// line with its place along the profile and its picks, each with its shot's place along the
// profile. Each writer returns the whole file's text; the caller writes it (to a temporary
// name, then renamed).
//
// RAYINVR's tx.in: per station and side a line `x_station, -1 or 1, 0, 0` (-1 heads the picks
// left of the station, whose shots' model x is below the station's; 1 those right of it, a
// shot at the station's own x counted right), then per pick `x_shot, t, uncertainty, code`,
// outward from the station; every line Fortran 3F10.3,I10; closed by `0, 0, 0, -1`:
//
//       20.000    -1.000     0.000         0
//       17.500     1.950     0.050         1
//        0.000     0.000     0.000        -1
//
// TOMO2D: the number of stations (the sources, by reciprocity) on the first line; per
// station `s x z n` (its model x and depth below the sea surface, km, and its number of
// picks), then per pick `r x z code t dt` (the shot's model x and depth, code 0 for a
// refraction or the water wave, 1 for a reflection, the time and its uncertainty, never 0:
// an uncertainty below a millisecond is written as 0.001):
//
//   1
//   s 20.000 3.000 1
//   r 17.500 0.000 0 1.950 0.050
//
// FAST: per station a block, first the station `x y z 0 0 -1`, then per pick the shot
// `x y z t err 1`: model x, the distance off the profile, the depth below the sea surface (km),
// time and uncertainty, every number in a column of 10 with 3 decimals and the code in one of
// 10:
//
//       20.000     0.000     3.000     0.000     0.000        -1
//       17.500     0.000     0.000     1.950     0.050         1
//
// All three list the stations in profile order (by model x) and leave out a station that has
// no pick to write; times are unreduced, with the station's static shift added.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/result.h"

namespace obscut {

enum class PhaseKind { kWater, kRefraction, kReflection };

struct ExportPick {
  double shotXKm = 0.0;       // the shot's model x
  double shotAcrossKm = 0.0;  // the shot's distance off the profile (FAST's y)
  double timeS = 0.0;         // after the shot, not reduced
  double uncertaintyS = 0.0;
  std::string phase;  // its name, "Pg"
  int code = 0;       // its phase's code, written unless the options map the name
  PhaseKind kind = PhaseKind::kRefraction;
};

struct ExportStation {
  std::string name;
  double modelXKm = 0.0;
  double acrossKm = 0.0;  // off the profile (FAST's y)
  double depthKm = 0.0;   // below the sea surface
  double staticS = 0.0;   // added to every pick's time
  std::vector<ExportPick> picks;
};

struct ExportOptions {
  std::vector<std::string> phases;   // only picks of these phases; empty: every phase
  std::map<std::string, int> codes;  // a phase's name -> the code written for it
  double gunDepthKm = 0.0;           // the shots' depth below the sea surface
};

// Each fails when no pick is left to write, when a number is not finite or wider than the
// columns (-99999.999 to 999999.999: never written wider, which would shift the columns after
// it), when a station's depth is below 0, and (tx.in) when a code is below 1, as 0 and -1 mark
// station and closing lines there.
Result<std::string> ExportTxIn(const std::vector<ExportStation>& stations,
                               const ExportOptions& options);
Result<std::string> ExportTomo2d(const std::vector<ExportStation>& stations,
                                 const ExportOptions& options);
Result<std::string> ExportFast(const std::vector<ExportStation>& stations,
                               const ExportOptions& options);

}  // namespace obscut
