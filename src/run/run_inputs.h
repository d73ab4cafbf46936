// The inputs of one run, opened and checked in the run's fixed order: the recorder files and
// their processing order, the log's place, whether the traces fit the output dialect (a
// standard file holds fewer than a native one), the clock synchronisations (when the request
// names them), the header pass, the shot table and its header, and the output names. The
// dialect and the synchronisations are checked before the log is created. The conversion and
// the preflight both take these steps here; only what they do with the log and the headers
// differs, and that comes through InputSteps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "clock/shot_clock.h"
#include "recording/raw/file_order.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/raw/recorder_file.h"
#include "recording/recording.h"
#include "run/input_guard.h"
#include "run/run_request.h"
#include "run/run_settings.h"
#include "run/shot_clock_scan.h"
#include "segy/format/segy_dialect.h"
#include "shots/shot_table.h"
#include "shots/shot_table_source.h"

namespace obscut {

// Most recorder files one run accepts.
inline constexpr std::size_t kMaxRecorderFiles = 999;

struct RunInputs {
  // The run reads miniSEED (files whose content is miniSEED, or an SDS archive), known before
  // any other step; `recorderFiles` are then the files as given until the recording is made,
  // and the files read after.
  bool miniseed = false;
  std::vector<RecorderEntry> recorderFiles;  // in processing order
  RecorderCatalog catalog;                   // the files whose header was read, in order
  RunSettings settings;                      // with the output path ending in ".sgy"
  std::string logPath;
  std::optional<InputGuard> guard;
  // Where every step reads the shot table from (a pipe's bytes are read once), and the table
  // the run reads its shots from, open once its header lines are read.
  ShotTableSource shotTableSource;
  std::optional<ShotTable> shotTable;
  // With clock synchronisations: the correction for the shots, and what it makes of the table.
  std::optional<ShotClock> clock;
  ShotClockScan clockScan;
  // The recording the shots are cut from, once its files are read: the recorder files of
  // `catalog` (after their header pass), or miniSEED files (once indexed, before the steps
  // that follow).
  std::unique_ptr<Recording> recording;
  // miniSEED: where the shots' years are counted from (the first record), and what the run
  // warns about, one sentence each.
  std::optional<ShotYearOrigin> dataYearOrigin;
  std::vector<std::string> recordingWarnings;
};

class InputSteps {
 public:
  virtual ~InputSteps() = default;

  // The log's place is known and names no input: the conversion creates the log, the
  // preflight sees whether it could. A failure stops the run with its message.
  virtual Status PrepareLog(const std::string& logPath) = 0;

  // The log has been prepared and the run corrects the recorder's clock: the log's first line
  // says so.
  virtual void ClockCorrected(const ShotClock& clock, const ShotClockScan& scan) {
    (void)clock;
    (void)scan;
  }

  // A recorder file's header has been read, in processing order.
  virtual void HeaderRead(const RecorderFile& file) { (void)file; }

  // miniSEED files have been read into `recording`: `files` in the order read, `notes` on
  // them (warnings among them).
  virtual void MiniseedOpened(const Recording& recording, const std::vector<std::string>& files,
                              const std::vector<std::string>& notes) {
    (void)recording;
    (void)files;
    (void)notes;
  }
};

// Whether a selection of recorder files is one a run takes: at most kMaxRecorderFiles names
// that are not empty. A front end asks before it asks for the settings.
Status CheckRecorderSelection(const std::vector<std::string>& selected);

// Takes the steps in order and stops at the first that fails, with the run's message. What
// was found up to there stays in `inputs`, which the preflight reports. Raises FileError when
// a recorder file cannot be opened or read.
Status OpenRunInputs(const RunRequest& request, InputSteps& steps, RunInputs& inputs);

// How the run's SEG-Y files are written, once its inputs are open.
SegyOutputOptions OutputOptionsFor(const RunRequest& request, const RunInputs& inputs);

}  // namespace obscut
