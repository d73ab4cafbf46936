// A survey file: the stations, each with its recorder files and clock synchronisations, and
// the lines shot over them, each with a shot table per station. Read from TOML; every path in
// it is relative to the file's own folder. Reading checks everything a run would need before
// any job starts, so a bad file is refused whole and nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "recording/placement.h"
#include "segy/format/segy_dialect.h"

namespace obscut {

struct SurveyStation {
  std::string name;
  std::vector<std::string> recorderFiles;  // absolute, in name order
  std::string clockSyncsPath;              // absolute; empty for none
};

struct SurveyLine {
  std::string name;
  std::vector<std::string> stations;  // names, in the order the line lists them
};

// One station on one line: one conversion run.
struct SurveyJob {
  std::string line;
  std::string station;
  std::string shotTablePath;  // absolute
  std::string id() const { return line + "/" + station; }
};

struct Survey {
  std::string filePath;      // as given
  std::string folder;        // absolute: the survey file's folder, where its paths start
  std::string outputFolder;  // absolute
  // The run's numbers as obscut-batch takes them on its command line, checked by the same
  // rules ("60", "2.5").
  std::string minTimeText = "0";
  std::string maxTimeText = "60";
  std::string channelText = "0";
  float minTime = 0.0f;
  float maxTime = 60.0f;
  std::int32_t channel = 0;
  SegyDialect dialect = SegyDialect::kNative;
  // Native when the file does not say, so that older survey files and their jobs keep their
  // meaning; a station with clock synchronisations is placed exactly whatever this says.
  Placement placement = Placement::kNative;
  std::vector<SurveyStation> stations;
  std::vector<SurveyLine> lines;
  std::vector<SurveyJob> jobs;  // line by line, each in its stations' order
  // What the file may have wrong without being refused, each as
  // "<path>:<line>:<column>: warning: <what>".
  std::vector<std::string> warnings;

  const SurveyStation& station(const std::string& name) const;
};

// The survey in `path`, or the first problem as "<path>:<line>:<column>: <what is wrong>".
Result<Survey> ReadSurveyFile(const std::string& path);

}  // namespace obscut
