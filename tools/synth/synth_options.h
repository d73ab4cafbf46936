// The command line of obscut-synth.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "survey_files/survey_calendar.h"

namespace obscut {

struct SynthOptions {
  std::string outDir;
  int files = 3;
  int fileSeconds = 3600;
  // Seconds from the end of one file to the start of the next, used in turn; a negative
  // value makes the files overlap.
  std::vector<int> gapSeconds{3};
  float sampleRate = 250.0f;
  double shotIntervalSeconds = 60.0;
  std::optional<int> shots;  // nothing: as many as fit in the recording
  std::uint64_t seed = 1;
  std::string station = "OBS07";
  ClockTime start{96, 0};  // set from kDefaultStart
  double maxRangeKm = 30.0;
  // Where the station lies along the ship's line, in kilometres from the line's middle. The
  // shots keep their places and times, so stations made with the same seed and different
  // values record one line shot over them all, each with its own ranges.
  double stationAlongKm = 0.0;
  // The recorder's clock (recorder_clock.h): ahead of the shot table's time by this much at
  // the recording's start, and drifting from there. When either is given, the survey comes
  // with the synchronisation file that corrects it.
  double clockOffsetSeconds = 0.0;
  double clockDriftPpm = 0.0;
  bool clockSyncs = false;
  // The instrument drifted while it sank: it lies this far from the station position (its
  // drop point, which the shot table keeps) towards the azimuth, clockwise from the Y axis,
  // and its arrivals come from there (instrument_place.h).
  double instrumentOffsetM = 0.0;
  double instrumentAzimuthDeg = 0.0;
  // The second half of the shots on a line at right angles to the first, over the station
  // position, as a survey's cross line.
  bool crossLine = false;
};

inline constexpr char kDefaultStart[] = "29 Feb 96 23:45:00";

struct SynthArguments {
  using Action = cli::Action;
  Action action = Action::kRun;
  SynthOptions options;
  std::string problem;  // for kUsageError: what is wrong, naming the option
};

// Values follow their option as the next argument or after "=" ("--files=4").
SynthArguments ParseSynthArguments(std::span<const std::string_view> arguments);

std::string SynthUsage(std::string_view program);

}  // namespace obscut
