// A section opened from a survey: the job it belongs to and the survey's geometry for it, so
// that the viewer places the station as `obscut-survey export` does (relocated, else drop,
// else the shot table's), shows the traces' offsets from the relocated position, and writes
// the station's tx.in with the survey's own export.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "geometry/station_position.h"
#include "section/segy_section.h"
#include "survey/station_picks.h"
#include "survey/survey_file.h"

namespace obscut {

struct SurveySection {
  std::shared_ptr<const Survey> survey;  // as it was read when the section was opened
  SurveyJob job;
  StationPosition position;
  std::optional<Profile> profile;  // the line's
  double stationModelXKm = 0.0;    // along the profile; 0 without one
  JobShotTable table;
  // "<folder of the section>/<line>_<station>.tx.in"
  std::string txInPath;
};

// The job of `survey` whose folder holds the SEG-Y file `segyPath`; nothing when none does.
std::optional<SurveyJob> JobOfSection(const Survey& survey, const std::string& segyPath);

// The survey's geometry for the job's section at `segyPath`: the station's position and model
// x, the line's profile and the shot table. Fails naming the shot table or positions.csv
// that does not read.
Result<SurveySection> ReadSurveySection(std::shared_ptr<const Survey> survey, const SurveyJob& job,
                                        const std::string& segyPath);

// With a relocated position, each trace's offset is the distance from there to its shot,
// signed by side (SignedOffsetKm), and its water depth the station's relocated depth; other
// sections keep the offsets their files give. Traces whose shot the table lacks keep theirs.
void PlaceTraces(const SurveySection& geometry, SegySection& section);

// The station's tx.in: what `obscut-survey export --format txin --line LINE` writes for it,
// from the picks files of its job folder as they are now. `warnings` as the export gives them.
Result<std::string> SurveyStationTxIn(const SurveySection& geometry,
                                      std::vector<std::string>& warnings);

}  // namespace obscut
