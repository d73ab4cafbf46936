// Everything one conversion run needs, decided before it starts: the recorder files as the
// user selected them and the settings. A front end builds it; the run only reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clock/clock_correction.h"
#include "recording/placement.h"
#include "run/run_settings.h"
#include "segy/format/relocated_receiver.h"
#include "segy/format/segy_dialect.h"

namespace obscut {

// What a miniSEED recording is cut from; recorder files take none of it.
struct MiniseedChoice {
  // The station, "NET.STA.LOC"; empty when the files hold one station only.
  std::string station;
  // The channel codes that become ch1..chN, in that order; empty for every channel of the
  // station in code order.
  std::vector<std::string> channels;
  // The root of an SDS archive (YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY) whose day files
  // the shot table needs; empty when the files are given.
  std::string sdsRoot;
};

struct RunRequest {
  // Full paths, in the order they were selected; the run puts them in processing order. An
  // empty name is passed over. Recorder files or miniSEED files: the run tells them apart by
  // their content.
  std::vector<std::string> recorderFiles;
  MiniseedChoice miniseed;
  RunSettings settings;
  SegyDialect dialect = SegyDialect::kNative;
  // The recorder's clock synchronisations; empty for none (shot times used as they stand).
  std::string clockSyncsPath;
  // How windows are laid on the recorder files; a clock-corrected run places exactly whatever
  // this says.
  Placement placement = Placement::kNative;
  // The largest clock offset a synchronisation may give, in seconds either way.
  double maxClockOffsetSeconds = kMaxPlausibleOffsetSeconds;

  // Where a relocation placed the station (a survey's positions.csv): a standard file's
  // receiver coordinates, depth and offsets come from it. Nothing: the shot table's station,
  // as always. A native file's bytes are the same either way.
  std::optional<RelocatedReceiver> relocatedReceiver;
};

}  // namespace obscut
