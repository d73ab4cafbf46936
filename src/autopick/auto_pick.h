// One trace's outcome of an automatic picking run: its time, or why it has none, and how
// far the time can be trusted.
#pragma once

#include <optional>
#include <string_view>

namespace obscut {

enum class NoPickReason {
  kNone,           // picked
  kOutsideWindow,  // the search window misses the trace's samples, or too far from the station
  kBadValues,      // the trace holds values that are not numbers
  kNoArrival,      // nothing stands out of the noise and no neighbour leads to it
  kLowQuality,     // an arrival was found but its quality is below the thresholds
  kLostTrack,      // the phase could not be followed this far from the picked traces
  kLaterPhase,     // what stands out here continues a later phase, not the first arrival
};

// A short lowercase text for summaries and logs: "low quality", "lost track", ...
std::string_view NoPickReasonText(NoPickReason reason);

struct AutoPick {
  std::optional<double> time;  // seconds after the shot; none when not picked
  NoPickReason reason = NoPickReason::kNone;
  // Amplitude ratio of the signal just after the onset to the noise just before it (root
  // mean squares over half the wavelet's length and over the noise window). 0 when not
  // measured.
  double snr = 0.0;
  // Normalised cross-correlation of the trace's wavelet with its picked neighbours', -1..1.
  double correlation = 0.0;
  // One standard deviation of the time, seconds, derived from snr and correlation; 0 when
  // not picked.
  double uncertainty = 0.0;
};

}  // namespace obscut
