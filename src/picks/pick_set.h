// The arrivals a user picks on a record section: the phases they belong to, and at most one
// pick of each phase on each trace (shot; on a shot gather, trace), kept in shot order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/model_exports.h"

namespace obscut {

struct Phase {
  std::string name;           // "Pg"
  int code = 0;               // the integer code of the modelling programs (tx.in)
  std::string colour;         // "#rrggbb"
  double uncertainty = 0.05;  // seconds, given to new picks
  // What it is: the direct water wave (relocation), a refraction or a reflection (TOMO2D).
  PhaseKind kind = PhaseKind::kRefraction;
};

// Pg, PmP and Pn: the crustal refraction, the Moho reflection and the mantle refraction.
std::vector<Phase> PresetPhases();

// The phases a survey knows when its file names none: Pw, the direct water wave that
// relocates a station, then PresetPhases().
std::vector<Phase> PresetSurveyPhases();

struct Pick {
  std::int32_t shot = 0;
  double offsetKm = 0.0;     // signed
  double timeSeconds = 0.0;  // after the shot, not reduced
  double uncertainty = 0.0;  // seconds
  int phase = 0;             // the phase's code
  // Set by the automatic picker until the user accepts or moves the pick; a hand pick is
  // never replaced by an automatic one.
  bool automatic = false;
  // The automatic picker's measures of an automatic pick (see autopick/auto_pick.h): the
  // signal-to-noise ratio at the onset and the correlation with the neighbours' wavelets.
  // 0 for a hand pick.
  double snr = 0.0;
  double correlation = 0.0;
  // On a shot gather, whose traces share a shot number: the trace's place in its file, from 1,
  // which keys the pick with the phase. 0 on obscut's own receiver gathers, keyed by shot.
  std::int32_t trace = 0;

  bool operator==(const Pick&) const = default;
};

class PickSet {
 public:
  const std::vector<Pick>& picks() const { return picks_; }
  // `trace`: the trace's place in a shot gather (Pick::trace), 0 elsewhere.
  std::optional<Pick> Find(std::int32_t shot, int phase, std::int32_t trace = 0) const;
  // Sets the pick of its shot and phase, replacing one there.
  void Set(const Pick& pick);
  // Removes the pick of that shot and phase; false when there was none.
  bool Remove(std::int32_t shot, int phase, std::int32_t trace = 0);
  void Clear() { picks_.clear(); }

 private:
  std::vector<Pick> picks_;  // by trace (0 first), shot, then phase
};

}  // namespace obscut
