/*
 * Works out the receiver of a standard-dialect job: the station's relocated row in positions.csv,
 * the line's profile, and the text the job's record notes about them. Native jobs get an empty
 * receiver without the file being read, and so does a station the file does not relocate.
 */
#include "survey/job_receiver.h"

#include "base/string_printf.h"
#include "picks/pick_text.h"
#include "survey/positions_file.h"

namespace obscut {
namespace {

// The position as the row writes it ("y 5432.1234 km, x 612.3456 km, depth 3012.4 m"), so that
// the record holds the very text a later row is compared with.
std::string RowPosition(const std::string& row) {
  // Fields 1 to 3 of the row go in as written, not reformatted, so equal rows always give equal
  // text.
  const std::vector<std::string> fields = SplitFields(row, ',');
  return "y " + fields.at(1) + " km, x " + fields.at(2) + " km, depth " + fields.at(3) + " m";
}

std::string ProfileText(const std::optional<Profile>& profile) {
  if (!profile) {
    return "offsets signed as the shot table's range";
  }
  return StringPrintf("offsets signed along the profile (%.4f, %.4f)-(%.4f, %.4f) km",
                      profile->first().yKm, profile->first().xKm, profile->second().yKm,
                      profile->second().xKm);
}

}  // namespace

Result<JobReceiver> ReadJobReceiver(const Survey& survey, const SurveyJob& job) {
  JobReceiver receiver;
  if (survey.dialect != SegyDialect::kStandard) {
    return receiver;
  }
  const Result<PositionsFile> positions = ReadPositionsFile(PositionsFilePath(survey));
  if (!positions.ok()) {
    return positions.status();
  }
  const std::optional<StationPosition> relocated =
      RelocatedPosition(positions.value(), job.station);
  // No relocation for this station: noted stays empty, as for a native job.
  if (!relocated) {
    return receiver;
  }
  const std::optional<Profile>& profile = survey.line(job.line).profile;
  receiver.relocated = RelocatedReceiver{relocated->place, relocated->depthM, profile};
  receiver.noted = "relocated " + RowPosition(positions.value().rows.at(job.station)) + "; " +
                   ProfileText(profile);
  return receiver;
}

}  // namespace obscut
