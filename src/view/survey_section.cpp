/*
 * Links a SEG-Y file opened in the viewer back to its survey job and to that job's geometry.
 * JobOfSection matches the file's folder against each job's final folder. ReadSurveySection reads
 * the job's shot table and the survey's positions file to fix the station's position, profile and
 * model x. PlaceTraces uses that result to rewrite trace offsets when the position was relocated,
 * and SurveyStationTxIn runs the survey's tx.in export for the job's line and station.
 */
#include "view/survey_section.h"

#include <filesystem>
#include <system_error>

#include "survey/export_command.h"
#include "survey/job_folder.h"
#include "survey/positions_file.h"

namespace obscut {
namespace {

std::filesystem::path Canonical(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path found = std::filesystem::weakly_canonical(path, error);
  // When weakly_canonical fails, an absolute, lexically normalised path is used instead, so paths
  // that cannot be resolved can still be compared.
  return error ? std::filesystem::absolute(path, error).lexically_normal() : found;
}

}  // namespace

std::optional<SurveyJob> JobOfSection(const Survey& survey, const std::string& segyPath) {
  const std::filesystem::path folder = Canonical(segyPath).parent_path();
  for (const SurveyJob& job : survey.jobs) {
    // Both sides are canonicalised so that relative paths, "." and ".." do not prevent a match;
    // the first job whose folder matches is returned.
    if (Canonical(FoldersOf(survey, job).final) == folder) {
      return job;
    }
  }
  return std::nullopt;
}

Result<SurveySection> ReadSurveySection(std::shared_ptr<const Survey> shared, const SurveyJob& job,
                                        const std::string& segyPath) {
  const Survey& survey = *shared;
  auto table = ReadJobShotTable(job);
  // If the shot table or the positions file fails to read, its status is returned and no section
  // is built.
  if (!table.ok()) {
    return table.status();
  }
  const auto positions = ReadPositionsFile(PositionsFilePath(survey));
  if (!positions.ok()) {
    return positions.status();
  }
  SurveySection section;
  section.survey = std::move(shared);
  section.job = job;
  section.table = std::move(table.value());
  section.position = PositionOf(survey.station(job.station), section.table,
                                RelocatedPosition(positions.value(), job.station));
  section.profile = survey.line(job.line).profile;
  section.stationModelXKm = StationModelXKm(section.profile, section.position);
  // For example, line L1 and station S3 beside /data/job/x.sgy give /data/job/L1_S3.tx.in.
  section.txInPath =
      (std::filesystem::path(segyPath).parent_path() / (job.line + "_" + job.station + ".tx.in"))
          .string();
  return section;
}

void PlaceTraces(const SurveySection& geometry, SegySection& section) {
  // Only a relocated position changes traces; otherwise offsets and depths stay as the file gave
  // them.
  if (geometry.position.source != PositionSource::kRelocated) {
    return;
  }
  const MapPoint station = geometry.position.place;
  for (SectionTrace& trace : section.traces) {
    const TableShotLine* shot = geometry.table.Find(trace.shotNumber);
    if (shot == nullptr) {
      continue;
    }
    // With a profile, the offset comes from the profile and the two points; without one,
    // SignedOffsetKm is also given the shot table's range.
    trace.rangeKm = geometry.profile ? SignedOffsetKm(*geometry.profile, station, shot->place)
                                     : SignedOffsetKm(station, shot->place, shot->rangeKm);
    trace.waterDepthMetres = geometry.position.depthM;
  }
}

Result<std::string> SurveyStationTxIn(const SurveySection& geometry,
                                      std::vector<std::string>& warnings) {
  // Only these fields are set; the rest keep ExportCommandOptions' defaults.
  ExportCommandOptions options;
  options.surveyFile = geometry.survey->filePath;
  options.format = ExportFormat::kTxIn;
  options.line = geometry.job.line;
  options.station = geometry.job.station;
  return ExportLineText(*geometry.survey, options, warnings);
}

}  // namespace obscut
