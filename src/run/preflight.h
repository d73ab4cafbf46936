// A look at a conversion before it is run: what every recorder file holds, what the shot
// table says, what each shot would get and whether the run would finish. It goes through the
// same steps as the run, with the same file order, header reading and shot planning, but
// creates and writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/shot_clock.h"
#include "cut/placement.h"
#include "recorder/recorder_catalog.h"
#include "recorder/shot_table.h"
#include "run/run_request.h"
#include "run/shot_clock_scan.h"
#include "segy/format/segy_dialect.h"

namespace obscut {

// What one shot line would give.
struct ShotForecast {
  ShotRecord shot;
  bool trace = false;         // a trace would be written
  bool leadingZeros = false;  // the window starts before its file's first sample
  bool continued = false;     // the window runs on into the next file
  bool padded = false;        // the window is padded with zeros after the last file
  std::int64_t gapZeros = 0;  // zeros for a recording gap in a continued window
  // Samples of a later file not taken because earlier samples already fill their place
  // (exact placement; native placement takes them, late by the overlap).
  std::int64_t overlapSamples = 0;
};

struct PreflightFindings {
  std::vector<std::string> recorderFiles;  // in processing order, as the run would name them
  RecorderCatalog catalog;                 // the files whose headers were read, in order
  std::string shotTablePath;
  std::optional<ShotTableHeader> tableHeader;
  std::vector<ShotForecast> shots;  // in table order, up to the one that stops the run
  // The clock synchronisation file asked for (empty for none), the correction made of it once
  // the year of the shots is known, and what it makes of the whole shot table.
  std::string clockSyncsPath;
  std::optional<ShotClock> clock;
  ShotClockScan clockScan;
  float minTime = 0.0f;
  float maxTime = 0.0f;
  SegyDialect dialect = SegyDialect::kNative;
  Placement placement = Placement::kNative;  // as the run would place, the clock considered
  // Fixed by the first file that a shot gets as far as; the rate comes from that file.
  std::optional<std::uint16_t> samplesPerTrace;
  float traceSampleRate = 0.0f;
  // What the files would hold that some readers or users do not expect, one sentence each
  // without the leading "warning: " ("more than 32767 samples per trace; ..."), in the order
  // the report shows them.
  std::vector<std::string> warnings;
  // Why the run would stop, in the words it would use; nothing when it would finish.
  std::optional<std::string> stopMessage;
  bool stoppedAtShot = false;  // the last of `shots` is the one the run would stop at
};

// What the run of `request` would find and do.
PreflightFindings RunPreflight(const RunRequest& request);

}  // namespace obscut
