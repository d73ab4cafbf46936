/*
 * Reads a SEG-Y channel file and prepares it for the automatic picker. OpenFilteredSection reads
 * the file, then debiases and band-passes it with no reduction velocity, and finds when each
 * trace's first sample falls after its shot. ReadPickSectionFile cuts every trace through
 * MakePickSection and keeps only the requested window plus its margin when a window is given.
 */
#include "survey/pick_section_file.h"

#include <variant>

#include "section/segy_section_reader.h"
#include "survey/section_picking.h"

namespace obscut {

Result<FilteredSectionFile> OpenFilteredSection(const std::string& path,
                                                const std::optional<BandLimits>& band,
                                                const std::optional<double>& minTime) {
  auto opened = ReadSegySection(path);
  if (const std::string* problem = std::get_if<std::string>(&opened)) {
    return Status::Failed(*problem);
  }
  SectionSettings settings;
  settings.inputPath = path;
  settings.band = band;
  settings.minTime = minTime;
  settings.debias = true;
  settings.reduceVelocity = 0.0;
  FilteredSectionFile file{std::move(std::get<SegySection>(opened)), {}, 0.0};
  auto prepared = PrepareSection(file.segy, settings);
  if (const std::string* problem = std::get_if<std::string>(&prepared)) {
    return Status::Failed(*problem);
  }
  file.filtered = std::move(std::get<PreparedSection>(prepared));
  file.firstSampleTime = FirstSampleTime(file.segy, settings);
  return file;
}

Result<PickSectionFile> ReadPickSectionFile(const PickSectionRequest& request) {
  const auto opened = OpenFilteredSection(request.path, request.band, request.minTime);
  if (!opened.ok()) {
    return Status::Failed(opened.message());
  }
  const FilteredSectionFile& file = opened.value();
  // Every trace, from index 0 to the file's trace count, goes into the one section.
  SectionForPicking traces =
      MakePickSection(file.segy, file.filtered, file.firstSampleTime, 0, file.segy.traces.size(),
                      request.keepWindow, request.marginSeconds);
  return PickSectionFile{std::move(traces.section), std::move(traces.shots), traces.deepestWaterKm};
}

}  // namespace obscut
