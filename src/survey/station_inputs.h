// The data files a station's jobs read: its recorder or miniSEED files as the survey file
// selects them, or, for a station in an SDS archive, every day file of its channels there.
#pragma once

#include <string>
#include <vector>

#include "survey/survey_file.h"

namespace obscut {

// Absolute paths, in name order.
std::vector<std::string> StationDataFiles(const SurveyStation& station);

// What a job's record keeps of a miniSEED station's choices, "NET.STA.LOC HDH,HHZ" with
// " sds=<root>" for an archive; empty for recorder files, whose records never had it.
std::string MiniseedChoiceText(const SurveyStation& station, const std::string& shownRoot);

}  // namespace obscut
