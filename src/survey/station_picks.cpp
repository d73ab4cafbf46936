/*
 * Gathers what the geometry commands need of one job. The shot table is read through ShotTable,
 * header first and then record by record. The picks come from every channel's picks file, merged
 * into one PickSet. ReadJobGeometry reads the table first, then waits for the job's reading lock
 * before reading the picks. PositionOf hands the relocated position, the survey file's drop and
 * the table's station to ChooseStationPosition.
 */
#include "survey/station_picks.h"

#include <cmath>
#include <set>
#include <utility>

#include "base/decimal_number.h"
#include "picks/pick_csv.h"
#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "segy/format/channel_file_name.h"
#include "shots/shot_table.h"
#include "survey/job_folder.h"

namespace obscut {

// Every shot is tried by its whole number before any by its low 16 bits. Example: a pick naming
// 4464 finds shot 70000 (70000 − 65536) only when no shot is numbered exactly 4464.
const TableShotLine* JobShotTable::Find(std::int32_t number) const {
  for (const TableShotLine& shot : shots) {
    if (shot.number == number) {
      return &shot;
    }
  }
  for (const TableShotLine& shot : shots) {
    // The cast keeps the low 16 bits as a signed value, so shot 40000 matches a pick naming
    // −25536.
    if (static_cast<std::int16_t>(shot.number) == number) {
      return &shot;
    }
  }
  return nullptr;
}

std::vector<TableShot> JobShotTable::ForDepth() const {
  std::vector<TableShot> out;
  out.reserve(shots.size());
  for (const TableShotLine& shot : shots) {
    // Only place and water depth go on; the number and range are dropped.
    out.push_back({shot.place, shot.waterDepthM});
  }
  return out;
}

Result<JobShotTable> ReadJobShotTable(const SurveyJob& job) {
  auto opened = ShotTable::OpenShotTable(job.shotTablePath);
  if (!opened.ok()) {
    return opened.status();
  }
  ShotTable& table = opened.value();
  // The header must read before any record; a header cut short and a bad header line fail with
  // different messages.
  switch (table.ReadShotTableHeader()) {
    case ShotTable::HeaderResult::kRead:
      break;
    case ShotTable::HeaderResult::kShort:
      return Status::Failed(job.shotTablePath + ": the shot table ends within its header");
    case ShotTable::HeaderResult::kError:
      return Status::Failed(job.shotTablePath + ", line " + std::to_string(table.lineNumber()) +
                            ": " + table.lineProblem());
  }
  JobShotTable read;
  // Both the station and each shot are built Y first, then X.
  read.station = {DecimalValueOr(table.decimals().stationY, table.header().stationY),
                  DecimalValueOr(table.decimals().stationX, table.header().stationX)};
  // The first line that does not read ends the whole read with its line number, so no partial
  // table is ever returned.
  while (true) {
    const ShotTable::ReadResult result = table.ReadShotRecord();
    if (result == ShotTable::ReadResult::kEndOfTable) {
      break;
    }
    if (result == ShotTable::ReadResult::kError) {
      return Status::Failed(
          job.shotTablePath + ", line " + std::to_string(table.lineNumber()) + ": " +
          (table.lineProblem().empty() ? "not a shot line" : table.lineProblem()));
    }
    const ShotRecord& shot = table.shot();
    const ShotTableDecimals& decimals = table.decimals();
    read.shots.push_back(
        {table.shotNumberWhole(),
         {DecimalValueOr(decimals.shotY, shot.shotY), DecimalValueOr(decimals.shotX, shot.shotX)},
         DecimalValueOr(decimals.waterDepth, shot.waterDepth),
         DecimalValueOr(decimals.range, shot.range)});
  }
  return read;
}

Result<JobPicks> ReadJobPicks(const Survey& survey, const SurveyJob& job) {
  JobPicks gathered;
  PickSet set;
  const std::string base = JobOutputBase(job, FoldersOf(survey, job).final);
  // As many channels as the recording had (a miniSEED station may have more than four), in
  // the order of their numbers.
  for (const FoundChannelFile& file : FindChannelFiles(base, kPickFileExtension)) {
    const std::string& path = file.path;
    const Result<std::string> text = ReadBoundedText(path);
    // One unreadable file fails the whole read, even after earlier files were merged.
    if (!text.ok()) {
      return text.status();
    }
    gathered.files.push_back(path);
    const PickCsvRead read = ReadPickCsv(path, text.value());
    gathered.warnings.insert(gathered.warnings.end(), read.refused.begin(), read.refused.end());
    // Duplicates are tracked per file, by shot number and phase.
    std::set<std::pair<std::int32_t, int>> inThisFile;
    for (const Pick& pick : read.picks) {
      const bool again = !inThisFile.insert({pick.shot, pick.phase}).second;
      // The first pick wins both within a file and across files, which come in channel-number
      // order. Example: if ch1 and ch3 both pick shot 12 phase 1, ch1's pick is kept and ch3's is
      // warned about.
      if (again || set.Find(pick.shot, pick.phase)) {
        gathered.warnings.push_back(
            path + ": shot " + std::to_string(pick.shot) + " phase " + std::to_string(pick.phase) +
            (again ? " is picked twice in this file; the first pick is used"
                   : " is picked on a lower channel too; that pick is used"));
        continue;
      }
      set.Set(pick);
    }
  }
  gathered.picks = set.picks();
  return gathered;
}

std::string PicksOfUnknownShots(const SurveyJob& job, int count, const std::string& phase) {
  // Example: count 3 and phase "P" give "<job id>: 3 P picks name shots that are not in <table>;
  // left out"; an empty phase drops the word.
  return job.id() + ": " + std::to_string(count) + (phase.empty() ? "" : " " + phase) +
         " picks name shots that are not in " + job.shotTablePath + "; left out";
}

Result<JobGeometry> ReadJobGeometry(const Survey& survey, const SurveyJob& job,
                                    const LockWaiting* waiting) {
  // The shot table is read before the lock is taken; only the picks are read under it.
  auto table = ReadJobShotTable(job);
  if (!table.ok()) {
    return table.status();
  }
  const Result<JobLock> lock =
      JobLock::Wait(FoldersOf(survey, job), JobLockHolder::kReading, waiting);
  // A lock file that cannot be made at all (a survey on a read-only disk) keeps nobody out;
  // the folder is read as it is then.
  const std::string why = lock.ok() ? "" : lock.message();
  // Only these four lock messages refuse the read. Any other lock failure, such as a lock file
  // that cannot be made, goes on without the lock.
  if (why == kJobInUse || why == kJobBeingPicked || why == kJobBeingRead ||
      why == kLockWaitStopped) {
    return Status::Failed(job.id() + " " + why + "; nothing was read from it");
  }
  auto picks = ReadJobPicks(survey, job);
  if (!picks.ok()) {
    return picks.status();
  }
  return JobGeometry{std::move(table.value()), std::move(picks.value())};
}

StationPosition PositionOf(const SurveyStation& station, const JobShotTable& table,
                           const std::optional<StationPosition>& relocated) {
  const std::vector<TableShot> shots = table.ForDepth();
  return ChooseStationPosition(relocated, station.drop, table.station, shots);
}

}  // namespace obscut
