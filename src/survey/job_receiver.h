// Where a standard-dialect job puts its receiver. Once <output>/positions.csv holds the
// station (`obscut-survey relocate`), the job's standard files take the receiver's coordinates
// and depth from that row and measure each trace's offset from there, signed along the line's
// profile (or as the table's range where the line has none). The job's record notes what it
// used, so that a relocation that moves the station makes the job stale, and one of another
// station does not. Native files never use it: their jobs neither read the file nor note it.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "segy/format/relocated_receiver.h"
#include "survey/survey_file.h"

namespace obscut {

struct JobReceiver {
  std::optional<RelocatedReceiver> relocated;  // nothing: the shot table's station
  // What the job's record notes (JobFingerprint::receiver): the row's position and the
  // profile that signs the offsets; empty without a relocation.
  std::string noted;
};

// The receiver of `job` as positions.csv stands now. Fails, naming the file and the line,
// when the file has a row that does not read.
Result<JobReceiver> ReadJobReceiver(const Survey& survey, const SurveyJob& job);

}  // namespace obscut
