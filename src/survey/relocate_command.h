// `obscut-survey relocate SURVEY.toml [--only STATION] [--phase NAME|CODE] [--no-time-term]
// [--time-term-known S,SIGMA] [--resamples N] [--seed N]`: each station's position from its direct
// water-wave picks (geometry/water_wave_relocation.h), over every line and channel of its job
// folders, with each shot where its shot table puts it. Writes the station's row of
// <output>/positions.csv (the other stations' rows stay) and its residual table
// <output>/relocation/<station>_residuals.csv with its picture <station>_relocation.svg (map
// and residuals). A station whose picks cannot fix it is named
// with the reason and gets nothing written.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/result.h"
#include "cli/command_parser_fwd.h"
#include "geometry/station_position.h"
#include "geometry/water_wave_relocation.h"
#include "survey/file_lock.h"
#include "survey/survey_file.h"

namespace obscut {

struct RelocateCommandOptions {
  std::string surveyFile;
  std::vector<std::string> only;  // station names; empty: every station
  std::string phase;              // name or code; empty: the survey's water phase
  bool fitTimeTerm = true;
  // --time-term-known S,SIGMA: what is known of the time term beforehand; SIGMA 0: nothing.
  double timeTermPriorS = 0.0;
  double timeTermPriorSigmaS = 0.0;
  int resamples = 1000;
  std::uint64_t seed = 1;
  // How a job folder that another program holds (a run replacing it) is waited for; none fails
  // at once, naming the job.
  const LockWaiting* waiting = nullptr;
};

// Declares relocate's options on `command`, its own --only STATION among them, reading into
// `options` (all but its survey file).
void DeclareRelocateOptions(cli::CommandParser& parser, CLI::App& command,
                            RelocateCommandOptions& options);

struct StationRelocation {
  std::string station;
  Relocation relocation;
  std::vector<WaterPick> picks;       // in the order of relocation.residuals
  StationPosition drop;               // where the fit started
  std::vector<std::string> warnings;  // picks files' refused lines, shots not in the table
};

// The relocation of one station, or the reason it has none (with the station's name).
Result<StationRelocation> RelocateStation(const Survey& survey, const std::string& station,
                                          const Phase& phase,
                                          const RelocateCommandOptions& options);

// The residual table's text: shot, line, offset (km, from the relocated place), residual (ms),
// whether the pick was used.
std::string ResidualsText(const StationRelocation& relocated);

// The whole command. The job folders are read under their locks and positions.csv is updated
// under its own, each waited for. The user's interrupts count up in `interrupts`: at one the
// station at hand is finished and the stations done are written, then the command stops; at two
// it stops writing nothing more, positions.csv left as it was.
int RunRelocateCommand(const RelocateCommandOptions& options, std::FILE* out, std::FILE* err,
                       const std::atomic<int>& interrupts);

}  // namespace obscut
