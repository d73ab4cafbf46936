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
#include "recording/placement.h"
#include "recording/raw/recorder_catalog.h"
#include "run/findings_tally.h"
#include "run/run_request.h"
#include "run/shot_clock_scan.h"
#include "run/shot_findings.h"
#include "segy/format/segy_dialect.h"
#include "shots/shot_table.h"

namespace obscut {

// What one shot line would give.
using ShotForecast = ShotFindings;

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
  // The SEG-Y files the run would write and the bytes of each sample in them: with the traces
  // and their samples, what the run would write (a scheduler's estimate of a job's size).
  std::vector<std::string> outputFiles;
  std::size_t bytesPerSample = 0;
  // What the files would hold that some readers or users do not expect, one sentence each
  // without the leading "warning: " ("more than 32767 samples per trace; ..."), in the order
  // the report shows them.
  std::vector<std::string> warnings;
  // What the recording's files hold that the run warns about (miniSEED: data flagged
  // drift-corrected with a clock correction too, 64-bit floats narrowed), one sentence each.
  std::vector<std::string> recordingWarnings;
  // The recording's channels by name (empty when it was not opened).
  std::vector<std::string> channels;
  // The inputs are miniSEED (told by their content before anything else is read): the report
  // names them so, with the placement and samples of a miniSEED run, however early it stops.
  bool miniseed = false;
  // miniSEED: the recording's description (its channels, rate, encodings, qualities) in
  // lines of 76 characters, and the sample format its files get; empty for recorder files and
  // until the miniSEED files are read.
  std::string miniseedDescription;
  std::string miniseedSamples;
  // Why the run would stop, in the words it would use; nothing when it would finish.
  std::optional<std::string> stopMessage;
  bool stoppedAtShot = false;  // the last of `shots` is the one the run would stop at
  // The run would finish but write no trace, which counts as a failure: why, as indented
  // lines (no_trace.h); nothing when it would write one or stop.
  std::optional<std::string> noTrace;
  // What the run would report to its observer: the counts and the notes, gathered as the run
  // gathers them.
  RunFindings reported;
};

// What the run of `request` would find and do.
PreflightFindings RunPreflight(const RunRequest& request);

}  // namespace obscut
