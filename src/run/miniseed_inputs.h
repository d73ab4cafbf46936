// A run's miniSEED inputs: whether files are miniSEED, and the recording made of them (or of
// an SDS archive's day files). The builds without miniSEED (Windows) say so instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "recording/recording.h"
#include "run/run_request.h"
#include "shots/shot_table_source.h"
#include "time/shot_year.h"

namespace obscut {

struct OpenedMiniseed {
  std::unique_ptr<Recording> recording;
  ShotYearOrigin origin;           // from the first record of the chosen channels
  double sampleRate = 0.0;         // the chosen channels' rate, whatever the files' others
  std::vector<std::string> files;  // every file read, as given or found in the archive
  std::vector<std::string> notes;  // for the log and the check, one sentence each
  bool driftCorrected = false;     // some data are flagged Q
};

// Whether this build reads miniSEED.
bool MiniseedSupported();

// Whether the file at `path` begins as a miniSEED record does (by content, not by name); false
// for a file that cannot be read, which the run reports in its own place.
// Leading noise records are looked past.
bool LooksLikeMiniseedFile(const std::string& path);

// Whether the file at `path` begins as a full SEED volume does (its volume control header),
// which must be written out as miniSEED before a run can read its data.
bool LooksLikeSeedVolumeFile(const std::string& path);

// Indexes `paths` (or, when `choice.sdsRoot` is set, the archive's day files that the shots of
// the table from `shotTable` need, the day before the first shot too) and makes the
// recording of the chosen station and channels, windows from `minTime` to `maxTime` seconds.
// Fails with the message that stops the run; raises FileError for a file that cannot be read.
[[nodiscard]] Result<OpenedMiniseed> OpenMiniseed(const std::vector<std::string>& paths,
                                                  const MiniseedChoice& choice,
                                                  ShotTableSource& shotTable, float minTime,
                                                  float maxTime);

}  // namespace obscut
