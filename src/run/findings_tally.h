// Gathering a run's findings (run_findings.h) in the run's order: from its inputs, its shot
// lines and the steps of each shot. The conversion feeds it the steps it takes, the preflight
// the steps it plans.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/shot_clock.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/shot_step.h"
#include "run/run_findings.h"
#include "run/shot_clock_scan.h"
#include "run/shot_findings.h"
#include "shots/shot_table.h"

namespace obscut {

// "XX.OBS01.00.HHZ: 120 samples without data, written as zeros (100 leading, 20 inside, 0
// trailing), in 2 windows (4, 7)": what one channel of a run lacks.
std::string MissingDataNote(const std::string& channel, const std::vector<std::int16_t>& shots,
                            const MissingSamples& missing);

// The recorder files whose start date is not recognised: "3 (OBS00003.001)".
std::vector<std::string> UnrecognisedDateFiles(const RecorderCatalog& catalog);

// The sample rate changes between consecutive files: "50 to 100 samples/s at file 2".
std::vector<std::string> SampleRateChanges(const RecorderCatalog& catalog);

// Gathers the findings of one run, or of its preflight, in the run's order.
class FindingsTally {
 public:
  // The run's inputs opened, or as far as they did: the recorder files as catalogued and, with
  // clock synchronisations, the correction and its scan of the shot table.
  void InputsOpened(const RecorderCatalog& catalog, const std::optional<ShotClock>& clock,
                    const ShotClockScan& scan);

  // The recording's channels by name, for what is said of each (data missing in them), and
  // what the recording warned of when it was opened (day files missing, floats narrowed).
  void ChannelsNamed(std::vector<std::string> names);
  void RecordingWarned(std::vector<std::string> warnings);

  // A shot line has been read and its shot begins: a line that is short of values or a shot
  // number wider than 16 bits is noted.
  void ShotLineRead(const ShotTable& table);

  // The next step of the current shot.
  void StepTaken(const ShotStep& step);

  // The output headers are written: traces of `samplesPerTrace` samples at `sampleRate`.
  void TraceLengthFixed(std::uint16_t samplesPerTrace, float sampleRate);

  // The current shot is done, whether its cut ended with a trace, with none, or with the stop
  // of the run; nothing when no shot is under way.
  std::optional<ShotFindings> EndShot();

  // Counts a shot counted elsewhere (a preflight's findings read again).
  void AddShot(const ShotFindings& shot);

  // The warnings about the shot lines and the trace length, in the order they are shown.
  std::vector<std::string> Warnings() const;

  // `warnings`, then the notes on the files, the clock and the shots.
  std::vector<std::string> Notes(const std::vector<std::string>& warnings) const;

  // Everything gathered so far, with Notes(Warnings()).
  RunFindings Findings() const;

 private:
  // The warning for a channel with no data in most windows; empty for any other.
  std::string NoDataWarning(std::size_t channel) const;

  RunFindings counts_;  // without the notes
  std::vector<std::string> fileNotes_;
  std::vector<std::int16_t> uncovered_;
  std::vector<std::string> shortLines_;   // line numbers
  std::vector<std::string> wideNumbers_;  // "40000 on line 12 (written as -25536)"
  std::vector<std::string> traceWarnings_;
  std::vector<std::int16_t> noTrace_;
  std::vector<std::int16_t> leading_;
  std::vector<std::int16_t> padded_;
  // Per channel: the written windows with samples missing, and those with no data at all.
  struct ChannelTally {
    MissingSamples missing;
    std::vector<std::int16_t> shots;
    std::vector<std::int16_t> empty;
  };
  std::vector<std::string> channelNames_;
  std::vector<ChannelTally> channels_;
  std::vector<std::string> recordingWarnings_;
  std::vector<std::string> readWarnings_;  // the records the reads warned of, in order
  ShotFindingsCounter current_;
  bool shotUnderWay_ = false;
};

}  // namespace obscut
