// A survey file: the stations, each with its recorder files and clock synchronisations, and
// the lines shot over them, each with a shot table per station. Read from TOML; every path in
// it is relative to the file's own folder. Reading checks everything a run would need before
// any job starts, so a bad file is refused whole and nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "geometry/profile.h"
#include "geometry/station_position.h"
#include "picks/pick_set.h"
#include "recording/placement.h"
#include "run/run_request.h"
#include "segy/format/segy_dialect.h"

namespace obscut {

struct SurveyStation {
  std::string name;
  // `recorder_files` or `miniseed`: the files matched, absolute, in name order; empty for a
  // station read from an SDS archive.
  std::vector<std::string> recorderFiles;
  // A miniSEED station (`miniseed` or `sds`, with `seed_id` and `channels`): its choices, the
  // SDS root absolute. Nothing for recorder files.
  std::optional<MiniseedChoice> miniseed;
  std::string clockSyncsPath;  // absolute; empty for none
  // `drop = { y_km, x_km, depth_m }`: where the instrument was dropped; without it the shot
  // table's station position stands.
  std::optional<StationPosition> drop;
  double staticS = 0.0;  // `static_s`: added to the station's pick times in exports
};

struct SurveyLine {
  std::string name;
  std::vector<std::string> stations;  // names, in the order the line lists them
  // `profile = [[y1, x1], [y2, x2]]` (km, the shot tables' coordinates): the model line.
  std::optional<Profile> profile;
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
  double gunDepthM = 0.0;  // `gun_depth_m`: the shots below the sea surface
  // The [[phase]] tables over the presets (PresetSurveyPhases): one of a preset's name
  // replaces it; the others are added. Names and codes are each unique.
  std::vector<Phase> phases = PresetSurveyPhases();
  std::vector<SurveyStation> stations;
  std::vector<SurveyLine> lines;
  std::vector<SurveyJob> jobs;  // line by line, each in its stations' order
  // What the file may have wrong without being refused, each as
  // "<path>:<line>:<column>: warning: <what>".
  std::vector<std::string> warnings;

  const SurveyStation& station(const std::string& name) const;
  const SurveyLine& line(const std::string& name) const;
  // The phase of that name or, when `nameOrCode` is a whole number, that code; nothing when
  // there is none.
  const Phase* phase(const std::string& nameOrCode) const;
};

// The survey in `path`, or the first problem as "<path>:<line>:<column>: <what is wrong>".
Result<Survey> ReadSurveyFile(const std::string& path);

}  // namespace obscut
