// What a survey knows of one station on one line, gathered for the geometry commands
// (export, relocate): the shot table's station position and its shots (number, place, water
// depth, signed range), and the picks of the job folder's picks files, every channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "geometry/station_position.h"
#include "picks/pick_set.h"
#include "survey/file_lock.h"
#include "survey/survey_file.h"

namespace obscut {

struct TableShotLine {
  std::int32_t number = 0;  // whole, as the standard files' trace headers keep it
  MapPoint place;           // km
  double waterDepthM = 0.0;
  double rangeKm = 0.0;  // signed, as the table gives it
};

struct JobShotTable {
  MapPoint station;  // the table's station position (its second header line)
  std::vector<TableShotLine> shots;

  // The shot a pick names: by the whole number, else by its low 16 bits (a native file's
  // trace header keeps those only); nothing when the table has no such shot.
  const TableShotLine* Find(std::int32_t number) const;
  std::vector<TableShot> ForDepth() const;
};

// The shot table of `job`, or the message naming the table and the line that does not read.
Result<JobShotTable> ReadJobShotTable(const SurveyJob& job);

struct JobPicks {
  std::vector<Pick> picks;            // every channel's, one per shot and phase
  std::vector<std::string> files;     // the picks files read
  std::vector<std::string> warnings;  // lines refused, picks found twice
};

// The picks files of the job's folder (<line>_<station>chN.picks.csv, every channel); a
// pick of a shot and phase that a lower channel has already is left out with a warning. A
// folder without picks gives none; a file that cannot be read fails, naming it.
Result<JobPicks> ReadJobPicks(const Survey& survey, const SurveyJob& job);

// The one warning for `count` picks (of `phase`, when named) whose shots the job's shot table
// does not hold: a table cut short must not give a line a pick.
std::string PicksOfUnknownShots(const SurveyJob& job, int count, const std::string& phase = {});

// A job's shot table and picks read as one, under the job's lock (job_folder.h), so that a run
// putting the job's new folder in place meanwhile, which carries the picks files over, is
// never seen half way. With `waiting` the lock is waited for; without, a job another holds
// fails with the holder's message.
struct JobGeometry {
  JobShotTable table;
  JobPicks picks;
};
Result<JobGeometry> ReadJobGeometry(const Survey& survey, const SurveyJob& job,
                                    const LockWaiting* waiting);

// The station's position on a line: relocated (from `relocated`, positions.csv) when given,
// else the survey file's drop, else the shot table's.
StationPosition PositionOf(const SurveyStation& station, const JobShotTable& table,
                           const std::optional<StationPosition>& relocated);

}  // namespace obscut
