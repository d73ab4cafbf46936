// What a run finds worth counting and telling: its shots, traces and windows continued over a
// recording gap, the clock's offset at the first and the last shot, and every warning. The
// conversion gathers them where it cuts (findings_tally.h) and reports them to its observer;
// the preflight gathers them the same way from the steps it plans. The survey's check, its job
// records and its summary read them from here, so that all of them count alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/shot_findings.h"

namespace obscut {

struct RunFindings {
  std::int64_t shots = 0;  // shot lines cut, the one the run stopped at included
  std::int64_t traces = 0;
  std::int64_t shotsOverGap = 0;  // windows continued over a recording gap
  // With clock synchronisations: the clock's offset at the first and the last shot of the
  // whole table, and the synchronisations' mean drift unless the offset is constant.
  bool clockCorrected = false;
  std::optional<double> clockOffsetFirst;
  std::optional<double> clockOffsetLast;
  std::optional<double> clockDriftPpm;
  // Per channel, when a recording places each channel on its own (miniSEED) and some of its
  // windows lack data: the windows with samples missing, those with none at all, and the
  // samples missing in all, by where they lie.
  struct MissingData {
    std::string channel;
    std::int64_t windows = 0;
    std::int64_t emptyWindows = 0;
    MissingSamples samples;
    std::string warning;  // when most windows have no data of the channel
  };
  std::vector<MissingData> missingData;
  // Every warning, then what the files, the clock and the shots hold worth a second look, as
  // short sentences for one-line lists; empty when there is nothing to say.
  std::vector<std::string> notes;
};

}  // namespace obscut
